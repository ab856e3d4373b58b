#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// Encodes interleaved 16-bit samples as an Ogg Vorbis file (libvorbis, variable bit rate at
// `quality` from -0.1 to 1). The stream's serial number is fixed, so a build writes the same bytes
// every time. False with error set when the file cannot be written.
bool WriteOgg(const std::string& path, int frequency, int channels, const std::vector<int16_t>& samples,
              float quality, std::string& error);

}  // namespace soundgen
