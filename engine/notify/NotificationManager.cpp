#include "engine/notify/NotificationManager.h"

#include <utility>

#include "engine/notify/StandInNotificationManager.h"

namespace tessel {

namespace {

std::unique_ptr<NotificationManager>& Instance() {
    static std::unique_ptr<NotificationManager> instance;
    return instance;
}

}  // namespace

NotificationManager& NotificationManager::Get() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<StandInNotificationManager>();
    }
    return *instance;
}

// Destroys the previous manager, so references obtained from Get() before this call must not be
// used afterwards.
void NotificationManager::SetInstance(std::unique_ptr<NotificationManager> manager) {
    Instance() = std::move(manager);
}

}  // namespace tessel
