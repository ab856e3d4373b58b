/*
 * Builds the buttons' shared animation controller and registers it as a resource.
 */
#include "scenes/ButtonAnimations.h"

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Resources.h"

std::shared_ptr<tessel::AnimatorController> MakeButtonController() {
    auto tap = std::make_shared<tessel::AnimationClip>();
    tap->name = "ButtonTap";
    // Shrinks to 0.9 within 0.07 seconds and is back at full size by 0.2, so a finished tap leaves
    // the scale unchanged.
    tap->AddLocalScale("", {{0.0f, {1, 1, 1}}, {0.07f, {0.9f, 0.9f, 1}}, {0.2f, {1, 1, 1}}});
    auto controller = std::make_shared<tessel::AnimatorController>();
    controller->name = "Button";
    controller->AddState("Idle", nullptr);
    controller->AddState("ButtonTap", tap);
    return controller;
}

void RegisterButtonAnimations() {
    tessel::Resources::Register("Button", MakeButtonController());
}
