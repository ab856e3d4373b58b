#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PopupController.h"
#include "ui/VolumeControl.h"

// The settings window: the version line with the player's id, the sound switch over the variable
// "sound", the music switch over "music", a volume for each ("sound_volume", "music_volume"), and
// the three outside links, whose addresses are the registry's Settings.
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
    // The music switch, made like the sound switch: states "MusicSwitcherOn", "MusicSwitcherOff",
    // "MusicSwitcherTurnOn", "MusicSwitcherTurnOff"; its caption takes the sound captions' colours.
    tessel::Ref<tessel::Animator> musicAnimator;
    std::vector<tessel::Ref<tessel::Image>> musicImages;
    tessel::Ref<tessel::Text> musicText;
    tessel::Ref<VolumeControl> soundVolume;
    tessel::Ref<VolumeControl> musicVolume;
    // The language row's button caption: the stored choice, or "System".
    tessel::Ref<tessel::Text> languageText;
    // Hidden when the build names no address for them.
    tessel::Ref<tessel::Object> websiteButton;
    tessel::Ref<tessel::Object> supportButton;

    // "ver. VERSION / LANGUAGE; user ID: ID" (and below it that the backend refused the profile's
    // sync, when it did), then delayedStart 0.1 s later.
    void Start() override;
    void delayedStart();
    // Shows the stored switch (false) or flips it, with the audio and the variable (true).
    void setSwitchState(bool doSwitch);
    void ToggleSound();
    // Shows the stored music switch (false) or flips it, with the music and the variable (true).
    void setMusicSwitchState(bool doSwitch);
    void ToggleMusic();
    // A volume control's new level: stored and heard at once.
    void ChangeSoundVolume(float level);
    void ChangeMusicVolume(float level);
    // The next language (System, then each the game has texts in): stored, and the menu opened
    // again in it.
    void ToggleLanguage();
    void onButtonWebsite();
    // The Russian page when the language is Russian, else the English one: the privacy notice
    // installed with the game unless the settings name an address.
    void onButtonPrivacy();
    void onButtonSupport();
    // Controls and calls that do nothing.
    void onAccountDelete() {}
    void ResetStats() {}
    void UpdateStatsData() {}
    void UpdateSceneData() {}

    // The language button's caption for a choice: the language's own name, or "System".
    static std::string LanguageCaption(std::optional<tessel::SystemLanguage> choice);
    // The version line for these values.
    static std::string VersionLine(const std::string& version, const std::string& language, int32_t userId);

private:
    void ShowSwitchState(const std::vector<tessel::Ref<tessel::Image>>& images, tessel::Text* caption,
                         bool on);
};
