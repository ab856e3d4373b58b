/*
 * Walks the canvas trees and turns their graphics into quads, shadows and text blocks for the
 * Renderer. DrawFrame brings the screen size and the canvases up to date, begins the frame and
 * paints the camera's background; DrawCanvases then visits each root through DrawTree, which
 * narrows the clip rectangle at masks and passes enabled graphics to DrawGraphic. Positions go
 * from local through world to screen coordinates and are flipped to the frame's top-left origin.
 * Sprites under a ColorModifier are drawn from recoloured copies, kept between frames in
 * recoloured_ and aged by frame_.
 */
#include "engine/render/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/render/ColorBytes.h"
#include "engine/render/Light.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColorModifier.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

namespace tessel {

namespace {

// Recoloured sprites not drawn for this many frames are dropped.
constexpr long kRecolouredFramesKept = 30;

// The first enabled component of the type on the object itself, or null. A disabled one does not
// hide an enabled one after it.
template <typename T>
T* EnabledOn(const Object& object) {
    for (T* c : object.GetComponents<T>()) {
        if (c->enabled()) {
            return c;
        }
    }
    return nullptr;
}

// The frame's rectangle (top-left origin) of a screen rectangle (bottom-left origin).
Rect ToFrame(const Rect& screen, int frameHeight) {
    // The rectangle's top edge becomes its y. In a frame 600 high, a rectangle at y 50 with height
    // 100 lands at 600 - 50 - 100 = 450.
    return {screen.x, static_cast<float>(frameHeight) - screen.y - screen.height, screen.width,
            screen.height};
}

// A part of the image's sprite, given as fractions of it, in texture pixels from the top-left.
Rect SpriteSource(const Image& image, const Rect& part) {
    // The image must have a sprite. For a sprite at y 20 with height 100, the bottom quarter (part
    // y 0, height 0.25) starts at 20 + 0.75 * 100 = 95 and is 25 high.
    const Sprite& sprite = *image.sprite;
    // Sprite rectangles count from the texture's top; fractions from the sprite's bottom.
    return {sprite.rect.x + part.x * sprite.rect.width,
            sprite.rect.y + (1 - part.y - part.height) * sprite.rect.height, part.width * sprite.rect.width,
            part.height * sprite.rect.height};
}

// The anchors are numbered row by row, three to a row, so the remainder is the column and the
// quotient in VerticalOf is the row: anchor 5 gives column 2, row 1. Reordering any of the three
// enumerations breaks both casts.
TextLayout::Horizontal HorizontalOf(TextAnchor anchor) {
    return static_cast<TextLayout::Horizontal>(static_cast<int>(anchor) % 3);
}

TextLayout::Vertical VerticalOf(TextAnchor anchor) {
    return static_cast<TextLayout::Vertical>(static_cast<int>(anchor) / 3);
}

}  // namespace

CanvasRenderer::CanvasRenderer(Renderer& renderer) : renderer_(renderer) {}

CanvasRenderer::~CanvasRenderer() = default;

// The order matters: the canvases are updated after the screen has its new size, and the roots and
// their pixel rectangles are read after that update.
void CanvasRenderer::DrawFrame(Renderer::Size size) {
    if (Screen::width() != size.width || Screen::height() != size.height) {
        Screen::SetSize(size.width, size.height);
    }
    Canvas::ForceUpdateCanvases();
    renderer_.BeginFrame(size.width, size.height, letterboxColor);
    const auto roots = Canvas::RootCanvasesInDrawOrder();
    if (Camera* camera = Camera::main()) {
        // The camera clears the letterboxed area; the bars keep the letterbox colour.
        Rect area(0, 0, static_cast<float>(size.width), static_cast<float>(size.height));
        // The first root that clips to its pixel rectangle sets the area to paint; if none does,
        // the background covers the whole frame.
        for (Canvas* c : roots) {
            if (c->clipsToPixelRect()) {
                area = ToFrame(c->pixelRect(), size.height);
                break;
            }
        }
        Renderer::Quad q;
        q.corners = {Vector2{area.x, area.y}, Vector2{area.x + area.width, area.y},
                     Vector2{area.x + area.width, area.y + area.height},
                     Vector2{area.x, area.y + area.height}};
        q.color = camera->backgroundColor;
        // The background is painted opaque, whatever alpha the camera's colour holds.
        q.color.a = 1;
        renderer_.DrawQuad(q);
    }
    DrawCanvases(roots);
}

void CanvasRenderer::DrawCanvases() {
    DrawCanvases(Canvas::RootCanvasesInDrawOrder());
}

// Draws into the frame as the renderer has it, without beginning or clearing one. The frame height
// for flipping coordinates comes from the renderer too.
void CanvasRenderer::DrawCanvases(const std::vector<Canvas*>& roots) {
    drawn_ = 0;
    for (Canvas* canvas : roots) {
        if (canvas->clipsToPixelRect()) {
            renderer_.SetClipRect(ToFrame(canvas->pixelRect(), renderer_.frameSize().height));
        }
        DrawTree(canvas->gameObject(), *canvas);
        // Lifts the clip, so that one canvas's pixel rectangle does not cut the next canvas.
        renderer_.SetClipRect(std::nullopt);
    }
    renderer_.Finish();
    for (auto it = recoloured_.begin(); it != recoloured_.end();) {
        // A copy last drawn in frame 100 goes at the end of frame 130, as 130 - 100 reaches the
        // limit of 30. A copy whose source texture is gone is dropped at once.
        bool stale = frame_ - it->second.lastFrame >= kRecolouredFramesKept || it->second.source.expired();
        it = stale ? recoloured_.erase(it) : std::next(it);
    }
    ++frame_;
}

// Depth first: an object's own graphics come before its children, and children follow in list
// order, so later ones are submitted on top. An inactive object leaves out its whole subtree.
void CanvasRenderer::DrawTree(const Object& object, const Canvas& root) {
    if (!object.activeSelf()) {
        return;
    }
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (g->enabled()) {
            DrawGraphic(*g, root);
        }
    }
    // The mask is looked up after the object's own graphics are drawn, so it clips the children
    // and not the object itself. Without a RectTransform there is no area to clip to, and the mask
    // has no effect.
    const auto* mask = EnabledOn<RectMask>(object);
    const RectTransform* maskRect =
        mask != nullptr ? dynamic_cast<const RectTransform*>(&object.transform()) : nullptr;
    if (maskRect == nullptr) {
        for (const auto& child : object.children()) {
            DrawTree(*child, root);
        }
        return;
    }
    const std::optional<Rect> outer = renderer_.clipRect();
    renderer_.SetClipRect(MaskArea(*maskRect, root, outer));
    for (const auto& child : object.children()) {
        DrawTree(*child, root);
    }
    // Puts back the clip that was in force before, which the object's siblings still need.
    renderer_.SetClipRect(outer);
}

// The upright box around the mask's four projected corners, cut to the outer clip. A rotated mask
// therefore clips to its bounding box, not to its slanted edges.
Rect CanvasRenderer::MaskArea(const RectTransform& rt, const Canvas& root,
                              const std::optional<Rect>& outer) const {
    const Camera* camera = root.eventCamera();
    const float height = static_cast<float>(renderer_.frameSize().height);
    const Rect local = rt.rect();
    // Starts inside out, so that the first corner replaces all four bounds.
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (Vector2 p :
         {Vector2{local.x, local.y}, Vector2{local.x + local.width, local.y},
          Vector2{local.x, local.y + local.height}, Vector2{local.x + local.width, local.y + local.height}}) {
        Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, rt.TransformPoint(Vector3(p)));
        left = std::min(left, s.x);
        right = std::max(right, s.x);
        top = std::min(top, height - s.y);
        bottom = std::max(bottom, height - s.y);
    }
    if (outer) {
        left = std::max(left, outer->x);
        top = std::max(top, outer->y);
        right = std::min(right, outer->x + outer->width);
        bottom = std::min(bottom, outer->y + outer->height);
    }
    // Areas that do not overlap give a size of zero rather than a negative one: a mask from 150 to
    // 200 inside a clip from 0 to 100 has left 150 and right 100, so width 0.
    return Rect(left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top));
}

void CanvasRenderer::DrawGraphic(const Graphic& graphic, const Canvas& root) {
    // Fully transparent graphics are left out here, shadow included, and do not count in drawn_.
    if (graphic.RenderColor().a <= 0) {
        return;
    }
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        DrawImage(*image, root);
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        DrawText(*text);
    } else {
        Renderer::Quad q;
        q.corners = FrameCorners(graphic, graphic.rectTransform().rect());
        q.light = CornerLight(graphic, graphic.rectTransform().rect(), root);
        q.color = graphic.RenderColor();
        if (const auto* modifier = EnabledOn<ColorModifier>(graphic.gameObject())) {
            q.color = modifier->Apply(q.color);
        }
        renderer_.DrawQuad(q);
    }
    ++drawn_;
}

// The corners run top-left, top-right, bottom-right, bottom-left. CornerLight lists its points in
// the same order, so that each light value belongs to its corner; change both together.
std::array<Vector2, 4> CanvasRenderer::FrameCorners(const Graphic& graphic, const Rect& local) const {
    const RectTransform& rt = graphic.rectTransform();
    const Canvas* canvas = graphic.canvas();
    const Camera* camera = canvas != nullptr ? canvas->eventCamera() : nullptr;
    float height = static_cast<float>(renderer_.frameSize().height);
    auto toFrame = [&](Vector2 p) {
        Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, rt.TransformPoint(Vector3(p)));
        return Vector2{s.x, height - s.y};
    };
    return {toFrame({local.x, local.y + local.height}),
            toFrame({local.x + local.width, local.y + local.height}),
            toFrame({local.x + local.width, local.y}), toFrame({local.x, local.y})};
}

std::array<Color, 4> CanvasRenderer::CornerLight(const Graphic& graphic, const Rect& local,
                                                 const Canvas& root) {
    std::array<Color, 4> light = {Color::white(), Color::white(), Color::white(), Color::white()};
    // A canvas without a camera is not lit: white stands at every corner.
    if (root.eventCamera() == nullptr) {
        return light;
    }
    const RectTransform& rt = graphic.rectTransform();
    const std::array<Vector2, 4> points = {
        Vector2{local.x, local.y + local.height}, Vector2{local.x + local.width, local.y + local.height},
        Vector2{local.x + local.width, local.y}, Vector2{local.x, local.y}};
    for (std::size_t i = 0; i < 4; ++i) {
        // Light is worked out from world positions, before any projection to the screen.
        light[i] = Light::Illumination(rt.TransformPoint(Vector3(points[i])));
    }
    return light;
}

void CanvasRenderer::DrawImage(const Image& image, const Canvas& root) {
    Rect local = image.DrawRect();
    if (local.width <= 0 || local.height <= 0) {
        return;
    }
    Color color = image.RenderColor();

    if (const auto* shadow = EnabledOn<Shadow>(image.gameObject());
        shadow != nullptr && shadow->color.a > 0) {
        const auto corners = FrameCorners(image, local);
        Vector2 origin = root.CanvasToScreenPoint({0, 0});
        // Subtracting the mapped origin leaves only the canvas's scale in the offset. If a canvas
        // unit is 2 pixels, an offset of (3, -4) becomes (6, -8), and unit below is 2, so a size
        // of 5 blurs by 10.
        Vector2 offset = root.CanvasToScreenPoint(shadow->Offset()) - origin;
        float unit = (root.CanvasToScreenPoint({1, 0}) - origin).magnitude();
        Renderer::Shadow s;
        for (int i = 0; i < 4; ++i) {
            // The frame's y runs downwards, so the vertical offset changes sign.
            s.corners[i] = corners[i] + Vector2{offset.x, -offset.y};
        }
        s.blur = shadow->size * unit;
        s.color = shadow->color;
        // The shadow fades with its image: alpha 0.5 under an image at 0.4 gives 0.2.
        s.color.a *= color.a;
        // A sliced picture is not its sprite stretched, so it casts its rectangle.
        if (image.sprite && image.sprite->texture && image.type != ImageType::Sliced) {
            s.shape = image.sprite->texture;
            s.shapeSource = SpriteSource(image, image.SpriteFraction());
        }
        // Submitted before the slices, so that the image covers its own shadow.
        renderer_.DrawShadow(s);
    }

    const auto* modifier = EnabledOn<ColorModifier>(image.gameObject());
    for (const Image::Slice& slice : image.Slices()) {
        Renderer::Quad q;
        q.corners = FrameCorners(image, slice.local);
        q.light = CornerLight(image, slice.local, root);
        q.color = color;
        if (image.sprite && image.sprite->texture) {
            const Sprite& sprite = *image.sprite;
            q.source = SpriteSource(image, slice.fraction);
            q.texture = sprite.texture;
            if (modifier != nullptr) {
                // The call also rewrites q.source to fit the returned copy, so source and texture
                // must be used together.
                q.texture = RecolouredTexture(sprite.texture, q.source, color, *modifier);
                // The copy already holds the tint, so the quad adds only the alpha; passing the
                // full colour would tint twice.
                q.color = Color(1, 1, 1, color.a);
            }
        } else if (modifier != nullptr) {
            // Without a texture there are no pixels to recolour, and the modifier works on the
            // flat colour itself.
            q.color = modifier->Apply(color);
        }
        renderer_.DrawQuad(q);
    }
}

void CanvasRenderer::DrawText(const Text& text) {
    Rect local = text.rectTransform().rect();
    const auto* modifier = EnabledOn<ColorModifier>(text.gameObject());
    Renderer::TextBlock block;
    block.corners = FrameCorners(text, local);
    block.localSize = local.size();
    block.fontSize = static_cast<float>(text.fontSize);
    block.horizontal = HorizontalOf(text.alignment);
    block.vertical = VerticalOf(text.alignment);
    block.wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap ? TextLayout::Wrap::Words
                                                                     : TextLayout::Wrap::None;
    block.overflow = text.verticalOverflow == VerticalWrapMode::Truncate ? TextLayout::Overflow::Truncate
                                                                         : TextLayout::Overflow::Show;
    block.lineSpacing = text.lineSpacing;
    // The groups' alpha applies to the block as a whole, apart from the colours of its spans.
    block.opacity = CanvasGroup::EffectiveAlpha(text.gameObject());
    for (const TextRun& run : text.Runs()) {
        TextLayout::Span span;
        if (run.kind == TextRunKind::Sprite) {
            auto sprite = text.FindInlineSprite(run);
            // A run whose sprite cannot be found, or has no texture, is left out, and the rest of
            // the text is still drawn.
            if (!sprite || !sprite->texture) {
                continue;
            }
            span.sprite = sprite;
            // An untinted sprite keeps its own colours and takes only the alphas: a run at 0.5
            // under a state tint at 0.8 gives 0.4.
            span.color =
                run.tint ? run.color * text.stateTint : Color(1, 1, 1, run.color.a * text.stateTint.a);
        } else {
            span.text = run.text;
            span.style = run.bold ? Font::Style::Bold : Font::Style::Regular;
            span.color = run.color * text.stateTint;
        }
        if (modifier != nullptr) {
            span.color = modifier->Apply(span.color);
        }
        block.spans.push_back(std::move(span));
    }
    if (!block.spans.empty()) {
        renderer_.DrawText(block);
    }
    // Hands the block's measurements back to the Text. With no spans the renderer is not called,
    // and the block's initial values are stored.
    text.laidOutHeight = block.laidOutHeight;
    text.laidOutRect = block.laidOut;
}

// Returns a recoloured copy of just the part of the texture that source covers, and rewrites
// source to be relative to that copy. The rewriting comes before the lookup in recoloured_, so a
// kept copy and a new one get the same source.
std::shared_ptr<const Texture2D> CanvasRenderer::RecolouredTexture(const std::shared_ptr<Texture2D>& texture,
                                                                   Rect& source, Color tint,
                                                                   const ColorModifier& modifier) {
    // Read in the pixels the texture is held at.
    const int textureWidth = texture->pixelWidth();
    const int textureHeight = texture->pixelHeight();
    const float held = static_cast<float>(textureWidth) / static_cast<float>(std::max(texture->width, 1));
    const float heldY = static_cast<float>(textureHeight) / static_cast<float>(std::max(texture->height, 1));
    // From the texture's nominal size to the pixels held: with width 100 held at 200 pixels, x 10
    // and width 20 become 20 and 40, so the copy spans columns 20 to 60.
    source = Rect(source.x * held, source.y * heldY, source.width * held, source.height * heldY);
    int x0 = std::clamp(static_cast<int>(std::floor(source.x)), 0, textureWidth);
    int y0 = std::clamp(static_cast<int>(std::floor(source.y)), 0, textureHeight);
    // At least a pixel: a slice narrower than one still shows the colour it stretches.
    int x1 = std::clamp(static_cast<int>(std::ceil(source.x + source.width)), std::min(x0 + 1, textureWidth),
                        textureWidth);
    // The inner min keeps the lower bound from passing the upper one, which std::clamp requires,
    // when y0 is already at the texture's bottom edge.
    int y1 = std::clamp(static_cast<int>(std::ceil(source.y + source.height)),
                        std::min(y0 + 1, textureHeight), textureHeight);
    uint32_t packedTint = (uint32_t{ColorBytes::Channel(tint.r)} << 16) |
                          (uint32_t{ColorBytes::Channel(tint.g)} << 8) | ColorBytes::Channel(tint.b);
    // Everything that changes the copy's pixels belongs in the key. The tint's alpha is left out
    // because the quad carries it, so a fading image keeps using one copy.
    RecolourKey key{texture.get(), x0, y0, x1, y1, packedTint, modifier.hue, modifier.saturation,
                    modifier.value};
    // Within the copy: a part reaching past it by a float's error (a sliced middle that ends at
    // 448.00002) would sample outside, and SDL refuses to draw a quad with such texture coordinates.
    const auto inside = [](float from, float size, int limit) {
        // The start is clamped first and the size to what remains: with limit 4, a start of 1.5
        // and size 2.6 give 1.5 and 2.5.
        const float start = std::clamp(from, 0.0f, static_cast<float>(limit));
        return std::pair{start, std::clamp(size, 0.0f, static_cast<float>(limit) - start)};
    };
    const auto [sx, sw] = inside(source.x - static_cast<float>(x0), source.width, x1 - x0);
    const auto [sy, sh] = inside(source.y - static_cast<float>(y0), source.height, y1 - y0);
    source = Rect(sx, sy, sw, sh);
    auto it = recoloured_.find(key);
    // The key holds a bare address, which a new texture may get after the old one is freed. The
    // weak reference must still lead to this very texture, or the copy is made again.
    if (it != recoloured_.end() && it->second.source.lock() == texture) {
        it->second.lastFrame = frame_;
        return it->second.texture;
    }
    auto out = std::make_shared<Texture2D>();
    out->name = texture->name;
    out->width = x1 - x0;
    out->height = y1 - y0;
    out->pixels.resize(static_cast<std::size_t>(out->width) * out->height * 4);
    // Guards the indexing below, which reads four bytes a pixel. With too few bytes the copy stays
    // zeroed, so transparent, and is kept like any other.
    if (texture->Pixels().size() >= static_cast<std::size_t>(textureWidth) * textureHeight * 4) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* in = &texture->pixels[(static_cast<std::size_t>(y) * textureWidth + x) * 4];
                uint8_t* o = &out->pixels[(static_cast<std::size_t>(y - y0) * out->width + (x - x0)) * 4];
                // The tint comes before the modifier, so hue, saturation and value act on the
                // tinted colour.
                Color c = modifier.Apply(Color::FromBytes(in[0], in[1], in[2], in[3]) *
                                         Color(tint.r, tint.g, tint.b));
                o[0] = ColorBytes::Channel(c.r);
                o[1] = ColorBytes::Channel(c.g);
                o[2] = ColorBytes::Channel(c.b);
                o[3] = in[3];
            }
        }
    }
    // Replaces an entry left under the same key by a freed texture. The source is held weakly, so
    // the cache does not keep it alive.
    recoloured_[key] = {texture, out, frame_};
    return out;
}

}  // namespace tessel
