#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/Palette.h"
#include "ui/ButtonAdvanced.h"

// The pieces the scene builders make their screens of, so that menus and windows share one look.
namespace Controls {

inline tessel::RectTransform& Rect(tessel::Object& object) {
    return static_cast<tessel::RectTransform&>(object.transform());
}

// Colours of the game's screens, from the palette the art is painted in.
inline const tessel::Color kFelt = Palette::kFelt;
inline const tessel::Color kPanel = Palette::kPanel;
inline const tessel::Color kPanelEdge = Palette::kGold;
inline const tessel::Color kGold = Palette::kGold;
inline const tessel::Color kQuiet = Palette::kQuiet;
inline const tessel::Color kInk = Palette::kInk;
inline const tessel::Color kText = Palette::kText;
inline const tessel::Color kTextMuted = Palette::kTextMuted;

// How many pixels of the interface's art make one layout unit (it is painted for a screen twice the
// reference size).
inline constexpr float kArtScale = 2.0f;
// Layout units the window frame's shadow reaches beyond its panel.
inline constexpr float kWindowShadow = 24.0f;

// The named picture of the interface's art ("Window", "ButtonPrimary", ...), or null when the art is
// missing; the screens then keep their plain colours.
std::shared_ptr<tessel::Sprite> Art(const std::string& name);
// Shows the named picture on the image, sliced where it has a border, tinted by tint; false, the
// image left as it was, when there is no such picture.
bool Dress(tessel::Image& image, const std::string& name, tessel::Color tint = tessel::Color::white());

// A centred label of the given size; with a key, the localization fills it on its first frame and
// `text` stands in when the localization is missing.
tessel::Text& Label(tessel::Transform& parent, const std::string& name, const std::string& text, int fontSize,
                    tessel::Vector2 size, tessel::Vector2 position, const std::string& key = "");

// A framed panel: an edge-coloured rectangle with the panel colour inset by `edge`.
tessel::Object& Panel(tessel::Transform& parent, const std::string& name, tessel::Vector2 size,
                      tessel::Vector2 position, float edge = 4);

// A window's panel: the size given takes the pointer, and its "Frame" (the panel with a gold rim and
// round corners, its soft shadow around it) is drawn under whatever is put in it.
tessel::Object& WindowPanel(tessel::Transform& parent, const std::string& name, tessel::Vector2 size,
                            tessel::Vector2 position);

// Puts the switch art on a switch built as a button framing a track with a knob: the gold frame, a
// track its colour tints, the knob; the frame does not change when pressed.
void DressSwitch(ButtonAdvanced& frame, tessel::Image& track, tessel::Image& knob);

// A box for rows, fields and groups inside a window: round corners, a soft edge, in fill's colour.
tessel::Image& Inset(tessel::Transform& parent, const std::string& name, tessel::Vector2 size,
                     tessel::Vector2 position, tessel::Color fill);

// A button: a raised gold one for a gold fill and a quiet one otherwise (a plain rectangle of the fill
// without the art), with a centred caption and a ButtonAdvanced whose action calls `action` on
// `target` while the target is alive. It looks pressed while held down.
template <typename T>
ButtonAdvanced& Button(tessel::Transform& parent, const std::string& name, const std::string& caption,
                       const std::string& key, tessel::Vector2 size, tessel::Vector2 position,
                       tessel::Color fill, tessel::Ref<T> target, void (T::*action)());

// The untyped part of Button.
ButtonAdvanced& Button(tessel::Transform& parent, const std::string& name, const std::string& caption,
                       const std::string& key, tessel::Vector2 size, tessel::Vector2 position,
                       tessel::Color fill, std::function<void()> action);

template <typename T>
ButtonAdvanced& Button(tessel::Transform& parent, const std::string& name, const std::string& caption,
                       const std::string& key, tessel::Vector2 size, tessel::Vector2 position,
                       tessel::Color fill, tessel::Ref<T> target, void (T::*action)()) {
    return Button(parent, name, caption, key, size, position, fill, [target, action] {
        if (target) {
            (target.get()->*action)();
        }
    });
}

}  // namespace Controls
