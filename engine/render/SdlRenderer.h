#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Presentation.h"
#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace tessel {

class SoftwareRenderer;

// Draws into an SDL2 window, one of two ways (Presentation). On the GPU, through SDL_Renderer:
// rotated and tinted shapes go through SDL_RenderGeometry, textures are uploaded on first use and
// released once their owners drop them, and a frame that shows what the last one showed is not
// presented. In software, the engine's SoftwareRenderer draws the frame (retained: only where it
// changed) and only the changed boxes are copied into the window's surface and shown; no GL driver
// is loaded for it.
class SdlRenderer : public Renderer {
public:
    // Opens a resizable window of the given size and chooses how it draws (logged with the reason).
    // Throws std::runtime_error with SDL's reason when no window or renderer can be made.
    SdlRenderer(const std::string& title, Size windowSize, Presentation presentation = Presentation::Auto);
    ~SdlRenderer() override;

    // The window's drawable size in pixels (larger than its size on high-density displays).
    Size outputSize() const override;
    Size windowSize() const;
    void BeginFrame(int width, int height, Color clear) override;
    void DrawGeometry(const std::shared_ptr<const Texture2D>& texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void SetClipRect(std::optional<Rect> rect) override;
    void Finish() override;
    // Shows the frame: in software only the boxes that changed, on the GPU nothing when the picture
    // is the last one's.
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
    // Gives the window the picture (RGBA) as its icon, for the window manager and the task bar.
    void SetIcon(const Texture2D& picture);
    // The part of the first display that windows may take (without the desktop's panels), in window
    // units; empty when there is no display to ask.
    static std::optional<Size> DisplayUsableSize();

    // Waits for count display refreshes a frame (0: does not wait); false when the driver refuses.
    bool SetVSync(int count);
    // The refresh rate of the window's display in frames a second; 0 when unknown.
    int displayRefreshRate() const;
    uint32_t windowId() const;
    // The SDL video driver the window is on: "x11", "wayland", ..., or "offscreen" and "dummy",
    // which show nothing.
    std::string videoDriver() const;
    std::size_t uploadedTextureCount() const { return textures_.size(); }
    // Software or Gpu, as chosen when the window opened.
    Presentation presentation() const { return software_ ? Presentation::Software : Presentation::Gpu; }
    // The next frame is shown whole (the window's contents were lost: uncovered, resized).
    void RepaintAll();
    // The boxes of the window the last EndFrame showed; none when it presented nothing.
    const std::vector<Rect>& presented() const { return presented_; }
    // A digest of what was drawn since BeginFrame, sizes, clips, textures and shapes: two frames with
    // the same digest show the same picture.
    std::uint64_t frameDigest() const { return digest_; }

private:
    struct Upload {
        std::weak_ptr<const Texture2D> owner;
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;  // names the upload in the digest, unlike an address used again
        int width = 0;             // of the pixels uploaded: a picture drawn at another size goes again
    };

    // Whether the GPU is left alone for the engine's software renderer, and why; empty: use it.
    std::string SoftwareReason(Presentation presentation);
    void OpenSoftware(const std::string& reason);
    void PresentSoftware();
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
    std::unique_ptr<SoftwareRenderer> software_;
    bool counted_ = false;           // software: the frame's damage is in the digest
    const void* surface_ = nullptr;  // software: the surface last shown, and its size
    Size surfaceSize_;
    bool repaintAll_ = true;
    std::optional<std::uint64_t> presentedDigest_;  // GPU: the picture on the screen
    std::vector<Rect> presented_;
};

}  // namespace tessel
