/*
 * Decodes a Vorbis file step by step into one buffer sized for the whole sound. Open reads the
 * format and allocates the buffer; DecodeTo then moves decoded_ forward, each call continuing
 * where the last one stopped. Samples() spans the full length from the start, so its address stays
 * the same while decoding goes on.
 */
#include "engine/audio/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>

namespace tessel {

struct OggStream::File {
    OggVorbis_File vorbis{};
    // Set once ov_fopen has succeeded, so that ov_clear runs only on an initialised decoder,
    // including when Open returns early.
    bool open = false;
    ~File() {
        if (open) {
            ov_clear(&vorbis);
        }
    }
};

std::unique_ptr<OggStream> OggStream::Open(const std::string& path, std::string& error) {
    auto file = std::make_unique<File>();
    if (ov_fopen(path.c_str(), &file->vorbis) != 0) {
        error = path + " is not an Ogg Vorbis file that can be read";
        return nullptr;
    }
    file->open = true;
    const vorbis_info* info = ov_info(&file->vorbis, -1);
    const ogg_int64_t frames = ov_pcm_total(&file->vorbis, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || frames <= 0) {
        error = path + " holds no mono or stereo Vorbis stream with a known length";
        return nullptr;
    }
    std::unique_ptr<OggStream> stream(new OggStream());
    stream->frequency_ = static_cast<int>(info->rate);
    stream->channels_ = info->channels;
    stream->frames_ = static_cast<std::size_t>(frames);
    // calloc: a large buffer comes as untouched zero pages, resident only once decoded into.
    stream->samples_ = {
        static_cast<int16_t*>(std::calloc(stream->frames_ * stream->channels_, sizeof(int16_t))), std::free};
    if (!stream->samples_) {
        error = path + " is too long to decode";
        return nullptr;
    }
    stream->file_ = std::move(file);
    return stream;
}

// Defined here because destroying file_ needs the complete File type.
OggStream::~OggStream() = default;

void OggStream::DecodeTo(std::size_t frames) {
    const std::size_t frameBytes = sizeof(int16_t) * static_cast<std::size_t>(channels_);
    // One ov_read may return less than asked, hence the loop; it may also pass `frames`, and later
    // calls then have less to do.
    while (decoded_ < frames && decoded_ < frames_) {
        char* into = reinterpret_cast<char*>(samples_.get() + decoded_ * channels_);
        const std::size_t room = (frames_ - decoded_) * frameBytes;
        int section = 0;
        // Little-endian, 16-bit, signed.
        const long bytes = ov_read(&file_->vorbis, into,
                                   static_cast<int>(std::min<std::size_t>(room, 1 << 16)), 0, 2, 1, &section);
        if (bytes <= 0) {
            decoded_ = frames_;  // the end, or a damaged stream: the rest stays silent
            return;
        }
        // Bytes become frames: 4096 bytes of stereo are 1024 frames.
        decoded_ += static_cast<std::size_t>(bytes) / frameBytes;
    }
}

std::span<const int16_t> OggStream::Samples() const {
    return {samples_.get(), frames_ * static_cast<std::size_t>(channels_)};
}

}  // namespace tessel
