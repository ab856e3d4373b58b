#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessel {

// Reads and writes 16-bit PCM WAV files (RIFF "WAVE" with "fmt " and "data" chunks).
class WavFile {
public:
    struct Format {
        int frequency = 44100;
        int channels = 2;
        long long frames = 0;  // samples per channel
    };

    // Reads the format and the number of frames without the samples. False, with error set, when
    // the file is missing, damaged or not 16-bit PCM.
    static bool ReadFormat(const std::string& path, Format& format, std::string& error);
    // Reads the format and where the samples start in the file (bytes from its beginning).
    static bool Locate(const std::string& path, Format& format, uint64_t& dataOffset, std::string& error);
    // Reads the format and every sample, interleaved.
    static bool Read(const std::string& path, Format& format, std::vector<int16_t>& samples,
                     std::string& error);
    // Writes the interleaved samples; the file is either complete or not written.
    static bool Write(const std::string& path, int frequency, int channels,
                      const std::vector<int16_t>& samples, std::string& error);
};

}  // namespace tessel
