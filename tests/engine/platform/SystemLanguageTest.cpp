/*
 * Pins the links between SystemLanguage numbers, their names and locale strings. The table of
 * expected names is in enum order, so an entry's index is the number it must have. The tests go
 * from number to name and back, then try names that must be refused, and last turn locale strings
 * into languages.
 */
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessel {
namespace {

// The numbering is stored in saved data and the names are text column names: both are fixed.
const std::vector<std::string> kExpectedNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Hindi",
    "Unknown",
};

TEST(SystemLanguageTest, NumbersAndNamesAreFixed) {
    // Fatal on a mismatch, because the loop below indexes the table up to this count, which
    // includes Unknown.
    ASSERT_EQ(kExpectedNames.size(), static_cast<size_t>(kSystemLanguageCount));
    // The loop below works from numbers alone and could miss two enumerators swapped in the enum;
    // these lines tie enumerators to their numbers.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Russian), 30);
    for (int i = 0; i < kSystemLanguageCount; ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        EXPECT_EQ(SystemLanguageName(language), kExpectedNames[i]) << "number " << i;
        // "Unknown" is a name like the others here: it parses to a value, not to nullopt.
        EXPECT_EQ(ParseSystemLanguage(kExpectedNames[i]), language) << kExpectedNames[i];
    }
}

TEST(SystemLanguageTest, ParseRejectsNamesOutsideTheList) {
    // Matching is exact, so letter case and a trailing space count, and a locale code such as "en"
    // is not a name.
    for (const char* name : {"", "english", "ENGLISH", "English ", "Klingon", "en"}) {
        EXPECT_EQ(ParseSystemLanguage(name), std::nullopt) << '"' << name << '"';
    }
    // 99 lies past the last enumerator, and such a number still gets a printable name.
    EXPECT_STREQ(SystemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
}

TEST(SystemLanguageTest, LocaleNames) {
    struct Case {
        const char* locale;
        SystemLanguage expected;
    };
    // The language code decides, in either letter case and with `_` or `-` before the region; an
    // encoding or `@` suffix changes nothing. Chinese is the exception, where the region picks the
    // script: TW and HK traditional, CN and SG simplified, no region plain Chinese. Several codes
    // share a value: sr with hr, nb with nn, he with iw. A code without a match gives Unknown.
    const Case cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"ru", SystemLanguage::Russian},
        {"uk", SystemLanguage::Ukrainian},
        {"uk_UA.UTF-8", SystemLanguage::Ukrainian},
        {"pt_BR", SystemLanguage::Portuguese},
        {"pt-BR", SystemLanguage::Portuguese},
        {"en_US.UTF-8", SystemLanguage::English},
        {"EN_gb", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh_CN.GB18030", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"hr_HR", SystemLanguage::SerboCroatian},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"nn_NO", SystemLanguage::Norwegian},
        {"he_IL", SystemLanguage::Hebrew},
        {"iw_IL", SystemLanguage::Hebrew},
        {"id_ID", SystemLanguage::Indonesian},
        {"hi_IN", SystemLanguage::Hindi},
        {"af_ZA", SystemLanguage::Afrikaans},
        {"vi_VN", SystemLanguage::Vietnamese},
        {"eo", SystemLanguage::Unknown},
        {"xx_YY.UTF-8", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.expected) << c.locale;
    }
}

}  // namespace
}  // namespace tessel
