#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessel {

// SHA-256 (FIPS 180-4), fed in any number of pieces.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();

    void Update(const void* data, std::size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    // Ends the message; the object starts a new empty message afterwards.
    Digest Finish();

    // The digest of the text as 64 lowercase hexadecimal digits.
    static std::string Hex(std::string_view text);
    static std::string ToHex(const Digest& digest);

private:
    void Reset();
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_{};
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace tessel
