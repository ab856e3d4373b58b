/*
 * Describes figures as lists of circles and polygons and answers how far a point is from their
 * outline, which Canvas::Fill turns into smooth edges. AppendCurve and RoundedRect flatten curves
 * into polygon points, so distances only ever need circles and straight edges. A placed figure is
 * a new Shape with transformed parts; the original is unchanged.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace paint {

namespace {

float Dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

// The signed distance to a simple polygon: the nearest edge gives the size, the crossings the sign.
float PolygonDistance(const std::vector<Point>& v, Point p) {
    float nearest = std::numeric_limits<float>::max();
    bool inside = false;
    // j trails i by one and starts at the last point, which closes the outline. The list must not
    // be empty; AddPolygon sees to that.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Point e{v[j].x - v[i].x, v[j].y - v[i].y};
        const Point w{p.x - v[i].x, p.y - v[i].y};
        const float length = Dot(e, e);
        // Where along the edge the nearest point lies, held to its two ends. Repeated points make
        // an edge of length zero, which is treated as a single point.
        const float t = length > 0 ? std::clamp(Dot(w, e) / length, 0.0f, 1.0f) : 0.0f;
        const Point b{w.x - e.x * t, w.y - e.y * t};
        nearest = std::min(nearest, Dot(b, b));
        // Counts edges crossed by a ray going right from p; an odd count means inside. Comparing
        // both ends with the same > counts a shared corner once and skips level edges, so the
        // division is never by zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            inside = !inside;
        }
    }
    // Squared distances are compared in the loop, so one root is enough.
    const float d = std::sqrt(nearest);
    return inside ? -d : d;
}

}  // namespace

void Shape::AddCircle(Point centre, float radius) {
    circles_.push_back({centre, radius});
}

void Shape::AddPolygon(std::vector<Point> points) {
    // Fewer than three points enclose nothing and are dropped silently.
    if (points.size() >= 3) {
        polygons_.push_back(std::move(points));
    }
}

// A figure without parts yields the largest float, which means no coverage anywhere.
float Shape::SignedDistance(Point p) const {
    // The union of the parts: the smallest distance of any part.
    float d = std::numeric_limits<float>::max();
    for (const Circle& c : circles_) {
        d = std::min(d, std::hypot(p.x - c.centre.x, p.y - c.centre.y) - c.radius);
    }
    for (const auto& polygon : polygons_) {
        d = std::min(d, PolygonDistance(polygon, p));
    }
    return d;
}

Shape Shape::Placed(float scale, Point offset, bool upsideDown) const {
    const float ySign = upsideDown ? -1.0f : 1.0f;
    // Flip, scale, then move: (0.5, 1) with scale 10, offset (3, 20) and upsideDown lands on (8,
    // 10). Radii are multiplied by scale as well, so it must be positive.
    const auto place = [&](Point p) { return Point{p.x * scale + offset.x, p.y * ySign * scale + offset.y}; };
    Shape placed;
    for (const Circle& c : circles_) {
        placed.circles_.push_back({place(c.centre), c.radius * scale});
    }
    for (const auto& polygon : polygons_) {
        std::vector<Point> points;
        for (Point p : polygon) {
            points.push_back(place(p));
        }
        placed.polygons_.push_back(std::move(points));
    }
    return placed;
}

void Shape::Bounds(float& left, float& top, float& right, float& bottom) const {
    // Values passed in are overwritten. For an empty figure these limits remain, with left greater
    // than right.
    left = top = std::numeric_limits<float>::max();
    right = bottom = std::numeric_limits<float>::lowest();
    for (const Circle& c : circles_) {
        left = std::min(left, c.centre.x - c.radius);
        right = std::max(right, c.centre.x + c.radius);
        top = std::min(top, c.centre.y - c.radius);
        bottom = std::max(bottom, c.centre.y + c.radius);
    }
    for (const auto& polygon : polygons_) {
        for (Point p : polygon) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
}

void AppendCurve(std::vector<Point>& points, Point a, Point control, Point b, int steps) {
    // Starting at 1 leaves a out, so chained curves do not repeat their joints; the caller adds
    // the very first point. At t = 0.5 the weights are 0.25, 0.5 and 0.25, and the last step lands
    // on b.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float u = 1.0f - t;
        points.push_back({u * u * a.x + 2 * u * t * control.x + t * t * b.x,
                          u * u * a.y + 2 * u * t * control.y + t * t * b.y});
    }
}

}  // namespace paint

namespace paint {

Shape RoundedRect(float left, float top, float right, float bottom, float radius) {
    constexpr int kCornerSteps = 16;
    constexpr float kQuarter = 1.5707963f;
    // The corner circles' centres, in the order the outline visits them. A radius above half the
    // shorter side would make them pass each other.
    const Point centres[4] = {{right - radius, top + radius},
                              {right - radius, bottom - radius},
                              {left + radius, bottom - radius},
                              {left + radius, top + radius}};
    std::vector<Point> outline;
    for (int corner = 0; corner < 4; ++corner) {
        // Clockwise on screen from the top-right corner, each corner a quarter turn further.
        const float start = -kQuarter + kQuarter * static_cast<float>(corner);
        // Both ends of each arc are included, 17 points a corner; the straight sides are the edges
        // from one arc's end to the next one's start.
        for (int i = 0; i <= kCornerSteps; ++i) {
            const float angle = start + kQuarter * static_cast<float>(i) / kCornerSteps;
            outline.push_back(
                {centres[corner].x + radius * std::cos(angle), centres[corner].y + radius * std::sin(angle)});
        }
    }
    Shape shape;
    shape.AddPolygon(std::move(outline));
    return shape;
}

}  // namespace paint
