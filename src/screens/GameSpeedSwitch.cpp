/*
 * Keeps the switch's look, the stored speed and a running table in step. The switch holds no
 * on/off flag of its own: each press reads the stored speed, takes the opposite, redraws from that
 * and writes it back.
 */
#include "screens/GameSpeedSwitch.h"

#include "engine/core/Object.h"
#include "engine/ui/ColorModifier.h"
#include "game/GameManager.h"
#include "game/GameSpeed.h"

void GameSpeedSwitch::Start() {
    const bool fast = GameSpeeds::Read() == GameSpeed::Fast;
    if (switcherAnimator) {
        switcherAnimator->Play(fast ? "SpeedSwitcherOn" : "SpeedSwitcherOff");
        switcherAnimator->StopPlayback();
    }
    Show(fast);
}

void GameSpeedSwitch::ToggleSpeed() {
    const GameSpeed speed = GameSpeeds::Read() == GameSpeed::Fast ? GameSpeed::Normal : GameSpeed::Fast;
    const bool fast = speed == GameSpeed::Fast;
    if (switcherAnimator) {
        switcherAnimator->Rebind();
        switcherAnimator->Play(fast ? "SpeedSwitcherTurnOn" : "SpeedSwitcherTurnOff");
    }
    Show(fast);
    GameSpeeds::Write(speed);
    // The table has its own speed field, which takes the new factor at once; with no table found,
    // just the stored speed changes.
    if (auto* table = tessel::Object::FindObjectOfType<GameManager>()) {
        table->speed = GameSpeeds::Factor(speed);
    }
}

void GameSpeedSwitch::Show(bool fast) {
    for (const auto& image : switcherImages) {
        if (image) {
            if (auto* modifier = image->GetComponent<tessel::ColorModifier>()) {
                modifier->SetEnabled(!fast);
            }
        }
    }
    if (caption) {
        caption->color = fast ? captionOn : captionOff;
    }
}
