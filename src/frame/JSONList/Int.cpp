/*
 * Converts between an integer list and a JSON array, keeping order and repeats.
 */
#include "frame/JSONList/Int.h"

#include "frame/JSONReading.h"

namespace Vare::JSONList {

Int::Int(const std::string& json) {
    auto parsed = detail::ParseJSON(json);
    // Without the array check, the loop would also take the values of an object or a lone number.
    if (!parsed || !parsed->value.is_array()) {
        return;
    }
    for (const auto& element : parsed->value) {
        push_back(detail::IntegerOf(element));
    }
}

std::string Int::ToJSON() const {
    // Starting from an array makes an empty list "[]", not "null".
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (int32_t value : *this) {
        out.push_back(value);
    }
    return detail::Compact(out);
}

}  // namespace Vare::JSONList
