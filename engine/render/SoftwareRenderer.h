#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/FrameDamage.h"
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

    // The buffer as drawn so far, RGBA rows from the top, the frame's width; valid until the next
    // BeginFrame or draw.
    std::span<const uint8_t> Buffer() const;
    // One pixel of the buffer; clear outside it.
    Color GetPixel(int x, int y) const;
    // The most threads that share a frame's drawing, the calling one included (default: the
    // machine's cores, at most four). The pictures do not depend on it.
    void SetThreads(int threads);

    // On (the default), plain fills, texel-for-texel copies and fully opaque or transparent texels
    // take shortcuts; off, every pixel is filtered and blended the general way. The pictures agree
    // to rounding; tests hold the shortcuts to the general way.
    void SetFastPaths(bool on) { fastPaths_ = on; }

    // Retained (off by default): the buffer keeps the last frame, and a frame redraws only where it
    // differs from it (FrameDamage): every shape is still given each frame, but only the damaged
    // boxes are cleared and drawn again. For a window, which then shows only those boxes.
    void SetRetained(bool on);
    // The boxes the last finished frame drew (the whole frame when not retained).
    const std::vector<FrameDamage::Box>& damage() const { return damage_.damage(); }
    // The next frame is drawn throughout.
    void DamageAll() { damage_.DamageAll(); }

private:
    struct Triangle;
    // Draws what is queued; reads do it first, so the buffer and the queue change under const.
    void DrawQueued() const;
    // Names the texture for the damage's keys: an address used again by a new texture gets a new number.
    uint64_t SerialOf(const std::shared_ptr<const Texture2D>& texture);
    // Gives the damage one shape: the call's texture, vertices, indices and clip, and its pixels.
    void AddDamageShape(uint64_t texture, std::span<const Vertex> vertices, std::span<const int> indices);

    Size size_;
    mutable std::vector<uint8_t> pixels_;
    mutable std::vector<Triangle> queued_;
    mutable std::vector<std::shared_ptr<const Texture2D>> held_;  // the queued textures
    mutable double queuedArea_ = 0;
    mutable std::unique_ptr<BandWorkers> workers_;
    int threads_;
    bool fastPaths_ = true;
    bool retained_ = false;
    mutable bool frameOpen_ = false;  // retained: begun, its damage not yet worked out
    mutable FrameDamage damage_;
    uint32_t clear_ = 0;
    struct Serial {
        std::weak_ptr<const Texture2D> owner;
        uint64_t serial;
    };
    std::unordered_map<const Texture2D*, Serial> serials_;
    uint64_t lastSerial_ = 0;
};

}  // namespace tessel
