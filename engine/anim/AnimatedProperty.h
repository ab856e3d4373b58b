#pragma once

namespace tessel {

// What a track of an animation clip drives on its target object. Vector and colour properties are
// driven one channel at a time: x y z, or r g b a, as channels 0 to 3.
enum class AnimatedProperty {
    LocalScale,        // Transform, x y z
    LocalPosition,     // Transform, x y z
    LocalEulerAngles,  // Transform, degrees, x y z
    AnchoredPosition,  // RectTransform, x y
    SizeDelta,         // RectTransform, x y
    CanvasGroupAlpha,  // CanvasGroup on the target
    ImageColor,        // Image on the target, r g b a
    TextColor,         // Text on the target, r g b a
    Active,            // the object's own active flag: on from 0.5 up, never blended
};

// How many channels the property has.
constexpr int ChannelCount(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::LocalScale:
        case AnimatedProperty::LocalPosition:
        case AnimatedProperty::LocalEulerAngles:
            return 3;
        case AnimatedProperty::AnchoredPosition:
        case AnimatedProperty::SizeDelta:
            return 2;
        case AnimatedProperty::ImageColor:
        case AnimatedProperty::TextColor:
            return 4;
        case AnimatedProperty::CanvasGroupAlpha:
        case AnimatedProperty::Active:
            return 1;
    }
    return 0;
}

}  // namespace tessel
