/*
 * Keeps the enabled flag and passes the rest on: changes of the flag go to Lifecycle, routines and
 * delayed calls to Scheduler. The behaviour itself stores no timers; it hands itself over as the
 * owner under which Scheduler files them.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Scheduler.h"

namespace tessel {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    // Set before Lifecycle is told, so a callback sees the new state from enabled(), and setting
    // the same value again there does nothing.
    enabled_ = enabled;
    if (enabled) {
        Lifecycle::Activate(*this);
    } else {
        Lifecycle::Deactivate(*this);
    }
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    return Scheduler::Start(*this, std::move(routine));
}
void Behaviour::StopCoroutine(Coroutine coroutine) {
    Scheduler::Stop(coroutine);
}
void Behaviour::StopAllCoroutines() {
    Scheduler::StopAll(*this);
}
int Behaviour::RunningCoroutineCount() const {
    return Scheduler::Count(*this);
}

void Behaviour::Invoke(const std::string& method, float delay, std::function<void()> call) {
    // The repeat interval of 0 is what sets a single call apart from InvokeRepeating.
    Scheduler::AddInvoke(*this, method, delay, 0.0f, std::move(call));
}

void Behaviour::InvokeRepeating(const std::string& method, float delay, float repeatRate,
                                std::function<void()> call) {
    Scheduler::AddInvoke(*this, method, delay, repeatRate, std::move(call));
}

void Behaviour::CancelInvoke(const std::string& method) {
    Scheduler::CancelInvoke(*this, &method);
}
void Behaviour::CancelInvoke() {
    // nullptr stands in for the method name; IsInvoking does the same.
    Scheduler::CancelInvoke(*this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& method) const {
    return Scheduler::IsInvoking(*this, &method);
}
bool Behaviour::IsInvoking() const {
    return Scheduler::IsInvoking(*this, nullptr);
}

}  // namespace tessel
