/*
 * Keeps listeners in an immutable list behind one atomic pointer. Subscribe and Unsubscribe copy
 * it, change the copy and swap that in. Raise holds the list it loaded, so listeners may subscribe
 * or unsubscribe during the call.
 */
#include "animation/TransitionEventList.h"

#include <algorithm>

TransitionEventList::TransitionEventList()
    : listeners_(
          std::make_shared<const List>(List{TransitionEvent([](const std::string&, tessel::Object&) {})})) {}

void TransitionEventList::Subscribe(const TransitionEvent& listener) {
    std::shared_ptr<const List> current = listeners_.load();
    std::shared_ptr<const List> next;
    do {
        // A failed exchange reloads current, so each retry copies the newest list.
        auto copy = std::make_shared<List>(*current);
        copy->push_back(listener);
        next = std::move(copy);
    } while (!listeners_.compare_exchange_weak(current, next));
}

void TransitionEventList::Unsubscribe(const TransitionEvent& listener) {
    std::shared_ptr<const List> current = listeners_.load();
    std::shared_ptr<const List> next;
    do {
        auto found = std::find(current->rbegin(), current->rend(), listener);
        if (found == current->rend()) {
            return;
        }
        auto copy = std::make_shared<List>(*current);
        // Turns the reverse iterator into an index: a match at the end of a list of 4 has distance
        // 4, so index 3 goes.
        copy->erase(copy->begin() + (std::distance(found, current->rend()) - 1));
        next = std::move(copy);
    } while (!listeners_.compare_exchange_weak(current, next));
}

void TransitionEventList::Raise(const std::string& name, tessel::Object& object) const {
    std::shared_ptr<const List> snapshot = listeners_.load();
    for (const TransitionEvent& listener : *snapshot) {
        listener(name, object);
    }
}

std::size_t TransitionEventList::Count() const {
    return listeners_.load()->size();
}
