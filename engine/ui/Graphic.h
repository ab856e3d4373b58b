#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace tessel {

class Camera;
class Canvas;
class RectTransform;

// Base of everything drawn on a canvas: fills its RectTransform's rectangle. Graphics are drawn in
// hierarchy order under their root canvas, later siblings on top.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;  // whether pointer hits stop here
    // Multiplied into the colour by a Button's colour transition; white when none.
    Color stateTint = Color::white();

    RectTransform& rectTransform() const;
    // The nearest canvas above (or on) this object, or nullptr when the graphic is on none.
    Canvas* canvas() const;

    // The colour to draw with: color × stateTint, the alpha also × the shared opacity of the groups
    // above (CanvasGroup::EffectiveAlpha).
    Color RenderColor() const;
    // Whether a pointer at the screen point lands on this graphic's rectangle as drawn; checks only the
    // shape, not raycastTarget, groups or activity.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    Graphic* AsGraphic() override { return this; }
    void Awake() override;
};

}  // namespace tessel
