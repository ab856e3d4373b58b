#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/loop/Engine.h"

using namespace tessel;

namespace {

// A press belongs to the one frame after it was queued, and a taken press is gone for later readers.
TEST(InputTest, APressLastsOneFrameAndCanBeTakenOnce) {
    Engine engine;
    Input::InjectKeyDown(KeyCode::Escape);
    Input::InjectKeyDown(KeyCode::Tab, true);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "seen before its frame";
    engine.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::ShiftWith(KeyCode::Tab));
    EXPECT_FALSE(Input::ShiftWith(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::TakeKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::TakeKeyDown(KeyCode::Escape)) << "taken twice";
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    engine.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Tab)) << "lasted past its frame";
    EXPECT_FALSE(Input::anyKeyDown());
}

// Two presses of one key before a frame are two presses: each reader may take one.
TEST(InputTest, RepeatedPressesOfAKeyAreTakenOneByOne) {
    Engine engine;
    Input::InjectKeyDown(KeyCode::RightArrow);
    Input::InjectKeyDown(KeyCode::RightArrow);
    engine.Step();
    EXPECT_TRUE(Input::TakeKeyDown(KeyCode::RightArrow));
    EXPECT_TRUE(Input::TakeKeyDown(KeyCode::RightArrow));
    EXPECT_FALSE(Input::TakeKeyDown(KeyCode::RightArrow));
}

TEST(InputTest, ANewEngineStartsWithoutPresses) {
    Input::InjectKeyDown(KeyCode::Space);
    Engine engine;
    engine.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

}  // namespace
