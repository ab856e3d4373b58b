/*
 * Converts between a text map and a JSON object, holding each member as JSON text.
 */
#include "frame/JSONDict/String.h"

#include "frame/JSONReading.h"

namespace Vare::JSONDict {

String::String(const std::string& json) {
    auto parsed = detail::ParseJSON(json);
    if (!parsed) {
        return;
    }
    for (const auto& key : parsed->topLevelKeys) {
        Add(key, detail::Compact(parsed->value.at(key)));
    }
}

std::string String::ToJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : *this) {
        // The stored text goes out as a JSON string, so {"a":1} is read as the text 1 and written
        // as {"a":"1"}.
        out[key] = value;
    }
    return detail::Compact(out);
}

}  // namespace Vare::JSONDict
