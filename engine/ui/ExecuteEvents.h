#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace tessel {

// Delivery of pointer events to the handler interfaces that components implement. Only active,
// enabled components are called; an exception from a handler is logged and delivery goes on.
class ExecuteEvents {
public:
    // Whether the object has an active, enabled component implementing Handler.
    template <typename Handler>
    static bool CanHandle(const Object& object) {
        if (!object.IsAlive() || !object.activeInHierarchy()) {
            return false;
        }
        for (const auto& c : object.components()) {
            if (c->IsAlive() && dynamic_cast<Handler*>(c.get()) != nullptr && c->isActiveAndEnabled()) {
                return true;
            }
        }
        return false;
    }

    // The nearest object from start upward (start included) that handles Handler, or nullptr.
    template <typename Handler>
    static Object* GetEventHandler(Object* start) {
        for (Object* o = start; o != nullptr; o = o->parentObject()) {
            if (CanHandle<Handler>(*o)) {
                return o;
            }
        }
        return nullptr;
    }

    // Calls the method on every handling component of the target; true when there was one.
    template <typename Handler>
    static bool Execute(Object* target, PointerEventData& data, void (Handler::*method)(PointerEventData&)) {
        if (target == nullptr || !CanHandle<Handler>(*target)) {
            return false;
        }
        std::vector<Ref<Component>> handlers;
        for (const auto& c : target->components()) {
            if (dynamic_cast<Handler*>(c.get()) != nullptr) {
                handlers.emplace_back(c.get());
            }
        }
        bool handled = false;
        for (auto& ref : handlers) {
            Component* c = ref.get();
            if (c == nullptr || !c->isActiveAndEnabled()) {
                continue;
            }
            auto* handler = dynamic_cast<Handler*>(c);
            data.used = false;
            Lifecycle::Guarded(*c, "a pointer handler", [&] { (handler->*method)(data); });
            handled = true;
        }
        return handled;
    }

    // Delivers to the nearest handling object from start upward; returns that object, or nullptr.
    template <typename Handler>
    static Object* ExecuteHierarchy(Object* start, PointerEventData& data,
                                    void (Handler::*method)(PointerEventData&)) {
        Object* target = GetEventHandler<Handler>(start);
        Ref<Object> keep(target);
        Execute(target, data, method);
        return keep.get();
    }
};

}  // namespace tessel
