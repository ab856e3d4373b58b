#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "engine/scene/Asset.h"

namespace tessel {

// RGBA pixels, 8 bits a channel, rows from the top. A texture opened from a file knows its size at
// once and decodes its pixels on first use, so a run that draws nothing never holds them. The
// pixels are for the main thread; only the decoding may run elsewhere (DecodeAhead).
class Texture2D : public Asset {
public:
    int width = 0;
    int height = 0;
    // width * height * 4 once decoded; empty while a texture with a source has not been read yet.
    // Read it through Pixels() unless the texture was made in memory.
    mutable std::vector<uint8_t> pixels;
    // Decodes the pixels again from where they came from (width * height * 4, or empty when it
    // cannot, having logged why); unset for textures made in memory, whose pixels are all there is.
    // It may run on a worker thread, so it shares nothing with the texture.
    std::function<std::vector<uint8_t>()> source;
    // Decodes the pixels at a smaller size (the width and height given, each at most the texture's):
    // a picture drawn smaller than its source is held at the size it is drawn. Unset: only whole.
    std::function<std::vector<uint8_t>(int width, int height)> scaledSource;
    // A backend's cached copy (GPU texture), owned by that backend.
    mutable void* backendHandle = nullptr;

    // The pixels, decoded now when they are not held (waiting for a decoding started ahead); empty
    // when the source fails (then it is not asked again). Marks the texture as read on the CPU, which keeps
    // its pixels (ReleaseUploaded).
    const std::vector<uint8_t>& Pixels() const;
    // True when the pixels are there for width * height, decoding them first when needed.
    bool Decode() const;
    // Starts decoding the pixels on a worker thread, for a texture about to be drawn; nothing (false)
    // when they are held, already on their way, or the texture has no source.
    bool DecodeAhead() const;
    // True while a decoding started ahead is still running.
    bool DecodingAhead() const;
    // True while the pixels are held (decoded or made in memory).
    bool HoldsPixels() const { return !pixels.empty(); }
    // For a backend that has copied the pixels (to the GPU): drops them when the source can decode
    // them again and nothing has read them on the CPU, keeping their alpha (Alpha). True when
    // dropped.
    bool ReleaseUploaded() const;
    // The alpha of every pixel (width * height, rows from the top), kept beside the texture from the
    // first call or the release of its pixels: a quarter of the pixels, for readers of a texture with
    // a source that need its shapes alone (shadows), so the pixels themselves may go once a backend
    // has them. Empty when every pixel is opaque, or the pixels fail.
    const std::vector<uint8_t>& Alpha() const;
    // True once the alpha is kept (or known to be opaque throughout).
    bool KeepsAlpha() const { return !alpha_.empty() || opaque_; }

    // The size of the pixels (and of the alpha) held or about to be decoded: width x height, or less
    // for a picture drawn smaller (DrawnAt). Sprites and texture coordinates keep counting in width x
    // height; readers of the pixels count in these.
    int pixelWidth() const;
    int pixelHeight() const;
    // Notes a drawing at this many screen pixels per texel of width x height. A texture with a scaled
    // source is held at the largest such scale since the last ForgetDrawnSizes, rounded up to an
    // eighth (from a quarter to whole): held at another, it drops its pixels (and alpha) to be decoded
    // again at this one. True when it dropped them.
    bool DrawnAt(float pixelsPerTexel) const;
    // From now on the sizes drawn at are noted afresh (the window changed size), so pictures become
    // smaller again as well as larger.
    static void ForgetDrawnSizes();
    // Pixels dropped by DrawnAt stay until this is called, at the end of a frame: a renderer may have
    // queued drawings that read them.
    static void FreeRetired();
    // The scale a texture with a scaled source is decoded at before it is first drawn (decoded ahead,
    // say): 1 unless set.
    static void SetFirstScale(float scale);
    // The step a drawing at pixelsPerTexel is held at.
    static float ScaleStep(float pixelsPerTexel);

private:
    // Shared by copies of the texture; the first to decode takes it.
    mutable std::shared_ptr<std::future<std::vector<uint8_t>>> ahead_;
    mutable std::vector<uint8_t> alpha_;
    mutable bool readOnCpu_ = false;
    mutable bool uploaded_ = false;
    mutable bool opaque_ = false;  // known to have no alpha below 255: alpha_ stays empty
    // Fills alpha_ (or opaque_) from the pixels, which must be there.
    void KeepAlpha() const;
    mutable bool failed_ = false;  // the source gave no pixels of the size: not asked again
    mutable float scale_ = 0;      // of the pixels held or to be decoded; 0: not drawn yet
    mutable float drawnAt_ = 0;    // the largest scale drawn at in this round of sizes
    mutable unsigned drawnRound_ = 0;
    float HeldScale() const;
};

}  // namespace tessel
