/*
 * Chooses the canvas to cover, by name and then by type, and leaves the scaling to
 * adjustImageSize, which receives nullptr when neither search finds one.
 */
#include "ui/ImageScaler.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "frame/Utils.h"

void ImageScaler::Start() {
    tessel::Object* canvas = tessel::Object::Find("GUI Layer");
    if (canvas == nullptr) {
        if (tessel::Canvas* first = tessel::Object::FindObjectOfType<tessel::Canvas>()) {
            canvas = &first->gameObject();
        }
    }
    Vare::Utils::adjustImageSize(&gameObject(), canvas);
}
