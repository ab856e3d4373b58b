/*
 * Copies of a listener share one handler pointer, and calling an empty listener does nothing.
 */
#include "animation/TransitionEvent.h"

TransitionEvent::TransitionEvent(Handler handler)
    : handler_(std::make_shared<const Handler>(std::move(handler))) {}

void TransitionEvent::operator()(const std::string& name, tessel::Object& object) const {
    if (*this) {
        (*handler_)(name, object);
    }
}
