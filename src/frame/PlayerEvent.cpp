/*
 * Lists the event's two fields as name and text pairs, level in decimal.
 */
#include "frame/PlayerEvent.h"

std::vector<EventField> PlayerEvent::PublicFields() const {
    return {{"name", ToString(name)}, {"level", std::to_string(level)}};
}
