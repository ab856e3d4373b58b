/*
 * Gives drawn elements their canvas, final colour and rectangular hit shape. Awake rejects objects
 * without a RectTransform, and the other methods build on that.
 */
#include "engine/ui/Graphic.h"

#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"

namespace tessel {

void Graphic::Awake() {
    if (dynamic_cast<RectTransform*>(&transform()) == nullptr) {
        throw std::logic_error("A graphic needs an interface object (Object::CreateUI)");
    }
}

RectTransform& Graphic::rectTransform() const {
    // The cast is unchecked and relies on the test in Awake.
    return static_cast<RectTransform&>(transform());
}

Canvas* Graphic::canvas() const {
    for (const Object* o = &gameObject(); o != nullptr; o = o->parentObject()) {
        for (Canvas* c : o->GetComponents<Canvas>()) {
            // A disabled canvas is passed over and the search goes on upward.
            if (c->enabled()) {
                return c;
            }
        }
    }
    return nullptr;
}

Color Graphic::RenderColor() const {
    Color c = color * stateTint;
    // An alpha of 0.8 after tinting, under a group of 0.5, is drawn as 0.4.
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

}  // namespace tessel
