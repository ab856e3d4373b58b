#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"

namespace tessel {

class Canvas;
class RectTransform;
class Graphic;
class Image;
class Object;
class Text;

// Draws the interface of every loaded scene through a renderer: root canvases in their draw order,
// each canvas's graphics in hierarchy order (later siblings on top). Inactive objects, disabled
// graphics and fully transparent ones are skipped. A sliced image is drawn as its parts (Image::Slices).
// An image's enabled Shadow is drawn soft behind
// it; an enabled ColorModifier recolours the graphic pixel by pixel. Images and plain graphics of
// canvases seen through a camera are lit by the scene's lights (Light).
class CanvasRenderer {
public:
    explicit CanvasRenderer(Renderer& renderer);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Colour of the bars beside a letterboxed canvas (and of the frame when no camera clears it).
    Color letterboxColor = Color::black();

    // Begins a frame of the size (the Screen takes that size), fills the background with the main
    // camera's colour and draws every canvas. The caller ends the frame (after reading it back).
    void DrawFrame(Renderer::Size size);
    // Draws every canvas into the frame already begun.
    void DrawCanvases();
    // Graphics drawn by the last DrawCanvases.
    int graphicsDrawn() const { return drawn_; }

private:
    struct Recoloured {
        std::weak_ptr<const Texture2D> source;
        std::shared_ptr<const Texture2D> texture;
        long lastFrame = 0;
    };
    using RecolourKey = std::tuple<const Texture2D*, int, int, int, int, uint32_t, float, float, float>;

    // Draws the root canvases given, in their order (DrawFrame has them already).
    void DrawCanvases(const std::vector<Canvas*>& roots);
    void DrawTree(const Object& object, const Canvas& root);
    void DrawGraphic(const Graphic& graphic, const Canvas& root);
    void DrawImage(const Image& image, const Canvas& root);
    void DrawText(const Text& text);
    // The corners of a local rectangle of the graphic in frame pixels (top-left, top-right,
    // bottom-right, bottom-left).
    std::array<Vector2, 4> FrameCorners(const Graphic& graphic, const Rect& local) const;
    // A mask's rectangle on the frame, within the outer clip.
    Rect MaskArea(const RectTransform& rt, const Canvas& root, const std::optional<Rect>& outer) const;
    // The light at those corners: white on an overlay canvas, else what the lights give there.
    static std::array<Color, 4> CornerLight(const Graphic& graphic, const Rect& local, const Canvas& root);
    std::shared_ptr<const Texture2D> RecolouredTexture(const std::shared_ptr<Texture2D>& texture,
                                                       Rect& source, Color tint,
                                                       const class ColorModifier& modifier);

    Renderer& renderer_;
    std::map<RecolourKey, Recoloured> recoloured_;
    long frame_ = 0;
    int drawn_ = 0;
};

}  // namespace tessel
