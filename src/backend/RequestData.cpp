/*
 * Joins request pairs in insertion order into one text: a=1 and b=2 give "a=1&b=2".
 */
#include "backend/RequestData.h"

std::optional<std::string> RequestData::CreateQueryString() const {
    if (empty()) {
        return std::nullopt;
    }
    std::string text;
    for (const auto& [key, value] : *this) {
        if (!text.empty()) {
            text += '&';
        }
        text += key + "=" + value;
    }
    return text;
}
