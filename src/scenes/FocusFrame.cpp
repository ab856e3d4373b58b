/*
 * Makes templates for an outline that hugs its parent, either as four plain strips or as one
 * sliced picture when the art is there. Both stretch to the parent and then grow by the gap, so
 * the outline's size comes from the parent's rectangle and the gap. The picture variant falls back
 * on the strips' build step, run on the same object.
 */
#include "scenes/FocusFrame.h"

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "scenes/Controls.h"

using tessel::Object;
using tessel::RectTransform;
using tessel::Vector2;

tessel::Prefab MakeFocusFrameTemplate(float thickness, float gap, tessel::Color color) {
    return {"FocusFrame", tessel::TransformKind::Rect, [thickness, gap, color](Object& frame) {
                auto& outer = static_cast<RectTransform&>(frame.transform());
                outer.Stretch();
                // On a stretched rectangle this adds to the parent's size, split between two
                // sides: a gap of 10 makes the frame 20 wider, 10 out on each side.
                outer.SetSizeDelta({2 * gap, 2 * gap});
                struct Edge {
                    const char* name;
                    Vector2 anchorMin, anchorMax, size, position;
                };
                const float t = thickness;
                // Each strip is shifted inwards by half its thickness, so its outer side meets the
                // frame's border. Thickness 6 with gap 8 covers from 8 to 2 units outside the
                // control.
                const Edge edges[] = {
                    {"Top", {0, 1}, {1, 1}, {0, t}, {0, -t / 2}},
                    {"Bottom", {0, 0}, {1, 0}, {0, t}, {0, t / 2}},
                    {"Left", {0, 0}, {0, 1}, {t, 0}, {t / 2, 0}},
                    {"Right", {1, 0}, {1, 1}, {t, 0}, {-t / 2, 0}},
                };
                for (const Edge& e : edges) {
                    Object& edge = Object::CreateUI(e.name, &frame.transform());
                    auto& rect = static_cast<RectTransform&>(edge.transform());
                    rect.SetAnchors(e.anchorMin, e.anchorMax);
                    rect.SetSizeDelta(e.size);
                    rect.SetAnchoredPosition(e.position);
                    auto& image = edge.AddComponent<tessel::Image>();
                    image.color = color;
                    image.raycastTarget = false;
                }
            }};
}

tessel::Prefab MakeFocusRingTemplate(float thickness, float gap, tessel::Color color) {
    const tessel::Prefab edges = MakeFocusFrameTemplate(thickness, gap, color);
    return {"FocusFrame", tessel::TransformKind::Rect, [edges, gap](Object& frame) {
                // Looked up when an instance is built, not when the template is made.
                if (!Controls::Art("FocusRing")) {
                    edges.build(frame);
                    return;
                }
                auto& outer = static_cast<RectTransform&>(frame.transform());
                outer.Stretch();
                outer.SetSizeDelta({2 * gap, 2 * gap});
                auto& image = frame.AddComponent<tessel::Image>();
                image.raycastTarget = false;
                Controls::Dress(image, "FocusRing");
            }};
}
