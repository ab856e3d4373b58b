#include "tools/l10ngen/ShortWordTies.h"

namespace l10ngen {

namespace {

// Letters of Latin and Cyrillic (two bytes in UTF-8, lead 0xD0 or 0xD1) and digits.
bool IsWordStart(const std::string& text, std::size_t at, std::size_t& length) {
    const auto c = static_cast<unsigned char>(text[at]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        length = 1;
        return true;
    }
    if ((c == 0xD0 || c == 0xD1) && at + 1 < text.size()) {
        length = 2;
        return true;
    }
    return false;
}

// The token between two spaces (or the text's ends or line breaks) is a word of so many characters.
bool IsShortWord(const std::string& token) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < token.size();) {
        std::size_t length = 0;
        if (!IsWordStart(token, i, length)) {
            return false;
        }
        i += length;
        ++characters;
    }
    return characters >= 1 && characters <= ShortWordTies::kLongestTied;
}

}  // namespace

std::string ShortWordTies::Apply(const std::string& text) {
    const std::string dash = "\xE2\x80\x94";
    std::string out;
    std::size_t start = 0;  // of the current token
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ' && text[i] != '\n') {
            continue;
        }
        const std::string token = text.substr(start, i - start);
        out += token;
        if (i < text.size()) {
            const bool space = text[i] == ' ';
            const bool beforeDash = space && text.compare(i + 1, dash.size(), dash) == 0;
            out += space && (IsShortWord(token) || beforeDash) ? std::string(kNoBreakSpace)
                                                               : std::string(1, text[i]);
        }
        start = i + 1;
    }
    return out;
}

}  // namespace l10ngen
