#include "frame/EventsServer.h"

#include "engine/platform/Application.h"

bool EventsServer::IsMuted(const std::string& eventClass) const {
    std::string deviceId;
    for (const auto& muted : muteTable) {
        if (muted.eventClass != eventClass) {
            continue;
        }
        // Asked only when the class is listed: the identifier is a hash of the machine id.
        if (deviceId.empty()) {
            deviceId = tessel::Application::deviceUniqueIdentifier();
        }
        if (muted.deviceId == deviceId) {
            return true;
        }
    }
    return false;
}
