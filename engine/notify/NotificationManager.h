#pragma once

#include <cstddef>
#include <memory>

#include "engine/notify/LocalNotification.h"

namespace tessel {

// The platform's local notifications. A manager sets the platform's package up when it is made;
// Get() makes the running platform's manager on first use and hands out the same one afterwards.
// Main thread only.
class NotificationManager {
public:
    virtual ~NotificationManager() = default;

    // The running platform's manager, made (and so set up) on the first call.
    static NotificationManager& Get();
    // Replaces the manager Get() hands out (a platform backend at start-up, a test's fake); null
    // goes back to the platform's own on the next Get().
    static void SetInstance(std::unique_ptr<NotificationManager> manager);

    // True once the platform's package is ready to take notifications.
    virtual bool IsInitialized() const = 0;
    // Asks the platform to show the notification at its time.
    virtual void Schedule(const LocalNotification& notification) = 0;
    // Withdraws every notification scheduled and not yet shown.
    virtual void CancelAll() = 0;
    // Notifications scheduled and not yet shown.
    virtual std::size_t PendingCount() const = 0;
};

}  // namespace tessel
