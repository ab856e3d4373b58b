/*
 * An event with one text field, phase, which it lists unchanged.
 */
#pragma once

#include <string>

#include "frame/GameEvent.h"

class TestEvent : public GameEvent {
public:
    std::string phase = "began";

    std::vector<EventField> PublicFields() const override { return {{"phase", phase}}; }
};
