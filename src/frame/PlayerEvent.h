/*
 * A game event carrying a name and a level, which it lists as text.
 */
#pragma once

#include <cstdint>

#include "frame/EventName.h"
#include "frame/GameEvent.h"

class PlayerEvent : public GameEvent {
public:
    EventName name = EventName::NewLevel;
    int32_t level = 0;

    std::vector<EventField> PublicFields() const override;
};
