#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PopupController.h"

// The settings window: the version line with the player's id, the sound switch over the variable
// "sound", and the three outside links, whose addresses are the registry's Settings.
class SettingsWindow : public PopupController {
public:
    tessel::Ref<tessel::Text> versionString;
    // States "SoundSwitcherOn", "SoundSwitcherOff", "SoundSwitcherTurnOn", "SoundSwitcherTurnOff".
    tessel::Ref<tessel::Animator> switcherAnimator;
    // Each carries a ColorModifier, switched on while the sound is off.
    std::vector<tessel::Ref<tessel::Image>> switcherImages;
    tessel::Ref<tessel::Text> soundText;
    tessel::Color soundTextOn = tessel::Color::white();
    tessel::Color soundTextOff = tessel::Color::FromBytes(128, 128, 128);

    // "ver. VERSION / LANGUAGE; user ID: ID", then delayedStart 0.1 s later.
    void Start() override;
    void delayedStart();
    // Shows the stored switch (false) or flips it, with the audio and the variable (true).
    void setSwitchState(bool doSwitch);
    void ToggleSound();
    void onButtonWebsite();
    // The Russian page when the language is Russian, else the English one.
    void onButtonPrivacy();
    void onButtonSupport();
    // Controls and calls that do nothing.
    void onAccountDelete() {}
    void ResetStats() {}
    void UpdateStatsData() {}
    void UpdateSceneData() {}

    // The version line for these values.
    static std::string VersionLine(const std::string& version, const std::string& language, int32_t userId);

private:
    void ShowSoundState(bool on);
};
