/*
 * Checks how the localization manager chooses its language and how its lookups behave, on a real
 * SQLite file written by the fixture. A table of device locales and settings covers the choice.
 * The other tests mostly start a manager in a known language and look texts up by key, by row id
 * or as arrays, looking also at caching and at the exception a failure raises. Locale, override
 * and manager settings must be in place before the first frame, because the choice is made there.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "L10nFixture.h"
#include "data/DataManagerException.h"

using tessel::SystemLanguage;

namespace {

struct LanguageCase {
    const char* name;
    const char* deviceLocale;
    // Null keeps the fixture's settings. Otherwise it changes the manager before its first frame.
    std::function<void(LocalizationManager&)> configure;
    // The language before substitution. The manager must still report it when it chose another
    // one.
    SystemLanguage device;
    SystemLanguage chosen;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

class LanguageChoiceTest : public l10n_test::L10nFixture,
                           public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageChoiceTest, ChoosesOnTheFirstFrame) {
    WriteDatabase({{"ok", "OK", "ОК"}});
    SetDeviceLocale(GetParam().deviceLocale);
    LocalizationManager& manager = StartManager(GetParam().configure);
    EXPECT_EQ(manager.syslang, GetParam().device);
    // The two string fields must name the same languages as the two enum values.
    EXPECT_EQ(manager.systemLanguage, tessel::SystemLanguageName(GetParam().device));
    EXPECT_EQ(manager.lang(), GetParam().chosen);
    EXPECT_EQ(manager.localizationLanguage, tessel::SystemLanguageName(GetParam().chosen));
}

// Leaves Russian out, so that the substitute for Ukrainian is itself unsupported.
void OnlyEnglish(LocalizationManager& m) {
    m.supportedLanguages = {SystemLanguage::English};
}

// With the fixture's settings uk_UA is read as Ukrainian, a rule turns it into Russian, and
// Russian is in the supported list, so it is chosen. With OnlyEnglish the same substitute is not
// in the list, and the default language, English, is taken instead.
INSTANTIATE_TEST_SUITE_P(
    Devices, LanguageChoiceTest,
    ::testing::Values(
        LanguageCase{"Russian", "ru_RU.UTF-8", nullptr, SystemLanguage::Russian, SystemLanguage::Russian},
        LanguageCase{"English", "en_GB.UTF-8", nullptr, SystemLanguage::English, SystemLanguage::English},
        LanguageCase{"UkrainianShownInRussian", "uk_UA.UTF-8", nullptr, SystemLanguage::Ukrainian,
                     SystemLanguage::Russian},
        LanguageCase{"BelarusianShownInRussian", "be_BY.UTF-8", nullptr, SystemLanguage::Belarusian,
                     SystemLanguage::Russian},
        LanguageCase{"SubstituteNotSupportedGivesDefault", "uk_UA.UTF-8", OnlyEnglish,
                     SystemLanguage::Ukrainian, SystemLanguage::English},
        LanguageCase{"UnsupportedGivesDefault", "de_DE.UTF-8", nullptr, SystemLanguage::German,
                     SystemLanguage::English},
        LanguageCase{"EmptySupportedListGivesDefault", "ru_RU.UTF-8",
                     [](LocalizationManager& m) { m.supportedLanguages.clear(); }, SystemLanguage::Russian,
                     SystemLanguage::English},
        LanguageCase{"DefaultIsNotComparedWithTheList", "fr_FR.UTF-8",
                     [](LocalizationManager& m) {
                         // Japanese is not in the supported list set next, yet it is expected,
                         // since the default is the last resort and is not looked up there.
                         m.defaultLanguage = SystemLanguage::Japanese;
                         OnlyEnglish(m);
                     },
                     SystemLanguage::French, SystemLanguage::Japanese},
        LanguageCase{"UseDefaultLanguageIgnoresTheDevice", "de_DE.UTF-8",
                     [](LocalizationManager& m) {
                         // German is both the device's language and supported, so English can come
                         // only from this flag.
                         m.useDefaultLanguage = true;
                         m.supportedLanguages = {SystemLanguage::German};
                     },
                     SystemLanguage::German, SystemLanguage::English},
        LanguageCase{"FirstMatchingRuleWinsAndIsNotSubstitutedAgain", "uk_UA.UTF-8",
                     [](LocalizationManager& m) {
                         // Rule a gives Belarusian and the substitution ends there. Applying the
                         // rules again would reach b, and letting the last match win would reach
                         // c. Either would give Russian, which is supported as well and so would
                         // show up as a wrong result.
                         m.invalidLanguages = {{"a", SystemLanguage::Ukrainian, SystemLanguage::Belarusian},
                                               {"b", SystemLanguage::Belarusian, SystemLanguage::Russian},
                                               {"c", SystemLanguage::Ukrainian, SystemLanguage::Russian}};
                         m.supportedLanguages = {SystemLanguage::Belarusian, SystemLanguage::Russian};
                     },
                     SystemLanguage::Ukrainian, SystemLanguage::Belarusian}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

class LocalizationManagerTest : public l10n_test::L10nFixture {};

TEST_F(LocalizationManagerTest, ALanguageOverrideTakesThePlaceOfTheDeviceLanguage) {
    WriteDatabase({{"ok", "OK", "ОК"}});
    SetDeviceLocale("en_US.UTF-8");
    // The locale says English, so Russian can come only from the override.
    LocalizationManager::SetDeviceLanguageOverride(SystemLanguage::Russian);
    EXPECT_EQ(StartManager().lang(), SystemLanguage::Russian);
}

TEST_F(LocalizationManagerTest, TextByKeyInTheChosenLanguage) {
    WriteDatabase({{"winner", "Winner", "Победитель"}, {"empty", "", ""}});
    SetDeviceLocale("ru_RU.UTF-8");
    LocalizationManager& manager = StartManager();
    EXPECT_EQ(manager.GetText("winner"), "Победитель");
    EXPECT_EQ(manager.GetText(std::string("empty")), "");
    // An empty text is a valid result and not a failure, so its key is cached like the others.
    EXPECT_EQ(manager.genericKeyText->count("empty"), 1u);
}

TEST_F(LocalizationManagerTest, FirstRowOfARepeatedKeyWins) {
    // The rows get the ids 1 and 2, and the one inserted first must be found.
    WriteDatabase({{"ok", "First", "Первый"}, {"ok", "Second", "Второй"}});
    SetDeviceLocale("en_US.UTF-8");
    EXPECT_EQ(StartManager().GetText("ok"), "First");
}

TEST_F(LocalizationManagerTest, KeysAreCaseSensitive) {
    WriteDatabase({{"ok", "OK", "ОК"}});
    SetDeviceLocale("en_US.UTF-8");
    LocalizationManager& manager = StartManager();
    // Caught by hand rather than with EXPECT_THROW, so that the message can be compared too.
    try {
        manager.GetText("OK");
        FAIL() << "no exception";
    } catch (const LocalizationManagerException& e) {
        EXPECT_STREQ(e.what(), "No Generic row with key 'OK'!");
    }
}

TEST_F(LocalizationManagerTest, ASecondLookupDoesNotTouchTheStore) {
    WriteDatabase({{"winner", "Winner", "Победитель"}}, {{R"(["A", "B", "C"])", R"(["А", "Б", "В"])"}});
    SetDeviceLocale("en_US.UTF-8");
    // With the store's cache off, texts that outlive the deletion below can come only from the
    // manager's own cache.
    LocalizationManager& manager = StartManager(nullptr, Caching::Off);
    EXPECT_EQ(manager.GetText("winner"), "Winner");
    EXPECT_EQ(manager.GetText<L10nTypes::Bot_groups>(1), R"(["A", "B", "C"])");
    {
        // The block closes this connection before the manager is asked again.
        auto db = Writer();
        db.Execute("DELETE FROM Generic");
        db.Execute("DELETE FROM Bot_groups");
    }
    EXPECT_EQ(manager.GetText("winner"), "Winner");
    EXPECT_EQ(manager.GetText<L10nTypes::Bot_groups>(1), R"(["A", "B", "C"])");
}

TEST_F(LocalizationManagerTest, AFailedLookupIsNotCached) {
    WriteDatabase({{"ok", "OK", "ОК"}});
    SetDeviceLocale("en_US.UTF-8");
    LocalizationManager& manager = StartManager(nullptr, Caching::Off);
    EXPECT_THROW(manager.GetText("later"), LocalizationManagerException);
    {
        auto db = Writer();
        // The Russian cell is left null, which does not matter here because the manager's language
        // is English.
        db.Execute("INSERT INTO Generic (id, key, English) VALUES (2, 'later', 'Later')");
    }
    EXPECT_EQ(manager.GetText("later"), "Later");
}

TEST_F(LocalizationManagerTest, ALanguageWithoutAColumnFailsEveryLookup) {
    WriteDatabase({{"ok", "OK", "ОК"}}, {{R"(["A", "B", "C"])", R"(["А", "Б", "В"])"}});
    SetDeviceLocale("hi_IN.UTF-8");
    // Hindi is a language value without a text column. The manager accepts it as supported and
    // chooses it, and the lack shows only when a text is looked up.
    LocalizationManager& manager =
        StartManager([](LocalizationManager& m) { m.supportedLanguages = {SystemLanguage::Hindi}; });
    ASSERT_EQ(manager.lang(), SystemLanguage::Hindi);

    // Turns a lookup into its message, so that each call below is one comparison. An exception of
    // another type is not caught here and fails the test.
    const auto messageOf = [](const std::function<void()>& lookup) {
        try {
            lookup();
        } catch (const LocalizationManagerException& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(messageOf([&] { manager.GetText("ok"); }), "No localization for Hindi in Generic!");
    EXPECT_EQ(messageOf([&] { manager.GetText(1); }), "No localization for Hindi in Generic!");
    EXPECT_EQ(messageOf([&] { manager.GetText<L10nTypes::Bot_groups>(1); }),
              "No localization for Hindi in Bot_groups!");
    // A missing key is reported as missing, whatever the language.
    EXPECT_EQ(messageOf([&] { manager.GetText("absent"); }), "No Generic row with key 'absent'!");

    // Starts as the opposite of the expected value, which proves that the call sets it. This form
    // answers a missing column with the flag and an empty text instead of an exception.
    bool isExist = true;
    EXPECT_EQ(manager.GetText<L10nTypes::Bot_groups>(1, isExist), "");
    EXPECT_FALSE(isExist);
}

TEST_F(LocalizationManagerTest, RowsById) {
    WriteDatabase({{"a", "Alpha", "Альфа"}, {"b", "Beta", "Бета"}},
                  {{R"(["A", "B", "C"])", R"(["Анна", "Борис", "Вера"])"}, {R"(["D", "E", "F"])", "[]"}});
    SetDeviceLocale("ru_RU.UTF-8");
    LocalizationManager& manager = StartManager();
    EXPECT_EQ(manager.GetText(2), "Бета");
    EXPECT_EQ(manager.GetText<L10nTypes::Generic>(1), "Альфа");
    EXPECT_EQ(manager.GetText<L10nTypes::Bot_groups>(1), R"(["Анна", "Борис", "Вера"])");
    EXPECT_EQ(manager.GetRowsNumber<L10nTypes::Bot_groups>(), 2);
    EXPECT_EQ(manager.GetRowsNumber<L10nTypes::Generic>(), 2);

    bool isExist = false;
    // An empty JSON array is still a text, so the flag must become true.
    EXPECT_EQ(manager.GetText<L10nTypes::Bot_groups>(2, isExist), "[]");
    EXPECT_TRUE(isExist);
}

TEST_F(LocalizationManagerTest, AMissingRowRaisesTheStoresFailure) {
    WriteDatabase({{"a", "Alpha", "Альфа"}}, {{R"(["A", "B", "C"])", R"(["А", "Б", "В"])"}});
    SetDeviceLocale("en_US.UTF-8");
    LocalizationManager& manager = StartManager();
    try {
        // The table has a single row, with id 1.
        manager.GetText<L10nTypes::Bot_groups>(9);
        FAIL() << "no exception";
    } catch (const LocalizationManagerException&) {
        // Reached if the manager wrapped the store's exception in its own, which it must not do.
        FAIL() << "a missing row is the store's failure";
    } catch (const DataManagerException& e) {
        EXPECT_STREQ(e.what(), "No row with ID 9 in table Bot_groups");
    }
    bool isExist = true;
    // The flag speaks for a missing language column only. A missing row still throws.
    EXPECT_THROW(manager.GetText<L10nTypes::Bot_groups>(9, isExist), DataManagerException);
}

TEST_F(LocalizationManagerTest, ArrayForms) {
    WriteDatabase({{"names", R"(["Anna", "Max", "Victor"])", R"(["Анна", "Макс", "Виктор"])"},
                   {"mixed", R"(["a", 5, true, ["x"]])", "[]"},
                   {"plain", "Hello", "Привет"},
                   {"scalar", "42", "42"}});
    SetDeviceLocale("ru_RU.UTF-8");
    LocalizationManager& manager = StartManager();
    using Names = std::vector<std::string>;
    // A bool as second argument selects the form that returns a list, here with a key and below
    // with an id.
    EXPECT_EQ(manager.GetText("names", true), (Names{"Анна", "Макс", "Виктор"}));
    EXPECT_EQ(manager.GetText(1, false), (Names{"Анна", "Макс", "Виктор"}));
    // 42 is valid JSON but no array, which gives an empty list and not an exception.
    EXPECT_EQ(manager.GetText("scalar", true), Names{});
    SetDeviceLocale("en_US.UTF-8");
    // The first manager has already chosen Russian, so a second one is started after the locale
    // has changed.
    LocalizationManager& english = StartManager();
    // Strings lose their quotes, while other elements come as their JSON text: 5 as "5" and the
    // inner array with its brackets.
    EXPECT_EQ(english.GetText("mixed", true), (Names{"a", "5", "true", R"(["x"])"}));
    try {
        // Hello without quotes is not JSON at all, and this does raise an exception.
        english.GetText("plain", true);
        FAIL() << "no exception";
    } catch (const LocalizationManagerException& e) {
        EXPECT_STREQ(e.what(), "Failed to generate an array of strings.");
    }
}

TEST_F(LocalizationManagerTest, LookupsBeforeTheFirstFrameAreRefused) {
    WriteDatabase({{"ok", "OK", "ОК"}});
    // Built by hand because StartManager would run the first frame, and the test needs a manager
    // that has not yet had one.
    tessel::Object& object = tessel::Object::Create("Early");
    auto& manager = object.AddComponent<LocalizationManager>();
    EXPECT_THROW(manager.GetText("ok"), std::logic_error);
    EXPECT_THROW(manager.GetText<L10nTypes::Bot_groups>(1), std::logic_error);
}

}  // namespace
