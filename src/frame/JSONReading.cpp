/*
 * Parses JSON without throwing on malformed text and reads values leniently as numbers. ParseJSON
 * records the top-level keys while parsing; FloatOf and IntegerOf build on NumberOf, which turns
 * whatever it cannot read into 0.
 */
#include "frame/JSONReading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Vare::detail {

std::optional<ParsedJSON> ParseJSON(const std::string& text) {
    ParsedJSON parsed;
    auto collectKeys = [&](int depth, nlohmann::ordered_json::parse_event_t event,
                           nlohmann::ordered_json& key) {
        // Depth 1 is the outermost object: {"a":{"b":1}} records only a.
        if (event == nlohmann::ordered_json::parse_event_t::key && depth == 1 && key.is_string()) {
            parsed.topLevelKeys.push_back(key.get<std::string>());
        }
        // True keeps the element; false would drop it from the result.
        return true;
    };
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    parsed.value = nlohmann::ordered_json::parse(text, collectKeys, false);
    if (parsed.value.is_discarded()) {
        return std::nullopt;
    }
    if (!parsed.value.is_object()) {
        parsed.topLevelKeys.clear();
    }
    return parsed;
}

double NumberOf(const nlohmann::ordered_json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? number : 0.0;
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        double number = 0.0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be consumed: "1.5" gives 1.5, while "1.5kg", " 1.5", "+1" and ""
        // give 0.
        if (error == std::errc() && end == text.data() + text.size() && std::isfinite(number)) {
            return number;
        }
    }
    return 0.0;
}

float FloatOf(const nlohmann::ordered_json& value) {
    const float number = static_cast<float>(NumberOf(value));
    return std::isfinite(number) ? number : 0.0f;
}

int32_t IntegerOf(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) {
        // Unsigned values are read separately because those above the int64_t range would turn
        // negative before the clamp. 3000000000 becomes 2147483647.
        const auto wide = value.is_number_unsigned() ? static_cast<long double>(value.get<uint64_t>())
                                                     : static_cast<long double>(value.get<int64_t>());
        return static_cast<int32_t>(std::clamp<long double>(wide, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
    }
    // Fractions and numeric texts come here and are cut toward zero: -2.9 gives -2.
    const double number = std::trunc(NumberOf(value));
    if (std::isnan(number)) {
        return 0;
    }
    return static_cast<int32_t>(
        std::clamp<double>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string Compact(const nlohmann::ordered_json& value) {
    // -1 means no indentation or line breaks, and false leaves non-ASCII characters unescaped.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Vare::detail
