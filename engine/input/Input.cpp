/*
 * Double-buffers key presses, typed text and scrolling: the Inject calls fill the queued side,
 * BeginFrame moves it to the current side, and the readers and Take calls look only there. Input
 * injected during a frame therefore shows after the next BeginFrame, which also drops whatever was
 * left untaken.
 */
#include "engine/input/Input.h"

namespace tessel {

std::vector<Input::Press>& Input::queued() {
    static std::vector<Press> presses;
    return presses;
}

std::vector<Input::Press>& Input::current() {
    static std::vector<Press> presses;
    return presses;
}

void Input::InjectKeyDown(KeyCode key, bool shift) {
    if (key != KeyCode::None) {
        queued().push_back({key, shift, false});
    }
}

Input::Press* Input::Find(KeyCode key) {
    // Goes in order of arrival and skips taken presses, so a key queued twice for one frame can be
    // taken twice.
    for (Press& press : current()) {
        if (press.key == key && !press.taken) {
            return &press;
        }
    }
    return nullptr;
}

bool Input::GetKeyDown(KeyCode key) {
    return Find(key) != nullptr;
}

bool Input::TakeKeyDown(KeyCode key) {
    Press* press = Find(key);
    if (press == nullptr) {
        return false;
    }
    press->taken = true;
    return true;
}

bool Input::ShiftWith(KeyCode key) {
    // Ask before TakeKeyDown: once the press is taken, Find passes over it and its shift state is
    // out of reach.
    const Press* press = Find(key);
    return press != nullptr && press->shift;
}

bool Input::anyKeyDown() {
    return !current().empty();
}

std::string& Input::queuedText() {
    static std::string text;
    return text;
}

std::string& Input::currentText() {
    static std::string text;
    return text;
}

void Input::InjectText(const std::string& utf8) {
    queuedText() += utf8;
}

const std::string& Input::inputString() {
    return currentText();
}

std::string Input::TakeInputString() {
    std::string text;
    text.swap(currentText());
    return text;
}

Vector2& Input::queuedScroll() {
    static Vector2 lines;
    return lines;
}

Vector2& Input::currentScroll() {
    static Vector2 lines;
    return lines;
}

void Input::InjectScroll(Vector2 lines) {
    queuedScroll() = queuedScroll() + lines;
}

Vector2 Input::scrollDelta() {
    return currentScroll();
}

Vector2 Input::TakeScroll() {
    const Vector2 lines = currentScroll();
    currentScroll() = Vector2{};
    return lines;
}

void Input::BeginFrame() {
    // After the swap the queue holds the previous frame's presses, so it must be cleared or they
    // would return next frame.
    current().swap(queued());
    queued().clear();
    currentText().swap(queuedText());
    queuedText().clear();
    currentScroll() = queuedScroll();
    queuedScroll() = Vector2{};
}

void Input::Reset() {
    queued().clear();
    current().clear();
    queuedText().clear();
    currentText().clear();
    queuedScroll() = Vector2{};
    currentScroll() = Vector2{};
}

}  // namespace tessel
