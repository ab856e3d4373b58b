/*
 * Opens an SDL window and draws frames into it in one of two ways, chosen once in the constructor:
 * through an SDL_Renderer, or through the engine's SoftwareRenderer, whose buffer is copied into
 * the window's surface. Whether software_ is set decides the branch in the drawing methods. A
 * frame runs from BeginFrame over the drawing calls to EndFrame, which saves work on an unchanged
 * picture: the GPU path compares a digest of the frame's calls with the last one presented, the
 * software path copies just the damaged boxes. GPU copies of textures are cached in textures_ and
 * dropped once their owners are gone.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/render/ColorBytes.h"
#include "engine/render/GpuCheck.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/WindowManagerCheck.h"

namespace tessel {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;

// What GL names itself, for the renderers SDL draws through GL; empty for the others.
std::string GlRendererName(const SDL_RendererInfo& info) {
    // Covers names such as "opengl" and "opengles2". The lookup needs the GL context that
    // SDL_CreateRenderer sets up, so this is called after it.
    if (std::strncmp(info.name, "opengl", 6) != 0) {
        return "";
    }
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// Mesa's rasterisers that run on the CPU.
bool DrawsOnTheCpu(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
        if (glRenderer.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

SdlRenderer::SdlRenderer(const std::string& title, Size windowSize, Presentation presentation) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(windowSize.width, 1), std::max(windowSize.height, 1),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + reason);
    }
    // A throwing constructor gets no destructor call, so the handler at the end gives back the
    // window and the video system itself.
    try {
        if (presentation == Presentation::Software) {
            OpenSoftware("asked for");
            return;
        }
        if (presentation == Presentation::Auto) {
            // Decided before any GL driver is loaded, where the display tells.
            if (std::string reason = NoGpuReason(window_); !reason.empty()) {
                OpenSoftware(reason);
                return;
            }
        }
        // With Auto, SDL must find an accelerated renderer or fail, which leads to the software
        // path. With 0 it may pick any it has, and failing then is an error.
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       presentation == Presentation::Auto ? SDL_RENDERER_ACCELERATED : 0);
        if (renderer_ == nullptr) {
            std::string reason = SDL_GetError();
            if (presentation == Presentation::Auto) {
                OpenSoftware("no accelerated renderer (" + reason + ")");
                return;
            }
            throw std::runtime_error("cannot draw into the window: " + reason);
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) != 0) {
            info.name = "unnamed";
        }
        const std::string gl = GlRendererName(info);
        const std::string name =
            std::string("SDL's ") + info.name + " renderer" + (gl.empty() ? "" : " (" + gl + ")");
        // An accelerated renderer can still be GL run by a CPU rasteriser, such as llvmpipe. Auto
        // turns that down; a caller that asked for the GPU keeps it.
        if (presentation == Presentation::Auto &&
            (std::strcmp(info.name, "software") == 0 || DrawsOnTheCpu(gl))) {
            // SDL does not let a window's surface be used beside a renderer, so the renderer goes
            // first. The null pointer keeps the destructor from destroying it again.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            OpenSoftware(name + " draws on the CPU");
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        Debug::Log("Window drawn on the GPU by " + name +
                   (presentation == Presentation::Gpu ? ": asked for" : ""));
    } catch (...) {
        software_.reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
}

void SdlRenderer::OpenSoftware(const std::string& reason) {
    // The window's own surface, not one SDL would draw through a renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_) == nullptr) {
        throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
    }
    // From here on the drawing methods take the software branch; renderer_ is null in this mode.
    software_ = std::make_unique<SoftwareRenderer>(outputSize());
    software_->SetRetained(true);
    Debug::Log("Window drawn by the engine's software renderer into its surface: " + reason);
}

SdlRenderer::~SdlRenderer() {
    // Textures belong to the renderer and must go before it, and the renderer before its window.
    for (auto& [key, upload] : textures_) {
        SDL_DestroyTexture(upload.texture);
    }
    software_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Renderer::Size SdlRenderer::outputSize() const {
    Size s;
    if (software_) {
        // No SDL renderer exists to ask in this mode, so the window itself tells its size in
        // pixels.
        SDL_GetWindowSizeInPixels(window_, &s.width, &s.height);
        return s;
    }
    if (SDL_GetRendererOutputSize(renderer_, &s.width, &s.height) != 0) {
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
    if (software_) {
        software_->BeginFrame(width, height, clear);
        Renderer::SetClipRect(std::nullopt);
        counted_ = false;
        return;
    }
    Size out = outputSize();
    // Frame pixels to output pixels: an 800 x 600 frame on a 1600 x 900 output gives 2 and 1.5.
    // Vertices and clip rectangles are multiplied by these.
    scaleX_ = width > 0 ? static_cast<float>(out.width) / static_cast<float>(width) : 1.0f;
    scaleY_ = height > 0 ? static_cast<float>(out.height) / static_cast<float>(height) : 1.0f;
    // The digest restarts before the sizes, the clear colour and the clip are folded in; set any
    // later, it would forget them. The output size is part of it, so a resized window is presented
    // even when the drawing calls are the same.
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
    if (software_) {
        software_->DrawGeometry(texture, vertices, indices);
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    std::uint64_t serial = 0;
    if (texture) {
        const Upload* upload = Uploaded(texture);
        if (upload == nullptr) {
            return;
        }
        sdlTexture = upload->texture;
        serial = upload->serial;
    }
    // The serial stands for the texture in the digest, 0 for none. An address would not do, since
    // a new texture can get an old one's, while each upload has a serial of its own.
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
    // Passes on whole triangles with valid corners: with 4 vertices, (0, 1, 4) is dropped, and one
    // or two indices left over at the end are ignored. A single bad index would make SDL refuse
    // the entire call.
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
    if (software_) {
        software_->SetClipRect(rect);
        return;
    }
    // No clip is folded as a rectangle of -1s, so that removing a clip changes the digest as
    // setting one does.
    const Rect folded = rect.value_or(Rect(-1, -1, -1, -1));
    Fold(&folded, sizeof folded);
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Rounds the two edges and not the width, so clips that touch in the frame also touch on the
    // screen. At scale 1.5, x from 1 to 2 gives 2 to 3, and a neighbour starting at x 2 starts at
    // 3.
    auto x0 = static_cast<int>(std::lround(rect->x * scaleX_));
    auto y0 = static_cast<int>(std::lround(rect->y * scaleY_));
    auto x1 = static_cast<int>(std::lround((rect->x + rect->width) * scaleX_));
    auto y1 = static_cast<int>(std::lround((rect->y + rect->height) * scaleY_));
    SDL_Rect r{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::Finish() {
    if (!software_) {
        return;
    }
    software_->Finish();
    // The picture changed where the frame has damage; the digest says so to whoever compares frames.
    if (!counted_) {
        // EndFrame calls Finish again after the caller may have done so, and a frame is to count
        // once.
        counted_ = true;
        // In software mode the digest is a running count of frames with damage, not a hash; it
        // stays put when nothing changed.
        digest_ += software_->damage().empty() ? 0 : 1;
    }
}

void SdlRenderer::EndFrame() {
    if (software_) {
        Finish();
        software_->EndFrame();
        PresentSoftware();
    } else if (repaintAll_ || presentedDigest_ != digest_) {
        SDL_RenderPresent(renderer_);
        presentedDigest_ = digest_;
        repaintAll_ = false;
        const Size out = outputSize();
        presented_ = {Rect(0, 0, static_cast<float>(out.width), static_cast<float>(out.height))};
    } else {
        // The screen shows this picture already.
        presented_.clear();
    }
    ReleaseUnused();
    Renderer::EndFrame();
}

void SdlRenderer::RepaintAll() {
    repaintAll_ = true;
    if (software_) {
        software_->DamageAll();
    }
}

void SdlRenderer::PresentSoftware() {
    presented_.clear();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    const Size frame = frameSize();
    const int width = std::min(frame.width, surface->w);
    const int height = std::min(frame.height, surface->h);
    std::vector<SDL_Rect> rects;
    // The size is compared too, because a new surface may lie at the old one's address.
    if (repaintAll_ || surface != surface_ || surface->w != surfaceSize_.width ||
        surface->h != surfaceSize_.height) {
        // A new surface holds nothing of the frames before.
        rects.push_back({0, 0, width, height});
    } else {
        // Boxes are cut to what both the frame and the surface hold: on a surface 640 wide, a box
        // from 600 to 700 is copied as 40 pixels.
        for (const FrameDamage::Box& b : software_->damage()) {
            const int x1 = std::min(b.x1, width);
            const int y1 = std::min(b.y1, height);
            if (x1 > b.x0 && y1 > b.y0) {
                rects.push_back({b.x0, b.y0, x1 - b.x0, y1 - b.y0});
            }
        }
    }
    repaintAll_ = false;
    surface_ = surface;
    surfaceSize_ = {surface->w, surface->h};
    if (rects.empty() || width <= 0 || height <= 0) {
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    // Rows in the buffer are frame.width pixels of four bytes, so in a frame 800 wide the pixel
    // (10, 2) starts at byte 2 * 3200 + 40 = 6440. The surface has its own pitch and pixel size,
    // which can differ.
    const uint8_t* pixels = software_->Buffer().data();
    const int stride = frame.width * 4;
    const int depth = surface->format->BytesPerPixel;
    for (const SDL_Rect& r : rects) {
        SDL_ConvertPixels(
            r.w, r.h, SDL_PIXELFORMAT_RGBA32,
            pixels + static_cast<std::ptrdiff_t>(r.y) * stride + static_cast<std::ptrdiff_t>(r.x) * 4, stride,
            surface->format->format,
            static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(r.y) * surface->pitch +
                static_cast<std::ptrdiff_t>(r.x) * depth,
            surface->pitch);
        presented_.push_back(Rect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                                  static_cast<float>(r.h)));
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

Texture2D SdlRenderer::ReadPixels() const {
    if (software_) {
        return software_->ReadPixels();
    }
    Texture2D out;
    // The picture has the output's size, which need not be the frame's. A failed read returns an
    // empty 0 x 0 texture.
    Size s = outputSize();
    out.width = s.width;
    out.height = s.height;
    out.pixels.resize(static_cast<std::size_t>(s.width) * s.height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), s.width * 4) !=
        0) {
        out.width = 0;
        out.height = 0;
        out.pixels.clear();
    }
    return out;
}

bool SdlRenderer::SetFullscreen(bool fullscreen) {
    // Asking for the current state succeeds without touching the window, so a second call cannot
    // overwrite the saved position with the covering one.
    if (fullscreen == isFullscreen()) {
        return true;
    }
    if (fullscreen && !WindowManagerRuns(window_)) {
        // Nothing would act on the request: the window covers the display's bounds itself, without
        // its frame, and goes back to where it was.
        SDL_Rect bounds;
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
    // SDL's desktop fullscreen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test sees it;
    // a window made to cover the display by hand does not carry it.
    return coversDisplay_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlRenderer::SetWindowSize(Size size) {
    SDL_SetWindowSize(window_, std::max(size.width, 1), std::max(size.height, 1));
}

void SdlRenderer::SetIcon(const Texture2D& picture) {
    const std::vector<uint8_t>& pixels = picture.Pixels();
    // Also refuses a picture with fewer bytes than its size calls for, as SDL would read past the
    // end.
    if (picture.width <= 0 || picture.height <= 0 ||
        pixels.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return;
    }
    // SDL copies the pixels into the window's property; the surface only lends them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), picture.width, picture.height,
                                           32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        Debug::LogWarning(std::string("The window's icon could not be set: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

std::optional<Renderer::Size> SdlRenderer::DisplayUsableSize() {
    // SDL counts these calls, so starting and quitting the video system here leaves an open
    // window's own use of it alone.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return std::nullopt;
    }
    std::optional<Size> size;
    SDL_Rect bounds;
    // Falls back to the display's full bounds when the usable area, without taskbars and the like,
    // is not known.
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 || SDL_GetDisplayBounds(0, &bounds) == 0) {
        if (bounds.w > 0 && bounds.h > 0) {
            size = Size{bounds.w, bounds.h};
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return size;
}

bool SdlRenderer::SetVSync(int count) {
    if (software_) {
        return false;  // a surface is shown at once
    }
    // VSync is either on or off here: a count of 2 acts like 1.
    return SDL_RenderSetVSync(renderer_, count > 0 ? 1 : 0) == 0;
}

int SdlRenderer::displayRefreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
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
    // Takes 8 bytes a round and pads the last with zeros: 20 bytes make three words, the third
    // holding 4 of them. Order matters, so the same calls in another order give, almost surely,
    // another digest.
    for (std::size_t at = 0; at < size; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, std::min<std::size_t>(8, size - at));
        h = (h ^ word) * 1099511628211ull;
    }
    digest_ = h;
}

void SdlRenderer::Prepare(const std::shared_ptr<const Texture2D>& texture) {
    // The upload is cached, so the first drawing finds it; a failure is passed over here and tried
    // again then.
    if (texture && !software_) {
        (void)Uploaded(texture);
    }
}

const SdlRenderer::Upload* SdlRenderer::Uploaded(const std::shared_ptr<const Texture2D>& texture) {
    auto it = textures_.find(texture.get());
    if (it != textures_.end()) {
        // The key is a bare address and owner does not keep the texture alive, so an entry counts
        // only if its owner is still this very texture. A changed pixel width also calls for a new
        // upload.
        if (it->second.owner.lock() == texture && it->second.width == texture->pixelWidth()) {
            return &it->second;
        }
        // The address belongs to a new texture now.
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
    if (texture->width <= 0 || texture->height <= 0 || !texture->Decode()) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->pixelWidth(), texture->pixelHeight());
    if (t == nullptr) {
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, texture->pixels.data(), texture->pixelWidth() * 4);
    // The GPU's copy is the one drawn from; ours would only sit there.
    texture->ReleaseUploaded();
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // The serial rises with each upload, so a frame drawing from new pixels gets a new digest.
    Upload& upload = textures_[texture.get()];
    upload = {texture, t, ++lastSerial_, texture->pixelWidth()};
    return &upload;
}

void SdlRenderer::ReleaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // An expired owner means the texture can no longer be drawn. Without this pass its GPU
        // copy would stay until the address was used again or the window closed.
        if (it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tessel
