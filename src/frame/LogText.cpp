/*
 * Formats both floating-point widths through one template, in a form independent of the locale.
 */
#include "frame/LogText.h"

#include <array>
#include <charconv>

namespace Vare {

namespace {

template <typename F>
std::string Shortest(F value) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string FloatText(float value) {
    return Shortest(value);
}

std::string FloatText(double value) {
    return Shortest(value);
}

}  // namespace Vare
