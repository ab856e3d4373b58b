#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace tessel {

// A point light shines all round; a spot light in a cone along its transform's forward axis.
enum class LightType { Point, Spot };

// A light on the scene. Sprites drawn through a camera (camera and world-space canvases) are lit:
// each corner's colour is multiplied by the ambient level plus every enabled light's contribution
// there. A light gives color × intensity at its own position, falling to nothing at range
// ((1 − distance / range)²); a spot light also falls from full on its axis to nothing at half its
// spotAngle from it. Overlay canvases are not lit.
class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;      // world units
    float spotAngle = 30.0f;  // degrees, the whole cone

    // The light every lit sprite gets with no light near it. White (the default) leaves sprites as
    // they are drawn unlit; a darker level lets the lights show.
    static Color ambient();
    static void SetAmbient(Color ambient);
    // Enabled lights on active objects, in the order they were enabled.
    static std::vector<Light*> allLights();
    // What multiplies a lit colour at a world point: ambient plus every light's contribution (alpha 1).
    static Color Illumination(Vector3 worldPoint);

    // This light's share at a world point, before its colour: intensity × the falls over range and
    // angle; 0 outside its reach.
    float Strength(Vector3 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tessel
