#pragma once

#include <string>

namespace l10ngen {

// Russian typesetting: a short word (one to three letters or digits: в, на, и, её, по 50) never
// ends a line, so the space after it becomes a non-breaking one; nor does a line start with a
// dash, so the space before " — " becomes one too. Line breaks and other spaces stay.
class ShortWordTies {
public:
    static constexpr const char* kNoBreakSpace = "\xC2\xA0";
    static constexpr std::size_t kLongestTied = 3;

    static std::string Apply(const std::string& text);
};

}  // namespace l10ngen
