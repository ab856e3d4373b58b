#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Shape.h"
#include "engine/core/Color.h"
#include "engine/scene/Texture2D.h"

namespace paint {

// A picture being painted: straight (not premultiplied) RGBA in floats, painted over with coverage
// from shapes, masks or a per-pixel function.
class Canvas {
public:
    // Every pixel fully transparent, its colour set to background so that filtering at the picture's
    // edge blends towards it and not towards black.
    Canvas(int width, int height, tessel::Color background);

    int width() const { return width_; }
    int height() const { return height_; }

    // Paints colour over the pixels the shape covers, edges smoothed by the distance to the outline.
    void Fill(const Shape& shape, tessel::Color colour);
    // Paints over the pixels from (left, top) to (right, bottom) inclusive the average of paint(x, y)
    // at samples × samples points spread over each pixel.
    void Paint(int left, int top, int right, int bottom, int samples,
               const std::function<tessel::Color(float x, float y)>& paint);
    // Paints colour over the pixels a coverage mask (its alpha) puts ink on, with the mask's top-left
    // at (left, top); turned half a turn when asked.
    void DrawMask(const tessel::Texture2D& mask, int left, int top, tessel::Color colour, bool halfTurn);
    // Copies another canvas in with its top-left at (left, top), replacing what is there.
    void Blit(const Canvas& source, int left, int top);

    // A picture at scale, each pixel averaged from samples of the source, over white.
    static Canvas Shrunk(const tessel::Texture2D& source, float scale);

    // As 8-bit RGBA.
    std::shared_ptr<tessel::Texture2D> ToTexture() const;

private:
    void Over(int x, int y, tessel::Color colour, float coverage);

    int width_;
    int height_;
    std::vector<tessel::Color> pixels_;
};

}  // namespace paint
