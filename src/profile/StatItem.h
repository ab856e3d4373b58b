#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// One row of the statistics window, on the root of the row template beside its background image.
// The statistics window fills it; it has no behaviour of its own.
class StatItem : public tessel::Behaviour {
public:
    tessel::Ref<tessel::Object> iconWin;
    tessel::Ref<tessel::Object> iconlose;
    tessel::Ref<tessel::Text> valueDate;
    tessel::Ref<tessel::Text> valueRounds;
    tessel::Ref<tessel::Text> valueTime;
    tessel::Ref<tessel::Text> valueScore;
    // Text colour of date, rounds and time by outcome.
    tessel::Color colorLose = tessel::Color::FromBytes(230, 110, 100);
    tessel::Color colorNeutral = tessel::Color::white();
    tessel::Color colorWin = tessel::Color::FromBytes(240, 210, 110);
    // Background colour of the row by outcome.
    tessel::Color bgColorLose = tessel::Color::FromBytes(70, 34, 32);
    tessel::Color bgColorWin = tessel::Color::FromBytes(64, 60, 26);
    // Colour of the money value; only the losing one is applied.
    tessel::Color pointsColorLose = tessel::Color::FromBytes(230, 110, 100);
    tessel::Color pointsColorWin = tessel::Color::FromBytes(240, 210, 110);
};
