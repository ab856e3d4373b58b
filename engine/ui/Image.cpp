#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/RectTransform.h"

namespace tessel {

namespace {

Rect FitInside(Rect area, Vector2 content) {
    if (content.x <= 0 || content.y <= 0 || area.width <= 0 || area.height <= 0) {
        return area;
    }
    float scale = std::min(area.width / content.x, area.height / content.y);
    Vector2 size = content * scale;
    return {area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2, size.x, size.y};
}

}  // namespace

Rect Image::SpriteFraction() const {
    if (type != ImageType::Filled) {
        return {0, 0, 1, 1};
    }
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    float start = fillOrigin == FillOrigin::Start ? 0.0f : 1.0f - amount;
    return fillMethod == FillMethod::Horizontal ? Rect{start, 0, amount, 1} : Rect{0, start, 1, amount};
}

Rect Image::DrawRect() const {
    Rect area = rectTransform().rect();
    if (preserveAspect && sprite) {
        area = FitInside(area, sprite->size());
    }
    Rect part = SpriteFraction();
    return {area.x + part.x * area.width, area.y + part.y * area.height, part.width * area.width,
            part.height * area.height};
}

void Image::SetNativeSize() {
    if (!sprite) {
        return;
    }
    rectTransform().SetSizeWithCurrentAnchors(Axis::Horizontal, sprite->rect.width);
    rectTransform().SetSizeWithCurrentAnchors(Axis::Vertical, sprite->rect.height);
}

}  // namespace tessel
