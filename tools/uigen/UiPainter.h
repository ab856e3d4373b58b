#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/scene/Sprite.h"
#include "paint/Canvas.h"

namespace uigen {

// One picture of the interface and, for those drawn sliced, the margins that keep their size.
struct UiPicture {
    std::string name;
    paint::Canvas canvas;
    tessel::Sprite::Border border;
};

// Paints the interface's art in the game's palette at kScale pixels per layout unit of the
// 1920×1080 reference layout, so that it stays sharp on a screen twice that size.
class UiPainter {
public:
    static constexpr int kScale = 2;
    // Layout units the window frame's shadow reaches beyond the panel on every side.
    static constexpr int kWindowShadow = 24;

    explicit UiPainter(std::shared_ptr<tessel::Font> font);

    // The sliced pictures and icons that go on one sheet: "Window" (a panel with a gold rim, round
    // corners and a soft shadow kWindowShadow units around it), "Inset" (a white box with a soft
    // edge, for rows and fields, tinted by its image), "ButtonPrimary", "ButtonPrimaryPressed",
    // "ButtonSecondary", "ButtonSecondaryPressed", "SwitchFrame", "SwitchTrack" (white, tinted by
    // the switch's state), "SwitchKnob", "FocusRing" (the keyboard's
    // rounded outline, hollow), "IconWin", "IconLose" and "Backdrop" (the screens' felt).
    std::vector<UiPicture> SheetPictures() const;
    // The game's name drawn large in gold over a dark outline, with the four suits under it.
    paint::Canvas Logo(const std::string& name) const;
    // The application's icon, size pixels square.
    static paint::Canvas AppIcon(int size);

private:
    std::shared_ptr<tessel::Font> font_;
};

}  // namespace uigen
