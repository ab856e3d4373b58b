#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Text.h"
#include "frame/TypeName.h"
#include "ui/PopupController.h"

class SettingsWindow;
class StatsWindow;

// The popup factory of a scene: opens windows as copies of their templates under container, and
// shows the achievement banner. Registers itself as G::O->popupGUI on its first frame.
class PopupGUI : public tessel::Behaviour {
public:
    tessel::Prefab settingsWindow;
    tessel::Prefab rulesWindow;
    tessel::Prefab roundOverWindow;
    tessel::Prefab gameOverWindow;
    tessel::Prefab exitConfirmationWindow;
    tessel::Prefab statsWindow;
    tessel::Prefab quitConfirmationWindow;
    tessel::Ref<tessel::Animator> achievmentBlock;
    tessel::Ref<tessel::Text> achievmentText;
    tessel::Ref<tessel::Text> achievmentScore;
    tessel::Ref<tessel::Transform> container;

    // Each opens a new copy of its template and returns the copy's controller. An empty template or
    // one without the controller named is an error (std::invalid_argument, std::logic_error). The
    // settings and statistics windows belong to the layers above this one: their two are resolved
    // where they are called, with the window's class at hand.
    template <typename Window = SettingsWindow>
    Window& ShowSettingsPopup() {
        return Open<Window>(settingsWindow);
    }
    PopupController& ShowRulesPopup();
    PopupController& ShowRoundOverPopup();
    PopupController& ShowGameOverPopup();
    PopupController& ShowExitConfirmationPopup();
    template <typename Window = StatsWindow>
    Window& ShowStatsPopup() {
        return Open<Window>(statsWindow);
    }
    PopupController& ShowQuitConfirmationPopup();
    // Fills the banner's labels and plays its "AchievementAni" state; nothing without a banner. While
    // an open window's "Panel" lies under the banner, the banner waits until no such window is left.
    void ShowAchievment(const std::string& text, std::int32_t score);
    // A banner is waiting for a window to go.
    bool achievmentWaiting() const { return achievmentWaiting_; }
    tessel::Ref<tessel::Transform> getContainer() const { return container; }

    // Gives a camera-less canvas on this object the scene's main camera.
    void Awake() override;
    // Replaces the previous scene's factory in the registry.
    void Start() override;
    // Shows a waiting banner once no window is under it.
    void Update() override;

private:
    bool BannerCoversAWindow() const;
    bool achievmentWaiting_ = false;
    template <typename Controller>
    Controller& Open(const tessel::Prefab& windowTemplate) {
        tessel::Object& window = tessel::Instantiate(windowTemplate, container.get());
        window.transform().SetLocalScale({1, 1, 1});
        auto* controller = window.GetComponent<Controller>();
        if (controller == nullptr) {
            throw std::logic_error("The window '" + window.name + "' has no " + Vare::TypeName<Controller>());
        }
        controller->popupGUI = this;
        controller->Show();
        return *controller;
    }
};
