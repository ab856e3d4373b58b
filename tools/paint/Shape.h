#pragma once

#include <vector>

namespace paint {

struct Point {
    float x = 0;
    float y = 0;
};

// A filled figure made of circles and polygons, the union of all of them. Coordinates grow right and
// down. Edges are measured exactly, so a pixel's coverage follows from its distance to the outline.
class Shape {
public:
    void AddCircle(Point centre, float radius);
    // A closed polygon, in either orientation.
    void AddPolygon(std::vector<Point> points);

    // Distance from p to the outline: negative inside, positive outside. Exact outside the figure
    // and on its rim, which is all that coverage needs.
    float SignedDistance(Point p) const;
    // The figure scaled about the origin, then moved; flipped upside down about y = 0 first when asked.
    Shape Placed(float scale, Point offset, bool upsideDown = false) const;
    // The bounding box: left, top, right, bottom.
    void Bounds(float& left, float& top, float& right, float& bottom) const;

private:
    struct Circle {
        Point centre;
        float radius;
    };
    std::vector<Circle> circles_;
    std::vector<std::vector<Point>> polygons_;
};

// The points of a quadratic curve from a to b bent towards control, a excluded and b included.
void AppendCurve(std::vector<Point>& points, Point a, Point control, Point b, int steps = 16);

}  // namespace paint

namespace paint {

// A rectangle with round corners as a polygon.
Shape RoundedRect(float left, float top, float right, float bottom, float radius);

}  // namespace paint
