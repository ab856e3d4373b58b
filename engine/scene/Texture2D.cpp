#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tessel {

bool Texture2D::Decode() const {
    const std::size_t size = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4;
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
