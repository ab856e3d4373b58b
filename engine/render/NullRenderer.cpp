/*
 * Keeps a list of the drawing calls made since BeginFrame, each stored with the clip in force
 * through Record. The list outlives EndFrame, so it can be inspected until the next BeginFrame
 * empties it.
 */
#include "engine/render/NullRenderer.h"

#include "engine/render/ColorBytes.h"

namespace tessel {

void NullRenderer::BeginFrame(int width, int height, Color clear) {
    SetFrameSize({width, height});
    clear_ = clear;
    // Without this, a clip left over from the previous frame would be stamped on the new frame's
    // calls.
    SetClipRect(std::nullopt);
    calls_.clear();
    ++framesBegun_;
}

void NullRenderer::DrawGeometry(const std::shared_ptr<const Texture2D>& texture,
                                std::span<const Vertex> vertices, std::span<const int> indices) {
    Call call;
    call.texture = texture;
    // Spans only view the caller's memory, so the contents are copied to outlast the call.
    call.vertices.assign(vertices.begin(), vertices.end());
    call.indices.assign(indices.begin(), indices.end());
    Record(std::move(call));
}

void NullRenderer::DrawQuad(const Quad& quad) {
    Call call;
    call.kind = CallKind::Quad;
    call.quad = quad;
    // Repeated outside the quad so that a texture can be checked the same way for geometry and
    // quads.
    call.texture = quad.texture;
    Record(std::move(call));
}

// The base class version is not run, so no font is needed and the block's laidOut fields are not
// filled.
void NullRenderer::DrawText(const TextBlock& text) {
    Call call;
    call.kind = CallKind::Text;
    call.text = text;
    Record(std::move(call));
}

void NullRenderer::DrawShadow(const Shadow& shadow) {
    Call call;
    call.kind = CallKind::Shadow;
    call.shadow = shadow;
    Record(std::move(call));
}

void NullRenderer::Record(Call call) {
    call.clip = clipRect();
    calls_.push_back(std::move(call));
}

void NullRenderer::EndFrame() {
    ++framesEnded_;
    Renderer::EndFrame();
}

Texture2D NullRenderer::ReadPixels() const {
    Texture2D out;
    out.width = frameSize().width;
    out.height = frameSize().height;
    const uint8_t px[4] = {ColorBytes::Channel(clear_.r), ColorBytes::Channel(clear_.g),
                           ColorBytes::Channel(clear_.b), ColorBytes::Channel(clear_.a)};
    // The cast comes first so that the whole product is computed in size_t rather than int.
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        // i % 4 walks through R, G, B and A: an opaque red clear colour repeats 255, 0, 0, 255.
        out.pixels[i] = px[i % 4];
    }
    return out;
}

std::vector<NullRenderer::Call> NullRenderer::CallsOf(CallKind kind) const {
    std::vector<Call> out;
    for (const auto& c : calls_) {
        if (c.kind == kind) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace tessel
