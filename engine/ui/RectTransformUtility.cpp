/*
 * Converts between screen points and rectangles by casting a line from the screen onto the
 * rectangle's plane, or by projecting its corners onto the screen. The local conversion builds on
 * the world one and passes on its empty result, while the containment test works purely on the
 * projected corners. A null camera means throughout that world x and y are already pixels.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/ui/Camera.h"

namespace tessel {

namespace {

float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Positive when b lies counter-clockwise from a, negative when clockwise, zero when they are
// parallel.
float Cross2(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (camera == nullptr) {
        return world.xy();
    }
    return camera->WorldToScreenPoint(world).xy();
}

std::optional<Vector3> RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                                Vector2 screen,
                                                                                const Camera* camera) {
    // Without a camera the line runs along z, so x and y stay those of the screen point.
    Vector3 origin{screen.x, screen.y, 0};
    Vector3 direction{0, 0, 1};
    if (camera != nullptr) {
        origin = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
        direction = camera->forward();
    }
    Matrix4x4 m = rect.localToWorldMatrix();
    // The normal is not of unit length; its length cancels out in the division for t.
    Vector3 normal = Cross(m.MultiplyVector({1, 0, 0}), m.MultiplyVector({0, 1, 0}));
    float facing = Dot(direction, normal);
    // Relative to the normal's length, which carries the rectangle's world scale.
    if (std::fabs(facing) <= 1e-5f * normal.magnitude()) {
        // A rectangle scaled to zero ends here too, as its normal is zero, so the division below
        // has no zero divisor.
        return std::nullopt;
    }
    Vector3 planePoint = m.MultiplyPoint(Vector3::zero());
    // With the plane at z 5, the origin at z 0 and both direction and normal along z, t is 5. A
    // negative t is accepted, so a plane behind the origin also gives a point.
    float t = Dot(planePoint - origin, normal) / facing;
    return origin + direction * t;
}

std::optional<Vector2> RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                                Vector2 screen,
                                                                                const Camera* camera) {
    auto world = ScreenPointToWorldPointInRectangle(rect, screen, camera);
    if (!world) {
        return std::nullopt;
    }
    return rect.InverseTransformPoint(*world).xy();
}

std::array<Vector2, 4> RectTransformUtility::ScreenCorners(const RectTransform& rect, const Camera* camera) {
    auto world = rect.GetWorldCorners();
    std::array<Vector2, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = WorldToScreenPoint(camera, world[i]);
    }
    return out;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const Camera* camera) {
    auto corners = ScreenCorners(rect, camera);
    // Inside a convex quad: the point is on the same side of every edge, whichever way it winds.
    bool anyPositive = false;
    bool anyNegative = false;
    float area = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        Vector2 a = corners[i];
        Vector2 b = corners[(i + 1) % 4];
        // For a square from 0 to 10, the point (5, 5) gives -50 at every edge and is inside. The
        // point (15, 5) gives -150 at the left edge and 50 at the right one, so the signs differ
        // and it is outside.
        float side = Cross2(b - a, screen - a);
        anyPositive = anyPositive || side > 0;
        anyNegative = anyNegative || side < 0;
        // Adds up to twice the signed area. A rectangle seen edge-on or scaled to nothing comes
        // out near zero and is refused below, since points in line with it would otherwise pass
        // the sign test.
        area += Cross2(a, b);
    }
    if (std::fabs(area) < 1e-6f) {
        return false;
    }
    return !(anyPositive && anyNegative);
}

}  // namespace tessel
