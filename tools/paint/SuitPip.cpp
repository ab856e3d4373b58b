/*
 * Builds the four suit figures from circles and polygons in a unit square with y growing down,
 * then fits them to a size and place in pixels. SuitPip assembles the parts, which overlap so that
 * their union has no gaps, and SuitPipAt measures the result before scaling it. All four are
 * mirror-symmetric about x = 0.5, so turning one upside down looks the same as half a turn.
 */
#include "SuitPip.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace paint {

namespace {

// The point where a line from p touches the circle, on the side farther from the pip's axis x = 0.5.
Point OuterTangent(Point p, Point centre, float radius) {
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    const float distance = std::hypot(dx, dy);
    // The radius meets the tangent at a right angle, so this is the angle at the centre between p
    // and the touching point. p must lie outside the circle, or the arc cosine has no value.
    const float angle = std::acos(radius / distance);
    const float base = std::atan2(dy, dx);
    Point best{};
    float farthest = -1.0f;
    // The two tangents lie on either side of the line to p. For the heart's right lobe they touch
    // at x of about 0.935 and 0.475, and the first is kept.
    for (float turn : {angle, -angle}) {
        const Point t{centre.x + radius * std::cos(base + turn), centre.y + radius * std::sin(base + turn)};
        if (std::abs(t.x - 0.5f) > farthest) {
            farthest = std::abs(t.x - 0.5f);
            best = t;
        }
    }
    return best;
}

// Two round lobes drawn out to a point: the heart, and (upside down) the spade's blade.
void AddLobes(Shape& shape, Point tip, float lobeY, float spread, float radius) {
    const Point left{0.5f - spread, lobeY};
    const Point right{0.5f + spread, lobeY};
    shape.AddCircle(left, radius);
    shape.AddCircle(right, radius);
    // Running through both centres fills the space between the lobes, and the tangent points let
    // the straight sides leave the circles without a kink.
    shape.AddPolygon({tip, OuterTangent(tip, right, radius), right, left, OuterTangent(tip, left, radius)});
}

// A stem that flares out from the pip's body to a flat foot.
void AddStem(Shape& shape, float topY) {
    // topY has to lie inside the body, so that the stem's upper edge is hidden in it.
    std::vector<Point> stem{{0.465f, topY}};
    AppendCurve(stem, {0.465f, topY}, {0.47f, 0.93f}, {0.31f, 1.0f});
    stem.push_back({0.69f, 1.0f});
    AppendCurve(stem, {0.69f, 1.0f}, {0.53f, 0.93f}, {0.535f, topY});
    shape.AddPolygon(stem);
}

}  // namespace

Shape SuitPip(int suit) {
    Shape shape;
    switch (suit) {
        case 1:
            AddLobes(shape, {0.5f, 0.98f}, 0.29f, 0.235f, 0.26f);
            break;
        case 2:
            AddLobes(shape, {0.5f, 0.0f}, 0.6f, 0.225f, 0.235f);
            AddStem(shape, 0.62f);
            break;
        case 3: {
            // Sides bowed slightly inwards, as printed diamonds are.
            const Point top{0.5f, 0.0f};
            const Point right{0.88f, 0.5f};
            const Point bottom{0.5f, 1.0f};
            const Point left{0.12f, 0.5f};
            const auto bowed = [](Point a, Point b) {
                const Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
                // Moves the curve's control point 16% of the way to the pip's centre: the upper
                // right side's middle (0.69, 0.25) becomes about (0.66, 0.29).
                return Point{middle.x + (0.5f - middle.x) * 0.16f, middle.y + (0.5f - middle.y) * 0.16f};
            };
            std::vector<Point> outline{top};
            AppendCurve(outline, top, bowed(top, right), right);
            AppendCurve(outline, right, bowed(right, bottom), bottom);
            AppendCurve(outline, bottom, bowed(bottom, left), left);
            AppendCurve(outline, left, bowed(left, top), top);
            // The last curve ends on top, which already opens the outline.
            outline.pop_back();
            shape.AddPolygon(outline);
            break;
        }
        case 4:
            shape.AddCircle({0.5f, 0.25f}, 0.215f);
            shape.AddCircle({0.26f, 0.585f}, 0.215f);
            shape.AddCircle({0.74f, 0.585f}, 0.215f);
            // The lower leaves end at x = 0.475 and 0.525 and do not meet; this fills the middle.
            shape.AddPolygon({{0.5f, 0.3f}, {0.3f, 0.58f}, {0.5f, 0.7f}, {0.7f, 0.58f}});
            AddStem(shape, 0.6f);
            break;
        default:
            throw std::invalid_argument("no suit " + std::to_string(suit));
    }
    return shape;
}

Shape SuitPipAt(int suit, float width, float x, float y, bool upsideDown) {
    const Shape unit = SuitPip(suit);
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    unit.Bounds(left, top, right, bottom);
    // Scaled by the measured width: the diamond spans 0.12 to 0.88, so a width of 38 gives a scale
    // of 50.
    const float scale = width / (right - left);
    const float middleX = (left + right) / 2 * scale;
    const float middleY = (top + bottom) / 2 * scale;
    if (upsideDown) {
        // The flip puts the middle at -middleY, so it is added here and subtracted below.
        return unit.Placed(scale, {x - middleX, y + middleY}, true);
    }
    return unit.Placed(scale, {x - middleX, y - middleY});
}

}  // namespace paint
