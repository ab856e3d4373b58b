/*
 * Edits UTF-8 text in text_, with caret_ counted in characters rather than bytes. ByteOffset
 * converts a character position before the text is cut or extended. SetText and Insert pass their
 * input through Cleaned, so whole sequences go in and the character counting holds. While focused,
 * Update takes keys from Input and turns them into edits; the edits finish with Show, which
 * rebuilds the label from the text, caret, focus and blink time.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameActivity.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

using tessel::Input;
using tessel::KeyCode;

namespace {

// The caret is on for this long, then off for as long.
constexpr float kBlinkSeconds = 0.5f;

bool Continuation(unsigned char c) {
    // Bytes after the first of a sequence have the top bits 10. In C3 A9, one character, only A9
    // matches.
    return (c & 0xC0) == 0x80;
}

// The text's characters that a name may hold: no control characters, no tag brackets (the label
// reads mark-up), and only whole UTF-8 sequences.
std::string Cleaned(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The first byte gives the length: E2 shifted right by 4 is E, so 3 bytes. A continuation
        // byte in this place matches no case and gives 0.
        const std::size_t n = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 0;
        if (n == 0 || i + n > utf8.size()) {
            ++i;  // a stray byte
            continue;
        }
        bool whole = true;
        for (std::size_t k = 1; k < n; ++k) {
            whole = whole && Continuation(static_cast<unsigned char>(utf8[i + k]));
        }
        if (whole && !(n == 1 && (c < 0x20 || c == 0x7F || c == '<' || c == '>'))) {
            out.append(utf8, i, n);
        }
        // A broken sequence loses only its first byte, so what follows is still read: C3 41 yields
        // "A".
        i += whole ? n : 1;
    }
    return out;
}

}  // namespace

std::size_t TextField::Length(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return !Continuation(static_cast<unsigned char>(c)); }));
}

// In a text of a two-byte character and then "a", character 1 is at byte 2. A position at or past
// the end gives the byte size, which lets Insert append.
std::size_t TextField::ByteOffset(std::size_t character) const {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (!Continuation(static_cast<unsigned char>(text_[i]))) {
            if (seen == character) {
                return i;
            }
            ++seen;
        }
    }
    return text_.size();
}

void TextField::SetText(const std::string& utf8) {
    // characterLimit is not applied here; a longer text is kept whole and Insert then finds no
    // room.
    text_ = Cleaned(utf8);
    caret_ = Length(text_);
    Show();
}

void TextField::Focus(bool focused) {
    focused_ = focused;
    blink_ = 0.0f;
    Show();
}

void TextField::Insert(const std::string& utf8) {
    std::string typed = Cleaned(utf8);
    // Compared before subtracting, because the unsigned difference would wrap when the text is
    // over the limit.
    const std::size_t room = characterLimit > Length(text_) ? characterLimit - Length(text_) : 0;
    // Whole characters only, as many as there is room for.
    std::size_t end = 0;
    // Stops at the first byte of the character that does not fit, so the last one taken keeps all
    // its bytes. With room for 1 and a two-byte character before "a", end stops at 2.
    for (std::size_t taken = 0; end < typed.size(); ++end) {
        if (!Continuation(static_cast<unsigned char>(typed[end]))) {
            if (taken == room) {
                break;
            }
            ++taken;
        }
    }
    typed.resize(end);
    text_.insert(ByteOffset(caret_), typed);
    caret_ += Length(typed);
    blink_ = 0.0f;
    Show();
}

void TextField::Backspace() {
    if (caret_ == 0) {
        return;
    }
    const std::size_t from = ByteOffset(caret_ - 1);
    // The two offsets span one whole character, however many bytes it has.
    text_.erase(from, ByteOffset(caret_) - from);
    --caret_;
    blink_ = 0.0f;
    Show();
}

void TextField::Delete() {
    if (caret_ >= Length(text_)) {
        return;
    }
    const std::size_t from = ByteOffset(caret_);
    text_.erase(from, ByteOffset(caret_ + 1) - from);
    blink_ = 0.0f;
    Show();
}

void TextField::MoveCaret(int characters) {
    // Worked out in a signed type, so that -1 from position 0 gives -1 and is clamped to 0 instead
    // of wrapping.
    const auto moved = static_cast<long long>(caret_) + characters;
    caret_ = static_cast<std::size_t>(std::clamp<long long>(moved, 0, static_cast<long long>(Length(text_))));
    blink_ = 0.0f;
    Show();
}

void TextField::OnPointerClick(tessel::PointerEventData&) {
    Focus(true);
}

void TextField::Update() {
    // Without the focus no key is taken, which leaves them for other readers.
    if (!focused_) {
        return;
    }
    // Space arrives as text too; its key is taken so that it does not also press a control.
    Input::TakeKeyDown(KeyCode::Space);
    // Typed text goes in before the editing keys are handled, so a Backspace of the same frame
    // acts on it.
    const std::string typed = Input::TakeInputString();
    if (!typed.empty()) {
        Insert(typed);
    }
    // One frame may hold several presses; the loop uses them all up.
    while (Input::TakeKeyDown(KeyCode::Backspace)) {
        Backspace();
    }
    while (Input::TakeKeyDown(KeyCode::Delete)) {
        Delete();
    }
    while (Input::TakeKeyDown(KeyCode::LeftArrow)) {
        MoveCaret(-1);
    }
    while (Input::TakeKeyDown(KeyCode::RightArrow)) {
        MoveCaret(1);
    }
    if (Input::TakeKeyDown(KeyCode::Home)) {
        MoveCaret(-static_cast<int>(caret_));
    }
    if (Input::TakeKeyDown(KeyCode::End)) {
        MoveCaret(static_cast<int>(Length(text_)));
    }
    // Handled after the edits, so listeners get the text with this frame's changes. The focus
    // stays.
    if (Input::TakeKeyDown(KeyCode::Return)) {
        onSubmit.Invoke(text_);
    }
    // The phase is compared before and after the time is added, so blinking rewrites the label
    // only when the caret turns on or off.
    const bool wasOn = static_cast<int>(blink_ / kBlinkSeconds) % 2 == 0;
    blink_ += tessel::Time::unscaledDeltaTime();
    if (wasOn != (static_cast<int>(blink_ / kBlinkSeconds) % 2 == 0)) {
        Show();
    }
    // The next change is at the following multiple of the blink time: at 0.7 s it is 1.0 s, so the
    // wake-up is 0.3 s away. The real clock matches the unscaled time added above.
    const float toggle = (std::floor(blink_ / kBlinkSeconds) + 1) * kBlinkSeconds;
    tessel::FrameActivity::WakeAfter(toggle - blink_, tessel::FrameActivity::Clock::Real);
}

void TextField::Show() {
    // Without a label the text and caret still change; only the display is skipped.
    if (!label) {
        return;
    }
    if (!focused_) {
        label->text = text_.empty() ? "<color=#8A9A90>" + placeholder + "</color>" : text_;
        return;
    }
    // The caret keeps its width while it blinks off, so the text does not shift.
    const bool on = static_cast<int>(blink_ / kBlinkSeconds) % 2 == 0;
    const std::size_t at = ByteOffset(caret_);
    label->text = text_.substr(0, at) + (on ? "<color=#E8BE48>|</color>" : "<color=#E8BE4800>|</color>") +
                  text_.substr(at);
}
