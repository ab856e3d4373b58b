#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace tessel {

// Draws into an RGBA buffer in memory; needs no display. Triangles are filled at pixel centres
// (shared edges are drawn once), textures are sampled bilinearly inside the drawn region.
class SoftwareRenderer : public Renderer {
public:
    explicit SoftwareRenderer(Size size = {1920, 1080});

    Size outputSize() const override { return size_; }
    // Resizes the buffer to width x height and fills it.
    void BeginFrame(int width, int height, Color clear) override;
    void DrawGeometry(const std::shared_ptr<const Texture2D>& texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    Texture2D ReadPixels() const override;

    // One pixel of the buffer; clear outside it.
    Color GetPixel(int x, int y) const;

    // On (the default), plain fills, texel-for-texel copies and fully opaque or transparent texels
    // take shortcuts; off, every pixel is filtered and blended the general way. The pictures agree
    // to rounding; tests hold the shortcuts to the general way.
    void SetFastPaths(bool on) { fastPaths_ = on; }

private:
    Size size_;
    std::vector<uint8_t> pixels_;
    bool fastPaths_ = true;
};

}  // namespace tessel
