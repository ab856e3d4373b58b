// Any text as a localized text read in its array form: either it is refused with the localization
// exception, or it gives one entry per element, strings without their quotes.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Require.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationManagerException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    try {
        const std::vector<std::string> items = LocalizationManager::ToArray(text);
        Require(!parsed.is_discarded());
        Require(items.size() == (parsed.is_structured() ? parsed.size() : 0));
        std::size_t index = 0;
        for (const auto& element : parsed) {
            if (parsed.is_structured() && element.is_string()) {
                Require(items[index] == element.get<std::string>());
            }
            ++index;
        }
    } catch (const LocalizationManagerException& refused) {
        Require(parsed.is_discarded() &&
                std::string(refused.what()) == "Failed to generate an array of strings.");
    }
    return 0;
}
