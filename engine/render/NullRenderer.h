#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace tessel {

// Draws nothing and records every call of the current frame, for tests. Quads, text and shadows
// are recorded as given, not broken into geometry.
class NullRenderer : public Renderer {
public:
    enum class CallKind { Geometry, Quad, Text, Shadow };

    struct Call {
        CallKind kind = CallKind::Geometry;
        Quad quad;
        TextBlock text;
        Shadow shadow;
        std::shared_ptr<const Texture2D> texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        std::optional<Rect> clip;  // the clip rectangle at the time of the call
    };

    explicit NullRenderer(Size size = {1920, 1080}) : size_(size) {}

    Size outputSize() const override { return size_; }
    void SetOutputSize(Size size) { size_ = size; }

    // Forgets the previous frame's calls.
    void BeginFrame(int width, int height, Color clear) override;
    void DrawGeometry(const std::shared_ptr<const Texture2D>& texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void DrawQuad(const Quad& quad) override;
    void DrawText(const TextBlock& text) override;
    void DrawShadow(const Shadow& shadow) override;
    void EndFrame() override;
    // A frame of the clear colour: nothing is drawn.
    Texture2D ReadPixels() const override;

    const std::vector<Call>& calls() const { return calls_; }
    // The calls of one kind, in drawing order.
    std::vector<Call> CallsOf(CallKind kind) const;
    Color clearColor() const { return clear_; }
    int framesBegun() const { return framesBegun_; }
    int framesEnded() const { return framesEnded_; }

private:
    // Stamps the call with the current clip and keeps it.
    void Record(Call call);

    Size size_;
    Color clear_;
    std::vector<Call> calls_;
    int framesBegun_ = 0;
    int framesEnded_ = 0;
};

}  // namespace tessel
