/*
 * Turns an event name into text; a value without a case gives its number.
 */
#include "frame/EventName.h"

std::string ToString(EventName name) {
    switch (name) {
        case EventName::NewLevel:
            return "NewLevel";
    }
    return std::to_string(static_cast<int>(name));
}
