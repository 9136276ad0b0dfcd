#pragma once
// Sequences: routines that wait (game seconds, one frame, the end of a frame, a condition, another
// sequence) and resume in a later frame tick. They are C++20 coroutines returning Sequence:
//
//     Sequence LevelTimer::TimerDecrease() {
//         while (LevelGenerator::gameActive) { co_await wait(1.0f); counterTime -= 1.f; }
//     }
//
// A Sequence is owned by whoever holds it; a component takes ownership when it starts it
// (Component::StartSequence) and ends it when stopped by name, when the object is deactivated or
// destroyed, or when the scene unloads. Like the engines games are usually written for, a started
// sequence runs at once up to its first wait.
//
// g++ 12 note: build awaitables through the factory functions below and put co_await results in a
// local first; never co_await an aggregate temporary with a member that has a destructor.
#include "platform/core/Coroutine.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <functional>
#include <string>
#include <utility>

namespace gh {

// When in the frame a sequence step runs. Waits for seconds, frames and conditions resume in the
// sequence phase after Update; end-of-frame waits resume after the frame has been drawn.
enum class FramePhase { Sequences, EndOfFrame };

namespace detail {
// Provided by the engine: the game time of the current frame (seconds), its index, and its phase.
double sequenceNow();
std::uint64_t sequenceFrame();
FramePhase sequencePhase();
}  // namespace detail

class Sequence {
public:
    enum class Wait { None, Seconds, NextFrame, EndOfFrame, Until, Child };
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Wait wait = Wait::None;
        double resumeAt = 0;           // Seconds: game time to reach
        std::uint64_t frameAt = 0;     // frame index when the wait began (or the earliest frame to resume)
        std::function<bool()> until;   // Until: resume once this is true
        Handle child;                  // Child: the nested sequence being awaited (owned)
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Releases ownership of the coroutine frame to the caller.
    Handle release() { return std::exchange(h_, {}); }

    // Runs the sequence up to its first wait (or to its end). Returns true when it has finished.
    static bool begin(Handle h, std::string* error);
    // Resumes the innermost waiting routine if its wait is over, continuing outward through
    // finished nested sequences. Returns true when the whole sequence has finished. A routine
    // that throws ends the sequence; the message goes to *error.
    static bool step(Handle h, std::string* error);

    // co_await of a nested sequence: it starts at once and the outer one continues when it ends.
    struct ChildAwaiter {
        explicit ChildAwaiter(Sequence&& s) : child(s.release()) {}
        bool await_ready();
        void await_suspend(Handle outer);
        void await_resume() {}
        Handle child;
    };

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

inline Sequence::ChildAwaiter operator co_await(Sequence&& s) { return Sequence::ChildAwaiter(std::move(s)); }

// Waits `seconds` of game time: resumes on the first frame whose time reaches start + seconds
// (and never in the frame the wait began).
class WaitSeconds {
public:
    explicit WaitSeconds(double seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}

private:
    double seconds_;
};

// Resumes in the next frame's sequence phase.
class WaitNextFrame {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the current frame has been drawn.
class WaitEndOfFrame {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame where the condition holds.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition_;
};

inline WaitSeconds wait(double seconds) { return WaitSeconds(seconds); }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitEndOfFrame endOfFrame() { return {}; }
inline WaitUntil until(std::function<bool()> condition) { return WaitUntil(std::move(condition)); }

}  // namespace gh
