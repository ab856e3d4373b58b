/*
 * Links coroutines to the waits they are suspended on. Each awaiter records in the promise what
 * must happen before the routine may go on, and the scheduler reads that record each frame. Nested
 * routines form a chain of parent and child handles, along which control passes directly.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace tessel {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Unlinking the child before the parent resumes stops the scheduler from following a handle to
    // a finished routine. The parent goes on in the same frame; a top routine returns to whoever
    // resumed it.
    Handle parent = h.promise().parent;
    if (parent) {
        parent.promise().child = {};
        parent.promise().wait = Wait::None;
        return parent;
    }
    return std::noop_coroutine();
}

// Starts the child at once. Only handles are linked: the awaited Routine object still owns the
// child's frame.
Routine::Handle Routine::ChildAwaiter::await_suspend(Handle parent) {
    parent.promise().wait = Wait::Child;
    parent.promise().child = child;
    child.promise().parent = parent;
    return child;
}

void Routine::ChildAwaiter::await_resume() const {
    if (child && child.promise().error) {
        std::rethrow_exception(child.promise().error);
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = Routine::Wait::Seconds;
    p.until = Time::timeAsDouble() + seconds;
    // The starting frame is kept so that even a wait of 0 seconds lasts until a later frame.
    p.frame = Time::frameCount();
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = Routine::Wait::SecondsRealtime;
    p.until = Time::unscaledTimeAsDouble() + seconds;
    p.frame = Time::frameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = Routine::Wait::Frame;
    p.frame = Time::frameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = Routine::Wait::Until;
    p.predicate = condition;
    p.frame = Time::frameCount();
}

}  // namespace tessel
