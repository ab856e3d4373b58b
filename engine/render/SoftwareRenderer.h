#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace tessel {

class BandWorkers;

// Draws into an RGBA buffer in memory; needs no display. Triangles are filled at pixel centres
// (shared edges are drawn once), textures are sampled bilinearly inside the drawn region. Geometry
// is queued and drawn when the frame is finished, ended or read, by a few threads at once when it
// covers enough of the frame, each taking stripes of rows in turn.
class SoftwareRenderer : public Renderer {
public:
    explicit SoftwareRenderer(Size size = {1920, 1080});
    ~SoftwareRenderer() override;

    Size outputSize() const override { return size_; }
    // Resizes the buffer to width x height and fills it.
    void BeginFrame(int width, int height, Color clear) override;
    void DrawGeometry(const std::shared_ptr<const Texture2D>& texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void Finish() override;
    void EndFrame() override;
    Texture2D ReadPixels() const override;

    // One pixel of the buffer; clear outside it.
    Color GetPixel(int x, int y) const;
    // The most threads that share a frame's drawing, the calling one included (default: the
    // machine's cores, at most four). The pictures do not depend on it.
    void SetThreads(int threads);

    // On (the default), plain fills, texel-for-texel copies and fully opaque or transparent texels
    // take shortcuts; off, every pixel is filtered and blended the general way. The pictures agree
    // to rounding; tests hold the shortcuts to the general way.
    void SetFastPaths(bool on) { fastPaths_ = on; }

private:
    struct Triangle;
    // Draws what is queued; reads do it first, so the buffer and the queue change under const.
    void DrawQueued() const;

    Size size_;
    mutable std::vector<uint8_t> pixels_;
    mutable std::vector<Triangle> queued_;
    mutable std::vector<std::shared_ptr<const Texture2D>> held_;  // the queued textures
    mutable double queuedArea_ = 0;
    mutable std::unique_ptr<BandWorkers> workers_;
    int threads_;
    bool fastPaths_ = true;
};

}  // namespace tessel
