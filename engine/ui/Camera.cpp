/*
 * Keeps a registry of enabled cameras and converts between screen pixels and world space for an
 * orthographic view. Both conversions use the transform's rotated axes and the same
 * units-per-pixel factor, so they undo each other as long as the camera and screen stay the same.
 */
#include "engine/ui/Camera.h"

#include <algorithm>

#include "engine/core/LiveRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"

namespace tessel {

namespace {

LiveRegistry<Camera>& Registry() {
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static LiveRegistry<Camera> cameras;
    return cameras;
}

float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

Camera* Camera::main() {
    for (Camera* c : allCameras()) {
        if (c->gameObject().tag == "MainCamera") {
            return c;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    return Registry().Live();
}

void Camera::OnEnable() {
    Registry().Add(*this);
}

void Camera::OnDisable() {
    Registry().Remove(*this);
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

float Camera::worldUnitsPerPixel() const {
    // With orthographicSize 5 and a screen 1000 pixels high, this is 10 / 1000 = 0.01 units.
    return 2.0f * orthographicSize / static_cast<float>(pixelHeight());
}

Vector3 Camera::forward() const {
    return transform().rotation() * Vector3{0, 0, 1};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Quaternion r = transform().rotation();
    float unit = worldUnitsPerPixel();
    // Offsets count from the screen's centre, which lies on the camera's axis: at 0.01 units per
    // pixel, 100 pixels right of centre is 1 unit along the camera's right.
    float dx = (screen.x - static_cast<float>(pixelWidth()) / 2) * unit;
    float dy = (screen.y - static_cast<float>(pixelHeight()) / 2) * unit;
    return transform().position() + r * Vector3{1, 0, 0} * dx + r * Vector3{0, 1, 0} * dy +
           r * Vector3{0, 0, 1} * screen.z;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Quaternion r = transform().rotation();
    Vector3 d = world - transform().position();
    float unit = worldUnitsPerPixel();
    // Projects the offset onto the camera's axes. For an unrotated camera at the origin, a 2000 ×
    // 1000 screen and 0.01 units per pixel, world (1, 0, 10) gives (1 / 0.01 + 1000, 500, 10) =
    // (1100, 500, 10).
    return {Dot(d, r * Vector3{1, 0, 0}) / unit + static_cast<float>(pixelWidth()) / 2,
            Dot(d, r * Vector3{0, 1, 0}) / unit + static_cast<float>(pixelHeight()) / 2,
            Dot(d, r * Vector3{0, 0, 1})};
}

}  // namespace tessel
