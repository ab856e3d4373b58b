/*
 * Turns interleaved 16-bit samples into an Ogg Vorbis file in a single pass. Blocks of samples go
 * to the Vorbis analysis, which yields packets; the Ogg stream gathers these into pages, which are
 * written as they fill. The three header packets must go out before the audio, and an empty block
 * at the end tells the encoder to finish. One object owns the library's state, so each return
 * releases it.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace soundgen {

namespace {

constexpr long kBlockFrames = 4096;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The encoder's state, released in the reverse order of its set-up.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set once dsp, block and stream are initialised; until then the destructor must not clear
    // them, as when the encoder refuses the format.
    bool ready = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (ready) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

bool WritePage(std::FILE* file, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) ==
               static_cast<std::size_t>(page.body_len);
}

}  // namespace

bool WriteOgg(const std::string& path, int frequency, int channels, const std::vector<int16_t>& samples,
              float quality, std::string& error) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, channels, frequency, quality) != 0) {
        error = "the Vorbis encoder refuses " + std::to_string(channels) + " channels at " +
                std::to_string(frequency) + " Hz";
        return false;
    }
    // The file name after the last slash; without a slash, npos + 1 wraps to 0 and the whole path
    // is taken. The tag has to be set before the headers are built.
    vorbis_comment_add_tag(&e.comment, "TITLE", path.substr(path.find_last_of('/') + 1).c_str());
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, 1);
    e.ready = true;

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &identification);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    bool written = true;
    // The headers end a page of their own, as players expect.
    while (ogg_stream_flush(&e.stream, &page) != 0) {
        written = written && WritePage(file.get(), page);
    }

    const long frames = static_cast<long>(samples.size()) / channels;
    // Ends by the break below, in a pass with no frames left: 10000 frames go as 4096, 4096 and
    // 1808, then the end mark. Empty input goes straight to the mark.
    for (long start = 0;; start += kBlockFrames) {
        const long count = std::min(kBlockFrames, frames - start);
        if (count <= 0) {
            vorbis_analysis_wrote(&e.dsp, 0);  // the end of the stream
        } else {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // One plane per channel, scaled to [-1, 1): -32768 becomes -1.
                    buffer[c][i] = samples[static_cast<std::size_t>((start + i) * channels + c)] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(count));
        }
        // The encoder holds samples back until a block is complete, so a pass may yield none or
        // several.
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                // Gives a page only once enough data has gathered; what remains is forced out by
                // the flush at the end.
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    written = written && WritePage(file.get(), page);
                }
            }
        }
        if (count <= 0) {
            while (ogg_stream_flush(&e.stream, &page) != 0) {
                written = written && WritePage(file.get(), page);
            }
            break;
        }
    }
    // Writes are buffered, so a full disk may show only at this flush, which has to come before
    // success is reported.
    if (!written || std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace soundgen
