/*
 * Resets the object's local position at once and after a delay; resets may overlap, as each writes
 * the same position.
 */
#include "ui/SliderFixer.h"

#include "engine/core/Transform.h"

namespace {
constexpr float ResetDelay = 0.5f;
}

void SliderFixer::Start() {
    ResetPosition();
    Invoke("ResetPosition", ResetDelay, [this] { ResetPosition(); });
}

void SliderFixer::OnEnable() {
    Invoke("ResetPosition", ResetDelay, [this] { ResetPosition(); });
}

void SliderFixer::ResetPosition() {
    transform().SetLocalPosition({0, 0, 0});
}
