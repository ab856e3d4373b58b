#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace tessel {

// Draws into an SDL2 window through SDL_Renderer; rotated and tinted shapes go through
// SDL_RenderGeometry. Textures are uploaded on first use and released once their owners drop them.
class SdlRenderer : public Renderer {
public:
    // Opens a resizable window of the given size. Throws std::runtime_error with SDL's reason when
    // no window or renderer can be made.
    SdlRenderer(const std::string& title, Size windowSize);
    ~SdlRenderer() override;

    // The window's drawable size in pixels (larger than its size on high-density displays).
    Size outputSize() const override;
    Size windowSize() const;
    void BeginFrame(int width, int height, Color clear) override;
    void DrawGeometry(const std::shared_ptr<const Texture2D>& texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void SetClipRect(std::optional<Rect> rect) override;
    // Shows the frame.
    void EndFrame() override;
    void Prepare(const std::shared_ptr<const Texture2D>& texture) override;
    // The drawn frame at the drawable size; call it before EndFrame.
    Texture2D ReadPixels() const override;

    // Fills the window's display with the window (true) or gives it back its own size (false); false
    // when the system refuses. Where no window manager would act on it (a bare X server), the window
    // covers the display's bounds by itself, without its frame.
    bool SetFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // Sizes the window (out of full screen), in window units.
    void SetWindowSize(Size size);

    // Waits for count display refreshes a frame (0: does not wait); false when the driver refuses.
    bool SetVSync(int count);
    // The refresh rate of the window's display in frames a second; 0 when unknown.
    int displayRefreshRate() const;
    uint32_t windowId() const;
    // The SDL video driver the window is on: "x11", "wayland", ..., or "offscreen" and "dummy",
    // which show nothing.
    std::string videoDriver() const;
    std::size_t uploadedTextureCount() const { return textures_.size(); }
    // A digest of what was drawn since BeginFrame, sizes, clips, textures and shapes: two frames with
    // the same digest show the same picture.
    std::uint64_t frameDigest() const { return digest_; }

private:
    struct Upload {
        std::weak_ptr<const Texture2D> owner;
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;  // names the upload in the digest, unlike an address used again
    };

    const Upload* Uploaded(const std::shared_ptr<const Texture2D>& texture);
    void Fold(const void* data, std::size_t size);
    void ReleaseUnused();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<const Texture2D*, Upload> textures_;
    bool coversDisplay_ = false;  // full screen by covering the display, without a window manager
    int windowedX_ = 0;           // where such a window was before
    int windowedY_ = 0;
    std::uint64_t digest_ = 0;
    std::uint64_t lastSerial_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
};

}  // namespace tessel
