#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Each manager's own header defines it; the registry only refers to them.
class Settings;
class Variables;
class DataManager;
class LocalizationManager;
class EventsServer;
class SceneLoader;
class SimpleAudioManager;
class PlayerData;
class HTTPClient;
class AdsAgent;
class MainGUI;
class PopupGUI;
namespace tessel {
class Camera;
}

// The registry of the application's managers, on the persistent globals object and reachable as
// G::O. It owns none of them: the references are wired by the globals scene, except mainGUI and
// popupGUI, which the screens of each scene fill in themselves.
class Global : public tessel::Behaviour {
public:
    tessel::Ref<::Settings> Settings;
    tessel::Ref<::Variables> Variables;
    tessel::Ref<DataManager> Dictionary;
    tessel::Ref<DataManager> Metrics;
    tessel::Ref<LocalizationManager> L10n;
    tessel::Ref<::EventsServer> EventsServer;
    tessel::Ref<::SceneLoader> SceneLoader;
    tessel::Ref<::SimpleAudioManager> SimpleAudioManager;
    tessel::Ref<::PlayerData> PlayerData;
    tessel::Ref<::HTTPClient> HTTPClient;
    tessel::Ref<::AdsAgent> AdsAgent;
    tessel::Ref<MainGUI> mainGUI;
    tessel::Ref<PopupGUI> popupGUI;
    tessel::Ref<tessel::Camera> camera;

    // The registry as well, in a slot of its own class.
    static tessel::Ref<Global> Objects;

    // Registers this registry in G::O and Global::Objects, before any first frame of the scene.
    void Awake() override;

    // Chooses the save slot: "_" and the number for a non-zero factoryID, "" for 0.
    void SetFactoryNumber(int32_t factoryID);
    // The postfix the variables store appends to variable names; "" until a slot is chosen.
    const std::string& getGamePostfix() const { return gamePostfix; }
    int32_t getFactoryNumber() const { return factoryNumber; }

private:
    std::string gamePostfix;
    int32_t factoryNumber = 0;
};
