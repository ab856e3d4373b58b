/*
 * Runs the UTF-8 decoder and encoder against one another and checks the values given to hex
 * digits. A table takes the decoder through sequences of one to four bytes and through malformed
 * ones, and whatever decodes is encoded again and must give back the same bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TextCodes.h"

using namespace tessel;

namespace {

TEST(CoreTextCodes, Utf8SequencesDecodeOrAreRefused) {
    struct Case {
        std::string text;
        bool ok;
        char32_t code;
        std::size_t length;
    };
    // The refused inputs are, in order, an overlong form of U+0000, the surrogate U+D800, a
    // sequence cut short, a lead byte followed by a plain letter, U+110000, which is past the last
    // code point, and a lone continuation byte.
    for (const Case& c :
         {Case{"A", true, U'A', 1}, Case{"Ж", true, U'Ж', 2}, Case{"€", true, U'€', 3},
          Case{"\xF0\x9F\x82\xA1", true, U'\U0001F0A1', 4}, Case{"\xC0\x80", false, 0, 0},
          Case{"\xED\xA0\x80", false, 0, 0}, Case{"\xE2\x82", false, 0, 0}, Case{"\xD0\x41", false, 0, 0},
          Case{"\xF4\x90\x80\x80", false, 0, 0}, Case{"\x80", false, 0, 0}}) {
        char32_t code = 0;
        std::size_t length = 0;
        ASSERT_EQ(DecodeUtf8(c.text, 0, code, length), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
            std::string back;
            AppendUtf8(code, back);
            EXPECT_EQ(back, c.text);
        }
    }
    char32_t code = 0;
    std::size_t length = 0;
    EXPECT_FALSE(DecodeUtf8("", 0, code, length)) << "past the end";
}

TEST(CoreTextCodes, HexDigitsInEitherCase) {
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), -1);
    EXPECT_EQ(HexDigitValue('#'), -1);
}

}  // namespace
