#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "frame/EventHost.h"
#include "frame/EventsServerException.h"
#include "frame/TypeName.h"

// The typed publish-and-subscribe hub. The listeners of an event type T live in the EventHost<T>
// on the server's own object; an operation for a T without a host throws EventsServerException.
class EventsServer : public tessel::Behaviour {
public:
    // A trace that is not written: this event class on this device.
    struct MutedTrace {
        std::string eventClass;
        std::string deviceId;
    };

    // When true, every delivered event is traced to the log.
    bool debugTrace = false;
    // Traces kept out of the log, by event class name and device identifier.
    std::vector<MutedTrace> muteTable;

    // Adds call to T's listeners; the result removes it again.
    template <typename T>
    tessel::ListenerId AddListener(std::function<void(const T&)> call) {
        return Host<T>().listeners.AddListener(std::move(call));
    }

    template <typename T>
    void RemoveListener(tessel::ListenerId call) {
        Host<T>().listeners.RemoveListener(call);
    }

    // Traces the event when debugTrace is on, then calls every listener of T in the order added. A
    // listener that throws is logged as an error and the next one is called; nothing is rethrown.
    template <typename T>
    void Invoke(const T& eventObject) {
        EventHost<T>& host = Host<T>();
        if (debugTrace) {
            TraceEvent<T>(eventObject);
        }
        host.listeners.Invoke(eventObject);
    }

    // Logs "EVENT: " T's name, a line break, then "field: value" and three blanks per public field.
    template <typename T>
    void TraceEvent(const T& ev) {
        const std::string className = Vare::TypeName<T>();
        std::string text = "EVENT: " + className + "\n";
        for (const auto& field : ev.PublicFields()) {
            text += field.name + ": " + field.value + "   ";
        }
        if (!IsMuted(className)) {
            tessel::Debug::Log(text);
        }
    }

private:
    template <typename T>
    EventHost<T>& Host() const {
        auto* host = GetComponent<EventHost<T>>();
        if (host == nullptr) {
            throw EventsServerException("Event host of " + Vare::TypeName<T>() + " is not detected");
        }
        return *host;
    }

    bool IsMuted(const std::string& eventClass) const;
};
