// Stepwise tasks: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Task GoalSignFancy() {
//       while (elapsed < 0.3f) { ...; co_await nextFrame(); }
//   }
//   startTask(GoalSignFancy());
//
// A task runs synchronously up to its first wait. It is dropped when its object is deactivated
// or destroyed, or its component is destroyed.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace tiltaro {

enum class WaitKind { None, NextFrame, Seconds, NextPhysicsStep };

struct Wait {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
};

class Task {
public:
    struct promise_type {
        Wait wait;
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    const Wait& wait() const { return handle_.promise().wait; }
    void resume() {
        handle_.promise().wait = {};
        handle_.resume();
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

// Resume in the next frame, after the per-frame updates.
inline WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0.0f}}; }
// Resume once this many seconds of scaled game time have passed.
inline WaitAwaiter seconds(float s) { return {{WaitKind::Seconds, s}}; }
// Resume right after the next physics step.
inline WaitAwaiter nextPhysicsStep() { return {{WaitKind::NextPhysicsStep, 0.0f}}; }

}  // namespace tiltaro
