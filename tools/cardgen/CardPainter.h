#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Font.h"
#include "engine/scene/Texture2D.h"
#include "paint/Canvas.h"
#include "paint/Shape.h"

namespace cardgen {

using paint::Canvas;
using paint::Shape;

// Paints the faces and the back of the deck at the size the table shows a card in the hand on a
// 1920×1080 window. Suits 1 to 4 are hearts, spades, diamonds and clubs (red, black, red, black);
// values 1 to 9 run from the six to the ace.
class CardPainter {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 400;

    explicit CardPainter(std::shared_ptr<tessel::Font> font);

    // The name a face goes by in the sheet: suit digit, "-", card name ("1-6", "3-10", "4-a").
    static std::string FaceName(int suit, int value);
    // Corner indices and a large pip; the court cards framed, with their letter at both ends.
    Canvas Face(int suit, int value) const;
    // A lattice on a dark blue field inside a white margin, with a centre emblem.
    Canvas Back() const;

private:
    static tessel::Color SuitColour(int suit);
    // The text's coverage in bold, cut to its ink and squeezed sideways by widthFactor.
    std::shared_ptr<tessel::Texture2D> Ink(const std::string& text, int pixelSize, float widthFactor) const;
    // The suit's pip, width pixels wide, with its centre at (x, y).
    static Shape Pip(int suit, float width, float x, float y, bool upsideDown = false);
    void PaintIndex(Canvas& canvas, int suit, int value, bool halfTurn) const;
    void PaintBody(Canvas& canvas) const;

    std::shared_ptr<tessel::Font> font_;
};

}  // namespace cardgen
