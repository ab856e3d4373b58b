/*
 * Runs the two label components, Localizator and SimpleLocalization, against a database of two
 * keys and checks the label text and log entries they leave behind. A test starts the registry, or
 * deliberately does not, makes a label, adds a component, assigns its key and then runs frames.
 * The key is assigned after the component is added, which works because it is first read on the
 * next frame. Where a test judges log entries, what the setup logged counts too unless the log is
 * cleared first.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "L10nFixture.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/Localizator.h"
#include "localization/SimpleLocalization.h"

namespace {

// A registry with a started localization manager, and labels made as a scene builder makes them.
class LocalizedLabelsTest : public l10n_test::L10nFixture {
protected:
    // Each row holds the key, the English text and the Russian text. The locale takes effect when
    // StartRegistry starts the manager, so a test may still replace it before that call.
    LocalizedLabelsTest() {
        WriteDatabase({{"winner", "Winner", "Победитель"}, {"ok", "Ok", "Ок"}});
        SetDeviceLocale("ru_RU.UTF-8");
    }
    // G::O outlasts the fixture, and the tests that run without a registry rely on finding it
    // null.
    ~LocalizedLabelsTest() override { G::O = nullptr; }

    // Must follow the database and the locale. Labels made earlier can already have run their
    // first frame without a registry, which one test below uses.
    void StartRegistry() {
        Global& global = tessel::Object::Create("Globals").AddComponent<Global>();
        global.L10n = StartManager();
    }

    // The scene text doubles as a marker: a test that still finds it afterwards knows that the
    // component did not write to the label.
    tessel::Text& Label(const std::string& name, const std::string& sceneText = "scene text") {
        tessel::Object& object = tessel::Object::CreateUI(name);
        auto& text = object.AddComponent<tessel::Text>();
        text.text = sceneText;
        return text;
    }

    int Warnings() const {
        int count = 0;
        for (const auto& entry : log->Entries()) {
            count += entry.level == tessel::LogLevel::Warning ? 1 : 0;
        }
        return count;
    }

    // Keeps the log's order, so comparing with a one-element vector checks the number of warnings
    // and their wording together.
    std::vector<std::string> WarningLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : log->Entries()) {
            if (entry.level == tessel::LogLevel::Warning) {
                lines.push_back(entry.message);
            }
        }
        return lines;
    }
};

TEST_F(LocalizedLabelsTest, LocalizatorShowsTheTextOfItsKey) {
    StartRegistry();
    tessel::Text& text = Label("Title");
    text.gameObject().AddComponent<Localizator>().genericTextID = "winner";
    Frames(1);
    EXPECT_EQ(text.text, "Победитель");
}

TEST_F(LocalizedLabelsTest, LocalizatorWarnsOnceAboutAMissingKeyAndKeepsTheSceneText) {
    StartRegistry();
    tessel::Text& text = Label("Title");
    text.gameObject().AddComponent<Localizator>().genericTextID = "nope";
    log->Clear();
    // Two frames, because a lookup repeated on every frame would warn twice and fail the count of
    // 1.
    Frames(2);
    EXPECT_EQ(text.text, "scene text");
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(WarningLines(),
              std::vector<std::string>{"SceneItem 'Title': No localized text for key 'nope'"});
}

// An assigned empty key still counts as a key: it is looked up, fails and is quoted as ''. A
// component whose key was never assigned stays silent, as the NoKey label below shows.
TEST_F(LocalizedLabelsTest, LocalizatorLooksUpAnEmptyKeyLikeAnyOther) {
    StartRegistry();
    tessel::Text& text = Label("Hint");
    text.gameObject().AddComponent<Localizator>().genericTextID = "";
    Frames(1);
    EXPECT_EQ(text.text, "scene text");
    EXPECT_EQ(WarningLines(), std::vector<std::string>{"SceneItem 'Hint': No localized text for key ''"});
}

TEST_F(LocalizedLabelsTest, LocalizatorLocalizesAgainAfterTheKeyChanged) {
    StartRegistry();
    tessel::Text& text = Label("Title");
    auto& localizator = text.gameObject().AddComponent<Localizator>();
    localizator.genericTextID = "winner";
    Frames(1);
    localizator.genericTextID = "ok";
    // The first frame has already localized the label, so the direct call applies the new key at
    // once, with no further frame.
    localizator.Localize();
    EXPECT_EQ(text.text, "Ок");
}

// Covers four reasons to leave a label alone: no registry, no key, no label, and a registry whose
// manager is null.
TEST_F(LocalizedLabelsTest, LocalizatorDoesNothingWithoutKeyLabelOrRegistry) {
    tessel::Text& early = Label("BeforeRegistry");
    early.gameObject().AddComponent<Localizator>().genericTextID = "winner";
    Frames(1);
    EXPECT_EQ(early.text, "scene text");

    StartRegistry();
    tessel::Text& noKey = Label("NoKey");
    noKey.gameObject().AddComponent<Localizator>();
    tessel::Object& noLabel = tessel::Object::CreateUI("NoLabel");
    noLabel.AddComponent<Localizator>().genericTextID = "nope";
    // The key 'nope' would cause a warning if it were looked up, so a count of 0 shows that the
    // object without a label never gets that far.
    log->Clear();
    Frames(1);
    EXPECT_EQ(noKey.text, "scene text");
    EXPECT_EQ(Warnings(), 0);

    G::O->L10n = nullptr;
    // The key 'winner' exists, so only the null manager holds the text back here. The unchanged
    // text also shows that the frame run after StartRegistry did not localize this label
    // belatedly.
    early.gameObject().GetComponent<Localizator>()->Localize();
    EXPECT_EQ(early.text, "scene text");
}

// One row of the parameterized test. The name becomes part of the test's name, so it must be
// unique and made of letters and digits. For a case where the component must do nothing, the
// expected text is the scene text.
struct SimpleCase {
    const char* name;
    std::string key;
    std::string prefix;
    std::string postfix;
    bool doCaps;
    std::string shown;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const SimpleCase& c, std::ostream* out) {
    *out << c.name;
}

class SimpleLocalizationTest : public LocalizedLabelsTest,
                               public ::testing::WithParamInterface<SimpleCase> {};

TEST_P(SimpleLocalizationTest, ShowsPrefixTextAndPostfix) {
    StartRegistry();
    tessel::Text& text = Label("Button");
    auto& component = text.gameObject().AddComponent<SimpleLocalization>();
    component.GenericKey = GetParam().key;
    component.prefix = GetParam().prefix;
    component.postfix = GetParam().postfix;
    component.doCaps = GetParam().doCaps;
    log->Clear();
    Frames(1);
    EXPECT_EQ(text.text, GetParam().shown);
    // Stricter than counting warnings: an entry of any level fails the case, including the one
    // with an empty key.
    EXPECT_TRUE(log->Entries().empty());
}

// Capitals are applied after joining: "(x " + "Ок" + " y)" gives "(x Ок y)", then "(X ОК Y)". With
// an empty key not even the brackets appear, although prefix, postfix and capitals are all set.
INSTANTIATE_TEST_SUITE_P(
    Labels, SimpleLocalizationTest,
    ::testing::Values(SimpleCase{"Plain", "winner", "", "", false, "Победитель"},
                      SimpleCase{"Parenthesised", "ok", "(", ")", false, "(Ок)"},
                      SimpleCase{"CapitalsCoverPrefixAndPostfix", "ok", "(x ", " y)", true, "(X ОК Y)"},
                      SimpleCase{"EmptyKeyDoesNothing", "", "(", ")", true, "scene text"}),
    [](const ::testing::TestParamInfo<SimpleCase>& info) { return std::string(info.param.name); });

TEST_F(LocalizedLabelsTest, SimpleLocalizationInEnglishCapitals) {
    // Replaces the constructor's Russian locale, and has to come before StartRegistry. The English
    // and Russian capitals look alike but are different letters, so the string comparison tells
    // them apart.
    SetDeviceLocale("en_US.UTF-8");
    StartRegistry();
    tessel::Text& text = Label("Button");
    auto& component = text.gameObject().AddComponent<SimpleLocalization>();
    component.GenericKey = "ok";
    component.prefix = "(";
    component.postfix = ")";
    component.doCaps = true;
    Frames(1);
    EXPECT_EQ(text.text, "(OK)");
}

TEST_F(LocalizedLabelsTest, SimpleLocalizationLeavesAFailedLookupToTheEngineLog) {
    StartRegistry();
    tessel::Text& text = Label("Button");
    text.gameObject().AddComponent<SimpleLocalization>().GenericKey = "nope";
    log->Clear();
    Frames(1);
    EXPECT_EQ(text.text, "scene text");
    // Searches for the lookup's message among the entries, so further entries would not fail the
    // test.
    EXPECT_TRUE(log->Contains("No Generic row with key 'nope'!"));
}

TEST_F(LocalizedLabelsTest, SimpleLocalizationDoesNothingWithoutRegistry) {
    tessel::Text& text = Label("Button");
    text.gameObject().AddComponent<SimpleLocalization>().GenericKey = "winner";
    Frames(1);
    EXPECT_EQ(text.text, "scene text");
    // The log is not cleared beforehand, so making the label must be silent as well.
    EXPECT_TRUE(log->Entries().empty());
}

// Here a missing label is reported with the object's name, whereas Localizator gives no warning in
// the same situation.
TEST_F(LocalizedLabelsTest, SimpleLocalizationWithoutALabelIsAConfigurationError) {
    StartRegistry();
    tessel::Object::CreateUI("Bare").AddComponent<SimpleLocalization>().GenericKey = "winner";
    log->Clear();
    Frames(1);
    EXPECT_TRUE(log->Contains("SimpleLocalization on 'Bare' needs a Text on its object"));
}

}  // namespace
