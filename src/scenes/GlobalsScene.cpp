#include <memory>
#include <string>
#include <vector>

#include "ads/AdsAgent.h"
#include "audio/SimpleAudioManager.h"
#include "backend/BackendSettings.h"
#include "backend/HTTPClient.h"
#include "engine/ads/HouseAds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/ui/Camera.h"
#include "frame/DoNotDestroy.h"
#include "frame/EventsServer.h"
#include "frame/Global.h"
#include "frame/LockRemover.h"
#include "frame/PlayerEventHost.h"
#include "frame/SceneLoader.h"
#include "frame/Settings.h"
#include "frame/TestEventHost.h"
#include "frame/Variables.h"
#include "frame/onGlobalsLoaded.h"
#include "localization/LanguageChoice.h"
#include "localization/LocalizationManager.h"
#include "profile/PlayerData.h"
#include "scenes/Controls.h"
#include "scenes/DataStores.h"
#include "scenes/FocusFrame.h"
#include "scenes/HouseAdsContent.h"
#include "scenes/Scenes.h"
#include "ui/KeyboardNavigator.h"

using tessel::Object;

namespace {

// The generated clips in the installed data, by name; a missing file is left out with a warning.
std::vector<std::shared_ptr<tessel::AudioClip>> AudioClips(const std::vector<std::string>& names,
                                                           const std::string& extension) {
    std::vector<std::shared_ptr<tessel::AudioClip>> clips;
    for (const auto& name : names) {
        std::string error;
        auto clip = tessel::AudioClip::FromFile(
            tessel::Application::dataPath() + "/audio/" + name + extension, name, error);
        if (clip) {
            clips.push_back(std::move(clip));
        } else {
            tessel::Debug::LogWarning("Sound left out: " + error);
        }
    }
    return clips;
}

}  // namespace

void BuildGlobalsScene(tessel::Scene&) {
    Object& root = Object::Create("Globals");
    Global& global = root.AddComponent<Global>();
    root.AddComponent<DoNotDestroy>();
    root.AddComponent<LockRemover>();
    global.Settings = root.AddComponent<Settings>();
    global.Variables = root.AddComponent<Variables>();

    DataStores stores = DataStores::Build(root.transform());
    global.Dictionary = stores.dictionary;
    global.Metrics = stores.metrics;

    // The languages with texts. A desktop in another language reads English unless its LANGUAGE
    // list names one of these: nobody is handed a neighbour's language unasked.
    auto& l10n = stores.localization->gameObject().AddComponent<LocalizationManager>();
    for (const LanguageChoice::Entry& entry : LanguageChoice::Languages()) {
        l10n.supportedLanguages.push_back(entry.language);
    }
    global.L10n = l10n;

    root.AddComponent<tessel::AudioSource>();
    auto& audio = root.AddComponent<SimpleAudioManager>();
    audio.audioClips = AudioClips({"click", "button", "domino_click", "coin", "aplo"}, ".wav");
    audio.musicTracks = AudioClips({"music_1", "music_2"}, ".ogg");
    global.SimpleAudioManager = audio;

    Object& camera = Object::Create("Camera", &root.transform());
    camera.tag = "MainCamera";
    global.camera = camera.AddComponent<tessel::Camera>();
    // What shows before a scene draws (the window's first frames): the felt, not a flash of another colour.
    global.camera->backgroundColor = Controls::kFelt;

    Object& events = Object::Create("EventsServer", &root.transform());
    global.EventsServer = events.AddComponent<EventsServer>();
    // Nothing raises these yet; the hosts name where the events are declared.
    events.AddComponent<PlayerEventHost>("frame/PlayerEvent.h");
    events.AddComponent<TestEventHost>("frame/TestEvent.h");

    Object& loaderObject = Object::Create("SceneLoader", &root.transform());
    SceneLoader& loader = loaderObject.AddComponent<SceneLoader>();
    loader.loadingSceneName = "LoadingScene";
    global.SceneLoader = loader;

    // Sets the advertising service up on the first frame, after the language is chosen.
    Object& adsObject = Object::Create("AdsAgent", &root.transform());
    AdsAgent& ads = adsObject.AddComponent<AdsAgent>();
    ads.androidAppKey = global.Settings->adsAndroidAppKey;
    ads.iOSAppKey = global.Settings->adsIOSAppKey;
    ads.testingMode = global.Settings->adsTestingMode;
    ads.sdk = std::make_shared<tessel::HouseAds>(HouseAdsContent());
    global.AdsAgent = ads;

    // Without a backend address the client stays unused and the game offline.
    Object& backend = Object::Create("HTTPClient", &root.transform());
    global.HTTPClient = backend.AddComponent<HTTPClient>(BackendSettings::Host(), false);

    // Starts on the first frame, after the language is chosen.
    Object& profile = Object::Create("PlayerData", &root.transform());
    global.PlayerData = profile.AddComponent<PlayerData>();

    // The keyboard over every scene's screens and windows.
    Object& keyboard = Object::Create("Keyboard", &root.transform());
    keyboard.AddComponent<KeyboardNavigator>().focusFrame =
        MakeFocusRingTemplate(6, 8, tessel::Color::FromBytes(250, 246, 230));

    // Last, so that every manager above has had its first frame when the menu is asked for.
    Object& startUp = Object::Create("StartUp", &root.transform());
    auto& next = startUp.AddComponent<onGlobalsLoaded>();
    next.scenesIndexes[0] = "Globals";
    next.scenesIndexes[1] = "Menu";
    next.nextSceneIndex = SceneIndex::Scene1;
}
