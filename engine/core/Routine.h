#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace tessel {

// A timed sequence: a C++20 coroutine that awaits WaitForSeconds, NextFrame, WaitUntil or another
// Routine. It does nothing until started with Behaviour::StartCoroutine (or awaited by a running
// routine); the engine then resumes it once per frame when its wait is over.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Seconds, SecondsRealtime, Frame, Until, Child };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;  // game or real time at which a timed wait ends
        int frame = 0;       // frame on which the wait began
        std::function<bool()> predicate;
        Handle child;
        Handle parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const { return !child || child.done(); }
        Handle await_suspend(Handle parent);
        void await_resume() const;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Awaiting a routine runs it to its end inside the awaiting one; its exception passes on.
    ChildAwaiter operator co_await() && { return ChildAwaiter{handle_}; }

    Handle handle() const { return handle_; }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Ends on the first frame at which this many seconds of scaled game time have passed
// (never the frame it began on).
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Like WaitForSeconds, in unscaled time.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Ends on the next frame.
struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Ends on the first later frame on which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// A started routine, for StopCoroutine. Id 0 means none was started.
struct Coroutine {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Coroutine&) const = default;
};

}  // namespace tessel
