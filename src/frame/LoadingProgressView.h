#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/VareBehavior.h"

class SceneLoader;

// Shows the scene loader's progress on the loading screen: a filled bar and a percentage.
// Without a registry or scene loader (the loading scene opened on its own) it shows 0 %.
class LoadingProgressView : public VareBehavior {
public:
    tessel::Ref<tessel::Image> bar;
    tessel::Ref<tessel::Text> percentage;

    void OnEnable() override;
    void OnDisable() override;

    // Sets the bar's fill and the text ("45%") for progress from 0 to 1.
    void Show(float progress);

private:
    tessel::Ref<SceneLoader> loader_;
    tessel::ListenerId listener_;
};
