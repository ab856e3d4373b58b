#pragma once

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/VareBehavior.h"
#include "game/BotLevel.h"

class PopupController;

// The menu scene's controller: the seat switch over players_number, the strength switch over
// bot_level, the start of a match, the
// settings, rules, statistics and profile controls, the logo by language, and the interstitial
// after a finished match or every third interrupted one. The switch's on position means four
// seats, off three.
class MainMenuController : public VareBehavior {
public:
    tessel::Ref<tessel::Animator> switcherAnimator;
    // The strength switch beside it: the knob left for easy bots, in the middle for normal, right
    // for hard.
    tessel::Ref<tessel::Animator> levelAnimator;
    // Under the strength switch: the level it stands at ("Easy bots", "Normal bots", "Hard bots").
    tessel::Ref<tessel::Text> levelCaption;
    // The logo's art: "UI/LogoRu" in Russian, "UI/LogoEn" in every other language, loaded at the
    // start for the language shown; hidden while that art is missing.
    tessel::Ref<tessel::Image> logoImage;
    // The logo drawn as text while there is no art: the label and its text for every language but
    // Russian (in Russian the label keeps the scene's own text).
    tessel::Ref<tessel::Text> logoText;
    std::string logoTextEn;

    // The set-up: the switch for the stored choice, the logo, the interstitial when one is due,
    // and TestDelay 0.5 s later.
    void Start() override;
    // false: shows the stored choice ("SwitcherOff" for 3, else "SwitcherOn") and stops there.
    // true: turns the switch over and stores the other choice (3 becomes 4, anything else 3).
    void setSwitchState(bool doSwitch);
    // The switch control.
    void TogglePlayerNumber();
    // false: shows the stored bot_level ("LevelEasy", "LevelNormal", "LevelHard") and stops there.
    // true: slides to the next strength (easy, normal, hard, then easy again) and stores it.
    void setLevelState(bool doSwitch);
    // The strength control.
    void ToggleBotLevel();
    // The start control: opens "Game" through the scene loader and its loading screen.
    void StartGame();
    // The records check of the profile.
    void TestDelay();
    // The settings, rules and statistics controls: open their window over the menu.
    void OpenSettings();
    void OpenRules();
    void OpenStats();
    // The profile control: opens "Profile" through the scene loader.
    void OpenProfile();
    // The quit control: ends the game as closing its window does.
    void Quit();
    // Escape on the menu: opens the quit confirmation.
    void AskToQuit();
    // Escape, when nothing covers the menu, asks to quit.
    void Update() override;

    // Whether an interstitial is due at the menu (a finished match, or a flagged interruption at a
    // count of interrupted matches above 0 that divides by 3); when so, clears both flags.
    static bool TakeMenuInterstitial();
    // Whether a scene load has been asked for; the menu is on its way out.
    bool leaving() const { return leaving_; }
    // Whether a press on the start control would reach it now: the menu is the active scene, its
    // controller has started and nothing (the loading screen, a window) lies over the control.
    static bool TakesInput();

private:
    void ShowLevelCaption(BotLevel level);
    // Loads a scene once; the menu is on its way out after the first.
    void LoadOnce(const std::string& scene);
    // Opens a window unless one the menu opened is still up; one on its way out does not count.
    template <typename Open>
    void OpenWindow(Open open);

    bool leaving_ = false;
    tessel::Ref<PopupController> window_;
};
