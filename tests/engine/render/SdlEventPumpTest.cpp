/*
 * Checks how window and touch points turn into screen positions, and how queued SDL events turn
 * into input presses, scrolling, quit requests and pause changes. The point tests call static
 * conversions and need no window. The event tests push synthetic events into SDL's own queue and
 * let one Pump drain it. What concerns the window comes back in the returned report or stays on
 * the pump, while key presses and scrolling are read through Input after the engine has stepped.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/SdlRenderer.h"

#include "engine/render/SdlEventPump.h"

using namespace tessel;

namespace {

// One conversion: a point in window units counted from the top left, the window's size in those
// units, its size in pixels, and the pixel position expected from the bottom left.
struct PointCase {
    const char* name;
    Vector2 window;
    Renderer::Size windowSize;
    Renderer::Size drawable;
    Vector2 expected;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const PointCase& c, std::ostream* out) {
    *out << c.name;
}

class SdlEventPumpPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(SdlEventPumpPointTest, WindowPointsBecomeScreenPixelsFromTheBottom) {
    const PointCase& c = GetParam();
    // The point's centre is scaled, then y is flipped. For high_density the scale is 1280 / 640 =
    // 2, so x = (100 + 0.5) * 2 = 201 and y = 720 - (50 + 0.5) * 2 = 619.
    Vector2 s = SdlEventPump::WindowToScreen(c.window, c.windowSize, c.drawable);
    EXPECT_FLOAT_EQ(s.x, c.expected.x);
    EXPECT_FLOAT_EQ(s.y, c.expected.y);
}

// The empty window has no ratio to scale by, yet must give finite numbers: it expects scale 1 and
// height 0, hence y = 0 - 4.5. GoogleTest needs the case names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Points, SdlEventPumpPointTest,
    ::testing::Values(PointCase{"top_left", {0, 0}, {1280, 720}, {1280, 720}, {0.5f, 719.5f}},
                      PointCase{"bottom_right", {1279, 719}, {1280, 720}, {1280, 720}, {1279.5f, 0.5f}},
                      // A high-density display: two drawable pixels a window point.
                      PointCase{"high_density", {100, 50}, {640, 360}, {1280, 720}, {201, 619}},
                      PointCase{"empty_window", {3, 4}, {0, 0}, {0, 0}, {3.5f, -4.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SdlEventPumpTest, TouchPositionsSpanTheDrawableFromTheBottom) {
    // Touch positions are fractions of the drawable: x = 0.25 * 1920 = 480, y = (1 - 0.1) * 1080 =
    // 972. No half pixel is added here.
    Vector2 s = SdlEventPump::TouchToScreen({0.25f, 0.1f}, {1920, 1080});
    EXPECT_FLOAT_EQ(s.x, 480);
    EXPECT_FLOAT_EQ(s.y, 972);
}

}  // namespace

namespace {

// The pump against SDL's dummy video driver: events pushed into SDL's queue as the system would
// queue them.
class SdlEventPumpEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver when video starts, so this must come before the window is
        // made.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window = std::make_unique<SdlRenderer>("test", Renderer::Size{64, 48});
        pump = std::make_unique<SdlEventPump>(*window);
        pump->Pump();  // what opening the window queued
    }
    void TearDown() override {
        // The pump was built on the window, so it goes first.
        pump.reset();
        window.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // Queues a key press for the test's window; a nonzero repeat marks it as the keyboard's
    // auto-repeat. SDL_PushEvent copies the event, so a local one is enough.
    void Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = window->windowId();
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    void WindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window->windowId();
        event.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&event);
    }

    Engine engine;
    std::unique_ptr<SdlRenderer> window;
    std::unique_ptr<SdlEventPump> pump;
};

TEST_F(SdlEventPumpEventsTest, TheGamesKeysBecomeInputPressesAndTheWindowsKeysAreReported) {
    Key(SDLK_LEFT);
    Key(SDLK_RIGHT, KMOD_NONE, 1);  // a held arrow keeps moving
    Key(SDLK_TAB, KMOD_LSHIFT);
    Key(SDLK_KP_ENTER);
    Key(SDLK_SPACE);
    Key(SDLK_ESCAPE);
    Key(SDLK_a);
    Key(SDLK_F11);
    SdlEventPump::Report report = pump->Pump();
    engine.Step();
    EXPECT_TRUE(report.fullscreenKey);
    EXPECT_FALSE(report.screenshotKey);
    // No Shift key event was pushed: the state comes from the modifier carried by the Tab event.
    EXPECT_TRUE(Input::ShiftWith(KeyCode::Tab));
    // The keypad's Enter was pushed, and it must arrive as Return.
    for (KeyCode key : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Tab, KeyCode::Return,
                        KeyCode::Space, KeyCode::Escape}) {
        EXPECT_TRUE(Input::TakeKeyDown(key)) << static_cast<int>(key);
    }
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F11)) << "F11 is the window's";
}

TEST_F(SdlEventPumpEventsTest, TheWheelAndTheTouchpadScrollByWhatTheyGiveAndCtrlQQuits) {
    Key(SDLK_PAGEUP);
    Key(SDLK_PAGEDOWN);
    const struct {
        float x, y;
        Uint32 direction;
    } wheels[] = {{0, -1, SDL_MOUSEWHEEL_NORMAL},         // a notch towards the player
                  {0, 0.25f, SDL_MOUSEWHEEL_NORMAL},      // a touchpad's fraction
                  {0.5f, 0.5f, SDL_MOUSEWHEEL_FLIPPED}};  // natural scrolling
    for (const auto& w : wheels) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = window->windowId();
        event.wheel.preciseX = w.x;
        event.wheel.preciseY = w.y;
        // The whole-number field loses fractions: 0.25 becomes 0, so the touchpad's step survives
        // only in preciseY.
        event.wheel.y = static_cast<Sint32>(w.y);
        event.wheel.direction = w.direction;
        SDL_PushEvent(&event);
    }
    pump->Pump();
    engine.Step();
    EXPECT_TRUE(Input::TakeKeyDown(KeyCode::PageUp));
    EXPECT_TRUE(Input::TakeKeyDown(KeyCode::PageDown));
    // The three events add up, the flipped one with its sign reversed: x = 0 + 0 - 0.5, y = -1 +
    // 0.25 - 0.5 = -1.25.
    const Vector2 scrolled = Input::TakeScroll();
    EXPECT_FLOAT_EQ(scrolled.x, -0.5f);
    EXPECT_FLOAT_EQ(scrolled.y, -1.25f);
    EXPECT_EQ(Input::scrollDelta(), Vector2{}) << "taken";

    Key(SDLK_q);
    pump->Pump();
    EXPECT_FALSE(Application::quitRequested()) << "a plain q";
    Key(SDLK_q, KMOD_LCTRL);
    pump->Pump();
    EXPECT_TRUE(Application::quitRequested());
    // The request is held by Application, not by the fixture, so it is withdrawn before other
    // tests run.
    Application::CancelQuit();
}

// Holding Enter, Space or Escape must not lay or close again and again.
TEST_F(SdlEventPumpEventsTest, HeldEnterSpaceAndEscapeActOnce) {
    for (SDL_Keycode sym : {SDLK_RETURN, SDLK_SPACE, SDLK_ESCAPE, SDLK_F11, SDLK_F12}) {
        Key(sym, KMOD_NONE, 1);
    }
    SdlEventPump::Report report = pump->Pump();
    engine.Step();
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_FALSE(report.fullscreenKey);
    EXPECT_FALSE(report.screenshotKey);
}

TEST_F(SdlEventPumpEventsTest, LosingTheFocusOrMinimizingPausesAndOnlyMinimizingHidesTheWindow) {
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    SdlEventPump::Report report = pump->Pump();
    EXPECT_TRUE(report.pausedChanged);
    EXPECT_TRUE(report.paused);
    EXPECT_FALSE(pump->hidden()) << "an unfocused window is still seen and drawn";

    // Minimized while unfocused: still paused, no second pause.
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    report = pump->Pump();
    EXPECT_FALSE(report.pausedChanged);
    EXPECT_TRUE(pump->hidden());

    // Restored but not focused yet: it is drawn again and stays paused.
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    report = pump->Pump();
    // Two causes hold the pause, lost focus and minimizing. Restoring ends only the second, so
    // nothing changes until the focus returns.
    EXPECT_FALSE(report.pausedChanged);
    EXPECT_FALSE(pump->hidden());
    EXPECT_TRUE(pump->paused());

    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    report = pump->Pump();
    EXPECT_TRUE(report.pausedChanged);
    EXPECT_FALSE(report.paused);
}

}  // namespace
