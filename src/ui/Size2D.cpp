/*
 * Keeps the object's transform as a RectTransform, or null when it is another kind.
 */
#include "ui/Size2D.h"

void Size2D::Awake() {
    rectTransform = dynamic_cast<tessel::RectTransform*>(&transform());
}
