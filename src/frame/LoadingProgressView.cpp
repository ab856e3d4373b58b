/*
 * Follows the scene loader's progress while enabled and draws each report as a bar fill and a
 * percentage. OnEnable stores the loader and the listener id, and OnDisable needs that same pair
 * to unsubscribe.
 */
#include "frame/LoadingProgressView.h"

#include <algorithm>
#include <cmath>

#include "frame/G.h"
#include "frame/Global.h"
#include "frame/SceneLoader.h"

void LoadingProgressView::OnEnable() {
    Show(0.0f);
    if (!G::O || !G::O->SceneLoader) {
        return;
    }
    loader_ = G::O->SceneLoader;
    listener_ = loader_->ProgressListeners.AddListener(
        [this](const std::string&, float progress) { Show(progress); });
}

void LoadingProgressView::OnDisable() {
    // Empty when OnEnable found no loader, in which case no listener was added.
    if (SceneLoader* loader = loader_.get()) {
        loader->ProgressListeners.RemoveListener(listener_);
    }
    loader_.Reset();
    listener_ = {};
}

void LoadingProgressView::Show(float progress) {
    const float clamped = std::clamp(progress, 0.0f, 1.0f);
    if (tessel::Image* fill = bar.get()) {
        fill->fillAmount = clamped;
    }
    if (tessel::Text* label = percentage.get()) {
        // Rounded to the nearest whole number: 0.456 shows "46%".
        label->text = std::to_string(static_cast<int>(std::lround(clamped * 100.0f))) + "%";
    }
}
