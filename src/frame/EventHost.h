#pragma once

#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "frame/EventsServerException.h"
#include "frame/TypeName.h"

// Holds the listeners of one event type T. It sits on the EventsServer's object.
template <typename T>
class EventHost : public tessel::Behaviour {
public:
    using Listeners = tessel::Event<const T&>;

    Listeners listeners;
    // Names the code that raises T; documentation only, but a host without one refuses to wake.
    std::string invoker;

    EventHost() = default;
    explicit EventHost(std::string invokerName) : invoker(std::move(invokerName)) {}

    void Awake() override {
        if (invoker.empty()) {
            throw EventsServerException("Invoker is not defined for event '" + Vare::TypeName<T>() + "'");
        }
    }
};
