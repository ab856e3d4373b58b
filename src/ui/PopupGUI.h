#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Text.h"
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
    // one without the controller named is an error (std::invalid_argument, std::logic_error).
    SettingsWindow& ShowSettingsPopup();
    PopupController& ShowRulesPopup();
    PopupController& ShowRoundOverPopup();
    PopupController& ShowGameOverPopup();
    PopupController& ShowExitConfirmationPopup();
    StatsWindow& ShowStatsPopup();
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
    Controller& Open(const tessel::Prefab& windowTemplate);
};
