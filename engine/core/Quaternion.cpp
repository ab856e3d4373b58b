/*
 * Converts between angles in degrees and quaternions, and composes and applies rotations. Euler
 * and eulerAngles share one axis order, so changing it in one means changing the other.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessel {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

// Brings an angle into the range from 0 up to but not including 360: -90 becomes 270 and 725
// becomes 5.
float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    // fmod of a tiny negative number can round up to exactly 360.
    if (a >= 360.0f) {
        a -= 360.0f;
    }
    return a;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    float len = axis.magnitude();
    if (len == 0.0f) {
        return identity();
    }
    axis = axis / len;
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    Quaternion qx = AngleAxis(d.x, {1, 0, 0});
    Quaternion qy = AngleAxis(d.y, {0, 1, 0});
    Quaternion qz = AngleAxis(d.z, {0, 0, 1});
    // The rightmost factor acts first: z, then x, then y.
    return qy * qx * qz;
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Valid for unit quaternions only. For 90 degrees about z, (1, 0, 0) gives t = (0, 1.414, 0), and
// the sum is (0, 1, 0).
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    auto cross = [](Vector3 a, Vector3 b) {
        return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    Vector3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz.
    float m02 = 2 * (x * z + w * y);
    float m10 = 2 * (x * y + w * z);
    float m11 = 1 - 2 * (x * x + z * z);
    float m12 = 2 * (y * z - w * x);
    float m22 = 1 - 2 * (x * x + y * y);
    float m00 = 1 - 2 * (y * y + z * z);
    float m20 = 2 * (x * z - w * y);
    // Rounding can push the value just past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay = 0.0f;
    float az = 0.0f;
    if (std::fabs(sx) < 0.9999f) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Within about 0.8 degrees of looking straight up or down, y and z turn about the same
        // line and can't be told apart. z stays 0 and y takes the whole turn: Euler(90, 50, 20)
        // reads back as about (90, 30, 0).
        ay = std::atan2(-m20, m00);
    }
    auto clean = [](float deg) {
        float a = NormalizeAngle(deg);
        // Snap float noise near whole degrees so 90 stays 90 after a round trip.
        float r = std::round(a);
        if (std::fabs(a - r) < 1e-3f) {
            // Normalised again because rounding can turn 359.9999 into 360.
            a = NormalizeAngle(r);
        }
        return a;
    };
    return {clean(ax * kRadToDeg), clean(ay * kRadToDeg), clean(az * kRadToDeg)};
}

}  // namespace tessel
