/*
 * Turns the engine's triangles into SDL draw calls for one window and keeps a GPU copy of each
 * texture it has drawn. BeginFrame must come first in a frame: it sets the scale from frame units
 * to drawable pixels and restarts the digest, and DrawGeometry and SetClipRect rely on both. Each
 * of those calls folds its input into the digest before drawing. Uploads are found by the
 * texture's address but checked through a weak reference, so the cache keeps no texture alive;
 * EndFrame presents the picture and then drops the copies whose textures are gone.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/render/ColorBytes.h"
#include "engine/render/WindowManagerCheck.h"

namespace tessel {

SdlRenderer::SdlRenderer(const std::string& title, Size windowSize) {
    // The destructor does not run when a constructor throws, so each failure below undoes by hand
    // the steps that had succeeded, in reverse order.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(windowSize.width, 1), std::max(windowSize.height, 1),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        // The message is copied first, because the cleanup calls into SDL and may replace its
        // error text.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + reason);
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot draw into the window: " + reason);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        Debug::Log(std::string("Window drawn by SDL's ") + info.name + " renderer");
    }
}

SdlRenderer::~SdlRenderer() {
    // Textures belong to the renderer and the renderer to the window, so they go in that order,
    // with the video system last.
    for (auto& [key, upload] : textures_) {
        SDL_DestroyTexture(upload.texture);
    }
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Renderer::Size SdlRenderer::outputSize() const {
    Size s;
    if (SDL_GetRendererOutputSize(renderer_, &s.width, &s.height) != 0) {
        // Without an answer from the renderer, drawable and window are taken to be the same size,
        // which holds on displays of normal density.
        return windowSize();
    }
    return s;
}

Renderer::Size SdlRenderer::windowSize() const {
    Size s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

void SdlRenderer::BeginFrame(int width, int height, Color clear) {
    SetFrameSize({width, height});
    Size out = outputSize();
    // A frame 800 wide on an output 1600 wide gives a scale of 2, so x = 100 is drawn at pixel
    // 200. An empty frame size uses 1 to avoid dividing by zero.
    scaleX_ = width > 0 ? static_cast<float>(out.width) / static_cast<float>(width) : 1.0f;
    scaleY_ = height > 0 ? static_cast<float>(out.height) / static_cast<float>(height) : 1.0f;
    // Must be reset before the clip below, which already folds into it. The output size is folded
    // too, as the same shapes at another scale make another picture.
    digest_ = 14695981039346656037ull;
    const int frame[] = {width, height, out.width, out.height};
    Fold(frame, sizeof frame);
    Fold(&clear, sizeof clear);
    SetClipRect(std::nullopt);
    SDL_SetRenderDrawColor(renderer_, ColorBytes::Channel(clear.r), ColorBytes::Channel(clear.g),
                           ColorBytes::Channel(clear.b), ColorBytes::Channel(clear.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::DrawGeometry(const std::shared_ptr<const Texture2D>& texture,
                               std::span<const Vertex> vertices, std::span<const int> indices) {
    SDL_Texture* sdlTexture = nullptr;
    // Zero stands for untextured shapes; uploads are numbered from 1, so the two cannot be
    // confused in the digest.
    std::uint64_t serial = 0;
    if (texture) {
        const Upload* upload = Uploaded(texture);
        // A texture that cannot be uploaded draws nothing, and the digest is left unchanged to
        // match.
        if (upload == nullptr) {
            return;
        }
        sdlTexture = upload->texture;
        serial = upload->serial;
    }
    Fold(&serial, sizeof serial);
    Fold(vertices.data(), vertices.size_bytes());
    Fold(indices.data(), indices.size_bytes());
    std::vector<SDL_Vertex> out;
    out.reserve(vertices.size());
    for (const auto& v : vertices) {
        out.push_back({{v.position.x * scaleX_, v.position.y * scaleY_},
                       {ColorBytes::Channel(v.color.r), ColorBytes::Channel(v.color.g),
                        ColorBytes::Channel(v.color.b), ColorBytes::Channel(v.color.a)},
                       {v.uv.x, v.uv.y}});
    }
    int count = static_cast<int>(out.size());
    std::vector<int> valid;
    valid.reserve(indices.size());
    // SDL refuses a whole call over one index out of range, so only the triangles that hold such
    // an index are left out. The i + 2 test also drops one or two leftover indices: 7 indices give
    // two triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        bool ok = true;
        for (std::size_t k = 0; k < 3; ++k) {
            ok = ok && indices[i + k] >= 0 && indices[i + k] < count;
        }
        if (ok) {
            valid.insert(valid.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                         indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
    }
    if (!valid.empty()) {
        SDL_RenderGeometry(renderer_, sdlTexture, out.data(), count, valid.data(),
                           static_cast<int>(valid.size()));
    }
}

void SdlRenderer::SetClipRect(std::optional<Rect> rect) {
    Renderer::SetClipRect(rect);
    // Turning the clip off must show in the digest as well, so it is folded as a rectangle of -1
    // values.
    const Rect folded = rect.value_or(Rect(-1, -1, -1, -1));
    Fold(&folded, sizeof folded);
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Edges are rounded, not sizes, so neighbouring clips meet without a gap or overlap. At scale
    // 1.5, x = 1 with width 1 covers pixels 2 to 3, and x = 2 with width 1 covers 3 to 5.
    auto x0 = static_cast<int>(std::lround(rect->x * scaleX_));
    auto y0 = static_cast<int>(std::lround(rect->y * scaleY_));
    auto x1 = static_cast<int>(std::lround((rect->x + rect->width) * scaleX_));
    auto y1 = static_cast<int>(std::lround((rect->y + rect->height) * scaleY_));
    SDL_Rect r{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::EndFrame() {
    SDL_RenderPresent(renderer_);
    // Swept once the frame has been presented, so a texture whose owner let go of it during the
    // frame is still there while the frame is drawn.
    ReleaseUnused();
    Renderer::EndFrame();
}

Texture2D SdlRenderer::ReadPixels() const {
    Texture2D out;
    Size s = outputSize();
    out.width = s.width;
    out.height = s.height;
    out.pixels.resize(static_cast<std::size_t>(s.width) * s.height * 4);
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, in rows without padding.
    // On failure the result is an empty texture of size 0 by 0.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), s.width * 4) !=
        0) {
        out.width = 0;
        out.height = 0;
        out.pixels.clear();
    }
    return out;
}

bool SdlRenderer::SetFullscreen(bool fullscreen) {
    // Asking for the current state changes nothing. This also keeps a second request from saving
    // the covering position as the windowed one.
    if (fullscreen == isFullscreen()) {
        return true;
    }
    if (fullscreen && !WindowManagerRuns(window_)) {
        // Nothing would act on the request: the window covers the display's bounds itself, without
        // its frame, and goes back to where it was.
        SDL_Rect bounds;
        // SDL gives a negative index when it cannot tell the display; the first one is used then.
        // The bounds are read before the window is touched, so a failure leaves it as it was.
        const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        if (SDL_GetDisplayBounds(display, &bounds) != 0) {
            return false;
        }
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        coversDisplay_ = true;
        return true;
    }
    // The flag decides, not a new look for a window manager: a window that covered the display by
    // itself has no SDL full screen mode to leave.
    if (!fullscreen && coversDisplay_) {
        coversDisplay_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        return true;
    }
    // The desktop's own mode: no mode switch, so the drawable is the display's full size at once.
    return SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool SdlRenderer::isFullscreen() const {
    // SDL's desktop full screen flag contains the plain full screen bit, so one test finds both
    // kinds.
    return coversDisplay_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlRenderer::SetWindowSize(Size size) {
    SDL_SetWindowSize(window_, std::max(size.width, 1), std::max(size.height, 1));
}

bool SdlRenderer::SetVSync(int count) {
    return SDL_RenderSetVSync(renderer_, count > 0 ? 1 : 0) == 0;
}

int SdlRenderer::displayRefreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    // SDL itself gives 0 for a rate it does not know, so callers see one value for both cases.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

uint32_t SdlRenderer::windowId() const {
    return SDL_GetWindowID(window_);
}

std::string SdlRenderer::videoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr ? driver : "";
}

void SdlRenderer::Fold(const void* data, std::size_t size) {
    // FNV-1a over whole words: quick, and a changed picture changes it with near certainty.
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t h = digest_;
    for (std::size_t at = 0; at < size; at += 8) {
        std::uint64_t word = 0;
        // The last word may be short and is filled up with zeros: 12 bytes fold as 8 and then 4.
        // Copying also avoids reading words from unaligned addresses.
        std::memcpy(&word, bytes + at, std::min<std::size_t>(8, size - at));
        h = (h ^ word) * 1099511628211ull;
    }
    digest_ = h;
}

void SdlRenderer::Prepare(const std::shared_ptr<const Texture2D>& texture) {
    // Uploads ahead of the first draw through the same cache. A failure is ignored here because
    // DrawGeometry tries again.
    if (texture) {
        (void)Uploaded(texture);
    }
}

const SdlRenderer::Upload* SdlRenderer::Uploaded(const std::shared_ptr<const Texture2D>& texture) {
    auto it = textures_.find(texture.get());
    if (it != textures_.end()) {
        // The address alone proves nothing, since a new texture can be created where a freed one
        // was. The weak reference tells them apart.
        if (it->second.owner.lock() == texture) {
            return &it->second;
        }
        // The address belongs to a new texture now.
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
    // Failures are not remembered, so a texture that could not be decoded or created is tried
    // again on its next use.
    if (texture->width <= 0 || texture->height <= 0 || !texture->Decode()) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->width, texture->height);
    if (t == nullptr) {
        return nullptr;
    }
    // SDL copies the pixels during this call, so they can be released only after it.
    SDL_UpdateTexture(t, nullptr, texture->pixels.data(), texture->width * 4);
    // The GPU's copy is the one drawn from; ours would only sit there.
    texture->ReleaseUploaded();
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    Upload& upload = textures_[texture.get()];
    // A fresh serial makes the digest differ when another texture takes over an old address. The
    // pointer returned below stays valid while other entries are added, until this one is erased.
    upload = {texture, t, ++lastSerial_};
    return &upload;
}

void SdlRenderer::ReleaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tessel
