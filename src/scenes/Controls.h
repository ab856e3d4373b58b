#pragma once

#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ButtonAdvanced.h"

// The pieces the scene builders make their screens of, so that menus and windows share one look.
namespace Controls {

inline tessel::RectTransform& Rect(tessel::Object& object) {
    return static_cast<tessel::RectTransform&>(object.transform());
}

// Colours of the game's screens.
inline const tessel::Color kFelt = tessel::Color::FromBytes(22, 48, 36);
inline const tessel::Color kPanel = tessel::Color::FromBytes(16, 34, 26);
inline const tessel::Color kPanelEdge = tessel::Color::FromBytes(232, 190, 72);
inline const tessel::Color kGold = tessel::Color::FromBytes(232, 190, 72);
inline const tessel::Color kQuiet = tessel::Color::FromBytes(58, 84, 70);
inline const tessel::Color kInk = tessel::Color::FromBytes(20, 24, 22);

// A centred label of the given size; with a key, the localization fills it on its first frame and
// `text` stands in when the localization is missing.
tessel::Text& Label(tessel::Transform& parent, const std::string& name, const std::string& text, int fontSize,
                    tessel::Vector2 size, tessel::Vector2 position, const std::string& key = "");

// A framed panel: an edge-coloured rectangle with the panel colour inset by `edge`.
tessel::Object& Panel(tessel::Transform& parent, const std::string& name, tessel::Vector2 size,
                      tessel::Vector2 position, float edge = 4);

// A button: a coloured rectangle with a centred caption and a ButtonAdvanced whose action calls
// `action` on `target` while the target is alive.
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
