#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessel {

// Identifies one listener of an Event, for RemoveListener. Id 0 means none.
struct ListenerId {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ListenerId&) const = default;
};

// A list of listeners called in the order they were added. Listeners may add or remove listeners
// while the event runs; a listener removed during a run is not called after its removal. A listener
// may destroy the event itself (or the object that owns it): the run then stops there.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // A copy has the same listeners and a life of its own.
    Event(const Event& other) : state_(std::make_shared<State>(*other.state_)) { state_->alive = true; }
    Event& operator=(const Event& other) {
        if (this != &other) {
            state_->alive = false;
            state_ = std::make_shared<State>(*other.state_);
            state_->alive = true;
        }
        return *this;
    }
    ~Event() { state_->alive = false; }

    ListenerId AddListener(Listener listener) {
        ListenerId id{++state_->lastId};
        state_->listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }

    void RemoveListener(ListenerId id) {
        auto& list = state_->listeners;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == id; }),
                   list.end());
    }

    void RemoveAllListeners() { state_->listeners.clear(); }
    std::size_t listenerCount() const { return state_->listeners.size(); }

    void Invoke(Args... args) {
        // The run holds the list, not this event: a listener may destroy the event's owner.
        std::shared_ptr<State> state = state_;
        auto snapshot = state->listeners;
        for (const auto& entry : snapshot) {
            if (!state->alive) {
                return;
            }
            if (state->IsListening(entry.id)) {
                (*entry.listener)(args...);
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> listener;
    };

    struct State {
        std::vector<Entry> listeners;
        unsigned long long lastId = 0;
        bool alive = true;

        bool IsListening(ListenerId id) const {
            return std::any_of(listeners.begin(), listeners.end(),
                               [&](const Entry& e) { return e.id == id; });
        }
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tessel
