/*
 * Makes the component's own object persistent as soon as it wakes.
 */
#include "frame/DoNotDestroy.h"

#include "engine/scene/SceneManager.h"

void DoNotDestroy::Awake() {
    tessel::DontDestroyOnLoad(gameObject());
}
