/*
 * Fills the settings window from the stored variables and carries each change back to them. Start
 * shows the version line, the volumes, the language caption and the link buttons, and leaves the
 * two switches to delayedStart. Each switch has one method that either shows the stored state or
 * flips it, and both use ShowSwitchState for the look of images and caption. Sound and music
 * changes go to the audio manager and to the metrics store, while a language change goes through
 * LanguageChoice and loads the menu scene.
 */
#include "screens/SettingsWindow.h"

#include "audio/SimpleAudioManager.h"
#include "data/DataManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/ui/ColorModifier.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/Settings.h"
#include "localization/LanguageChoice.h"
#include "localization/LocalizationManager.h"
#include "profile/PlayerData.h"
#include "screens/WindowServices.h"

// Version "1.2", language "English" and id 7 give "ver. 1.2 / English; user ID: 7".
std::string SettingsWindow::VersionLine(const std::string& version, const std::string& language,
                                        int32_t userId) {
    return "ver. " + version + " / " + language + "; user ID: " + std::to_string(userId);
}

void SettingsWindow::Start() {
    versionString->text = VersionLine(tessel::Application::version(),
                                      tessel::SystemLanguageName(G::O->L10n->lang()), G::O->PlayerData->id);
    // This has to follow the assignment above, which replaces the whole text; the notice is added
    // as a second line.
    if (G::O->PlayerData->syncRefused) {
        versionString->text += "\n" + G::O->L10n->GetText("sync_refused");
    }
    DataManager& metrics = *G::O->Metrics;
    // The controls tested from here on may be unset, and their part is then skipped. versionString
    // is used without a test, so a window must have it.
    if (soundVolume) {
        soundVolume->SetLevel(metrics.GetVariable("sound_volume").number);
    }
    if (musicVolume) {
        musicVolume->SetLevel(metrics.GetVariable("music_volume").number);
    }
    if (languageText) {
        // The caption shows the stored choice, while the version line names the language in use,
        // so the two can differ.
        languageText->text = LanguageCaption(LanguageChoice::Stored());
    }
    // A link the build names no address for has no control.
    if (websiteButton) {
        websiteButton->SetActive(!G::O->Settings->websiteUrl.empty());
    }
    if (supportButton) {
        supportButton->SetActive(!G::O->Settings->supportMail.empty());
    }
    // The reference is tested when the 0.1 s are over, so delayedStart is called only if it still
    // points to a window.
    tessel::Ref<SettingsWindow> self = *this;
    Invoke("delayedStart", 0.1f, [self] {
        if (self) {
            self->delayedStart();
        }
    });
}

void SettingsWindow::delayedStart() {
    // With false both calls only show what is stored: no audio call is made and no variable is
    // written.
    setSwitchState(false);
    setMusicSwitchState(false);
}

void SettingsWindow::ShowSwitchState(const std::vector<tessel::Ref<tessel::Image>>& images,
                                     tessel::Text* caption, bool on) {
    // Unset images and images without a ColorModifier are passed over, and the caption may be
    // null.
    for (const auto& image : images) {
        if (image) {
            if (auto* modifier = image->GetComponent<tessel::ColorModifier>()) {
                modifier->SetEnabled(!on);
            }
        }
    }
    if (caption != nullptr) {
        caption->color = on ? soundTextOn : soundTextOff;
    }
}

void SettingsWindow::setSwitchState(bool doSwitch) {
    DataManager& metrics = *G::O->Metrics;
    const bool soundOn = metrics.GetVariable("sound").Integer() != 0;
    // Showing the state returns before the audio manager and the store are touched.
    if (!doSwitch) {
        switcherAnimator->Play(soundOn ? "SoundSwitcherOn" : "SoundSwitcherOff");
        switcherAnimator->StopPlayback();
        ShowSwitchState(switcherImages, soundText.get(), soundOn);
        return;
    }
    switcherAnimator->Rebind();
    // The state is read from the store on each call and no copy is kept in the window. A stored 1
    // gives turnOn false, so "SoundSwitcherTurnOff" plays and 0 is stored; the next call finds 0
    // and turns the sound on.
    const bool turnOn = !soundOn;
    switcherAnimator->Play(turnOn ? "SoundSwitcherTurnOn" : "SoundSwitcherTurnOff");
    ShowSwitchState(switcherImages, soundText.get(), turnOn);
    G::O->SimpleAudioManager->SetAudioOnOff(turnOn);
    metrics.SetVariable("sound", turnOn ? 1 : 0);
}

void SettingsWindow::ToggleSound() {
    setSwitchState(true);
}

void SettingsWindow::setMusicSwitchState(bool doSwitch) {
    if (!musicAnimator) {
        return;  // a window without the music switch
    }
    DataManager& metrics = *G::O->Metrics;
    // The cast drops the fraction, so a stored 0.5 counts as off and 1 as on.
    const bool musicOn = static_cast<int32_t>(metrics.GetVariable("music").number) != 0;
    if (!doSwitch) {
        musicAnimator->Play(musicOn ? "MusicSwitcherOn" : "MusicSwitcherOff");
        musicAnimator->StopPlayback();
        ShowSwitchState(musicImages, musicText.get(), musicOn);
        return;
    }
    musicAnimator->Rebind();
    const bool turnOn = !musicOn;
    musicAnimator->Play(turnOn ? "MusicSwitcherTurnOn" : "MusicSwitcherTurnOff");
    ShowSwitchState(musicImages, musicText.get(), turnOn);
    G::O->SimpleAudioManager->SetMusicOnOff(turnOn);
    metrics.SetVariable("music", turnOn ? 1 : 0);
}

void SettingsWindow::ToggleMusic() {
    setMusicSwitchState(true);
}

// The level goes unchanged to the audio manager and the store, and Start hands the stored number
// back to the control, so all three must use the same scale.
void SettingsWindow::ChangeSoundVolume(float level) {
    G::O->SimpleAudioManager->SetSoundVolume(level);
    G::O->Metrics->SetVariable("sound_volume", level);
}

void SettingsWindow::ChangeMusicVolume(float level) {
    G::O->SimpleAudioManager->SetMusicVolume(level);
    G::O->Metrics->SetVariable("music_volume", level);
}

void SettingsWindow::ToggleLanguage() {
    const std::optional<tessel::SystemLanguage> next = LanguageChoice::Next(LanguageChoice::Stored());
    // Storing comes first: when it fails, the language in use and the open window stay as they
    // are. The language is chosen again before the scene loads, so that the menu starts with it.
    if (!LanguageChoice::Store(next)) {
        tessel::Debug::LogWarning("The language could not be stored in the settings file");
        return;
    }
    if (G::O && G::O->L10n) {
        G::O->L10n->ChooseLanguage();
    }
    WindowServices::LoadSceneDirectly("Menu");
}

std::string SettingsWindow::LanguageCaption(std::optional<tessel::SystemLanguage> choice) {
    // A choice that matches no entry ends at the localized word for the system language.
    for (const LanguageChoice::Entry& entry : LanguageChoice::Languages()) {
        if (choice == entry.language) {
            return entry.nativeName;
        }
    }
    return WindowServices::Text("language_system", "System");
}

void SettingsWindow::onButtonWebsite() {
    tessel::Application::OpenURL(G::O->Settings->websiteUrl);
}

void SettingsWindow::onButtonPrivacy() {
    const Settings& settings = *G::O->Settings;
    const bool russian = G::O->L10n->lang() == tessel::SystemLanguage::Russian;
    std::string address = russian ? settings.privacyUrlRussian : settings.privacyUrlEnglish;
    // An empty setting leads to the installed page: with the data path "/data" and a language
    // other than Russian, FileLink gets "/data/privacy/en.html".
    if (address.empty()) {
        address = tessel::Application::FileLink(tessel::Application::dataPath() + "/privacy/" +
                                                (russian ? "ru" : "en") + ".html");
    }
    tessel::Application::OpenURL(address);
}

void SettingsWindow::onButtonSupport() {
    tessel::Application::OpenURL(G::O->Settings->supportMail);
}
