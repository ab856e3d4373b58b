/*
 * Walks the application through one long session per language and judges its stops by label
 * layout, object state and pictures. The waits between steps let windows and scene changes settle
 * before labels are measured. The first half calls the screens' controllers directly, while the
 * round and the match are played out by an AutoPlayer hooked into the engine's input. The stops
 * depend on one another: the profile opens from the menu, and the play starts from the menu the
 * profile returned to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Resources.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "localization/LocalizationManager.h"
#include "screens/AppFixture.h"
#include "screens/AutoPlayer.h"
#include "screens/GameOverController.h"
#include "screens/MainMenuController.h"
#include "screens/ProfileScreen.h"
#include "screens/RoundOverController.h"
#include "screens/ShotCase.h"
#include "support/OffscreenPicture.h"
#include "support/TextFit.h"
#include "ui/PopupController.h"
#include "ui/PopupGUI.h"
#include "ui/TextScroll.h"

namespace screens_test {
namespace {

using tessel::Object;
using tessel::SystemLanguage;

// The menu, the rules window, the profile and the table's end-of-round and end-of-match windows
// drawn offscreen as a player sees them, in each language: every label fits its box, and the
// picture is written to CARDROW_SCREENSHOT_DIR when that is set.
class ScreensScreenshotTest : public AppFixture,
                              public testing::WithParamInterface<ShotCase>,
                              protected testing_support::OffscreenPicture {
protected:
    // Labels under root whose text, laid out in their box, runs out of it.
    std::vector<std::string> Overflowing(Object& root) {
        return testing_support::OverflowingTexts(root, *font);
    }

    // Lets an AutoPlayer act before the frames until done holds; false means that the seconds ran
    // out first.
    template <typename Done>
    bool AutoplayUntil(Done done, double seconds = 600) {
        auto player = std::make_unique<AutoPlayer>(1000);
        engine->SetInputHook([&] { player->BeforeFrame(); });
        bool reached = RunUntil(done, seconds);
        // The hook holds player by reference and player is destroyed at the return, so the hook
        // comes out first; left in place, it would call a dead object on a later frame.
        engine->SetInputHook(nullptr);
        return reached;
    }

    // Keeps the two languages' pictures apart: "menu" becomes "menu-en" or "menu-ru".
    std::string Named(const std::string& what) const { return what + "-" + GetParam().name; }

    // What of the table and the open window lies under the records banner; each record's title
    // fits the banner.
    std::vector<std::string> UnderTheBanner(Object& window) {
        Object* banner = Find("Achievement");
        // A missing banner is recorded as a failure here, because the empty list returned next
        // would pass the caller's comparison. ASSERT cannot stand here, as it returns no value
        // from a function that needs one.
        EXPECT_NE(banner, nullptr);
        if (banner == nullptr) {
            return {};
        }
        const auto b = static_cast<tessel::RectTransform&>(banner->transform()).GetWorldCorners();
        std::vector<std::string> under;
        auto check = [&](const std::string& name, tessel::Transform* part) {
            // A table with fewer players, or a hidden control, has nothing to overlap, so an
            // absent or inactive part passes.
            if (part == nullptr || !part->gameObject().activeInHierarchy()) {
                return;
            }
            const auto p = static_cast<tessel::RectTransform&>(*part).GetWorldCorners();
            // Corner 0 serves as the lower bound and corner 2 as the upper one on both axes. The
            // comparisons are strict, so touching edges do not count: a banner over x 0 to 10 and
            // a part over 10 to 20 fail on 10 < 10.
            if (b[0].x < p[2].x && p[0].x < b[2].x && b[0].y < p[2].y && p[0].y < b[2].y) {
                under.push_back(name);
            }
        };
        for (const char* name : {"Board", "Player1", "Player2", "Player3", "Player4", "Player1Cards",
                                 "Player2Cards", "Player3Cards", "Player4Cards", "ExitButton"}) {
            Object* part = Find(name);
            check(name, part != nullptr ? &part->transform() : nullptr);
        }
        check("the window's panel", window.transform().Find("Panel"));
        PopupGUI* popups = G::O->popupGUI.get();
        // Shows the titles "record1" to "record6" in turn with a five-digit number and measures
        // the banner after each. A title that runs out joins the same list as the overlapping
        // parts, so one empty list stands for both checks.
        for (int record = 1; record <= 6; ++record) {
            popups->ShowAchievment(G::O->L10n->GetText("record" + std::to_string(record)), 12345);
            for (const std::string& label : Overflowing(*banner)) {
                under.push_back("overflowing " + label);
            }
        }
        return under;
    }
};

TEST_P(ScreensScreenshotTest, MenuRulesProfileAndTheTableWindowsLookFinished) {
    // The language is set before the start, so that the menu already comes up in it.
    LocalizationManager::SetDeviceLanguageOverride(GetParam().language);
    StartToMenu();
    RunSeconds(0.6);
    auto* menu = Object::FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->logoText->text, GetParam().language == SystemLanguage::Russian ? "Кардроу" : "Cardrow");
    // Only the logo of the language shown is decoded.
    const bool russian = GetParam().language == SystemLanguage::Russian;
    EXPECT_FALSE(tessel::Resources::IsLoaded(russian ? "UI/LogoEn" : "UI/LogoRu"));
    EXPECT_EQ(menu->logoImage->sprite,
              tessel::Resources::Load<tessel::Sprite>(russian ? "UI/LogoRu" : "UI/LogoEn"));
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // labels that overflow.
    EXPECT_EQ(Overflowing(menu->gameObject()), std::vector<std::string>{});
    Shoot(Named("menu"));

    // The rules: the text runs in its view, and a scroll to the end brings its last line in.
    menu->OpenRules();
    RunSeconds(1.2);
    auto* scroll = Object::FindObjectOfType<TextScroll>();
    ASSERT_NE(scroll, nullptr);
    Shoot(Named("rules"));  // the first drawing lays the text out
    ASSERT_GT(scroll->text->laidOutHeight, 0.0f);
    const float view = static_cast<tessel::RectTransform&>(scroll->transform()).rect().height;
    // Text 900 high in a view of 600 leaves 300 to scroll; text of 500 gives 0, not -100.
    EXPECT_FLOAT_EQ(scroll->Range(), std::max(0.0f, scroll->text->laidOutHeight - view));
    // The step is far beyond the range on purpose: the offset must stop at the end of the text,
    // and at 0 on the way back.
    scroll->ScrollBy(100000);
    RunSeconds(0.05);
    EXPECT_FLOAT_EQ(scroll->offset, scroll->Range());
    Shoot(Named("rules-end"));
    scroll->ScrollBy(-100000);
    EXPECT_FLOAT_EQ(scroll->offset, 0.0f);
    Object::FindObjectOfType<PopupController>()->Hide();
    RunSeconds(1.2);

    // The profile, then a refused name.
    menu->OpenProfile();
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Profile"; }, 5.0));
    // The loading scene can outlast the change of active scene, so its going is awaited separately
    // before the profile is measured and drawn.
    ASSERT_TRUE(
        RunUntil([] { return tessel::SceneManager::GetSceneByName("LoadingScene") == nullptr; }, 5.0));
    auto* profile = Object::FindObjectOfType<ProfileScreen>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(Overflowing(profile->gameObject()), std::vector<std::string>{});
    Shoot(Named("profile"));
    // The same 24-character Russian name is used in both languages, so the English screen is drawn
    // with Cyrillic input too.
    profile->nameField->SetText("Очень длинное имя игрока");
    profile->nameField->Focus(true);
    profile->SaveName();
    RunSeconds(0.1);
    EXPECT_EQ(Overflowing(profile->gameObject()), std::vector<std::string>{});
    Shoot(Named("profile-refused"));
    profile->AskReset();
    RunSeconds(0.1);
    EXPECT_EQ(Overflowing(profile->gameObject()), std::vector<std::string>{});
    Shoot(Named("profile-reset"));
    profile->BackToMenu();
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 5.0));

    // A round's end, then a match's end: a saved match whose first fee leaves every seat below 0.
    ASSERT_TRUE(AutoplayUntil([] { return Object::FindObjectOfType<RoundOverController>() != nullptr; }));
    RunSeconds(0.6);
    auto* round = Object::FindObjectOfType<RoundOverController>();
    EXPECT_EQ(Overflowing(round->gameObject()), std::vector<std::string>{});
    Shoot(Named("round-over"));
    // Comes after the picture, because the check itself puts records on the banner.
    EXPECT_EQ(UnderTheBanner(round->gameObject()), std::vector<std::string>{});
    Metrics().SetVariable("players_number", 4);
    Metrics().SetVariable("save_last_bot_id", 1);
    // Fills "save_p1_points" to "save_p4_points", one for each of the four players set above; the
    // saved values have to be in place before the scene loads.
    for (int seat = 1; seat <= 4; ++seat) {
        Metrics().SetVariable("save_p" + std::to_string(seat) + "_points", 40);
    }
    tessel::SceneManager::LoadScene("Game");
    ASSERT_TRUE(AutoplayUntil([] { return Object::FindObjectOfType<GameOverController>() != nullptr; }));
    RunSeconds(1.0);
    auto* over = Object::FindObjectOfType<GameOverController>();
    EXPECT_EQ(Overflowing(over->gameObject()), std::vector<std::string>{});
    Shoot(Named("game-over"));
    EXPECT_EQ(UnderTheBanner(over->gameObject()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensScreenshotTest,
                         testing::Values(ShotCase{"en", SystemLanguage::English},
                                         ShotCase{"ru", SystemLanguage::Russian}),
                         [](const testing::TestParamInfo<ShotCase>& info) {
                             // The case's name ends the test's name, which GoogleTest requires to
                             // be unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace screens_test
