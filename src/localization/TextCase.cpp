#include "localization/TextCase.h"

#include "engine/core/TextCodes.h"

namespace {

// In a block of capital-small pairs starting with a capital at first: c is a small letter.
bool IsSmallOfPair(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last && (c - first) % 2 == 1;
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
        if (tessel::DecodeUtf8(text, i, code, length)) {
            tessel::AppendUtf8(ToUpper(code), out);
            i += length;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}
