/*
 * Converts between an integer map and a JSON object; {"a": 2.9, "b": "7"} gives a = 2 and b = 7.
 */
#include "frame/JSONDict/Int.h"

#include "frame/JSONReading.h"

namespace Vare::JSONDict {

Int::Int(const std::string& json) {
    auto parsed = detail::ParseJSON(json);
    if (!parsed) {
        return;
    }
    // Valid JSON that is no object has an empty key list, so nothing is added.
    for (const auto& key : parsed->topLevelKeys) {
        Add(key, detail::IntegerOf(parsed->value.at(key)));
    }
}

std::string Int::ToJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : *this) {
        out[key] = value;
    }
    return detail::Compact(out);
}

}  // namespace Vare::JSONDict
