#pragma once

// Small codecs for text: UTF-8 sequences and hexadecimal digits.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessel {

// Decodes the UTF-8 sequence that starts at text[i]. False when it is not well formed (truncated,
// a bad continuation byte, an overlong form, a surrogate or beyond U+10FFFF); code and length are
// then unspecified.
bool DecodeUtf8(std::string_view text, std::size_t i, char32_t& code, std::size_t& length);

// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t code, std::string& out);

// The value of one hexadecimal digit (either case), or -1.
int HexDigitValue(char c);

}  // namespace tessel
