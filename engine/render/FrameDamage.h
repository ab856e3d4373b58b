#pragma once

#include <cstdint>
#include <vector>

namespace tessel {

// What changed between a frame and the one before, each drawn as a list of shapes in drawing order.
// A shape is known by a key that names everything deciding its pixels (texture, corners, colours,
// clip) and by the pixels it may touch. A shape that appears, goes, changes or moves in the drawing
// order damages where it was and where it is; every pixel outside the damage was drawn by the same
// shapes in the same order, so it shows what it showed.
class FrameDamage {
public:
    // A box of pixels, x0 and y0 inside, x1 and y1 just outside.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
        bool operator==(const Box&) const = default;
    };

    // Starts a frame of the size filled with the clear colour; a frame of another size or colour
    // than the last one is damaged throughout.
    void Begin(int width, int height, uint32_t clear);
    void Add(uint64_t key, Box bounds);
    // Ends the frame: the boxes that may show something else than the last frame did, clipped to
    // the frame, merged where they overlap or lie close; none when nothing changed.
    const std::vector<Box>& Finish();
    // The next frame is damaged throughout (its pixels were lost).
    void DamageAll() { all_ = true; }
    const std::vector<Box>& damage() const { return damage_; }

private:
    struct Shape {
        uint64_t key;
        Box bounds;
    };

    void Merge();

    std::vector<Shape> previous_;
    std::vector<Shape> current_;
    std::vector<Box> damage_;
    int width_ = -1;
    int height_ = -1;
    uint32_t clear_ = 0;
    bool all_ = true;
};

}  // namespace tessel
