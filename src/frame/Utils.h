#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "frame/RecordType.h"

namespace tessel {
class Object;
class Transform;
}  // namespace tessel

namespace Vare {

// The frame's static toolbox.
class Utils {
public:
    Utils() = delete;

    // Two-digit time part: "00" for 0 or less, "07" for 7, "42" for 42, "100" for 100.
    static std::string FormatTime(int32_t value);
    // Hours, minutes and seconds of a duration, each through FormatTime; hours are not capped.
    static std::array<std::string, 3> TimeToString(int32_t seconds);
    // Groups the digits of value by the magnitude of range (0: no grouping), "-" in front when negative.
    static std::string FormatNumber(int32_t value, int32_t range, const std::string& separator);

    // True exactly when min <= value <= max; it tests, it does not limit.
    static bool Clamp(float value, float min, float max);
    static bool Clamp(int32_t value, int32_t min, int32_t max);
    // True when every component pair is approximately equal.
    static bool CompareVectors(tessel::Vector3 a, tessel::Vector3 b);

    // A uniformly drawn element; T's empty value for an empty list.
    template <typename T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty()) {
            return T{};
        }
        return list[static_cast<std::size_t>(tessel::Random::Range(0, static_cast<int>(list.size())))];
    }

    // Reads "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name; clear (all 0) otherwise.
    static tessel::Color ColorHexToRGB(const std::string& hexColor);

    // Shrinks a UI element on wide screens by the screen's ratio height / width; logs "height x width".
    static void ScaleAdaptive(tessel::Transform& transform);
    // Cover scaling of an image's rectangle to a canvas's rectangle; nothing unless both are given.
    static void adjustImageSize(tessel::Object* image, tessel::Object* Canvas);

    // The registered record types of a group, in declaration order; empty for an unknown group.
    static std::vector<RecordType> GetTypesInNamespace(const std::string& nameSpace);

    // Switches to a scene loaded beside the others, unloading the previous one unless it is "Globals".
    static void GoToScene(const std::string& name);
};

}  // namespace Vare
