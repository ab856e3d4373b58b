#pragma once

#include "engine/core/Event.h"

namespace tessel {

// A background scene load or unload. A load climbs over several frames to 0.9 and waits there
// while allowSceneActivation is false; activation takes it to 1 and isDone.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // True once done when the load could not build its scene (the error is in the log).
    bool failed() const { return failed_; }
    bool allowSceneActivation = true;
    // Called on the main thread once the operation is done.
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace tessel
