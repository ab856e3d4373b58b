#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace tessel {

// The live components of one kind, in the order they were enabled: a component adds itself in
// OnEnable and takes itself out in OnDisable. Destroyed entries count as gone and are swept out
// whenever the list changes, so the list never holds a component the engine has freed.
template <typename T>
class LiveRegistry {
public:
    // Puts the component at the end (again, if it was already listed).
    void Add(T& component) {
        Remove(component);
        entries_.emplace_back(&component);
    }

    void Remove(const T& component) {
        std::erase_if(entries_, [&component](const Ref<T>& ref) { return !ref || ref.get() == &component; });
    }

    // The listed components that are alive, active and enabled, in order.
    std::vector<T*> Live() const {
        std::vector<T*> out;
        for (const auto& ref : entries_) {
            if (T* t = ref.get(); t != nullptr && t->isActiveAndEnabled()) {
                out.push_back(t);
            }
        }
        return out;
    }

    // True when no listed component is alive.
    bool Empty() const {
        for (const auto& ref : entries_) {
            if (ref) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<Ref<T>> entries_;
};

}  // namespace tessel
