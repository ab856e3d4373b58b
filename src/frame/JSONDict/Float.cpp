/*
 * Converts between a float map and a JSON object, with ParseJSON supplying the keys.
 */
#include "frame/JSONDict/Float.h"

#include "frame/JSONReading.h"

namespace Vare::JSONDict {

Float::Float(const std::string& json) {
    auto parsed = detail::ParseJSON(json);
    if (!parsed) {
        return;
    }
    // Walks the recorded keys, not the parsed object: the object holds a repeated key once, so Add
    // would not see the duplicate.
    for (const auto& key : parsed->topLevelKeys) {
        Add(key, detail::FloatOf(parsed->value.at(key)));
    }
}

std::string Float::ToJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : *this) {
        out[key] = static_cast<double>(value);
    }
    return detail::Compact(out);
}

}  // namespace Vare::JSONDict
