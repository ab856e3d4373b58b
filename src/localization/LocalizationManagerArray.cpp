// The array form of a localized text, apart from the lookups so that it can be exercised on its own
// (fuzz/).
#include "localization/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include "localization/LocalizationManagerException.h"

std::vector<std::string> LocalizationManager::ToArray(const std::string& text) {
    const auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        throw LocalizationManagerException("Failed to generate an array of strings.");
    }
    std::vector<std::string> items;
    if (parsed.is_structured()) {
        for (const auto& element : parsed) {
            items.push_back(element.is_string() ? element.get<std::string>() : element.dump());
        }
    }
    return items;
}
