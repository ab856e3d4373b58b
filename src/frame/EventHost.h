#pragma once

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "frame/EventsServerException.h"
#include "frame/TypeName.h"

// Holds the listeners of one event type T. It sits on the EventsServer's object.
template <typename T>
class EventHost : public tessel::Behaviour {
public:
    // T's listener list. A listener that throws is logged as an error with T's name and what it
    // threw, and delivery goes on to the next listener: one subscriber's fault neither starves the
    // others nor reaches the code that raised the event.
    class Listeners : public tessel::Event<const T&> {
    public:
        tessel::ListenerId AddListener(typename tessel::Event<const T&>::Listener listener) {
            return tessel::Event<const T&>::AddListener([call = std::move(listener)](const T& event) {
                try {
                    call(event);
                } catch (const std::exception& e) {
                    tessel::Debug::LogError("Exception in a listener of " + Vare::TypeName<T>() + ": " +
                                            e.what());
                } catch (...) {
                    tessel::Debug::LogError("Exception in a listener of " + Vare::TypeName<T>() +
                                            ": unknown exception");
                }
            });
        }
    };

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
