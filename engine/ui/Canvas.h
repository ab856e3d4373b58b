#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace tessel {

class Camera;
class RectTransform;

// Where a canvas is drawn. Overlay canvases are drawn over everything else in screen pixels;
// camera canvases are placed planeDistance in front of their camera and fill its view; world-space
// canvases are placed by their own transform and seen through their camera.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// How a screen-space canvas fits its reference layout to the window.
enum class CanvasScaleMode {
    Letterbox,          // the reference layout scaled to fit, aspect kept, centred; the rest stays empty
    Expand,             // scaled to fit, the canvas grows to fill the window in the other direction
    ConstantPixelSize,  // constantPixelScale screen pixels a unit, the canvas fills the window
};

// The root of a tree of interface elements. On a root canvas (no canvas above it) the canvas drives
// its own RectTransform: its size in canvas units and its placement on the screen. Children are drawn
// in hierarchy order, later siblings on top; root canvases are drawn in RootCanvasesInDrawOrder().
class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera>
        worldCamera;  // for camera and world-space canvases; a camera canvas without one acts as overlay
    float planeDistance = 100.0f;  // distance of a camera canvas in front of its camera
    int sortingOrder = 0;          // among root canvases of the same kind, higher draws later
    CanvasScaleMode scaleMode = CanvasScaleMode::Letterbox;
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float constantPixelScale = 1.0f;

    bool isRootCanvas() const;
    // The canvas at the top of this one's tree (itself when it is a root).
    Canvas& rootCanvas();
    RectTransform& rectTransform() const;

    // The window size in pixels.
    Vector2 screenSize() const;
    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vector2 canvasSize() const;
    // The part of the screen a screen-space canvas covers, in pixels (the letterboxed area).
    Rect pixelRect() const;
    // Whether drawing and pointer hits are limited to pixelRect.
    bool clipsToPixelRect() const;

    // The camera that maps screen points to this canvas: nullptr for overlay canvases.
    Camera* eventCamera() const;
    // A point in canvas units (origin at the canvas's bottom-left corner) as screen pixels, and back.
    Vector2 CanvasToScreenPoint(Vector2 canvasPoint) const;
    Vector2 ScreenToCanvasPoint(Vector2 screenPoint) const;

    // Sizes and places a root canvas for the current screen and camera. Runs every frame; call it
    // after changing the screen size or the canvas's settings when the new placement is needed at once.
    void UpdatePlacement();

    // Enabled canvases on active objects, in the order they were enabled.
    static std::vector<Canvas*> allCanvases();
    // Root canvases in the order they are drawn (and hit last to first): camera and world-space
    // canvases, then overlay canvases, each group by sortingOrder and then hierarchy order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // Places every root canvas and runs pending layouts. Backends call it before drawing; the event
    // system before hit-testing.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

}  // namespace tessel
