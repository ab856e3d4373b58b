#include "engine/notify/StandInNotificationManager.h"

namespace tessel {

StandInNotificationManager::StandInNotificationManager() : initialized_(true) {}

void StandInNotificationManager::Schedule(const LocalNotification& notification) {
    // There is no platform package to hand it to.
    (void)notification;
}

}  // namespace tessel
