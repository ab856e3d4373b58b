#pragma once

#include "frame/VareBehavior.h"

// The main screen of a scene: registers itself as G::O->mainGUI on its first frame.
class MainGUI : public VareBehavior {
public:
    void Start() override;
    // Bound to controls of earlier screens; they do nothing.
    void onMainScreenButtonClick() {}
    void onClickTestButton() {}
    void updateBar() {}
};
