#include "ui/PopupGUI.h"

#include <stdexcept>

#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "frame/G.h"
#include "frame/Global.h"

PopupController& PopupGUI::Open(const tessel::Prefab& windowTemplate) {
    tessel::Object& window = tessel::Instantiate(windowTemplate, container.get());
    window.transform().SetLocalScale({1, 1, 1});
    auto* controller = window.GetComponent<PopupController>();
    if (controller == nullptr) {
        throw std::logic_error("The window '" + window.name + "' has no PopupController");
    }
    controller->popupGUI = this;
    controller->Show();
    return *controller;
}

PopupController& PopupGUI::ShowSettingsPopup() {
    return Open(settingsWindow);
}

PopupController& PopupGUI::ShowRulesPopup() {
    return Open(rulesWindow);
}

PopupController& PopupGUI::ShowRoundOverPopup() {
    return Open(roundOverWindow);
}

PopupController& PopupGUI::ShowGameOverPopup() {
    return Open(gameOverWindow);
}

PopupController& PopupGUI::ShowExitConfirmationPopup() {
    return Open(exitConfirmationWindow);
}

PopupController& PopupGUI::ShowStatsPopup() {
    return Open(statsWindow);
}

void PopupGUI::ShowAchievment(const std::string& text, std::int32_t score) {
    achievmentText->text = text;
    achievmentScore->text = std::to_string(score);
    achievmentBlock->Play("AchievementAni");
}

void PopupGUI::Awake() {
    tessel::Canvas* canvas = GetComponent<tessel::Canvas>();
    if (canvas != nullptr && !canvas->worldCamera) {
        canvas->worldCamera = tessel::Camera::main();
    }
}

void PopupGUI::Start() {
    if (Global* registry = G::O.get()) {
        registry->popupGUI = this;
    }
}
