/*
 * Works out which part of the sprite an image shows and which part of its local rectangle that
 * part covers. SpriteFraction gives the visible share as fractions, and DrawRect applies the same
 * fractions to the rectangle, so a partial fill crops the picture and does not squeeze it. Slices
 * falls back on these two for a single part and builds its own grid for a sliced image. Results
 * are computed from the current fields on each call, so there is no cache to refresh after a
 * change.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <utility>

#include "engine/core/RectTransform.h"

namespace tessel {

namespace {

// The smaller of the two ratios is the largest scale at which both sides fit. An area of 200 by
// 100 with 50 by 50 content gives min(4, 2) = 2, a size of 100 by 100 and a left margin of 50.
// Empty sizes return the area unchanged, which also avoids dividing by zero.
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
    // Filling 0.25 from the end starts at 0.75, so the part runs from 0.75 to 1.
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

std::vector<Image::Slice> Image::Slices() const {
    // The size checks protect the divisions by the sprite's width and height further down.
    if (type != ImageType::Sliced || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0) {
        return {{DrawRect(), SpriteFraction()}};
    }
    const Rect area = rectTransform().rect();
    const Sprite::Border& b = sprite->border;
    // A multiplier of zero or less counts as 1.
    const float unit = pixelsPerUnitMultiplier > 0 ? 1.0f / pixelsPerUnitMultiplier : 1.0f;
    // Sides that do not fit shrink in proportion, so opposite corners stay alike.
    const auto fit = [](float first, float second, float room) {
        const float total = first + second;
        // Borders of 30 and 10 in a room of 20 scale by 0.5 to 15 and 5, which leaves the middle
        // no width.
        const float scale = total > room && total > 0 ? std::max(0.0f, room) / total : 1.0f;
        return std::pair{first * scale, second * scale};
    };
    const auto [left, right] = fit(b.left * unit, b.right * unit, area.width);
    const auto [bottom, top] = fit(b.bottom * unit, b.top * unit, area.height);
    // Columns and rows as local edges and sprite fractions (rows from the bottom).
    const float xs[4] = {area.x, area.x + left, area.x + area.width - right, area.x + area.width};
    // The fractions use the border's full pixels even when it is drawn smaller, so a shrunken
    // corner still shows the whole corner of the sprite.
    const float us[4] = {0, b.left / sprite->rect.width, 1 - b.right / sprite->rect.width, 1};
    const float ys[4] = {area.y, area.y + bottom, area.y + area.height - top, area.y + area.height};
    const float vs[4] = {0, b.bottom / sprite->rect.height, 1 - b.top / sprite->rect.height, 1};
    std::vector<Slice> slices;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect local{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            const Rect fraction{us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
            // Borders that overlap within the sprite give a middle fraction below zero, which is
            // dropped here too.
            if (local.width > 0 && local.height > 0 && fraction.width > 0 && fraction.height > 0) {
                slices.push_back({local, fraction});
            }
        }
    }
    return slices;
}

void Image::SetNativeSize() {
    if (!sprite) {
        return;
    }
    rectTransform().SetSizeWithCurrentAnchors(Axis::Horizontal, sprite->rect.width);
    rectTransform().SetSizeWithCurrentAnchors(Axis::Vertical, sprite->rect.height);
}

}  // namespace tessel
