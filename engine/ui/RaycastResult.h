#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace tessel {

class Camera;
class Canvas;
class Graphic;

// One raycast target under a screen point.
struct RaycastResult {
    Ref<Object> gameObject;  // the object whose graphic was hit
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;       // the root canvas it is drawn on
    Ref<Camera> eventCamera;  // the camera that shows that canvas; empty for overlay canvases
    Vector2 screenPosition;
    Vector3 worldPosition;  // the hit point on the graphic's plane
    int depth = 0;          // place in draw order; higher is nearer the viewer

    bool isValid() const { return static_cast<bool>(gameObject); }
};

}  // namespace tessel
