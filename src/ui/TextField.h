#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"

// A one-line text field: a tap gives it the keyboard; typed text (the engine's text input, any
// script) goes in at the caret, Left, Right, Home and End move the caret, Backspace and Delete
// remove a character, Enter submits. The label shows the text with a blinking caret while the
// field has the keyboard, the placeholder while it is empty and has not. The keys it uses are taken,
// so that the screen's keyboard navigation does not act on them too; Tab is left to it. Of one
// frame's input the typed text goes in before the editing keys act.
class TextField : public tessel::Behaviour, public tessel::IPointerClickHandler {
public:
    tessel::Ref<tessel::Text> label;
    std::string placeholder;
    // Typing stops at this many characters (code points).
    std::size_t characterLimit = 64;
    // Raised by Enter with the text.
    tessel::Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Replaces the text; the caret goes to its end. Tag brackets and control characters are dropped.
    void SetText(const std::string& utf8);
    // The caret's place, in characters from the start.
    std::size_t caret() const { return caret_; }
    bool focused() const { return focused_; }
    void Focus(bool focused);

    // Editing at the caret, as the keys do.
    void Insert(const std::string& utf8);
    void Backspace();
    void Delete();
    void MoveCaret(int characters);

    // Characters (code points) in a UTF-8 text.
    static std::size_t Length(const std::string& utf8);

    void OnPointerClick(tessel::PointerEventData& eventData) override;
    // Takes this frame's keys and text while focused, and redraws the label.
    void Update() override;

private:
    void Show();
    std::size_t ByteOffset(std::size_t character) const;

    std::string text_;
    std::size_t caret_ = 0;
    bool focused_ = false;
    float blink_ = 0.0f;
};
