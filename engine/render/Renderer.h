#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Texture2D.h"

namespace tessel {

class ShadowMaskCache;
class TextRunCache;

// Draws frames into a grid of pixels. Positions are in pixels of the frame, origin at the top-left
// corner, y downwards. Colours have straight alpha and blend source-over. Textures are drawn
// through shared pointers so a backend may keep its own copy while the texture lives.
class Renderer {
public:
    struct Vertex {
        Vector2 position;
        Color color = Color::white();  // multiplies the texel (or is the colour without a texture)
        Vector2 uv;                    // (0, 0) the texture's top-left corner, (1, 1) its bottom-right
    };

    // A four-cornered shape, corners in the order top-left, top-right, bottom-right, bottom-left of
    // the unrotated shape, so a rotated or scaled rectangle keeps its texture the right way round.
    struct Quad {
        std::array<Vector2, 4> corners;
        std::shared_ptr<const Texture2D> texture;  // null: a plain colour
        Rect source;                               // texture pixels, origin top-left; empty: all of it
        Color color = Color::white();
        float opacity = 1.0f;
        // Multiplies the colour at each corner (same order as corners), blended across the shape: the
        // light falling on it. Alpha is not lit.
        std::array<Color, 4> light = {Color::white(), Color::white(), Color::white(), Color::white()};
    };

    // Styled text laid out in a rectangle of localSize units whose corners land on the screen at
    // corners (same order as Quad). fontSize is in the same units; glyphs are rasterized at the
    // rectangle's on-screen scale so they stay sharp.
    struct TextBlock {
        // Filled by DrawText: the height of the laid-out lines, top of the first to bottom of the last, in
        // the box's local units (0 when nothing was laid out).
        mutable float laidOutHeight = 0;
        // Filled by DrawText: the rectangle the laid-out lines and inline sprites take, from the box's
        // top-left with y downwards, in the box's local units (empty when nothing was laid out).
        mutable Rect laidOut;
        std::array<Vector2, 4> corners;
        Vector2 localSize;
        std::vector<TextLayout::Span> spans;
        float fontSize = 16;
        TextLayout::Horizontal horizontal = TextLayout::Horizontal::Left;
        TextLayout::Vertical vertical = TextLayout::Vertical::Top;
        TextLayout::Wrap wrap = TextLayout::Wrap::Words;
        TextLayout::Overflow overflow = TextLayout::Overflow::Show;
        float lineSpacing = 1.0f;
        float opacity = 1.0f;
    };

    // The soft shadow of a shape (already moved by its offset): full colour inside, fading to
    // nothing over about blur pixels on either side of its edges. The shape is the rectangle, or
    // with a shape texture the alpha of its region stretched over the corners; a shape drawn
    // smaller than its blur casts the rectangle's shadow.
    struct Shadow {
        std::array<Vector2, 4> corners;
        float blur = 8;
        Color color = Color(0, 0, 0, 0.5f);
        std::shared_ptr<const Texture2D> shape;
        Rect shapeSource;  // texture pixels, origin top-left; empty: all of it
    };

    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The size a frame naturally has: the window's drawable size, or the buffer's current size.
    virtual Size outputSize() const = 0;
    // Starts a frame of width x height pixels filled with clear. A window backend stretches it to
    // the window when the sizes differ.
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    // Triangles (three indices each); texture null for plain colours.
    virtual void DrawGeometry(const std::shared_ptr<const Texture2D>& texture,
                              std::span<const Vertex> vertices, std::span<const int> indices) = 0;
    virtual void DrawQuad(const Quad& quad);
    // Needs a font (SetFont); without one the text is skipped and an error logged once.
    virtual void DrawText(const TextBlock& text);
    virtual void DrawShadow(const Shadow& shadow);
    // Limits drawing to a rectangle of the frame (x, y its top-left corner); none: the whole frame.
    // BeginFrame removes it.
    virtual void SetClipRect(std::optional<Rect> rect) { clip_ = rect; }
    const std::optional<Rect>& clipRect() const { return clip_; }
    // Completes the geometry drawn so far: a backend may queue it until then.
    virtual void Finish() {}
    // Finishes the frame (shows it, for a window).
    virtual void EndFrame();
    // Copies the texture to where the backend draws from (a GPU) ahead of its first drawing, so that
    // frame need not; nothing for a backend that draws from the texture itself.
    virtual void Prepare(const std::shared_ptr<const Texture2D>& texture) { (void)texture; }
    // The pixels drawn so far, RGBA rows from the top. On a window, call it before EndFrame.
    virtual Texture2D ReadPixels() const = 0;

    void SetFont(std::shared_ptr<Font> font);
    const std::shared_ptr<Font>& font() const { return font_; }
    Size frameSize() const { return frame_; }

protected:
    void SetFrameSize(Size size) { frame_ = size; }

private:
    std::shared_ptr<Font> font_;
    std::unique_ptr<TextRunCache> textCache_;
    std::unique_ptr<ShadowMaskCache> shadowMasks_;
    Size frame_;
    std::optional<Rect> clip_;
    bool missingFontLogged_ = false;
};

}  // namespace tessel
