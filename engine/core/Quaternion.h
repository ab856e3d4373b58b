#pragma once

#include "engine/core/Vector3.h"

namespace tessel {

// Unit rotation. Euler angles are in degrees and apply Z first, then X, then Y.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(Vector3 degrees);
    static Quaternion AngleAxis(float degrees, Vector3 axis);

    // Angles of this rotation, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
};

// Brings an angle in degrees into [0, 360).
float NormalizeAngle(float degrees);

}  // namespace tessel
