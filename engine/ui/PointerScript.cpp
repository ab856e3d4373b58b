/*
 * Turns gestures into a queue of samples, one for each frame, when they are requested; Feed later
 * hands them over one at a time. The end position and button state describe the end of the queue
 * and not what has been fed, so each new gesture starts where the queued ones will finish. The
 * larger gestures are built from Press, DragTo and Release.
 */
#include "engine/ui/PointerScript.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"

namespace tessel {

void PointerScript::Add(Vector2 at, bool pressed) {
    queue_.push_back({at, pressed});
    placed_ = true;
    end_ = at;
    endPressed_ = pressed;
}

void PointerScript::Steps(Vector2 to, int frames, bool pressed) {
    // Copied first, because each Add moves end_. From x 0 to 100 in 4 frames the samples are 25,
    // 50, 75 and 100; a frame count below 1 gives one step.
    Vector2 from = end_;
    int n = std::max(frames, 1);
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        // The last step takes the target itself, so rounding cannot leave the pointer slightly
        // off.
        Add(i == n ? to : from + (to - from) * t, pressed);
    }
}

void PointerScript::MoveTo(Vector2 at, int frames) {
    // Moving with the button down would drag; a move is a move.
    if (endPressed_) {
        Release();
    }
    Steps(at, frames, false);
}

void PointerScript::Press(Vector2 at) {
    if (endPressed_) {
        Release();
    }
    // Until a sample has been queued, end_ does not tell where the pointer is, so the arrival is
    // queued even if the positions match.
    if (!placed_ || end_.x != at.x || end_.y != at.y) {
        // The pointer arrives first, so the press lands on what is under it, as with a mouse.
        Add(at, false);
    }
    Add(at, true);
}

void PointerScript::DragTo(Vector2 to, int frames) {
    if (!endPressed_) {
        Press(end_);
    }
    Steps(to, frames, true);
}

void PointerScript::Release() {
    Add(end_, false);
}

// Repeats the last state, so a wait after Press holds the button down.
void PointerScript::Wait(int frames) {
    for (int i = 0; i < frames; ++i) {
        Add(end_, endPressed_);
    }
}

void PointerScript::Tap(Vector2 at) {
    Press(at);
    Release();
}

void PointerScript::Drag(Vector2 from, Vector2 to, int frames) {
    Press(from);
    DragTo(to, frames);
    Release();
}

void PointerScript::Feed() {
    if (queue_.empty()) {
        return;
    }
    Sample s = queue_.front();
    queue_.pop_front();
    EventSystem::InjectPointer(s.position,
                               s.pressed ? PointerButtonState::Pressed : PointerButtonState::Released);
}

void PointerScript::Clear() {
    queue_.clear();
}

Vector2 PointerScript::ScreenCentre(const RectTransform& rect) {
    return ScreenPoint(rect, {0.5f, 0.5f});
}

Vector2 PointerScript::ScreenPoint(const RectTransform& rect, Vector2 fractions) {
    const Camera* camera = nullptr;
    // The nearest enabled canvas, starting at the rectangle's own object, leads to the root canvas
    // whose camera is used. With no such canvas the camera stays null and world x and y are taken
    // as pixels.
    for (const Object* o = &rect.gameObject(); o != nullptr; o = o->parentObject()) {
        if (Canvas* c = o->GetComponent<Canvas>(); c != nullptr && c->enabled()) {
            camera = c->rootCanvas().eventCamera();
            break;
        }
    }
    // Bottom-left, top-left, top-right, bottom-right.
    auto c = RectTransformUtility::ScreenCorners(rect, camera);
    // Starts at the bottom-left corner and goes along the bottom edge and up the left edge, which
    // follows a rotated rectangle.
    return c[0] + (c[3] - c[0]) * fractions.x + (c[1] - c[0]) * fractions.y;
}

}  // namespace tessel
