#pragma once

#include <cstddef>

#include "engine/notify/NotificationManager.h"

namespace tessel {

// The manager on platforms without local notifications (the Linux desktop, headless runs): it is
// ready at once and lets every notification go, so nothing is ever pending.
class StandInNotificationManager : public NotificationManager {
public:
    StandInNotificationManager();

    bool IsInitialized() const override { return initialized_; }
    void Schedule(const LocalNotification& notification) override;
    void CancelAll() override {}
    std::size_t PendingCount() const override { return 0; }

private:
    bool initialized_ = false;
};

}  // namespace tessel
