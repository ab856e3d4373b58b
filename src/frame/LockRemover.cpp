/*
 * Sets the frame pacing once, in Awake; a later change of refresh rate is not picked up here.
 */
#include "frame/LockRemover.h"

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

void LockRemover::Awake() {
    tessel::Application::SetVSyncCount(0);
    tessel::Application::SetTargetFrameRate(tessel::Application::refreshRate());
    tessel::Debug::Log("SETTINGS APPLIED");
}
