#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "animation/TransitionEvent.h"
#include "engine/core/Object.h"

// A multicast list of transition listeners. Subscribing and unsubscribing swap in a new list with a
// compare-and-swap, so they are safe from any thread; an announcement calls the list as it stood
// when the announcement began.
class TransitionEventList {
public:
    // Holds one listener that does nothing, so an announcement never meets an empty list.
    TransitionEventList();

    void Subscribe(const TransitionEvent& listener);
    // Removes the most recently subscribed copy of the listener; nothing when it is not subscribed.
    void Unsubscribe(const TransitionEvent& listener);
    void Raise(const std::string& name, tessel::Object& object) const;
    // Listeners subscribed now, the do-nothing one included.
    std::size_t Count() const;

private:
    using List = std::vector<TransitionEvent>;
    std::atomic<std::shared_ptr<const List>> listeners_;
};
