/*
 * Turns a value of nearly any type into log text by choosing one branch at compile time. The first
 * matching branch wins, so special cases stand before the general ones that would also accept
 * them. Pointers, references and optionals are unwrapped by calling LogText again on what they
 * hold, and types without a branch fall back to their stream operator.
 */
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace Vare {

// The shortest text that reads back as the same number: 0.9, 1, 1.5.
std::string FloatText(float value);
// A separate overload keeps floats from being widened: 0.1f gives 0.1, but as a double it would
// give 0.10000000149011612.
std::string FloatText(double value);

namespace detail {
// False for a general type; the specialisation below answers true for tessel::Ref.
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<tessel::Ref<T>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
concept Streamable = requires(std::ostream& out, const T& value) {
    out << value;
};
}  // namespace detail

// A value as a log line shows it; an empty value (null pointer, empty reference) is "null".
template <typename T>
std::string LogText(const T& value) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return "null";
    } else if constexpr (std::is_same_v<T, bool>) {
        // Before the arithmetic branch, which would print true as 1.
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        // Must precede the string_view branch, because building a string_view from a null char
        // pointer is undefined.
        return value == nullptr ? "null" : std::string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        // Takes std::string and string literals alike.
        return std::string(std::string_view(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return FloatText(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Signed and unsigned char are distinct from char, so they land here and print as numbers.
        return std::to_string(value);
    } else if constexpr (std::is_enum_v<T>) {
        // Shows the number, not the name: EventName::NewLevel gives "0".
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        return value == nullptr ? "null" : LogText(*value);
    } else if constexpr (detail::IsRef<T>::value) {
        return value ? LogText(*value.get()) : "null";
    } else if constexpr (detail::IsOptional<T>::value) {
        // An optional holding false gives "false"; only an empty one gives "null".
        return value ? LogText(*value) : "null";
    } else if constexpr (std::is_same_v<T, tessel::Vector3>) {
        return "(" + FloatText(value.x) + ", " + FloatText(value.y) + ", " + FloatText(value.z) + ")";
    } else if constexpr (std::is_same_v<T, tessel::Vector2>) {
        return "(" + FloatText(value.x) + ", " + FloatText(value.y) + ")";
    } else if constexpr (std::is_base_of_v<tessel::Object, T>) {
        return value.name;
    } else if constexpr (std::is_base_of_v<tessel::Component, T>) {
        return value.name();
    } else {
        // Depends on T, so it fires only for a type that reaches this last branch.
        static_assert(detail::Streamable<T>, "LogText needs a value that can be written to a stream");
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

}  // namespace Vare
