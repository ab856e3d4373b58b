/*
 * Opens the settings window through the fixture's factory and checks it from both sides: what it
 * shows, and what its controls change in the stored variables, the audio manager and the desktop's
 * launcher. Values that a window should pick up are set after Start and before it opens. Presses
 * go through TapOn and are followed by half a second, since a button acts after its press
 * animation. The link tests run the same steps over a table of addresses, and a last test tries
 * addresses that must not be launched.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "audio/SimpleAudioManager.h"
#include "engine/anim/Animator.h"
#include "engine/ui/ColorModifier.h"
#include "frame/Settings.h"
#include "profile/PlayerData.h"
#include "screens/InfoWindowsFixture.h"
#include "screens/SettingsWindow.h"

namespace screens_test {
namespace {

using tessel::SystemLanguage;

// Adds to the fixture a way to open the window and a reading of its switch's colouring;
// SettingsLinkTest builds on it as well.
class SettingsWindowTest : public InfoWindowsFixture {
protected:
    // Half a second passes before the window is handed back, so tests that use this see it after
    // its entrance. A test of the first moments has to call the factory itself.
    SettingsWindow& Open() {
        SettingsWindow& window = factory->ShowSettingsPopup();
        RunSeconds(0.5);
        return window;
    }
    // Gives one flag per switcher image, in the images' order, true where its ColorModifier is
    // enabled. The tests expect true throughout with sound off and false throughout with sound on.
    static std::vector<bool> Modifiers(const SettingsWindow& window) {
        std::vector<bool> on;
        for (const auto& image : window.switcherImages) {
            on.push_back(image->GetComponent<tessel::ColorModifier>()->enabled());
        }
        return on;
    }
};

TEST_F(SettingsWindowTest, VersionLineCharacterForCharacter) {
    // The formatting is checked by itself first, then through an opened window, so a failure tells
    // a wrong format from wrong values fed to it.
    EXPECT_EQ(SettingsWindow::VersionLine("1.4", "English", 5021), "ver. 1.4 / English; user ID: 5021");
    Start();
    tessel::Application::SetVersion("1.4");
    G::O->PlayerData->id = 5021;
    EXPECT_EQ(Open().versionString->text, "ver. 1.4 / English; user ID: 5021");
}

TEST_F(SettingsWindowTest, VersionLineNamesTheLanguageInEnglish) {
    Start(SystemLanguage::Russian);
    tessel::Application::SetVersion("2.0.1");
    // An id of 0 is still written out, not left blank.
    G::O->PlayerData->id = 0;
    EXPECT_EQ(Open().versionString->text, "ver. 2.0.1 / Russian; user ID: 0");
}

TEST_F(SettingsWindowTest, VersionLineSaysWhenTheBackendRefusedTheSync) {
    Start(SystemLanguage::Russian);
    tessel::Application::SetVersion("2.0.1");
    G::O->PlayerData->id = 7;
    G::O->PlayerData->syncRefused = true;
    // The refusal adds a second line in the window's language, while the first keeps the
    // language's English name.
    EXPECT_EQ(Open().versionString->text, "ver. 2.0.1 / Russian; user ID: 7\nСервер отклонил синхронизацию");
}

TEST_F(SettingsWindowTest, SoundOffShowsFromATenthOfASecondAndOneToggleTurnsItOnAndStoresIt) {
    Start();
    Metrics().SetVariable("sound", 0);
    // Open is not used here: its half second would run past the moment at which the off state
    // appears.
    SettingsWindow& window = factory->ShowSettingsPopup();
    tessel::Animator& switcher = *window.switcherAnimator;
    RunSeconds(0.05);
    EXPECT_NE(switcher.GetCurrentStateName(), "SoundSwitcherOff") << "not before 0.1 s";
    // Brings the time since opening to 0.15 s, just past the 0.1 s mark.
    RunSeconds(0.1);
    EXPECT_EQ(switcher.GetCurrentStateName(), "SoundSwitcherOff");
    EXPECT_EQ(window.soundText->color, window.soundTextOff);
    EXPECT_EQ(Modifiers(window), std::vector<bool>(window.switcherImages.size(), true));
    // Without images the comparison above would hold by itself, two empty vectors being equal.
    ASSERT_FALSE(window.switcherImages.empty());

    RunSeconds(0.3);  // the window has come in and takes presses
    TapOn("SoundSwitcher");
    RunSeconds(0.5);  // the button acts after its press animation
    // A toggle ends in the TurnOn or TurnOff state, whereas a window that opens with the setting
    // already made shows On or Off.
    EXPECT_EQ(switcher.GetCurrentStateName(), "SoundSwitcherTurnOn");
    EXPECT_EQ(Variable("sound"), 1);
    EXPECT_TRUE(G::O->SimpleAudioManager->audioEnabled);
    EXPECT_EQ(window.soundText->color, window.soundTextOn);
    EXPECT_EQ(Modifiers(window), std::vector<bool>(window.switcherImages.size(), false));

    TapOn("SoundSwitcher");
    RunSeconds(0.5);
    EXPECT_EQ(switcher.GetCurrentStateName(), "SoundSwitcherTurnOff");
    EXPECT_EQ(Variable("sound"), 0);
    EXPECT_FALSE(G::O->SimpleAudioManager->audioEnabled);
    EXPECT_EQ(window.soundText->color, window.soundTextOff);
}

// The test stores no "sound" value, so this is also the state a player starts with.
TEST_F(SettingsWindowTest, SoundOnShowsTheOnState) {
    Start();
    SettingsWindow& window = Open();
    EXPECT_EQ(window.switcherAnimator->GetCurrentStateName(), "SoundSwitcherOn");
    EXPECT_EQ(window.soundText->color, window.soundTextOn);
    EXPECT_EQ(Modifiers(window), std::vector<bool>(window.switcherImages.size(), false));
}

TEST_F(SettingsWindowTest, MusicHasItsOwnSwitchAndEachItsVolume) {
    Start();
    // The music's level differs from the sound's, so a bar tied to the wrong variable would show.
    Metrics().SetVariable("music_volume", 0.3f);
    SettingsWindow& window = Open();
    SimpleAudioManager& manager = *G::O->SimpleAudioManager;
    EXPECT_EQ(window.musicAnimator->GetCurrentStateName(), "MusicSwitcherOn");
    EXPECT_FLOAT_EQ(window.musicVolume->level(), 0.3f);
    EXPECT_FLOAT_EQ(window.soundVolume->level(), 1.0f);

    TapOn("MusicSwitcher");
    RunSeconds(0.5);
    EXPECT_EQ(window.musicAnimator->GetCurrentStateName(), "MusicSwitcherTurnOff");
    EXPECT_EQ(Variable("music"), 0);
    EXPECT_FALSE(manager.musicEnabled);
    EXPECT_FALSE(manager.musicChannel->isPlaying());
    // The music's label shares the sound label's off colour; it has no colour of its own.
    EXPECT_EQ(window.musicText->color, window.soundTextOff);
    EXPECT_TRUE(manager.audioEnabled) << "the effects stay on";

    TapOn("MusicSwitcher");
    RunSeconds(0.5);
    EXPECT_EQ(Variable("music"), 1);
    EXPECT_TRUE(manager.musicChannel->isPlaying()) << "music on plays at once";

    // The volumes step by tenths, are stored and heard at once; past the ends nothing changes.
    window.musicVolume->Step(1);
    // One step up from 0.3 gives 0.4, in the stored variable and on the playing channel alike.
    EXPECT_FLOAT_EQ(Metrics().GetVariable("music_volume").number, 0.4f);
    EXPECT_FLOAT_EQ(manager.musicChannel->volume(), 0.4f);
    TapOn("Quieter");  // the first one: the sound's
    RunSeconds(0.5);
    // One step down from 1.0. The sound's level reaches audioSource, the music's its own channel.
    EXPECT_FLOAT_EQ(Metrics().GetVariable("sound_volume").number, 0.9f);
    EXPECT_FLOAT_EQ(manager.audioSource->volume(), 0.9f);
    // From 0.4 four steps reach 0, and the other eight must leave it there.
    for (int i = 0; i < 12; ++i) {
        window.musicVolume->Step(-1);
    }
    // Compared exactly: a remainder of repeated float subtraction would not pass for 0.
    EXPECT_EQ(window.musicVolume->level(), 0.0f);
    EXPECT_EQ(Metrics().GetVariable("music_volume").number, 0.0f);
    EXPECT_FALSE(window.musicVolume->fill->gameObject().activeSelf()) << "an empty bar";
}

// One link control with one configured address and the outcome expected of a press.
struct LinkCase {
    const char* name;
    SystemLanguage language;
    const char* button;
    // A pointer to member lets a single test body fill whichever address the case is about, such
    // as websiteUrl or supportMail.
    std::string Settings::*address;
    const char* set;     // the address the build gives, "" for none
    const char* opened;  // what the desktop's handler gets; nullptr: the control is hidden
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsLinkTest : public SettingsWindowTest, public testing::WithParamInterface<LinkCase> {};

// The addresses come from the build; without one a link has no control, and the privacy notice
// is the page installed with the game, in the window's language.
TEST_P(SettingsLinkTest, GoesToTheDesktopsHandlerAsOneArgument) {
    const LinkCase& c = GetParam();
    Start(c.language);
    (*G::O->Settings).*c.address = c.set;
    Open();
    RunSeconds(0.5);
    // With no control there is nothing to press, so the case ends here.
    if (c.opened == nullptr) {
        EXPECT_EQ(tessel::Object::Find(c.button), nullptr) << "hidden";
        return;
    }
    TapOn(c.button);
    RunSeconds(0.5);
    const std::string page = tessel::Application::dataPath() + "/privacy/";
    // A case cannot know the data folder beforehand, so it names an installed page as
    // "privacy/en.html". The 8 characters of "privacy/" are dropped and "en.html" is joined to the
    // folder's path as a file link; other addresses are expected unchanged.
    const std::string opened = std::string(c.opened).rfind("privacy/", 0) == 0
                                   ? tessel::Application::FileLink(page + (c.opened + 8))
                                   : c.opened;
    // Exactly one launch, with the whole address as a single argument after the program's name.
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", opened}}));
}

// An empty address occurs with both outcomes: the website and support controls disappear, while
// the privacy control stays and opens a local page.
INSTANTIATE_TEST_SUITE_P(
    Links, SettingsLinkTest,
    testing::Values(
        LinkCase{"Website", SystemLanguage::English, "WebsiteButton", &Settings::websiteUrl,
                 "https://cardrow.example.org/", "https://cardrow.example.org/"},
        LinkCase{"NoWebsite", SystemLanguage::English, "WebsiteButton", &Settings::websiteUrl, "", nullptr},
        LinkCase{"PrivacyInEnglish", SystemLanguage::English, "PrivacyButton", &Settings::privacyUrlEnglish,
                 "", "privacy/en.html"},
        LinkCase{"PrivacyInRussian", SystemLanguage::Russian, "PrivacyButton", &Settings::privacyUrlRussian,
                 "", "privacy/ru.html"},
        LinkCase{"PrivacyElsewhere", SystemLanguage::English, "PrivacyButton", &Settings::privacyUrlEnglish,
                 "https://cardrow.example.org/privacy", "https://cardrow.example.org/privacy"},
        LinkCase{"Support", SystemLanguage::English, "SupportButton", &Settings::supportMail,
                 "mailto:help@cardrow.example.org", "mailto:help@cardrow.example.org"},
        LinkCase{"NoSupport", SystemLanguage::English, "SupportButton", &Settings::supportMail, "", nullptr}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsWindowTest, ALinkOfAnotherSchemeIsRefused) {
    Start();
    Open();
    const std::string data = tessel::Application::dataPath();
    // Covers a plain http page, a file outside the game, a script, a path that climbs out of the
    // privacy folder by "..", a page that does not exist, and an installed page followed by an
    // encoded zero byte.
    for (const std::string& address :
         {std::string("http://cardrow.example.com/"), std::string("file:///etc/passwd"),
          std::string("javascript:alert(1)"), tessel::Application::FileLink(data + "/privacy/../../x.html"),
          tessel::Application::FileLink(data + "/privacy/missing.html"),
          "file://" + data + "/privacy/en.html%00"}) {
        // The address changes while the window is open, so the press has to judge the current one,
        // not the one present at opening.
        G::O->Settings->privacyUrlEnglish = address;
        // Both records are emptied for each address; otherwise the first "refused" in the log
        // would satisfy all the later rounds.
        launched.clear();
        log->Clear();
        TapOn("PrivacyButton");
        RunSeconds(0.5);
        EXPECT_TRUE(launched.empty()) << address;
        EXPECT_TRUE(log->Contains("refused")) << address;
    }
}

}  // namespace
}  // namespace screens_test
