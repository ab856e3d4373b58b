/*
 * Works out the size, scale and position of root canvases from the screen and camera, and writes
 * them into their RectTransforms. Placement runs on enabling, in each LateUpdate and on
 * ForceUpdateCanvases(); nested canvases skip it and take scale and camera from their root. What
 * counts as a root is read from the hierarchy on each call, not stored. The same root and camera
 * rules feed the point conversions and the draw order, so a change to one has to fit the others.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "engine/core/LiveRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Camera.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"

namespace tessel {

namespace {

LiveRegistry<Canvas>& Registry() {
    static LiveRegistry<Canvas> canvases;
    return canvases;
}

bool IsScreenSpace(const Canvas& c) {
    return c.renderMode != RenderMode::WorldSpace;
}

// Where an object comes in a walk of the loaded scenes, parents before children: its scene's place,
// then the sibling index of each object from the root down; such places sort in the walk's order.
std::vector<int> HierarchyPlace(const Object& object, const std::vector<Scene*>& scenes) {
    std::vector<int> place;
    const Object* o = &object;
    for (; o->parentObject() != nullptr; o = o->parentObject()) {
        place.push_back(o->transform().GetSiblingIndex());
    }
    place.push_back(o->transform().GetSiblingIndex());
    const auto scene = std::find(scenes.begin(), scenes.end(), o->scene());
    // A scene that is not in the list gets the index scenes.size() and so sorts after the listed
    // ones.
    place.push_back(static_cast<int>(scene - scenes.begin()));
    // Collected from the object upward, so it is turned round: the third child of the first root
    // in the second scene becomes {1, 0, 2}. A parent's place is a prefix of its child's and
    // therefore sorts before it.
    std::reverse(place.begin(), place.end());
    return place;
}

}  // namespace

void Canvas::Awake() {
    // rectTransform() casts without checking and relies on this test.
    if (dynamic_cast<RectTransform*>(&transform()) == nullptr) {
        throw std::logic_error("A Canvas needs an interface object (Object::CreateUI)");
    }
}

void Canvas::OnEnable() {
    Registry().Add(*this);
    // Places the canvas at once instead of leaving it unplaced until the next LateUpdate.
    UpdatePlacement();
}

void Canvas::OnDisable() {
    Registry().Remove(*this);
}

void Canvas::LateUpdate() {
    UpdatePlacement();
}

bool Canvas::isRootCanvas() const {
    for (Object* o = gameObject().parentObject(); o != nullptr; o = o->parentObject()) {
        for (Canvas* c : o->GetComponents<Canvas>()) {
            // Disabled canvases do not count, so disabling an outer canvas can make an inner one a
            // root.
            if (c->enabled()) {
                return false;
            }
        }
    }
    return true;
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (Object* o = gameObject().parentObject(); o != nullptr; o = o->parentObject()) {
        for (Canvas* c : o->GetComponents<Canvas>()) {
            if (c->enabled()) {
                // The walk goes on after a match, so the topmost enabled canvas wins.
                root = c;
            }
        }
    }
    return *root;
}

RectTransform& Canvas::rectTransform() const {
    return static_cast<RectTransform&>(transform());
}

Vector2 Canvas::screenSize() const {
    return Screen::size();
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        // The root has no enabled canvas above it, so this recursion is one level deep.
        return const_cast<Canvas*>(this)->rootCanvas().scaleFactor();
    }
    if (renderMode == RenderMode::WorldSpace) {
        return 1.0f;
    }
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return constantPixelScale;
    }
    Vector2 screen = screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1.0f;
    }
    // The smaller ratio makes the whole reference layout fit. For 1920 × 1080 on a 1280 × 1024
    // screen the ratios are 0.667 and 0.948, so the scale is 0.667.
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vector2 Canvas::canvasSize() const {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) {
        return rectTransform().size();
    }
    if (scaleMode == CanvasScaleMode::Letterbox) {
        return referenceResolution;
    }
    float scale = scaleFactor();
    // In Expand mode, a 1920 × 1080 reference on a 2560 × 1080 screen has scale 1, so the canvas
    // becomes 2560 × 1080 units. A scale of zero or less is not divided by.
    return scale > 0 ? screenSize() / scale : screenSize();
}

Rect Canvas::pixelRect() const {
    if (isRootCanvas() && IsScreenSpace(*this)) {
        Vector2 screen = screenSize();
        Vector2 size = canvasSize() * scaleFactor();
        // Centres the covered area: a 1920 × 1080 letterbox on a 1280 × 1024 screen covers 1280 ×
        // 720, leaving 152 pixels below and above.
        return {(screen.x - size.x) / 2, (screen.y - size.y) / 2, size.x, size.y};
    }
    // Nested and world-space canvases may be rotated, so the result is the upright box around
    // their projected corners.
    auto corners = RectTransformUtility::ScreenCorners(rectTransform(), eventCamera());
    Vector2 lo = corners[0];
    Vector2 hi = corners[0];
    for (Vector2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Canvas::clipsToPixelRect() const {
    const Canvas& root = const_cast<Canvas*>(this)->rootCanvas();
    return IsScreenSpace(root) && root.scaleMode == CanvasScaleMode::Letterbox;
}

Camera* Canvas::eventCamera() const {
    const Canvas& root = const_cast<Canvas*>(this)->rootCanvas();
    switch (root.renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            // May be null, in which case UpdatePlacement() and the draw order treat the canvas as
            // an overlay.
            return root.worldCamera.get();
        case RenderMode::WorldSpace:
            return root.worldCamera ? root.worldCamera.get() : Camera::main();
    }
    return nullptr;
}

Vector2 Canvas::CanvasToScreenPoint(Vector2 canvasPoint) const {
    Rect r = rectTransform().rect();
    // Adding the rect's minimum turns a point counted from the bottom-left corner into the local
    // coordinates that TransformPoint() takes.
    Vector3 world = rectTransform().TransformPoint(r.min() + canvasPoint);
    return RectTransformUtility::WorldToScreenPoint(eventCamera(), world);
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screenPoint) const {
    auto local =
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, eventCamera());
    // A screen point with no matching local point gives (0, 0).
    return local ? *local - rectTransform().rect().min() : Vector2{};
}

void Canvas::UpdatePlacement() {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) {
        return;
    }
    RectTransform& rt = rectTransform();
    // With anchors and pivot in the middle, the position set below is that of the canvas's centre.
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(canvasSize());
    float scale = scaleFactor();
    Camera* camera = eventCamera();
    if (camera == nullptr) {
        rt.SetLocalRotation(Quaternion::identity());
        // Without a camera, world units stand for screen pixels, so the scale is simply pixels per
        // canvas unit.
        rt.SetLocalScale({scale, scale, scale});
        Vector2 centre = screenSize() / 2;
        rt.SetPosition({centre.x, centre.y, 0});
        return;
    }
    // Pixels per canvas unit times world units per pixel. With orthographicSize 5, a
    // 1080-pixel-high screen and scale 1, a canvas 1080 units high becomes 10 world units, the
    // full height of the view.
    float worldScale = scale * camera->worldUnitsPerPixel();
    rt.SetRotation(camera->transform().rotation());
    rt.SetLocalScale({worldScale, worldScale, worldScale});
    rt.SetPosition(camera->transform().position() + camera->forward() * planeDistance);
}

std::vector<Canvas*> Canvas::allCanvases() {
    return Registry().Live();
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : allCanvases()) {
        if (c->isRootCanvas()) {
            roots.push_back(c);
        }
    }
    // Hierarchy places of the few root canvases only, read upward from each; this runs at every hit
    // test and every frame drawn.
    const std::vector<Scene*> scenes = SceneManager::LoadedScenesIncludingPersistent();
    std::vector<std::tuple<int, int, std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : roots) {
        // Matches eventCamera(), which gives no camera for either case.
        bool overlay = c->renderMode == RenderMode::ScreenSpaceOverlay ||
                       (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera);
        keyed.emplace_back(overlay ? 1 : 0, c->sortingOrder, HierarchyPlace(c->gameObject(), scenes), c);
    }
    // The pointer in the fourth slot is left out of the comparison, so the order does not depend
    // on memory addresses.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    for (std::size_t r = 0; r < keyed.size(); ++r) {
        roots[r] = std::get<3>(keyed[r]);
    }
    return roots;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : allCanvases()) {
        c->UpdatePlacement();
    }
    // Runs after the placement loop, so layouts see the canvas sizes just set.
    LayoutGroup::UpdateAll();
}

}  // namespace tessel
