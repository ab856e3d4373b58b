/*
 * Checks both forms of TextCase::ToUpper, the one for UTF-8 strings and the one for single code
 * points. The string form is sampled across alphabets, unusual letters and malformed bytes, and
 * the letter form is checked on capitals, which must map to themselves.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "localization/TextCase.h"

namespace {

struct CaseSample {
    const char* name;
    std::string text;
    std::string upper;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const CaseSample& c, std::ostream* out) {
    *out << c.name;
}

class TextCaseTest : public ::testing::TestWithParam<CaseSample> {};

TEST_P(TextCaseTest, ToUpper) {
    EXPECT_EQ(TextCase::ToUpper(GetParam().text), GetParam().upper);
}

// Letters map one to one, so ß stays instead of growing to SS, and both σ and ς become Σ. In the
// last sample \xD0 announces a two-byte letter, but z cannot continue it: the byte is kept and z
// is still raised to Z.
INSTANTIATE_TEST_SUITE_P(
    Samples, TextCaseTest,
    ::testing::Values(CaseSample{"Ascii", "(Ok) 3 players!", "(OK) 3 PLAYERS!"},
                      CaseSample{"Russian", "Ваш ход, ёлка", "ВАШ ХОД, ЁЛКА"},
                      CaseSample{"Ukrainian", "їжак, ґанок, єнот", "ЇЖАК, ҐАНОК, ЄНОТ"},
                      CaseSample{"Latin1", "àéîõüçñÿ", "ÀÉÎÕÜÇÑŸ"},
                      CaseSample{"SharpSKeepsItsForm", "straße", "STRAßE"},
                      CaseSample{"PolishAndCzech", "łódź, čeština", "ŁÓDŹ, ČEŠTINA"},
                      CaseSample{"TurkishDotlessI", "ılık", "ILIK"},
                      CaseSample{"GreekFinalSigma", "λόγος", "ΛΌΓΟΣ"},
                      CaseSample{"Vietnamese", "tiếng việt", "TIẾNG VIỆT"},
                      CaseSample{"Romanian", "școală, țară", "ȘCOALĂ, ȚARĂ"},
                      CaseSample{"OtherScriptsUnchanged", "日本語 123 — ♠", "日本語 123 — ♠"},
                      CaseSample{"BrokenBytesPassThrough", "a\xD0z\xFF", "A\xD0Z\xFF"}),
    [](const ::testing::TestParamInfo<CaseSample>& info) { return std::string(info.param.name); });

TEST(TextCaseLetters, CapitalsStayCapitals) {
    for (char32_t capital : {U'A', U'Z', U'Ё', U'Я', U'Ω', U'Ł', U'Ệ'}) {
        EXPECT_EQ(TextCase::ToUpper(capital), capital);
    }
}

}  // namespace
