#pragma once

#include "ads/AdsStatus.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

// The ads agent's event. A listener tied to a receiver does nothing once the receiver is gone, so a
// report that arrives after the window or scene that asked for the ad has closed is dropped.
class AdsEvent : public tessel::Event<AdsStatus> {
public:
    using tessel::Event<AdsStatus>::AddListener;

    // Calls (receiver.*handler)(status) while the receiver lives.
    template <typename T>
    tessel::ListenerId AddListener(tessel::Ref<T> receiver, void (T::*handler)(AdsStatus)) {
        return AddListener([receiver, handler](AdsStatus status) {
            if (T* target = receiver.get()) {
                (target->*handler)(status);
            }
        });
    }
};
