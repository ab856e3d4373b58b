#pragma once

#include <array>
#include <optional>

#include "engine/core/RectTransform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace tessel {

class Camera;

// Conversions between screen pixels and interface rectangles. The camera is the one that shows the
// rectangle's canvas; without one (an overlay canvas) world x and y are screen pixels.
class RectTransformUtility {
public:
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
    // The point on the rectangle's plane that the screen point looks at, in world space; empty when
    // the plane is seen edge-on.
    static std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                     Vector2 screen, const Camera* camera);
    // The same point in the rectangle's local space (origin at its pivot).
    static std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                     Vector2 screen, const Camera* camera);
    // Whether the screen point falls inside the rectangle as drawn, rotation and scale included;
    // points on the border count as inside.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera);
    // The rectangle's world corners on the screen: bottom-left, top-left, top-right, bottom-right.
    static std::array<Vector2, 4> ScreenCorners(const RectTransform& rect, const Camera* camera);
};

}  // namespace tessel
