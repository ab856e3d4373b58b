#include "localization/TextCase.h"

namespace {

// In a block of capital-small pairs starting with a capital at first: c is a small letter.
bool IsSmallOfPair(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last && (c - first) % 2 == 1;
}

// Decodes one UTF-8 sequence at text[i]; false (and nothing read) when it is not well formed.
bool Decode(std::string_view text, std::size_t i, char32_t& code, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        code = lead;
        length = 1;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return false;
    }
    if (i + length > text.size()) {
        return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return code >= kSmallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

void Encode(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

char32_t TextCase::ToUpper(char32_t c) {
    // Basic Latin and Latin-1 Supplement.
    if (c >= U'a' && c <= U'z') {
        return c - 0x20;
    }
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return c - 0x20;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0xB5) {
        return 0x39C;  // micro sign → Greek capital mu
    }
    // Latin Extended-A.
    if (c == 0x131) {
        return U'I';  // dotless i
    }
    if (c == 0x17F) {
        return U'S';  // long s
    }
    if (IsSmallOfPair(c, 0x100, 0x137) || IsSmallOfPair(c, 0x139, 0x148) || IsSmallOfPair(c, 0x14A, 0x177) ||
        IsSmallOfPair(c, 0x179, 0x17E)) {
        return c - 1;
    }
    // Latin Extended-B letters of Romanian and of Latin-script Serbo-Croatian.
    if (IsSmallOfPair(c, 0x218, 0x21B)) {
        return c - 1;
    }
    if (c == 0x1C6 || c == 0x1C9 || c == 0x1CC) {
        return c - 2;  // dž, lj, nj
    }
    // Greek.
    if (c == 0x3C2) {
        return 0x3A3;  // final sigma
    }
    if (c >= 0x3B1 && c <= 0x3CB) {
        return c - 0x20;
    }
    if (c == 0x3AC) {
        return 0x386;
    }
    if (c >= 0x3AD && c <= 0x3AF) {
        return c - 0x25;
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (c == 0x3CD || c == 0x3CE) {
        return c - 0x3F;
    }
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    if (IsSmallOfPair(c, 0x460, 0x481) || IsSmallOfPair(c, 0x48A, 0x4BF) || IsSmallOfPair(c, 0x4D0, 0x52F)) {
        return c - 1;
    }
    if (IsSmallOfPair(c, 0x4C1, 0x4CE)) {
        return c - 1;
    }
    if (c == 0x4CF) {
        return 0x4C0;
    }
    // Latin Extended Additional (Vietnamese).
    if (IsSmallOfPair(c, 0x1E00, 0x1E95) || IsSmallOfPair(c, 0x1EA0, 0x1EFF)) {
        return c - 1;
    }
    return c;
}

std::string TextCase::ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        std::size_t length = 0;
        if (Decode(text, i, code, length)) {
            Encode(ToUpper(code), out);
            i += length;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}
