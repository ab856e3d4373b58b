/*
 * Builds the templates of the game's popup windows and the banner for a beaten record. A window
 * template is a name, a transform kind and a lambda that fills whatever root it is given. The
 * lambda calls WindowRoot first, which adds the controller and hands back the panel, then hangs
 * labels and buttons on that panel. Labels whose text changes while the game runs are stored in
 * the controller's fields, and the buttons are bound to methods of the same controller. The banner
 * has no template: it is built straight into an existing root, and its parts are handed to
 * PopupGUI.
 */
#include "scenes/GameWindows.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/scene/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "scenes/Controls.h"
#include "screens/ExitConfirmationController.h"
#include "screens/GameOverController.h"
#include "screens/RoundOverController.h"
#include "ui/PopupGUI.h"

using tessel::Color;
using tessel::Object;
using tessel::Vector2;

namespace {

// Shared by the round, game over and quit windows. The exit window has three buttons in a row and
// defines a narrower size of its own.
constexpr Vector2 kButton{380, 96};

// The window's root: full screen, a dimmer over the table that also takes the pointer, the group
// and animator the window states drive, and the controller. Returns the panel to fill.
template <typename Controller>
Object& WindowRoot(Object& root, PopupAnimationType type, Vector2 panelSize, Controller*& controller) {
    Controls::Rect(root).Stretch();
    root.AddComponent<tessel::CanvasGroup>();
    root.AddComponent<tessel::Animator>().runtimeAnimatorController =
        tessel::Resources::Load<tessel::AnimatorController>("Windows/Window");
    // Sets the caller's pointer through the reference. Callers start it at null and need it for
    // labels and button handlers, so WindowRoot has to run before anything else in their lambdas.
    controller = &root.AddComponent<Controller>();
    controller->popupAnimationType = type;
    // Three screens wide, so that the show and hide scales never uncover an edge.
    Object& dimmer = Object::CreateUI("Dimmer", &root.transform());
    // 5760 by 3240 is three times 1920 by 1080 in both directions.
    Controls::Rect(dimmer).Place({0.5f, 0.5f}, {5760, 3240}, {0, 0});
    dimmer.AddComponent<tessel::Image>().color = Color{0, 0, 0, 0.6f};
    // Positions inside the panel count from its centre with y upwards. In a panel 560 high the top
    // edge is at 280 and the bottom edge at -280.
    return Controls::WindowPanel(root.transform(), "Panel", panelSize, {0, 0});
}

// The caller picks y from its own panel height. The four windows put the heading's centre 65 to 80
// units under the top edge: 280 - 205 = 75 for the round window, 450 - 385 = 65 for game over.
tessel::Text& Heading(Object& panel, const std::string& text, const std::string& key, float y) {
    tessel::Text& heading = Controls::Label(panel.transform(), "Heading", text, 44, {800, 70}, {0, y}, key);
    heading.color = Controls::kGold;
    return heading;
}

}  // namespace

// The lambda captures nothing and keeps the controller pointer in a local, so no state passes from
// one built window to the next.
tessel::Prefab MakeRoundOverWindow() {
    return {
        "RoundOverWindow", tessel::TransformKind::Rect, [](Object& root) {
            RoundOverController* window = nullptr;
            Object& panel = WindowRoot(root, PopupAnimationType::WindowSmall, {960, 560}, window);
            Heading(panel, "Round over", "round_over", 205);

            window->title = Controls::Label(panel.transform(), "Title", "", 52, {880, 80}, {0, 110});
            window->title->fontStyle = tessel::FontStyle::Bold;

            Controls::Label(panel.transform(), "BankCaption", "Bank", 36, {600, 56}, {0, 25}, "bank").color =
                Color::FromBytes(200, 214, 204);
            // The value spans y -135 to -5, just under the bank caption (-3 to 53) and above the
            // button (-248 to -152). A taller font or box needs these three moved together.
            window->value = Controls::Label(panel.transform(), "Value", "", 110, {600, 130}, {0, -70});
            window->value->fontStyle = tessel::FontStyle::Bold;
            window->value->color = Controls::kGold;

            Controls::Button<RoundOverController>(panel.transform(), "ContinueButton", "Continue", "continue",
                                                  kButton, {0, -200}, Controls::kGold, window,
                                                  &RoundOverController::OnContinue);
        }};
}

// The winner has a large title and prize at the top, and the remaining three ranks share one row
// layout below. All of it goes straight into GameOverController's fields.
tessel::Prefab MakeGameOverWindow() {
    return {"GameOverWindow", tessel::TransformKind::Rect, [](Object& root) {
                GameOverController* window = nullptr;
                Object& panel = WindowRoot(root, PopupAnimationType::WindowFullscreen, {1080, 900}, window);
                Heading(panel, "Game over", "game_over", 385);

                window->title = Controls::Label(panel.transform(), "Title", "", 56, {1000, 84}, {0, 302});
                window->title->fontStyle = tessel::FontStyle::Bold;
                window->grandWinnerPrize =
                    Controls::Label(panel.transform(), "GrandWinnerPrize", "", 96, {600, 116}, {0, 200});
                window->grandWinnerPrize->fontStyle = tessel::FontStyle::Bold;
                window->grandWinnerPrize->color = Controls::kGold;

                Controls::Label(panel.transform(), "Standings", "Final standings", 34, {800, 56}, {0, 102},
                                "final_standings")
                    .color = Color::FromBytes(200, 214, 204);

                // Ranks 2 to 4: the name on the left, the balance on the right.
                auto row = [&](const char* name, float y, tessel::Ref<tessel::Text>& nameLabel,
                               tessel::Ref<tessel::Text>& prizeLabel) -> Object& {
                    // The labels are children of the block, so their x counts from the block's
                    // centre. The block spans -430 to 430, the name -410 to 150 and the prize 170
                    // to 410, which leaves 20 units at both ends and between the two.
                    Object& block = Controls::Inset(panel.transform(), name, {860, 76}, {0, y},
                                                    Color::FromBytes(28, 56, 42))
                                        .gameObject();
                    // nameLabel and prizeLabel are references to the controller's own fields, so
                    // these assignments fill the controller directly.
                    nameLabel = Controls::Label(block.transform(), "Name", "", 40, {560, 76}, {-130, 0});
                    nameLabel->alignment = tessel::TextAnchor::MiddleLeft;
                    prizeLabel = Controls::Label(block.transform(), "Prize", "", 40, {240, 76}, {290, 0});
                    prizeLabel->alignment = tessel::TextAnchor::MiddleRight;
                    return block;
                };
                // Rows are 76 high and 86 apart (30, -56, -142), which leaves gaps of 10.
                row("Player1Block", 30, window->player1Name, window->player1Prize);
                row("Player2Block", -56, window->player2Name, window->player2Prize);
                // The block is kept for the last row alone, so the controller can reach that row
                // as one object. The other two calls drop the returned block.
                window->player3Block = row("Player3Block", -142, window->player3Name, window->player3Prize);
                // Why the match ended: each seat that went below zero.
                window->reason = Controls::Label(panel.transform(), "Reason", "", 30, {1000, 110}, {0, -238});
                window->reason->color = Color::FromBytes(236, 130, 118);

                // Two buttons 380 wide at x -210 and 210 span -400 to -20 and 20 to 400, a gap of
                // 40 around the panel's centre line.
                Controls::Button<GameOverController>(panel.transform(), "NewGameButton", "New game",
                                                     "new_game", kButton, {-210, -360}, Controls::kGold,
                                                     window, &GameOverController::OnRestart);
                Controls::Button<GameOverController>(panel.transform(), "MenuButton", "Menu", "to_menu",
                                                     kButton, {210, -360}, Controls::kQuiet, window,
                                                     &GameOverController::OnExit);
            }};
}

tessel::Prefab MakeExitConfirmationWindow() {
    return {"ExitConfirmationWindow", tessel::TransformKind::Rect, [](Object& root) {
                ExitConfirmationController* window = nullptr;
                Object& panel = WindowRoot(root, PopupAnimationType::WindowSmall, {1200, 560}, window);
                Heading(panel, "Leave the table?", "exit_title", 200);
                tessel::Text& text = Controls::Label(panel.transform(), "Text",
                                                     "The match is saved after every round, so you can come "
                                                     "back and finish it later.",
                                                     36, {920, 150}, {0, 60}, "exit_text");
                text.color = Color::FromBytes(200, 214, 204);

                // Three choices in a row, captions a size smaller than other buttons' so the longest
                // translation keeps to one line.
                const Vector2 choice{360, 96};
                // The list runs in order, so the buttons are created as Restart, Leave, Cancel.
                // They are 360 wide and 380 apart, which leaves gaps of 20, and the outer edges at
                // -560 and 560 stay inside the 1200 wide panel. The pointers stay good after the
                // loop's list is gone because the buttons belong to the panel's tree.
                for (ButtonAdvanced* b :
                     {&Controls::Button<ExitConfirmationController>(
                          panel.transform(), "RestartButton", "Restart", "restart", choice, {-380, -170},
                          Controls::kQuiet, window, &ExitConfirmationController::OnRestart),
                      &Controls::Button<ExitConfirmationController>(
                          panel.transform(), "LeaveButton", "Leave", "leave", choice, {0, -170},
                          Controls::kGold, window, &ExitConfirmationController::OnExit),
                      // Closing without a choice changes nothing.
                      &Controls::Button<PopupController>(panel.transform(), "CancelButton", "Cancel",
                                                         "cancel", choice, {380, -170}, Controls::kQuiet,
                                                         window, &PopupController::Hide)}) {
                    // front() needs at least one Text under the button; the caption is taken to be
                    // the first.
                    b->GetComponentsInChildren<tessel::Text>().front()->fontSize = 36;
                }
            }};
}

// Uses PopupController itself as the controller, since hiding is the one thing this window asks of
// it.
tessel::Prefab MakeQuitConfirmationWindow() {
    return {"QuitConfirmationWindow", tessel::TransformKind::Rect, [](Object& root) {
                PopupController* window = nullptr;
                Object& panel = WindowRoot(root, PopupAnimationType::WindowSmall, {1000, 480}, window);
                Heading(panel, "Quit the game?", "quit_title", 160);
                tessel::Text& text = Controls::Label(panel.transform(), "Text", "Your progress is saved.", 36,
                                                     {880, 120}, {0, 40}, "quit_text");
                text.color = Color::FromBytes(200, 214, 204);
                // Quitting needs nothing from the window, so a plain lambda without captures is
                // enough here.
                Controls::Button(panel.transform(), "QuitGameButton", "Quit", "quit", kButton, {-220, -130},
                                 Controls::kGold, [] { tessel::Application::Quit(); });
                Controls::Button<PopupController>(panel.transform(), "CancelButton", "Cancel", "cancel",
                                                  kButton, {220, -130}, Controls::kQuiet, window,
                                                  &PopupController::Hide);
            }};
}

void MakeAchievementBanner(Object& root, PopupGUI& popups) {
    // In the top right corner under the Exit control: clear of the board, the seats and every
    // window's panel, so it covers no title whenever a record is beaten.
    constexpr Vector2 kSize{380, 150};
    Object& banner = Object::CreateUI("Achievement", &root.transform());
    // Anchored to the top right corner, with the offset given for the banner's centre: x is -20 -
    // 190 = -210 and y is -85 - 75 = -160. The right edge therefore sits 20 units from the
    // screen's edge and the top 85 units below it, whatever the screen size.
    Controls::Rect(banner).Place({1.0f, 1.0f}, kSize, {-20 - kSize.x / 2, -85 - kSize.y / 2});
    auto& group = banner.AddComponent<tessel::CanvasGroup>();
    // The banner lies over live controls, so the pointer has to pass through it.
    group.blocksRaycasts = false;
    // Invisible from the start, until something raises the group's alpha.
    group.alpha = 0.0f;
    Object& panel = Controls::WindowPanel(banner.transform(), "Frame", kSize, {0, 0});
    panel.GetComponent<tessel::Image>()->raycastTarget = false;
    // Text spans y -9 to 65 and the score -66 to -10, so the two lines meet without overlapping
    // inside the 150 high frame. The width leaves 20 units at both sides.
    popups.achievmentText = Controls::Label(banner.transform(), "Text", "", 28, {kSize.x - 40, 74}, {0, 28});
    popups.achievmentScore =
        Controls::Label(banner.transform(), "Score", "", 46, {kSize.x - 40, 56}, {0, -38});
    popups.achievmentScore->color = Controls::kGold;
    popups.achievmentScore->fontStyle = tessel::FontStyle::Bold;
    auto& animator = banner.AddComponent<tessel::Animator>();
    animator.runtimeAnimatorController =
        tessel::Resources::Load<tessel::AnimatorController>("Windows/Achievement");
    // The popups get the animator on the banner's own object, the one that also carries the group
    // with the alpha.
    popups.achievmentBlock = animator;
}
