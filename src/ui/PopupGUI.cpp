/*
 * Opens the scene's windows and holds the achievement banner back while it would lie over one.
 * Each window goes through Open, which makes the copy a child of container; BannerCoversAWindow
 * walks those same children, so a window placed elsewhere does not delay the banner.
 * ShowAchievment either plays the banner at once or sets achievmentWaiting_, and Update then
 * repeats the check each frame until the place is free.
 */
#include "ui/PopupGUI.h"

#include <stdexcept>

#include "engine/core/RectTransform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "frame/G.h"
#include "frame/Global.h"

PopupController& PopupGUI::ShowRulesPopup() {
    return Open<PopupController>(rulesWindow);
}

PopupController& PopupGUI::ShowRoundOverPopup() {
    return Open<PopupController>(roundOverWindow);
}

PopupController& PopupGUI::ShowGameOverPopup() {
    return Open<PopupController>(gameOverWindow);
}

PopupController& PopupGUI::ShowExitConfirmationPopup() {
    return Open<PopupController>(exitConfirmationWindow);
}

PopupController& PopupGUI::ShowQuitConfirmationPopup() {
    return Open<PopupController>(quitConfirmationWindow);
}

void PopupGUI::ShowAchievment(const std::string& text, std::int32_t score) {
    if (!achievmentText || !achievmentScore || !achievmentBlock) {
        return;  // a scene without the banner
    }
    achievmentText->text = text;
    achievmentScore->text = std::to_string(score);
    // A second achievement during the wait overwrites the labels of the first and repeats the
    // check, so only the latest is shown.
    achievmentWaiting_ = BannerCoversAWindow();
    if (!achievmentWaiting_) {
        achievmentBlock->Play("AchievementAni");
    }
}

void PopupGUI::Update() {
    if (achievmentWaiting_ && achievmentBlock && !BannerCoversAWindow()) {
        achievmentWaiting_ = false;
        achievmentBlock->Play("AchievementAni");
    }
}

bool PopupGUI::BannerCoversAWindow() const {
    const auto* banner = achievmentBlock ? achievmentBlock->transform().AsRectTransform() : nullptr;
    if (banner == nullptr || !container) {
        return false;
    }
    // Corners: bottom-left, top-left, top-right, bottom-right.
    const auto b = banner->GetWorldCorners();
    for (int i = 0; i < container->childCount(); ++i) {
        const tessel::Transform* panel = container->GetChild(i).Find("Panel");
        const auto* rect = panel != nullptr ? panel->AsRectTransform() : nullptr;
        if (rect == nullptr || !panel->gameObject().activeInHierarchy()) {
            continue;
        }
        const auto p = rect->GetWorldCorners();
        // The comparisons are strict, so rectangles that merely touch do not overlap: a banner
        // from x 0 to 100 and a panel from 100 to 200 fail at 100 < 100.
        if (b[0].x < p[2].x && p[0].x < b[2].x && b[0].y < p[2].y && p[0].y < b[2].y) {
            return true;
        }
    }
    return false;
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
