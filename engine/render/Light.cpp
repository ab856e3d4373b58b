/*
 * Computes how much light reaches a world point. OnEnable and OnDisable keep a shared registry of
 * the lights in force, and Illumination walks it, adding each light's colour times its Strength to
 * the shared ambient level.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LiveRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"

namespace tessel {

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

// A function-local static is built on first use, so a light enabled during static initialization
// still finds it ready.
LiveRegistry<Light>& Registry() {
    static LiveRegistry<Light> lights;
    return lights;
}

Color& Ambient() {
    static Color ambient = Color::white();
    return ambient;
}

}  // namespace

Color Light::ambient() {
    return Ambient();
}

void Light::SetAmbient(Color ambient) {
    Ambient() = ambient;
}

std::vector<Light*> Light::allLights() {
    return Registry().Live();
}

Color Light::Illumination(Vector3 worldPoint) {
    // The sum has no upper limit, so overlapping lights can pass 1. Alpha is set to 1 afterwards,
    // whatever the ambient colour's alpha.
    Color total = Ambient();
    for (const Light* light : allLights()) {
        const float strength = light->Strength(worldPoint);
        total.r += light->color.r * strength;
        total.g += light->color.g * strength;
        total.b += light->color.b * strength;
    }
    total.a = 1;
    return total;
}

float Light::Strength(Vector3 worldPoint) const {
    if (range <= 0 || intensity <= 0) {
        return 0;
    }
    const Vector3 toPoint = worldPoint - transform().position();
    const float distance = toPoint.magnitude();
    // Beyond range the reach would turn negative, and squaring it would make the light grow again.
    if (distance >= range) {
        return 0;
    }
    const float reach = 1 - distance / range;
    // With intensity 1 and range 10, a point 5 units away has reach 0.5 and gets 0.25.
    float strength = intensity * reach * reach;
    if (type == LightType::Spot) {
        const float half = std::clamp(spotAngle, 0.0f, 179.0f) * 0.5f * kDegreesToRadians;
        if (half <= 0) {
            return 0;
        }
        float angle = 0;
        // At the light's own position there is no direction to measure, so the angle stays 0 and
        // the point counts as on the axis.
        if (distance > 0) {
            const Vector3 axis = transform().rotation() * Vector3{0, 0, 1};
            const float cosine = (axis.x * toPoint.x + axis.y * toPoint.y + axis.z * toPoint.z) /
                                 (axis.magnitude() * distance);
            // Rounding can push the cosine just past 1, where acos gives NaN.
            angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
        }
        if (angle >= half) {
            return 0;
        }
        // For a 30 degree spot, half is 15 degrees, so a point 7.5 degrees off the axis keeps half
        // its strength.
        strength *= 1 - angle / half;
    }
    return strength;
}

void Light::OnEnable() {
    Registry().Add(*this);
}

void Light::OnDisable() {
    Registry().Remove(*this);
}

}  // namespace tessel
