#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Vare::detail {

// A parsed JSON text with the keys of its top-level object in text order, repeats included.
struct ParsedJSON {
    nlohmann::ordered_json value;
    std::vector<std::string> topLevelKeys;
};

// Empty when the text is not one JSON value.
std::optional<ParsedJSON> ParseJSON(const std::string& text);

// A JSON value read as a number: numbers as they are, texts that are a whole number, else 0.
// Whatever is not a finite number ("nan", "inf", 1e999) reads as 0.
double NumberOf(const nlohmann::ordered_json& value);
// NumberOf in single precision; 0 for a number too large for it.
float FloatOf(const nlohmann::ordered_json& value);
// The integer part of NumberOf, limited to 32 bits.
int32_t IntegerOf(const nlohmann::ordered_json& value);

// Compact JSON text, bad UTF-8 replaced instead of failing.
std::string Compact(const nlohmann::ordered_json& value);

}  // namespace Vare::detail
