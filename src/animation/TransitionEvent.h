#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"

// A listener of transition announcements: the transition's name and the object that holds the
// animated component. Copies of one listener compare equal, so a copy unsubscribes the original.
class TransitionEvent {
public:
    using Handler = std::function<void(const std::string& name, tessel::Object& object)>;

    TransitionEvent() = default;
    TransitionEvent(Handler handler);  // NOLINT: implicit, like assigning a lambda
    explicit TransitionEvent(std::shared_ptr<const Handler> handler) : handler_(std::move(handler)) {}

    explicit operator bool() const { return handler_ && *handler_; }
    void operator()(const std::string& name, tessel::Object& object) const;
    bool operator==(const TransitionEvent& other) const { return handler_ == other.handler_; }

private:
    std::shared_ptr<const Handler> handler_;
};
