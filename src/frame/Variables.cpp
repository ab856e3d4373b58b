/*
 * Switches vibration off at start on desktop players and editors; on other platforms the field
 * keeps the value it already had.
 */
#include "frame/Variables.h"

#include "engine/platform/Application.h"

void Variables::Start() {
    using tessel::RuntimePlatform;
    switch (tessel::Application::platform()) {
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::OSXEditor:
            vibrationEnabled = false;
            break;
        default:
            break;
    }
}
