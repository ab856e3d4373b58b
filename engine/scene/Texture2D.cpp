#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace tessel {

namespace {

// Magnified by up to this much a reduced picture still looks as sharp (a card tapped, a hand raised).
constexpr float kMagnifiedAtMost = 1.1f;
constexpr float kSmallestScale = 0.25f;
// Main thread only, as the pixels are.
unsigned drawnRound = 1;
float firstScale = 1;
// Pixels dropped for another size while a frame may still draw from them.
std::vector<std::vector<uint8_t>> retired;

int Scaled(int size, float scale) {
    return scale >= 1 ? size : std::max(1, static_cast<int>(std::ceil(static_cast<float>(size) * scale)));
}

}  // namespace

float Texture2D::ScaleStep(float pixelsPerTexel) {
    if (!(pixelsPerTexel > 0)) {
        return 1;
    }
    const float eighths = std::ceil(8 * pixelsPerTexel / kMagnifiedAtMost - 1e-4f);
    return std::clamp(eighths / 8, kSmallestScale, 1.0f);
}

void Texture2D::ForgetDrawnSizes() {
    ++drawnRound;
}

void Texture2D::FreeRetired() {
    retired.clear();
}

void Texture2D::SetFirstScale(float scale) {
    firstScale = std::clamp(scale, kSmallestScale, 1.0f);
}

float Texture2D::HeldScale() const {
    if (!scaledSource) {
        return 1;
    }
    if (scale_ <= 0) {
        scale_ = HoldsPixels() ? 1 : ScaleStep(firstScale * kMagnifiedAtMost);
    }
    return scale_;
}

int Texture2D::pixelWidth() const {
    return Scaled(width, HeldScale());
}

int Texture2D::pixelHeight() const {
    return Scaled(height, HeldScale());
}

bool Texture2D::DrawnAt(float pixelsPerTexel) const {
    if (!scaledSource || failed_) {
        return false;
    }
    if (drawnRound_ != drawnRound) {
        drawnRound_ = drawnRound;
        drawnAt_ = 0;
    }
    drawnAt_ = std::max(drawnAt_, pixelsPerTexel);
    const float wanted = ScaleStep(drawnAt_);
    if (wanted == HeldScale()) {
        return false;
    }
    scale_ = wanted;
    const bool held = HoldsPixels() || KeepsAlpha() || ahead_;
    // A decoding ahead at the old size is left to finish and dropped.
    ahead_.reset();
    if (HoldsPixels()) {
        retired.push_back(std::move(pixels));
        pixels = {};
    }
    std::vector<uint8_t>().swap(alpha_);
    opaque_ = false;
    return held;
}

bool Texture2D::Decode() const {
    const std::size_t size =
        static_cast<std::size_t>(std::max(pixelWidth(), 0)) * std::max(pixelHeight(), 0) * 4;
    if (pixels.size() >= size && size > 0) {
        return true;
    }
    if (!source || failed_) {
        return false;
    }
    std::vector<uint8_t> decoded;
    if (ahead_ && ahead_->valid()) {
        decoded = ahead_->get();
        ahead_.reset();
    } else if (HeldScale() < 1) {
        decoded = scaledSource(pixelWidth(), pixelHeight());
    } else {
        decoded = source();
    }
    // A file changed since it was opened does not fit the size the sprites were cut for.
    if (decoded.size() != size) {
        failed_ = true;
        return false;
    }
    pixels = std::move(decoded);
    return true;
}

const std::vector<uint8_t>& Texture2D::Pixels() const {
    readOnCpu_ = true;
    Decode();
    return pixels;
}

bool Texture2D::DecodeAhead() const {
    if (!source || failed_ || (ahead_ && ahead_->valid()) || HoldsPixels()) {
        return false;
    }
    // The worker gets its own copy of the source, so nothing of the texture is shared with it.
    if (HeldScale() < 1) {
        ahead_ = std::make_shared<std::future<std::vector<uint8_t>>>(std::async(
            std::launch::async,
            [decode = scaledSource, w = pixelWidth(), h = pixelHeight()] { return decode(w, h); }));
        return true;
    }
    ahead_ = std::make_shared<std::future<std::vector<uint8_t>>>(
        std::async(std::launch::async, [decode = source] { return decode(); }));
    return true;
}

bool Texture2D::DecodingAhead() const {
    return ahead_ && ahead_->valid() &&
           ahead_->wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool Texture2D::ReleaseUploaded() const {
    uploaded_ = true;
    if (!source || readOnCpu_ || !HoldsPixels()) {
        return false;
    }
    // A shadow asked for later takes the shape from here instead of decoding the file again.
    KeepAlpha();
    std::vector<uint8_t>().swap(pixels);
    return true;
}

void Texture2D::KeepAlpha() const {
    if (!alpha_.empty() || opaque_) {
        return;
    }
    alpha_.resize(pixels.size() / 4);
    bool opaque = true;
    for (std::size_t i = 0; i < alpha_.size(); ++i) {
        alpha_[i] = pixels[i * 4 + 3];
        opaque = opaque && alpha_[i] == 255;
    }
    if (opaque) {
        std::vector<uint8_t>().swap(alpha_);
        opaque_ = true;
    }
}

const std::vector<uint8_t>& Texture2D::Alpha() const {
    if (alpha_.empty() && !opaque_ && Decode()) {
        KeepAlpha();
        // Decoded again for this alone: the backend's copy is still the one drawn from.
        if (uploaded_) {
            ReleaseUploaded();
        }
    }
    return alpha_;
}

}  // namespace tessel
