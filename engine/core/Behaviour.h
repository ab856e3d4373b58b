#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace tessel {

// A component that can be switched on and off and runs timed sequences and delayed calls.
// Its routines and delayed calls stop when it is disabled or destroyed, or its object deactivated.
class Behaviour : public Component {
public:
    bool enabled() const override { return enabled_; }
    // Runs OnEnable / OnDisable when the change takes effect on an active object.
    void SetEnabled(bool enabled);

    // Runs the routine at once up to its first wait; the engine resumes it once a frame after that.
    // Not started (empty result, a warning) when the behaviour is not active and enabled.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine coroutine);
    void StopAllCoroutines();
    // Number of this behaviour's routines that are running.
    int RunningCoroutineCount() const;

    // Calls `call` after `delay` seconds of game time, under `method` for CancelInvoke / IsInvoking.
    void Invoke(const std::string& method, float delay, std::function<void()> call);
    // Calls `call` after `delay`, then every `repeatRate` seconds.
    void InvokeRepeating(const std::string& method, float delay, float repeatRate,
                         std::function<void()> call);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;

private:
    bool enabled_ = true;
};

}  // namespace tessel
