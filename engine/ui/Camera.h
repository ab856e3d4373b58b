#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace tessel {

// An orthographic camera looking along its transform's forward axis (+z when not rotated). The view is
// 2 × orthographicSize world units high and as wide as the screen's aspect makes it; screen points
// carry in z the distance in front of the camera.
class Camera : public Behaviour {
public:
    float orthographicSize = 5.0f;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;  // cameras with a higher depth draw later
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

    // The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // World units covered by one screen pixel.
    float worldUnitsPerPixel() const;

    // The world point seen at the screen point, screen.z units in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The screen point of a world point; z is its distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 forward() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tessel
