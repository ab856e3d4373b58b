/*
 * Drives the event system with pointer samples and checks which element is hit and which handlers
 * hear of it, in what order. The fixture supplies an overlay canvas and an event system, and
 * recorder components append what they receive to one shared log that the tests compare line by
 * line. The first half covers hit testing alone: stacking, groups, rotation, letterbox bars,
 * cameras and tree changes, including a comparison with what the renderer drew. The second half
 * plays gestures of pressed and released samples, then covers bubbling, click counts, hovering, a
 * second event system and handlers that destroy their object or throw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/CanvasRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerRecorders.h"
#include "engine/ui/Screen.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

using Lines = std::vector<std::string>;

// Shared setup for the tests below. Positions passed to its helpers are in screen pixels with y
// pointing up, except for images that At places under a given parent.
class EventSystemTest : public testing_support::UiFixture {
protected:
    EventSystemTest() : UiFixture(testing_support::UiStart::OverlayAndEventSystem) {}

    // An image whose centre is at the screen point (the canvas is 1:1 with the screen here).
    Image& At(const std::string& name, Vector2 screenCentre, Vector2 size, Transform* parent = nullptr) {
        // Without a parent, the centre is turned into an offset from the middle of the 1920x1080
        // canvas, so {660, 540} becomes {-300, 0}. With a parent, the value is passed on unchanged
        // as a position local to that parent.
        Transform& p = parent != nullptr ? *parent : canvas->transform();
        Vector2 local = screenCentre;
        if (parent == nullptr) {
            local = screenCentre - Vector2{960, 540};
        }
        return MakeImage(p, name, local, size);
    }

    template <typename T>
    T& Record(Image& image) {
        T& r = image.gameObject().AddComponent<T>();
        // Every recorder writes to the same log, which is what lets a test check the order of
        // events across different objects.
        r.log = &events;
        return r;
    }

    // A released sample moves the pointer without a press, but after Hold or Press it also ends
    // the gesture. Hold is the counterpart that keeps a press going at a new position.
    void Move(Vector2 at) { Pointer(at, PointerButtonState::Released); }
    void Hold(Vector2 at) { Pointer(at, PointerButtonState::Pressed); }

    std::string TopmostAt(Vector2 at) const {
        auto hits = EventSystem::RaycastAll(at);
        // An empty string stands for no hit, so a test can expect a miss in the same way as a
        // name. RaycastAll lists the topmost hit first.
        return hits.empty() ? "" : hits.front().gameObject->name;
    }

    PointerLog events;
};

TEST_F(EventSystemTest, TheTopmostRaycastTargetWins) {
    At("Background", {960, 540}, {1920, 1080});
    Image& a = At("A", {660, 540}, {200, 200});
    At("B", {760, 540}, {200, 200});
    // Moves the child's centre to x = 645, so it spans 620 to 670. The probe at 640 is then on the
    // child and on A but left of B, which starts at 660.
    At("AChild", {0, 0}, {50, 50}, &a.transform()).rectTransform().SetAnchoredPosition({-15, 0});

    Image& under = At("Under", {1260, 540}, {200, 200});
    Image& ghost = At("Ghost", {1260, 540}, {200, 200});
    // The flag acts on the whole subtree. GhostChild reaches down to y = 340, so the probe at
    // (1260, 400) is on it but outside both Ghost and Under, and has to fall through to
    // Background.
    ghost.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
    Image& ghostChild = At("GhostChild", {0, 0}, {400, 400}, &ghost.transform());
    (void)under;
    (void)ghostChild;

    At("Hidden", {1260, 840}, {200, 200}).gameObject().SetActive(false);
    At("NotATarget", {1560, 540}, {200, 200}).raycastTarget = false;
    At("Disabled", {1560, 840}, {200, 200}).SetEnabled(false);

    Image& rotated = At("Rotated", {360, 840}, {200, 200});
    // Turned by 45 degrees, the square reaches 100 * 1.414 = 141 pixels along the axes. The probe
    // 130 to the right is therefore inside, while (90, 90) is outside because 90 + 90 exceeds 141.
    rotated.transform().SetLocalEulerAngles({0, 0, 45});
    Image& scaled = At("Scaled", {360, 240}, {100, 100});
    // Doubles the 100 pixel square about its centre: a probe 95 away on both axes is inside, one
    // 105 away is not.
    scaled.transform().SetLocalScale({2, 2, 1});

    Canvas& below = MakeCanvas("Below");
    below.sortingOrder = -1;
    // Lies at the same place as Popup, (960, 140) on the screen, so only the sorting orders of the
    // canvases decide between the two and Background.
    MakeImage(below.transform(), "BelowPopup", {0, -400}, {100, 100});
    Canvas& top = MakeCanvas("Top");
    top.sortingOrder = 1;
    MakeImage(top.transform(), "Popup", {0, -400}, {100, 100});
    Canvas::ForceUpdateCanvases();

    const std::pair<Vector2, const char*> cases[] = {
        {{580, 460}, "A"},
        {{700, 540}, "B"},                     // later sibling over the earlier one
        {{640, 540}, "AChild"},                // child over its parent
        {{1260, 540}, "Under"},                // a group that lets hits through
        {{1260, 400}, "Background"},           // so does its child, reaching beyond its parent
        {{1260, 840}, "Background"},           // inactive
        {{1560, 540}, "Background"},           // not a raycast target
        {{1560, 840}, "Background"},           // disabled
        {{360 + 90, 840 + 90}, "Background"},  // inside the unturned square, outside the turned one
        {{360 + 130, 840}, "Rotated"},
        {{360 + 95, 240 - 95}, "Scaled"},
        {{360 + 105, 240}, "Background"},
        {{960, 140}, "Popup"},  // a later canvas over earlier ones
        {{960, 540}, "Background"},
    };
    for (auto [point, expected] : cases) {
        EXPECT_EQ(TopmostAt(point), expected) << point.x << "," << point.y;
    }

    // At x = 700 the point is right of AChild, which ends at 670, and inside both A and B. The
    // full list runs from front to back with depth falling, and an overlay canvas reports no event
    // camera.
    auto hits = EventSystem::RaycastAll({700, 540});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name, "B");
    EXPECT_EQ(hits[1].gameObject->name, "A");
    EXPECT_EQ(hits[2].gameObject->name, "Background");
    EXPECT_GT(hits[0].depth, hits[1].depth);
    EXPECT_EQ(hits[0].canvas.get(), canvas);
    EXPECT_EQ(hits[0].eventCamera.get(), nullptr);
}

// What the hit test keeps of the tree between frames must follow every change of it: each step
// changes the tree after the point was hit-tested, and the next hit test sees the change.
TEST_F(EventSystemTest, TheTopmostTargetFollowsChangesOfTheTreeBetweenHitTests) {
    const Vector2 point{960, 540};
    At("Background", {960, 540}, {1920, 1080});
    Image& a = At("A", {960, 540}, {200, 200});
    Image& b = At("B", {960, 540}, {200, 200});
    Canvas& top = MakeCanvas("Top", 1);
    Canvas::ForceUpdateCanvases();
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* topmost;
    };
    // The steps build on each other and cannot be reordered: each starts from the tree the
    // previous ones left. For example, B can only come back as topmost in the "active again" step
    // because it was moved under Top three steps earlier.
    const Step steps[] = {
        {"as built", [] {}, "B"},
        {"the later sibling put first", [&] { b.transform().SetAsFirstSibling(); }, "A"},
        {"a new object on top",
         [&] {
             At("New", {960, 540}, {100, 100});
         },
         "New"},
        {"a graphic added to an object on top",
         [&] {
             Object& bare = Object::CreateUI("Bare", &canvas->transform());
             static_cast<RectTransform&>(bare.transform()).Place({0.5f, 0.5f}, {50, 50}, {0, 0});
             Canvas::ForceUpdateCanvases();
             // This extra hit test makes the event system look at the tree while Bare still has no
             // graphic. Adding the Image afterwards must then show up in the next hit test.
             EXPECT_EQ(TopmostAt(point), "New") << "nothing to hit on it yet";
             bare.AddComponent<Image>();
         },
         "Bare"},
        {"that graphic destroyed", [&] { DestroyImmediate(*Object::Find("Bare")->GetComponent<Image>()); },
         "New"},
        {"that object destroyed", [&] { DestroyImmediate(*Object::Find("New")); }, "A"},
        {"moved under a canvas drawn later", [&] { b.transform().SetParent(&top.transform()); }, "B"},
        {"its object made inactive", [&] { b.gameObject().SetActive(false); }, "A"},
        {"no longer a target", [&] { a.raycastTarget = false; }, "Background"},
        {"active again", [&] { b.gameObject().SetActive(true); }, "B"},
        {"its canvas destroyed", [&] { DestroyImmediate(top.gameObject()); }, "Background"},
    };
    for (const Step& s : steps) {
        s.change();
        // Brings the layout up to date after the change, since a new or moved object has to be
        // placed before it can be hit.
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(TopmostAt(point), s.topmost) << s.what;
    }
}

// The frame point lies inside the convex quad (either winding).
bool QuadContains(const std::array<Vector2, 4>& c, Vector2 p) {
    int positive = 0;
    int negative = 0;
    // Each cross product tells on which side of an edge the point lies. Inside a convex quad all
    // signs agree, and a zero, for a point on the edge's line, counts for neither side. For the
    // square (0,0), (1,0), (1,1), (0,1) the point (0.5, 0.5) gives 0.5 four times and is inside,
    // while (2, 0.5) gives 0.5 and then -1 and is outside.
    for (int i = 0; i < 4; ++i) {
        Vector2 a = c[i];
        Vector2 b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        positive += cross > 0 ? 1 : 0;
        negative += cross < 0 ? 1 : 0;
    }
    return positive == 0 || negative == 0;
}

TEST_F(EventSystemTest, WhatIsHitIsWhatTheNullRendererDrewOnTop) {
    // Every image has a colour of its own, so that a drawn quad names its image.
    std::map<std::string, Image*> images;
    int next = 1;
    auto add = [&](Image& image) -> Image& {
        // The colours must stay distinct, because quads are matched to images by colour alone.
        // With eleven images the red byte climbs to 11 * 23 = 253, so no cast wraps and no two
        // reds are equal.
        image.color = Color::FromBytes(static_cast<uint8_t>(next * 23), static_cast<uint8_t>(255 - next * 11),
                                       static_cast<uint8_t>(next * 57 % 256));
        ++next;
        images[image.name()] = &image;
        return image;
    };
    add(At("LeftHalf", {480, 540}, {960, 1080}));
    Image& a = add(At("A", {400, 600}, {300, 300}));
    add(At("B", {550, 500}, {300, 300}));
    add(At("AChild", {0, 0}, {120, 120}, &a.transform())).rectTransform().SetAnchoredPosition({-100, 100});
    Image& ghost = add(At("Ghost", {300, 300}, {250, 250}));
    ghost.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
    add(At("Turned", {800, 250}, {250, 150})).transform().SetLocalEulerAngles({0, 0, 30});
    add(At("Grown", {250, 850}, {100, 60})).transform().SetLocalScale({2.5f, 1.5f, 1});

    Canvas& top = MakeCanvas("Top");
    top.sortingOrder = 1;
    add(MakeImage(top.transform(), "Popup", {-400, 0}, {300, 200}));

    // A canvas seen through a camera draws below the overlays.
    Object& camObject = Object::Create("Camera");
    // Off the origin, so that world positions on the camera's canvas differ from screen positions
    // and the hit test has to go through the camera.
    camObject.transform().SetPosition({3, -2, -10});
    Camera& camera = camObject.AddComponent<Camera>();
    Canvas& world = MakeCanvas("World");
    world.renderMode = RenderMode::ScreenSpaceCamera;
    world.worldCamera = &camera;
    add(MakeImage(world.transform(), "Far", {300, 0}, {1000, 900}));
    add(MakeImage(world.transform(), "Hidden", {-600, 0}, {200, 200}));  // under LeftHalf
    add(MakeImage(world.transform(), "FarTurned", {500, 200}, {300, 300}))
        .transform()
        .SetLocalEulerAngles({0, 0, -20});

    NullRenderer null;
    CanvasRenderer renderer(null);
    renderer.DrawFrame({1920, 1080});
    auto quads = null.CallsOf(NullRenderer::CallKind::Quad);
    // One quad for each image, including Ghost and the covered Hidden. Without this match the
    // search by colour below could miss an element.
    ASSERT_EQ(quads.size(), images.size());

    std::map<std::string, int> hitCount;
    int probes = 0;
    for (float y = 13.3f; y < 1080; y += 31.7f) {
        for (float x = 7.9f; x < 1920; x += 29.3f) {
            // Frame coordinates grow downwards and screen coordinates upwards, so y is flipped for
            // the quads only. The hit test further down gets the unflipped point.
            Vector2 frame{x, 1080 - y};
            std::string drawnOnTop;
            // Quads come in drawing order, so the last one containing the point is the one on top
            // and overwrites earlier finds. Ghost is skipped because it is drawn but lets hits
            // through, which leaves the name of whatever lies beneath it.
            for (const auto& call : quads) {
                if (!QuadContains(call.quad.corners, frame)) {
                    continue;
                }
                for (const auto& [name, image] : images) {
                    if (image->RenderColor() == call.quad.color && name != "Ghost") {
                        drawnOnTop = name;
                    }
                }
            }
            std::string hit = TopmostAt({x, y});
            EXPECT_EQ(hit, drawnOnTop) << "at " << x << "," << y;
            ++hitCount[hit];
            ++probes;
        }
    }
    // The scene is seen from every side: each element that shows is hit somewhere, the hidden one never.
    for (const char* name :
         {"LeftHalf", "A", "B", "AChild", "Turned", "Grown", "Popup", "Far", "FarTurned"}) {
        EXPECT_GT(hitCount[name], 0) << name;
    }
    // Hidden sits at screen x 260 to 460, wholly behind LeftHalf. Indexing the map with a name
    // that was not hit creates an entry of zero, so a missing name passes as zero too.
    EXPECT_EQ(hitCount["Hidden"], 0);
    EXPECT_EQ(hitCount["Ghost"], 0);
    EXPECT_GT(hitCount[""], 0);
    // Guards against a sampling loop that hardly runs: 34 rows of 66 points make 2244 probes.
    EXPECT_GT(probes, 2000);
}

TEST_F(EventSystemTest, NothingIsHitInTheLetterboxBars) {
    Screen::SetSize(2560, 1080);
    // The canvas covers x from 320 to 2240 and is centred at 1280. This image is 3000 wide and
    // would reach into both bars, so the misses at 310 and 2250 come from the canvas's limits and
    // not from the image's own edge.
    Image& wide = At("Wide", {960, 540}, {3000, 1080});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(TopmostAt({1280, 540}), "Wide");
    EXPECT_EQ(TopmostAt({330, 540}), "Wide");
    EXPECT_EQ(TopmostAt({310, 540}), "");
    EXPECT_EQ(TopmostAt({2250, 540}), "");
    (void)wide;
}

TEST_F(EventSystemTest, CameraCanvasesAreHitThroughTheirCamera) {
    Object& camObject = Object::Create("Camera");
    camObject.transform().SetPosition({50, 20, -10});
    Camera& camera = camObject.AddComponent<Camera>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = &camera;
    Image& image = At("Card", {1060, 540}, {100, 100});
    // Straight up from the centre, the turned square ends at 50 / cos 30 = 57.7 pixels, which puts
    // 590 inside and 600 outside. By symmetry the same holds for 60 pixels to the left.
    image.transform().SetLocalEulerAngles({0, 0, 30});
    Canvas::ForceUpdateCanvases();

    EXPECT_EQ(TopmostAt({1060, 540}), "Card");
    EXPECT_EQ(TopmostAt({1060, 590}), "Card");
    EXPECT_EQ(TopmostAt({1060, 600}), "");  // the turned square's side is closer than 60 pixels here
    EXPECT_EQ(TopmostAt({1060 - 60, 540}), "");
    auto hits = EventSystem::RaycastAll({1060, 540});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].eventCamera.get(), &camera);
    // The hit lies on the canvas plane, 100 in front of the camera at z = -10. Card sits 100
    // pixels right of the screen's centre, hence the camera's x of 50 plus 100 pixels in world
    // units.
    EXPECT_NEAR(hits[0].worldPosition.z, 90, 1e-3);
    EXPECT_NEAR(hits[0].worldPosition.x, 50 + 100 * camera.worldUnitsPerPixel(), 1e-3);
}

// Follows the pointer while dragged and lets hits through to what lies below meanwhile.
class DraggableCard : public DragRecorder {
public:
    void OnBeginDrag(PointerEventData& e) override {
        DragRecorder::OnBeginDrag(e);
        // The object needs a CanvasGroup, as the result is used without a check. The recorder is
        // called first so that the event is logged before the card changes anything.
        GetComponent<CanvasGroup>()->blocksRaycasts = false;
    }
    void OnDrag(PointerEventData& e) override {
        DragRecorder::OnDrag(e);
        // Adds screen pixels directly to a world position, which fits only a canvas that is 1:1
        // with the screen.
        transform().SetPosition(transform().position() + Vector3(e.delta));
        transform().SetAsLastSibling();
    }
    void OnEndDrag(PointerEventData& e) override {
        DragRecorder::OnEndDrag(e);
        // From here on the card takes hits again, so the next hit test finds it instead of what it
        // was dropped on.
        GetComponent<CanvasGroup>()->blocksRaycasts = true;
    }
};

TEST_F(EventSystemTest, APressDragAndDropDeliversEventsInOrder) {
    At("Background", {960, 540}, {1920, 1080});
    Image& card = At("Card", {560, 540}, {200, 300});
    card.gameObject().AddComponent<CanvasGroup>();
    Record<PressRecorder>(card);
    Record<DraggableCard>(card);
    Image& zone = At("Zone", {1360, 540}, {400, 400});
    Record<DropRecorder>(zone);
    Record<HoverRecorder>(zone);

    Move({560, 540});
    Press({560, 540});
    EXPECT_EQ(events.lines, (Lines{"Card:down", "Card:initializePotentialDrag"}));
    // Nothing is sent for these 5 pixels, but the sample still moves the pointer. That is why the
    // drag later begins with a delta of 580 - 565 = 15 while pressPosition stays at 560.
    Hold({565, 540});  // under the drag threshold
    EXPECT_EQ(events.lines.size(), 2u);
    Hold({580, 540});
    Hold({1360, 540});
    Release({1360, 540});
    engine->Step();  // the card, blocking again, now covers the zone

    // One sample can cause several events: passing the threshold sends beginDrag and the first
    // drag together. Zone is entered before the second drag arrives, as the hit test comes first
    // and the card lets it through. On release the order is up, drop, endDrag, and the exit
    // follows in the extra step, when the card blocks again.
    EXPECT_EQ(events.lines,
              (Lines{"Card:down", "Card:initializePotentialDrag", "Card:beginDrag", "Card:drag", "Zone:enter",
                     "Card:drag", "Card:up", "Zone:drop", "Card:endDrag", "Zone:exit"}));

    const PointerEventData& begin = events.data[2];
    EXPECT_EQ(begin.pressPosition, Vector2(560, 540));
    EXPECT_EQ(begin.position, Vector2(580, 540));
    EXPECT_EQ(begin.delta, Vector2(15, 0));
    EXPECT_TRUE(begin.pointerDrag == &card.gameObject());
    const PointerEventData& drop = events.data[7];
    EXPECT_TRUE(drop.pointerDrag == &card.gameObject());
    EXPECT_TRUE(drop.pointerCurrentRaycast.gameObject == &zone.gameObject());
    EXPECT_TRUE(drop.pointerEnter == &zone.gameObject());
    // At the time of up the drag is still marked as running and the click is already ruled out.
    EXPECT_TRUE(events.data[6].pointerPress == &card.gameObject());
    EXPECT_TRUE(events.data[6].dragging);
    EXPECT_FALSE(events.data[6].eligibleForClick);

    // The card followed the pointer from the start of the drag: 795 of the pointer's 800 pixels.
    EXPECT_NEAR(card.transform().position().x, 1355, 1e-3);
    EXPECT_EQ(TopmostAt({1360, 540}), "Card");
}

// A named series of samples and the exact log lines it must produce. The series here end with a
// release, so each gesture starts with no button held.
struct Gesture {
    const char* name;
    std::vector<std::pair<Vector2, PointerButtonState>> samples;
    Lines expected;
};

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameElementWithoutADrag) {
    const auto P = PointerButtonState::Pressed;
    const auto R = PointerButtonState::Released;
    At("Background", {960, 540}, {1920, 1080});
    Image& plain = At("Plain", {960, 540}, {200, 200});
    Record<PressRecorder>(plain);
    Image& handle = At("Handle", {460, 540}, {200, 200});
    Record<PressRecorder>(handle);
    Record<DragRecorder>(handle);
    Image& other = At("Other", {1460, 540}, {200, 200});
    Record<PressRecorder>(other);

    // A click needs the release on the pressed element and no drag in between. The wobble on Plain
    // still clicks because Plain has no drag handler, so its movement starts no drag. On Handle,
    // (6, 6) is about 8.5 pixels and stays a click, while 40 pixels become a drag, which rules out
    // the click even if the pointer returns to where it was pressed.
    const Gesture gestures[] = {
        {"tap", {{{960, 540}, P}, {{960, 540}, R}}, {"Plain:down", "Plain:up", "Plain:click"}},
        {"wobble on an element that cannot be dragged",
         {{{960, 540}, P}, {{990, 570}, P}, {{950, 530}, R}},
         {"Plain:down", "Plain:up", "Plain:click"}},
        {"release elsewhere", {{{960, 540}, P}, {{1460, 540}, R}}, {"Plain:down", "Plain:up"}},
        {"release on the background", {{{960, 540}, P}, {{100, 100}, R}}, {"Plain:down", "Plain:up"}},
        {"tap a draggable",
         {{{460, 540}, P}, {{460, 540}, R}},
         {"Handle:down", "Handle:initializePotentialDrag", "Handle:up", "Handle:click"}},
        {"move under the threshold",
         {{{460, 540}, P}, {{466, 546}, P}, {{466, 546}, R}},
         {"Handle:down", "Handle:initializePotentialDrag", "Handle:up", "Handle:click"}},
        {"drag and release on it",
         {{{460, 540}, P}, {{500, 540}, P}, {{500, 540}, R}},
         {"Handle:down", "Handle:initializePotentialDrag", "Handle:beginDrag", "Handle:drag", "Handle:up",
          "Handle:endDrag"}},
        {"drag away and back",
         {{{460, 540}, P}, {{520, 540}, P}, {{460, 540}, P}, {{460, 540}, R}},
         {"Handle:down", "Handle:initializePotentialDrag", "Handle:beginDrag", "Handle:drag", "Handle:drag",
          "Handle:up", "Handle:endDrag"}},
        {"press on nothing that listens", {{{100, 100}, P}, {{960, 540}, R}}, {}},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.name);
        // Only the lines are cleared. The recorded data keeps growing, so its indices match the
        // lines only until the first clear.
        events.lines.clear();
        for (auto [at, state] : g.samples) {
            Pointer(at, state);
        }
        EXPECT_EQ(events.lines, g.expected);
    }
}

TEST_F(EventSystemTest, SamplesQueuedWithinOneFrameAreAllProcessed) {
    Image& plain = At("Plain", {960, 540}, {200, 200});
    Record<PressRecorder>(plain);
    // Three samples wait for a single step. If only the latest were kept, the first click would be
    // lost, and the last press would not count as the second of a double click.
    EventSystem::InjectPointer({960, 540}, PointerButtonState::Pressed);
    EventSystem::InjectPointer({960, 540}, PointerButtonState::Released);
    EventSystem::InjectPointer({960, 540}, PointerButtonState::Pressed);
    engine->Step();
    EXPECT_EQ(events.lines, (Lines{"Plain:down", "Plain:up", "Plain:click", "Plain:down"}));
    EXPECT_EQ(events.data.back().clickCount, 2);
    EXPECT_TRUE(EventSystem::current()->isPointerPressed());
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
    Image& parent = At("Parent", {960, 540}, {400, 400});
    Record<PressRecorder>(parent);
    Record<DropRecorder>(parent);
    Image& child = At("Child", {0, 0}, {100, 100}, &parent.transform());
    Image& grandchild = At("Grandchild", {0, 0}, {50, 50}, &child.transform());
    (void)grandchild;
    Press({960, 540});
    Release({960, 540});
    EXPECT_EQ(events.lines, (Lines{"Parent:down", "Parent:up", "Parent:click"}));
    // rawPointerPress names the element that was hit, pointerPress the nearest object upwards that
    // handled the press. Child has no handler yet, so the event passes it and reaches Parent.
    EXPECT_TRUE(events.data[0].rawPointerPress == &grandchild.gameObject());
    EXPECT_TRUE(events.data[0].pointerPress == &parent.gameObject());
    EXPECT_TRUE(events.data[1].pointerPress == &parent.gameObject());

    events.lines.clear();
    // The new recorder is nearer to the hit than Parent's, so it takes the events and Parent no
    // longer hears them.
    Record<PressRecorder>(child);
    Press({960, 540});
    Release({960, 540});
    EXPECT_EQ(events.lines, (Lines{"Child:down", "Child:up", "Child:click"}));

    // A disabled handler does not catch the event; the one above does.
    events.lines.clear();
    child.GetComponent<PressRecorder>()->SetEnabled(false);
    Press({960, 540});
    Release({960, 540});
    EXPECT_EQ(events.lines, (Lines{"Parent:down", "Parent:up", "Parent:click"}));
}

TEST_F(EventSystemTest, PointerDataTracksPositionsDeltasAndRepeatedClicks) {
    Image& plain = At("Plain", {960, 540}, {200, 200});
    Record<PressRecorder>(plain);
    Move({900, 500});
    Move({910, 520});
    // A reference to the event system's own data, so it shows the state at the time it is read,
    // here after the second move.
    const PointerEventData& p = EventSystem::current()->pointer();
    EXPECT_EQ(p.position, Vector2(910, 520));
    EXPECT_EQ(p.delta, Vector2(10, 20));
    EXPECT_TRUE(p.pointerEnter == &plain.gameObject());
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());

    Press({910, 520});
    Release({912, 520});
    engine->RunSeconds(0.1);
    Press({912, 520});
    Release({912, 520});
    // Each press and release adds down, up and click, and the moves add nothing. Entries 2 and 5
    // are therefore the two clicks and entry 4 is the second up.
    ASSERT_EQ(events.data.size(), 6u);
    EXPECT_EQ(events.data[2].clickCount, 1);
    EXPECT_EQ(events.data[5].clickCount, 2);
    EXPECT_EQ(events.data[4].pressPosition, Vector2(912, 520));
    EXPECT_EQ(events.data[0].delta, Vector2(0, 0));  // a press reports no movement

    // Half a second is too long for a repeated click, whereas the 0.1 seconds above were not, so
    // the count starts again at 1.
    engine->RunSeconds(0.5);
    Press({912, 520});
    EXPECT_EQ(events.data.back().clickCount, 1);

    Move({10, 10});
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, EnterAndExitFollowTheObjectsUnderThePointer) {
    Image& panel = At("Panel", {960, 540}, {600, 400});
    Record<HoverRecorder>(panel);
    Image& left = At("Left", {-100, 0}, {100, 100}, &panel.transform());
    Record<HoverRecorder>(left);
    Image& right = At("Right", {100, 0}, {100, 100}, &panel.transform());
    Record<HoverRecorder>(right);

    // Left is a child of Panel, so the pointer is over both, and the inner object is told first.
    Move({860, 540});
    EXPECT_EQ(events.lines, (Lines{"Left:enter", "Panel:enter"}));
    events.lines.clear();
    // Panel is an ancestor of both children and stays entered, so it hears neither an exit nor
    // another enter.
    Move({1060, 540});
    EXPECT_EQ(events.lines, (Lines{"Left:exit", "Right:enter"}));
    events.lines.clear();
    Move({960, 700});
    EXPECT_EQ(events.lines, (Lines{"Right:exit"}));
    events.lines.clear();
    // Without a new sample, a target that moves away from the pointer still counts.
    panel.gameObject().SetActive(false);
    // The step has no new pointer sample, yet the event system tests the old position again. It
    // drops the inactive target without sending an exit, which is why the panel gets a fresh enter
    // once it is active again.
    engine->Step();
    EXPECT_EQ(events.lines, (Lines{}));  // an inactive object hears nothing
    EXPECT_TRUE(EventSystem::current()->pointer().pointerEnter == nullptr);
    panel.gameObject().SetActive(true);
    engine->Step();
    EXPECT_EQ(events.lines, (Lines{"Panel:enter"}));
}

TEST_F(EventSystemTest, OnlyTheCurrentEventSystemTakesThePointer) {
    Image& plain = At("Plain", {960, 540}, {200, 200});
    Record<PressRecorder>(plain);
    EventSystem* first = EventSystem::current();
    // Adding a second event system makes it the current one. The first receives no samples
    // meanwhile, so its pointer stays over nothing, and it takes over again once the second is
    // destroyed.
    EventSystem& second = Object::Create("Second").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), &second);
    Press({960, 540});
    Release({960, 540});
    EXPECT_EQ(events.lines, (Lines{"Plain:down", "Plain:up", "Plain:click"}));
    EXPECT_FALSE(first->pointer().pointerEnter);
    EXPECT_TRUE(second.pointer().pointerEnter == &plain.gameObject());

    DestroyImmediate(second.gameObject());
    EXPECT_EQ(EventSystem::current(), first);
}

// Destroys its own object the moment the drag moves it.
class SelfDestroyingDrag : public DragRecorder {
public:
    void OnDrag(PointerEventData& e) override {
        DragRecorder::OnDrag(e);
        // Must be the last statement: it destroys this component along with its object, so no
        // member may be touched afterwards.
        DestroyImmediate(gameObject());
    }
};

TEST_F(EventSystemTest, AHandlerThatDestroysItsObjectEndsTheGestureQuietly) {
    Image& card = At("Card", {960, 540}, {200, 200});
    Record<PressRecorder>(card);
    Record<SelfDestroyingDrag>(card);
    Press({960, 540});
    // This sample starts the drag and destroys the card in its first drag event. The reference to
    // card is dead from here on, and the later samples must reach nobody, so neither up nor
    // endDrag is logged.
    Hold({1000, 540});
    Hold({1040, 540});
    Release({1040, 540});
    EXPECT_EQ(events.lines,
              (Lines{"Card:down", "Card:initializePotentialDrag", "Card:beginDrag", "Card:drag"}));
}

// Fails on each press and logs nothing to the recorders' list.
class ThrowingHandler : public RecorderBase, public IPointerDownHandler {
public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("boom"); }
};

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheGestureGoesOn) {
    Image& plain = At("Plain", {960, 540}, {200, 200});
    // Sits on the same object as the recorder and is added before it, so the test also shows that
    // one failing handler does not keep the event from the other.
    plain.gameObject().AddComponent<ThrowingHandler>();
    Record<PressRecorder>(plain);
    Press({960, 540});
    Release({960, 540});
    // This is the fixture's message log, not the recorders' event list.
    EXPECT_TRUE(log->Contains("boom"));
    EXPECT_EQ(events.lines, (Lines{"Plain:down", "Plain:up", "Plain:click"}));
}

}  // namespace
}  // namespace tessel::testing
