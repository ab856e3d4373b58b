/*
 * Queues pointer samples and turns them into handler calls. Samples enter a queue shared by all
 * event systems, and the current one drains it in order. Each sample is compared with the button
 * state and position left by the one before, hit-tested, and then passed through press or release,
 * hover and drag, in that order. All these steps read and write the same pointer_ record, which is
 * also what handlers receive, so the moment a field is set or cleared decides what a handler sees.
 * Handlers may destroy objects, so objects are held through Ref across calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <deque>

#include "engine/core/Lifecycle.h"
#include "engine/core/LiveRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/RectTransformUtility.h"

namespace tessel {

namespace {

struct PendingSample {
    Vector2 position;
    PointerButtonState state;
};

// Samples wait here until an event system takes them; a backend without one must not fill memory.
constexpr std::size_t kMaxPendingSamples = 256;
constexpr float kMultiClickSeconds = 0.3f;

std::deque<PendingSample>& Pending() {
    static std::deque<PendingSample> samples;
    return samples;
}

// Order matters: the last live entry is the current event system.
LiveRegistry<EventSystem>& Registry() {
    static LiveRegistry<EventSystem> systems;
    return systems;
}

// The graphics under each root canvas in hierarchy order, those on inactive objects too, kept while
// the tree keeps its shape: a pointer resting on the screen is hit-tested every frame.
struct CanvasGraphics {
    const Canvas* canvas;
    std::vector<Graphic*> graphics;
};

struct GraphicsCache {
    std::uint64_t version = 0;
    bool filled = false;
    std::vector<CanvasGraphics> canvases;
};

// Lists an object's own graphics before those of its children, siblings in order, so later entries
// are drawn on top. RaycastAll depends on this order.
void CollectGraphics(const Object& object, std::vector<Graphic*>& out) {
    for (const auto& component : object.components()) {
        if (Graphic* g = component->AsGraphic()) {
            out.push_back(g);
        }
    }
    for (const auto& child : object.children()) {
        CollectGraphics(*child, out);
    }
}

// The reference is good only until the next call, which may clear the cache or move its entries
// while adding one.
const std::vector<Graphic*>& GraphicsUnder(const Canvas& canvas) {
    static GraphicsCache cache;
    if (!cache.filled || cache.version != Lifecycle::hierarchyVersion()) {
        // A freed canvas or graphic changes the version, so nothing kept here is ever freed.
        cache.canvases.clear();
        cache.version = Lifecycle::hierarchyVersion();
        cache.filled = true;
    }
    for (const CanvasGraphics& entry : cache.canvases) {
        if (entry.canvas == &canvas) {
            return entry.graphics;
        }
    }
    CanvasGraphics& entry = cache.canvases.emplace_back(CanvasGraphics{&canvas, {}});
    CollectGraphics(canvas.gameObject(), entry.graphics);
    return entry.graphics;
}

void CollectTargets(Canvas& root, Camera* camera, Vector2 screen, std::vector<RaycastResult>& out) {
    // Nothing here calls out, so the kept list is walked in place. The root canvas is active, so an
    // object under it is active in the hierarchy when it and every object between are.
    for (Graphic* g : GraphicsUnder(root)) {
        Object& object = g->gameObject();
        if (!object.IsAlive() || !object.activeInHierarchy() || !g->IsAlive()) {
            continue;
        }
        // The groups above are looked at only for a graphic under the point: few of them are.
        if (!g->raycastTarget || !g->enabled() || !g->Raycast(screen, camera) ||
            !CanvasGroup::BlocksRaycasts(object)) {
            continue;
        }
        RaycastResult hit;
        hit.gameObject = &object;
        hit.graphic = g;
        hit.canvas = &root;
        hit.eventCamera = camera;
        hit.screenPosition = screen;
        auto world =
            RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), screen, camera);
        // A hit still counts when no world point is found; its world position is then zero.
        hit.worldPosition = world ? *world : Vector3{};
        out.push_back(hit);
    }
}

}  // namespace

EventSystem* EventSystem::current() {
    const std::vector<EventSystem*> systems = Registry().Live();
    return systems.empty() ? nullptr : systems.back();
}

void EventSystem::InjectPointer(Vector2 screenPosition, PointerButtonState state) {
    auto& pending = Pending();
    pending.push_back({screenPosition, state});
    // Drops the oldest samples, so the latest position and button state survive: the 257th sample
    // pushes out the first.
    while (pending.size() > kMaxPendingSamples) {
        pending.pop_front();
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) {
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        if (canvas->clipsToPixelRect() && !canvas->pixelRect().Contains(screenPosition)) {
            continue;
        }
        CollectTargets(*canvas, canvas->eventCamera(), screenPosition, hits);
    }
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // Numbered before the reversal, so depth grows towards the viewer: of three hits, the
        // first one returned has depth 2 and the last has 0.
        hits[i].depth = static_cast<int>(i);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

void EventSystem::OnEnable() {
    auto& systems = Registry();
    // Removing first moves a system that is already listed to the end, and lets the check below
    // tell whether any other system is there.
    systems.Remove(*this);
    if (systems.Empty()) {
        // Samples queued while no event system was there belong to no one.
        Pending().clear();
    }
    systems.Add(*this);
}

void EventSystem::OnDisable() {
    Registry().Remove(*this);
    ClearPointer();
}

// Forgets the press, drag and hover without calling any handler. With hasPosition_ false, the next
// sample starts with no movement.
void EventSystem::ClearPointer() {
    pointer_ = PointerEventData{};
    buttonDown_ = false;
    hasPosition_ = false;
}

void EventSystem::Update() {
    if (current() == this) {
        Process();
    }
}

void EventSystem::Process() {
    // Comes before the hit tests, which read the rectangles of the graphics.
    Canvas::ForceUpdateCanvases();
    auto& pending = Pending();
    if (pending.empty()) {
        // Replaying the last position and button state yields no press, no release and a zero
        // delta, but hover still follows what moved. Before the first sample there is nothing to
        // replay.
        if (hasPosition_) {
            // Things may have moved under a still pointer.
            ProcessSample({pointer_.position,
                           buttonDown_ ? PointerButtonState::Pressed : PointerButtonState::Released});
        }
        return;
    }
    while (!pending.empty()) {
        // Copied and removed before any handler runs, so a handler that queues more samples cannot
        // disturb the one in hand.
        PendingSample s = pending.front();
        pending.pop_front();
        ProcessSample({s.position, s.state});
        // A handler may have destroyed or disabled this system; what is left in the queue is not
        // processed by it.
        if (!IsAlive() || !isActiveAndEnabled()) {
            return;
        }
    }
}

void EventSystem::ProcessSample(const Sample& sample) {
    bool down = sample.state == PointerButtonState::Pressed;
    // Press and release are changes between samples: Released, Pressed, Pressed, Released gives
    // one press at the second and one release at the fourth.
    bool pressed = down && !buttonDown_;
    bool released = !down && buttonDown_;
    buttonDown_ = down;

    // The first sample has no predecessor, so it must not count as a jump from the origin.
    pointer_.delta = hasPosition_ ? sample.position - pointer_.position : Vector2::zero();
    pointer_.position = sample.position;
    hasPosition_ = true;

    auto hits = RaycastAll(sample.position);
    pointer_.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // Kept as a Ref because the handlers run by Press or Release may destroy the object before
    // UpdateHover asks for it.
    Ref<Object> target = pointer_.pointerCurrentRaycast.gameObject;

    if (pressed) {
        Press(target);
    }
    if (released) {
        Release(target);
    }
    UpdateHover(target.get());
    if (!released) {
        ProcessDrag();
    }
}

void EventSystem::Press(const Ref<Object>& target) {
    PointerEventData& p = pointer_;
    p.eligibleForClick = true;
    p.delta = Vector2::zero();
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;

    Ref<Object> pressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(target.get());
    bool hasDownHandler = static_cast<bool>(pressed);
    if (!pressed) {
        // An object that handles only clicks can still take the press; it gets no down event but
        // can be clicked on release.
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.get());
    }
    float now = Time::unscaledTime();
    // lastPress is set by Release. Presses on one object at 1.0, 1.2 and 1.4 seconds count 1, 2
    // and 3, since each is timed from the press before; one at 1.8 starts again at 1.
    if (pressed && pressed == p.lastPress && now - p.clickTime < kMultiClickSeconds) {
        ++p.clickCount;
    } else {
        p.clickCount = 1;
    }
    p.clickTime = now;
    p.pointerPress = pressed;
    p.rawPointerPress = target;
    if (hasDownHandler) {
        ExecuteEvents::Execute(pressed.get(), p, &IPointerDownHandler::OnPointerDown);
    }
    // Looked up after the down handler has run, so changes it made to the tree count. The drag
    // itself begins in ProcessDrag.
    p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target.get());
    if (p.pointerDrag) {
        ExecuteEvents::Execute(p.pointerDrag.get(), p,
                               &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

void EventSystem::Release(const Ref<Object>& target) {
    PointerEventData& p = pointer_;
    // Does nothing when a drag on another object has already ended the press, because pointerPress
    // is then empty.
    ExecuteEvents::Execute(p.pointerPress.get(), p, &IPointerUpHandler::OnPointerUp);

    Object* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.get());
    bool wasDragging = p.dragging && p.pointerDrag;
    // The object that took the press must also be the nearest click handler under the release.
    // Pressing one child of a button and releasing over another still clicks the button.
    if (p.pointerPress && p.pointerPress == clickTarget && p.eligibleForClick) {
        ExecuteEvents::Execute(p.pointerPress.get(), p, &IPointerClickHandler::OnPointerClick);
    } else if (wasDragging) {
        // Dropping comes before the end of the drag, so the drop handler still finds pointerDrag
        // and dragging set.
        ExecuteEvents::ExecuteHierarchy(target.get(), p, &IDropHandler::OnDrop);
    }

    p.eligibleForClick = false;
    p.lastPress = p.pointerPress;
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
    if (wasDragging) {
        ExecuteEvents::Execute(p.pointerDrag.get(), p, &IEndDragHandler::OnEndDrag);
    }
    p.dragging = false;
    p.pointerDrag.Reset();
}

void EventSystem::ProcessDrag() {
    PointerEventData& p = pointer_;
    if (!buttonDown_ || !p.pointerDrag || !p.IsPointerMoving()) {
        return;
    }
    if (!p.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Measured from the press, not from the last sample, so slow movement adds up. With a
        // threshold of 10, moving by (6, 8) starts the drag and (5, 5) does not. A handler of the
        // potential drag can clear useDragThreshold to start at the first movement.
        if (p.useDragThreshold && Vector2::Distance(p.pressPosition, p.position) < threshold) {
            return;
        }
        ExecuteEvents::Execute(p.pointerDrag.get(), p, &IBeginDragHandler::OnBeginDrag);
        p.dragging = true;
        // Rules out the click, so Release takes the drop branch instead.
        p.eligibleForClick = false;
    }
    if (p.pointerPress && p.pointerPress != p.pointerDrag) {
        // The press belonged to something else: it ends here, the drag takes over.
        ExecuteEvents::Execute(p.pointerPress.get(), p, &IPointerUpHandler::OnPointerUp);
        p.pointerPress.Reset();
        p.rawPointerPress.Reset();
    }
    // The sample that begins the drag also delivers its first drag event.
    ExecuteEvents::Execute(p.pointerDrag.get(), p, &IDragHandler::OnDrag);
}

void EventSystem::UpdateHover(Object* target) {
    PointerEventData& p = pointer_;
    std::erase_if(p.hovered, [](const Ref<Object>& o) { return !o; });
    // A null target goes on: pointerEnter also reads null once the entered object is destroyed,
    // and its parents may still need their exit.
    if (p.pointerEnter.get() == target && target != nullptr) {
        return;
    }
    // Leave what is no longer under the pointer, innermost first; enter what newly is, outermost last.
    auto under = [&](Object* o) {
        for (Object* t = target; t != nullptr; t = t->parentObject()) {
            if (t == o) {
                return true;
            }
        }
        return false;
    };
    std::vector<Ref<Object>> leaving;
    std::vector<Ref<Object>> staying;
    for (auto& o : p.hovered) {
        (under(o.get()) ? staying : leaving).push_back(o);
    }
    // Set before the exit calls, so handlers see only what is still hovered. The loops run over
    // local lists, which handlers cannot change.
    p.hovered = staying;
    for (auto& o : leaving) {
        ExecuteEvents::Execute(o.get(), p, &IPointerExitHandler::OnPointerExit);
    }
    p.pointerEnter = target;
    std::vector<Object*> entering;
    for (Object* t = target; t != nullptr; t = t->parentObject()) {
        bool known = std::any_of(p.hovered.begin(), p.hovered.end(),
                                 [&](const Ref<Object>& o) { return o.get() == t; });
        if (known) {
            // Moving between two siblings therefore enters only the new one; the shared parents
            // get no second enter.
            break;
        }
        entering.push_back(t);
    }
    // An enter handler may destroy objects further along the list, so each is checked again before
    // its turn.
    std::vector<Ref<Object>> refs(entering.begin(), entering.end());
    for (auto& o : refs) {
        if (o) {
            p.hovered.push_back(o);
            ExecuteEvents::Execute(o.get(), p, &IPointerEnterHandler::OnPointerEnter);
        }
    }
}

}  // namespace tessel
