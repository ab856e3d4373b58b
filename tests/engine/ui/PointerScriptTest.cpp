/*
 * Plays queued mouse gestures through the real event system and checks which objects hear which
 * events, and in which frame. A test queues gestures on the script; Play then alternates Feed and
 * an engine frame until the queue is empty, while recorders on the images write to one shared log.
 * Screen positions come from ScreenCentre, which is itself tested against raycasts, so canvases
 * must be updated before it is asked. The last test feeds the script from the engine's input hook
 * instead of before the frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerRecorders.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/Screen.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

using Lines = std::vector<std::string>;

// Follows the pointer while dragged, letting hits through to what lies below, and notes the frame
// of every drag event.
class FollowingCard : public DragRecorder {
public:
    // One entry per drag event, which lets a test tell steps spread over frames from several
    // delivered in one.
    std::vector<int> dragFrames;

    void OnBeginDrag(PointerEventData& e) override {
        DragRecorder::OnBeginDrag(e);
        // Without this the card, which stays under the pointer, would take the hit itself and the
        // zone below would get no drop. The object must carry a CanvasGroup, as the result is used
        // unchecked.
        GetComponent<CanvasGroup>()->blocksRaycasts = false;
    }
    void OnDrag(PointerEventData& e) override {
        DragRecorder::OnDrag(e);
        dragFrames.push_back(Time::frameCount());
        // The delta is in screen pixels and is added to the world position, not to the anchored
        // one, which counts in canvas units. This keeps up with the pointer where a world unit is
        // a pixel, as the final position check expects of the overlay canvas.
        transform().SetPosition(transform().position() + Vector3(e.delta));
    }
    void OnEndDrag(PointerEventData& e) override {
        DragRecorder::OnEndDrag(e);
        GetComponent<CanvasGroup>()->blocksRaycasts = true;
    }
};

class PointerScriptTest : public testing_support::UiFixture {
protected:
    PointerScriptTest() { Object::Create("EventSystem").AddComponent<EventSystem>(); }

    // Feeds the script before every frame, as a frame loop does, until it has played out.
    void Play() {
        // The guard ends the loop after 1000 frames, so a script that stays busy leads to failed
        // expectations and not to a hang.
        for (int guard = 0; script.busy() && guard < 1000; ++guard) {
            script.Feed();
            engine->Step();
        }
        // One more frame without feeding, for events still due from the last sample. It also runs
        // when the queue was empty from the start, which gives an unwanted event the chance to
        // show.
        engine->Step();
    }

    // Adds a recorder to the image's object and points it at the shared log, without which it
    // would record nothing.
    template <typename T>
    T& Record(Image& image) {
        T& r = image.gameObject().AddComponent<T>();
        r.log = &events;
        return r;
    }

    PointerScript script;
    PointerLog events;
};

TEST_F(PointerScriptTest, ADragPlaysAsAMouseWouldOneSampleAFrame) {
    // A window smaller than the layout, so screen pixels and canvas units differ.
    Screen::SetSize(1280, 720);
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.transform(), "Background", {0, 0}, {1920, 1080});
    Image& card = MakeImage(canvas.transform(), "Card", {-500, -300}, {200, 300});
    card.gameObject().AddComponent<CanvasGroup>();
    Record<PressRecorder>(card);
    FollowingCard& follower = Record<FollowingCard>(card);
    Image& zone = MakeImage(canvas.transform(), "Zone", {400, 100}, {500, 400});
    Record<DropRecorder>(zone);
    // Brings the canvas up to date with the new window size before positions are read. At 1280
    // pixels for a 1920 unit layout, the 900 units between card and zone are 600 pixels across.
    Canvas::ForceUpdateCanvases();

    Vector2 from = PointerScript::ScreenCentre(card.rectTransform());
    Vector2 to = PointerScript::ScreenCentre(zone.rectTransform());
    script.Drag(from, to, 6);
    EXPECT_TRUE(script.busy());
    // Nothing has been fed yet, so position and pressed describe the state at the end of the
    // queue: at the target with the button let go.
    EXPECT_EQ(script.position(), to);
    EXPECT_FALSE(script.pressed());
    Play();
    EXPECT_FALSE(script.busy());

    Lines expected{"Card:down", "Card:initializePotentialDrag", "Card:beginDrag"};
    for (int i = 0; i < 6; ++i) {
        expected.push_back("Card:drag");
    }
    // The drop comes before endDrag, while the card still lets hits through. The card's
    // PressRecorder would also log a click, so this list shows that a drag ends without one.
    expected.insert(expected.end(), {"Card:up", "Zone:drop", "Card:endDrag"});
    EXPECT_EQ(events.lines, expected);

    // Six steps on six frames in a row, not one burst.
    ASSERT_EQ(follower.dragFrames.size(), 6u);
    for (std::size_t i = 1; i < follower.dragFrames.size(); ++i) {
        EXPECT_EQ(follower.dragFrames[i], follower.dragFrames[i - 1] + 1);
    }
    // The card followed all the way, so it now lies where the pointer let go.
    EXPECT_NEAR(PointerScript::ScreenCentre(card.rectTransform()).x, to.x, 1e-2);
    EXPECT_NEAR(PointerScript::ScreenCentre(card.rectTransform()).y, to.y, 1e-2);
}

TEST_F(PointerScriptTest, GesturesQueueAndKeepThePointerBetweenThem) {
    Canvas& canvas = MakeCanvas();
    Image& a = MakeImage(canvas.transform(), "A", {-400, 0}, {200, 200});
    Image& b = MakeImage(canvas.transform(), "B", {400, 0}, {200, 200});
    Record<PressRecorder>(a);
    Record<PressRecorder>(b);
    Record<HoverRecorder>(b);
    Canvas::ForceUpdateCanvases();
    Vector2 atA = PointerScript::ScreenCentre(a.rectTransform());
    Vector2 atB = PointerScript::ScreenCentre(b.rectTransform());

    // The gestures are plain function pointers, so the lambdas capture nothing and get the script
    // and both points as arguments.
    struct Case {
        const char* name;
        void (*queue)(PointerScript&, Vector2 a, Vector2 b);
        Lines expected;
    };
    const Case cases[] = {
        {"two taps",
         [](PointerScript& s, Vector2 a, Vector2 b) {
             s.Tap(a);
             s.Tap(b);
         },
         {"A:down", "A:up", "A:click", "B:enter", "B:down", "B:up", "B:click"}},
        {"pressed on one, let go over the other: no click",
         [](PointerScript& s, Vector2 a, Vector2 b) {
             // The button stays down on the way, so B is entered but not pressed, and the release
             // goes to A, where the press began.
             s.Press(a);
             s.DragTo(b, 3);
             s.Release();
         },
         {"A:down", "B:enter", "A:up"}},
        {"a move lets go first, so it never drags",
         [](PointerScript& s, Vector2 a, Vector2 b) {
             s.Press(a);
             s.MoveTo(b);
         },
         {"A:down", "A:up", "A:click", "B:enter"}},
        {"a held press waits, then releases where it was",
         [](PointerScript& s, Vector2 a, Vector2) {
             s.Press(a);
             // The held frames add no events of their own.
             s.Wait(5);
             s.Release();
         },
         {"A:down", "A:up", "A:click"}},
    };
    for (const Case& c : cases) {
        events.lines.clear();
        script.MoveTo({960, 1000});  // away from both
        c.queue(script, atA, atB);
        Play();
        // Takes the pointer off both images, so that B reports a fresh enter in the next case.
        script.MoveTo({960, 1000});
        Play();
        // B's exit may come from the gesture or from the move away that follows it, so it is left
        // out of the comparison.
        std::erase(events.lines, "B:exit");
        Lines expected = c.expected;
        std::erase(expected, "B:exit");
        EXPECT_EQ(events.lines, expected) << c.name;
    }

    // Clear drops what is still queued.
    events.lines.clear();
    script.Tap(atA);
    script.Clear();
    Play();
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(PointerScriptTest, TheScreenCentreIsWhereTheElementIsHit) {
    Object& camObject = Object::Create("Camera");
    // Off the origin, so a conversion that ignored the camera's position would miss the target.
    camObject.transform().SetPosition({40, -30, -10});
    Camera& camera = camObject.AddComponent<Camera>();

    struct Case {
        const char* name;
        int width, height;
        bool throughCamera;
        Vector2 position;  // from the canvas centre, in layout units
        float angle;
    };
    const Case cases[] = {
        {"overlay, window of the layout's size", 1920, 1080, false, {300, -200}, 0},
        {"overlay, letterboxed in a narrow window", 1000, 1000, false, {-600, 300}, 0},
        {"overlay, turned", 1280, 720, false, {500, 100}, 35},
        {"camera canvas", 1600, 900, true, {-250, 350}, 10},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        Canvas& canvas = MakeCanvas(c.name);
        if (c.throughCamera) {
            canvas.renderMode = RenderMode::ScreenSpaceCamera;
            canvas.worldCamera = &camera;
        }
        Object& holder = Object::CreateUI("Holder", &canvas.transform());
        Image& target = MakeImage(holder.transform(), "Target", c.position, {120, 80});
        target.transform().SetLocalEulerAngles({0, 0, c.angle});
        Canvas::ForceUpdateCanvases();

        Vector2 centre = PointerScript::ScreenCentre(target.rectTransform());
        // The direct formula is used for the unturned overlay cases; the others rely on the
        // raycast below. Adding half the canvas size turns an offset from the centre into a canvas
        // point: in the first case, 960 + 300 and 540 - 200 give (1260, 340).
        if (!c.throughCamera && c.angle == 0) {
            Vector2 expected = canvas.CanvasToScreenPoint(canvas.canvasSize() * 0.5f + c.position);
            EXPECT_NEAR(centre.x, expected.x, 1e-2) << c.name;
            EXPECT_NEAR(centre.y, expected.y, 1e-2) << c.name;
        }
        auto hits = EventSystem::RaycastAll(centre);
        // Ends the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(hits.empty()) << c.name;
        EXPECT_EQ(hits.front().gameObject.get(), &target.gameObject()) << c.name;
        // Removed at once, so this canvas cannot catch the raycast of the next case.
        DestroyImmediate(canvas.gameObject());
    }
}

TEST_F(PointerScriptTest, FedFromTheInputHookASampleIsTakenInTheFrameItStarts) {
    Canvas& canvas = MakeCanvas();
    Image& a = MakeImage(canvas.transform(), "A", {0, 0}, {200, 200});
    Record<PressRecorder>(a);
    engine->SetInputHook([&] { script.Feed(); });
    // A press at a new place takes two samples, one to arrive and one to push the button, hence
    // the two frames that follow.
    script.Press(PointerScript::ScreenCentre(a.rectTransform()));
    engine->Step();  // the pointer arrives
    engine->Step();  // and presses
    ASSERT_EQ(events.lines, (Lines{"A:down"}));
    script.Release();
    int before = Time::frameCount();
    // A single frame has to bring both the up and the click; a sample noticed one frame late would
    // leave the log at A:down.
    engine->Step();
    EXPECT_EQ(events.lines, (Lines{"A:down", "A:up", "A:click"}));
    EXPECT_EQ(Time::frameCount(), before + 1);
    // The hook's lambda refers to this test's script, so it is removed before the test object goes
    // away.
    engine->SetInputHook(nullptr);
}

}  // namespace
}  // namespace tessel::testing
