/*
 * Parses and builds WAV files byte by byte, independent of the host's byte order. All three
 * readers go through OpenAt, which checks the RIFF header, walks the chunks and stops at the first
 * sample: ReadFormat needs no more than that, Locate reports the position reached, and Read goes
 * on to load the samples from there. Write builds the whole file in memory and puts it in place
 * with a rename.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace tessel {

namespace {

struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen is never closed.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint32_t U32(const unsigned char* p) {
    // Lowest byte first: 44 AC 00 00 in hex gives 44100. Each byte is widened before its shift, so
    // the top one cannot spill into the sign of an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void PutU32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}
void PutU16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// Walks the chunks up to "data"; leaves the file at the first sample. dataBytes is the size of
// the sample data, cut to what the file really holds.
bool OpenAt(const std::string& path, File& file, WavFile::Format& format, uint64_t& dataBytes,
            std::string& error) {
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    unsigned char riff[12];
    // Bytes 4 to 7, the size the file claims for itself, are not checked; the walk relies on the
    // chunk sizes and the end of the file.
    if (std::fread(riff, 1, 12, file.get()) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = path + " is not a WAV file";
        return false;
    }
    bool haveFormat = false;
    // Ends at "data" or when no full chunk header is left. Seeking past the end of a file can
    // succeed, so a chunk that claims too much usually shows up as a failed header read on the
    // next round.
    for (;;) {
        unsigned char header[8];
        if (std::fread(header, 1, 8, file.get()) != 8) {
            error = path + " has no sample data";
            return false;
        }
        const uint32_t size = U32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || std::fread(fmt, 1, 16, file.get()) != 16) {
                error = path + " has a damaged format chunk";
                return false;
            }
            const uint16_t kind = U16(fmt);
            format.channels = U16(fmt + 2);
            format.frequency = static_cast<int>(U32(fmt + 4));
            const uint16_t bits = U16(fmt + 14);
            // Kind 1 is plain PCM. The extensible format has another code and is refused, even
            // when it holds 16-bit PCM. A frequency too large for int turns negative and fails
            // here too.
            if (kind != 1 || bits != 16 || format.channels < 1 || format.frequency < 1) {
                error = path + " is not 16-bit PCM";
                return false;
            }
            haveFormat = true;
            // 16 bytes of the chunk are already read, and RIFF pads odd chunks to an even length:
            // size 16 skips nothing, 18 skips 2, and 17 skips 1 and the pad byte.
            if (std::fseek(file.get(), long(size - 16 + (size & 1)), SEEK_CUR) != 0) {
                error = path + " is cut short";
                return false;
            }
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) {
                error = path + " has sample data before its format";
                return false;
            }
            std::error_code ec;
            const auto total = std::filesystem::file_size(path, ec);
            const long here = std::ftell(file.get());
            // When the file's size or the position cannot be had, the header's size is taken as it
            // is.
            uint64_t available = ec || here < 0 ? size : total - static_cast<uint64_t>(here);
            dataBytes = std::min<uint64_t>(size, available);
            // Rounds down to whole frames: 10 bytes of stereo make 2 frames, and the last 2 bytes
            // are left out.
            format.frames = static_cast<long long>(dataBytes / (2u * static_cast<unsigned>(format.channels)));
            return true;
        } else if (std::fseek(file.get(), long(size + (size & 1)), SEEK_CUR) != 0) {
            error = path + " is cut short";
            return false;
        }
    }
}

}  // namespace

bool WavFile::ReadFormat(const std::string& path, Format& format, std::string& error) {
    File file;
    uint64_t bytes = 0;
    return OpenAt(path, file, format, bytes, error);
}

bool WavFile::Locate(const std::string& path, Format& format, uint64_t& dataOffset, std::string& error) {
    File file;
    uint64_t bytes = 0;
    if (!OpenAt(path, file, format, bytes, error)) {
        return false;
    }
    const long here = std::ftell(file.get());
    if (here < 0) {
        error = "cannot read " + path;
        return false;
    }
    // OpenAt left the file at the first sample, which is byte 44 in a file made by Write.
    dataOffset = static_cast<uint64_t>(here);
    return true;
}

bool WavFile::Read(const std::string& path, Format& format, std::vector<int16_t>& samples,
                   std::string& error) {
    File file;
    uint64_t bytes = 0;
    if (!OpenAt(path, file, format, bytes, error)) {
        return false;
    }
    // Counted from whole frames, so a partial frame at the end is not read. No frames at all is a
    // success with empty samples.
    const size_t count = static_cast<size_t>(format.frames) * static_cast<size_t>(format.channels);
    std::vector<unsigned char> raw(count * 2);
    if (std::fread(raw.data(), 1, raw.size(), file.get()) != raw.size()) {
        error = path + " is cut short";
        return false;
    }
    // Reached only after a full read, so a failure leaves the caller's samples as they were.
    samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<int16_t>(U16(&raw[2 * i]));
    }
    return true;
}

bool WavFile::Write(const std::string& path, int frequency, int channels, const std::vector<int16_t>& samples,
                    std::string& error) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. 100 stereo frames are 400 bytes of samples, so 436 goes here
    // and the file has 444 bytes.
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(frequency));
    // Bytes per second, 176400 for stereo at 44100 Hz; the next field is the bytes per frame, 4
    // for stereo.
    PutU32(out, static_cast<uint32_t>(frequency * channels * 2));
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (int16_t s : samples) {
        PutU16(out, static_cast<uint16_t>(s));
    }
    // Lies beside the target, so that the rename does not have to cross file systems.
    const std::string partial = path + ".partial";
    {
        // The inner block closes the file, and so flushes it, before the rename. When the write
        // fails, the file at path is untouched.
        File file(std::fopen(partial.c_str(), "wb"));
        if (!file || std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) {
            error = "cannot write " + partial;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        error = "cannot move " + partial + " to " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace tessel
