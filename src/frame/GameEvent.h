#pragma once

#include <string>
#include <vector>

// One public field of an event as the event trace shows it.
struct EventField {
    std::string name;
    std::string value;
};

// The base of every event that goes through the EventsServer.
class GameEvent {
public:
    virtual ~GameEvent() = default;
    // The public fields in declaration order, values as text (enumerations by their names).
    virtual std::vector<EventField> PublicFields() const { return {}; }
};
