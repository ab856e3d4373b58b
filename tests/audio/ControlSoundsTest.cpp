/*
 * Sends pointer events straight to buttons and drag handlers and checks, from the null backend's
 * record, which clips they cause and when. The fixture first brings the audio manager through its
 * first frame with effects on and music off, so that the record then holds only what the controls
 * play.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioFixture.h"
#include "engine/ui/PointerEventData.h"
#include "ui/ButtonAdvanced.h"
#include "ui/DraggHandler.h"

using namespace tessel;

namespace audio_tests {
namespace {

class ControlSounds : public AudioFixture {
protected:
    // The order matters: the switches go into the metrics store that LoadGlobals creates, and must
    // be there before the first frame reads them. That frame also starts and stops the first music
    // track, so the record is cleared last.
    ControlSounds() {
        LoadGlobals();
        SaveSwitches(1, 0);
        Frames(1);
        backend->Clear();
    }
    PointerEventData pointer;
};

TEST_F(ControlSounds, ButtonPlaysItsSoundOnTheCountedPressOnly) {
    for (actionTimeTypes type : {actionTimeTypes::OnDown, actionTimeTypes::OnUp}) {
        auto& button = Object::Create("Play").AddComponent<ButtonAdvanced>();
        button.actionType = type;
        Frames(1);
        backend->Clear();
        button.OnPointerDown(pointer);
        // The expected list holds one "button" for OnDown and is empty for OnUp, where the press
        // counts only on release.
        EXPECT_EQ(PlayedClips(), std::vector<std::string>(type == actionTimeTypes::OnDown ? 1 : 0, "button"));
        button.OnPointerUp(pointer);
        EXPECT_EQ(PlayedClips(), std::vector<std::string>{"button"}) << "one sound a press";
        button.OnPointerUp(pointer);
        EXPECT_EQ(PlayedClips(), std::vector<std::string>{"button"}) << "no sound while cooling down";
    }
    auto& scrolling = Object::Create("Row").AddComponent<ButtonAdvanced>();
    scrolling.isScrollView = true;
    Frames(1);
    backend->Clear();
    scrolling.OnPointerUp(pointer);
    EXPECT_TRUE(backend->played().empty()) << "in a scroll view only the engine button's click counts";
    scrolling.TaskOnClick();
    EXPECT_EQ(PlayedClips(), std::vector<std::string>{"button"});
}

TEST_F(ControlSounds, DragEndClicksBeforeItIsForwarded) {
    auto& handler = Object::Create("Card").AddComponent<DraggHandler>();
    std::vector<std::string> heard;
    handler.onDrag.AddListener([&](PointerEventData&, DragPhase phase) {
        // An entry is the phase and the number of clips played so far. "3:1" shows that the click
        // was already recorded when the listener got the end of the drag; the other order would
        // give "3:0".
        heard.push_back(std::to_string(static_cast<int>(phase)) + ":" +
                        std::to_string(backend->played().size()));
    });
    handler.OnInitializePotentialDrag(pointer);
    handler.OnBeginDrag(pointer);
    handler.OnDrag(pointer);
    handler.OnEndDrag(pointer);
    EXPECT_EQ(heard, (std::vector<std::string>{"0:0", "1:0", "2:0", "3:1"}));
    EXPECT_EQ(PlayedClips(), std::vector<std::string>{"click"});

    handler.disableHandler = true;
    handler.OnEndDrag(pointer);
    EXPECT_EQ(PlayedClips(), std::vector<std::string>{"click"}) << "a disabled handler plays nothing";
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(ControlSounds, EffectsOffSilenceTheControls) {
    // Effects go off through the manager here, after the saved switches turned them on.
    audio->SetAudioOnOff(false);
    auto& button = Object::Create("Play").AddComponent<ButtonAdvanced>();
    auto& handler = Object::Create("Card").AddComponent<DraggHandler>();
    Frames(1);
    button.OnPointerUp(pointer);
    handler.OnEndDrag(pointer);
    EXPECT_TRUE(backend->played().empty());
}

}  // namespace
}  // namespace audio_tests
