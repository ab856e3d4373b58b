#pragma once

#include <string>
#include <string_view>

// Letter case of UTF-8 text for labels shown in capitals.
class TextCase {
public:
    TextCase() = delete;

    // Upper case of every letter of the Latin, Greek and Cyrillic scripts (the alphabets of the
    // languages the game can show); other characters, and bytes that are not UTF-8, stay as they are.
    // Letters whose capital is more than one letter (German ß) keep their form.
    static std::string ToUpper(std::string_view text);
    static char32_t ToUpper(char32_t letter);
};
