/*
 * Builds the panels, labels and buttons of the screens as children centred in a given parent. Art
 * looks a picture up in the interface sheet and Dress puts it on an image. The result of Dress
 * steers the rest: on false a piece keeps or receives a flat colour, so screens work without the
 * art. Label and Panel use no art at all.
 */
#include "scenes/Controls.h"

#include <algorithm>

#include "engine/scene/Resources.h"
#include "engine/scene/SpriteSheet.h"
#include "localization/Localizator.h"

using tessel::Object;

namespace Controls {

namespace {

// Layout units between a button's caption and its ends, and the height of its raised face's lip.
constexpr float kCaptionPad = 24.0f;
constexpr float kButtonLip = 6.0f;

}  // namespace

std::shared_ptr<tessel::Sprite> Art(const std::string& name) {
    auto sheet = tessel::Resources::Load<tessel::SpriteSheet>("UI/1");
    return sheet ? sheet->Get(name) : nullptr;
}

// The picture is looked up before anything is changed, so a caller may set a fallback colour first
// and rely on it surviving a false result.
bool Dress(tessel::Image& image, const std::string& name, tessel::Color tint) {
    auto sprite = Art(name);
    if (!sprite) {
        return false;
    }
    image.sprite = sprite;
    image.color = tint;
    image.pixelsPerUnitMultiplier = kArtScale;
    // A picture with a border is sliced, so its corners keep their shape when the image is
    // stretched; one with no border is scaled as a whole.
    image.type =
        sprite->border == tessel::Sprite::Border{} ? tessel::ImageType::Simple : tessel::ImageType::Sliced;
    return true;
}

tessel::Text& Label(tessel::Transform& parent, const std::string& name, const std::string& text, int fontSize,
                    tessel::Vector2 size, tessel::Vector2 position, const std::string& key) {
    Object& object = Object::CreateUI(name, &parent);
    Rect(object).Place({0.5f, 0.5f}, size, position);
    auto& label = object.AddComponent<tessel::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = tessel::TextAnchor::MiddleCenter;
    label.color = tessel::Color::white();
    // The label lets the pointer through, so a caption does not block the button beneath it.
    label.raycastTarget = false;
    if (!key.empty()) {
        object.AddComponent<Localizator>().genericTextID = key;
    }
    return label;
}

Object& Panel(tessel::Transform& parent, const std::string& name, tessel::Vector2 size,
              tessel::Vector2 position, float edge) {
    Object& frame = Object::CreateUI(name, &parent);
    Rect(frame).Place({0.5f, 0.5f}, size, position);
    frame.AddComponent<tessel::Image>().color = kPanelEdge;
    Object& inside = Object::CreateUI("Inside", &frame.transform());
    // The edge comes off both sides: a 400 by 300 panel with edge 4 gets a 392 by 292 inside,
    // leaving a 4-unit rim of the frame visible.
    Rect(inside).Place({0.5f, 0.5f}, {size.x - 2 * edge, size.y - 2 * edge}, {0, 0});
    inside.AddComponent<tessel::Image>().color = kPanel;
    return frame;
}

Object& WindowPanel(tessel::Transform& parent, const std::string& name, tessel::Vector2 size,
                    tessel::Vector2 position) {
    Object& panel = Object::CreateUI(name, &parent);
    Rect(panel).Place({0.5f, 0.5f}, size, position);
    // Clear: it only takes the pointer; the frame draws.
    panel.AddComponent<tessel::Image>().color = tessel::Color::clear();
    Object& frame = Object::CreateUI("Frame", &panel.transform());
    auto& image = frame.AddComponent<tessel::Image>();
    image.raycastTarget = false;
    if (Dress(image, "Window")) {
        // The picture includes its shadow, so a 600 by 400 window needs a 648 by 448 frame for the
        // drawn panel to match the pointer area.
        Rect(frame).Place({0.5f, 0.5f}, {size.x + 2 * kWindowShadow, size.y + 2 * kWindowShadow}, {0, 0});
    } else {
        Rect(frame).Place({0.5f, 0.5f}, size, {0, 0});
        image.color = kPanel;
    }
    return panel;
}

void DressSwitch(ButtonAdvanced& frame, tessel::Image& track, tessel::Image& knob) {
    // The button's state sprites are cleared so that they do not replace the frame picture on a
    // press.
    if (auto* image = frame.GetComponent<tessel::Image>(); image != nullptr && Dress(*image, "SwitchFrame")) {
        frame.normalSprite = nullptr;
        frame.pressedSprite = nullptr;
    }
    // The current colours are passed as tints because the default white would erase them.
    Dress(track, "SwitchTrack", track.color);
    Dress(knob, "SwitchKnob", knob.color);
}

tessel::Image& Inset(tessel::Transform& parent, const std::string& name, tessel::Vector2 size,
                     tessel::Vector2 position, tessel::Color fill) {
    Object& box = Object::CreateUI(name, &parent);
    Rect(box).Place({0.5f, 0.5f}, size, position);
    auto& image = box.AddComponent<tessel::Image>();
    image.raycastTarget = false;
    if (!Dress(image, "Inset", fill)) {
        image.color = fill;
    }
    return image;
}

ButtonAdvanced& Button(tessel::Transform& parent, const std::string& name, const std::string& caption,
                       const std::string& key, tessel::Vector2 size, tessel::Vector2 position,
                       tessel::Color fill, std::function<void()> action) {
    Object& object = Object::CreateUI(name, &parent);
    Rect(object).Place({0.5f, 0.5f}, size, position);
    auto& image = object.AddComponent<tessel::Image>();
    // This colour remains only when the art is missing; Dress otherwise resets it to white, so the
    // picture is not tinted by the fill.
    image.color = fill;
    // The match is exact: a fill that differs even slightly from kGold gets the secondary look and
    // kText for its caption.
    const bool primary = fill == kGold;
    const std::string art = primary ? "ButtonPrimary" : "ButtonSecondary";
    const bool dressed = Dress(image, art);
    // The caption keeps clear of the rounded ends and sits on the raised face, above its lip.
    const float pad = std::min(kCaptionPad, size.x * 0.08f);
    // On a dressed 200 by 60 button the padding is min(24, 16) = 16, so the caption is 168 by 54
    // and is raised by 3. Without art there is no lip, and it stays centred at full height.
    const float lip = dressed ? kButtonLip : 0.0f;
    tessel::Text& text = Label(object.transform(), "Caption", caption, static_cast<int>(size.y * 0.45f),
                               {size.x - 2 * pad, size.y - lip}, {0, lip / 2}, key);
    text.fontStyle = tessel::FontStyle::Bold;
    text.color = primary ? kInk : kText;
    auto& button = object.AddComponent<ButtonAdvanced>();
    // Without art the state sprites are left unset, as there is no picture to switch between.
    if (dressed) {
        button.stateImage = image;
        button.normalSprite = image.sprite;
        button.pressedSprite = Art(art + "Pressed");
    }
    button.onClickAction.AddListener(std::move(action));
    return button;
}

}  // namespace Controls
