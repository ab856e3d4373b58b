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
// while the event runs; a listener removed during a run is not called after its removal.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener listener) {
        ListenerId id{++lastId_};
        listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }

    void RemoveListener(ListenerId id) {
        listeners_.erase(
            std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; }),
            listeners_.end());
    }

    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        auto snapshot = listeners_;
        for (const auto& entry : snapshot) {
            if (IsListening(entry.id)) {
                (*entry.listener)(args...);
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> listener;
    };

    bool IsListening(ListenerId id) const {
        return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> listeners_;
    unsigned long long lastId_ = 0;
};

}  // namespace tessel
