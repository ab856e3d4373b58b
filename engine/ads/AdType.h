#pragma once

#include <cstdint>

namespace tessel {

// Kinds of full-screen ads. A set of kinds is their bitwise or.
enum class AdType : std::uint32_t {
    None = 0,
    Interstitial = 1u << 0,
    RewardedVideo = 1u << 1,
};

constexpr AdType operator|(AdType a, AdType b) {
    return static_cast<AdType>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// Whether the set holds the kind.
constexpr bool Includes(AdType set, AdType kind) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(kind)) != 0;
}

}  // namespace tessel
