#include "platform/core/Sequence.h"

#include <vector>

namespace gh {

namespace {

constexpr double kTimeEpsilon = 1e-6;  // game time is a sum of frame steps; absorb rounding

bool waitIsOver(const Sequence::promise_type& p) {
    const FramePhase phase = detail::sequencePhase();
    const std::uint64_t frame = detail::sequenceFrame();
    switch (p.wait) {
        case Sequence::Wait::None:
            return true;
        case Sequence::Wait::Seconds:
            return phase == FramePhase::Sequences && frame > p.frameAt && detail::sequenceNow() + kTimeEpsilon >= p.resumeAt;
        case Sequence::Wait::NextFrame:
            return phase == FramePhase::Sequences && frame > p.frameAt;
        case Sequence::Wait::EndOfFrame:
            return phase == FramePhase::EndOfFrame && frame >= p.frameAt;
        case Sequence::Wait::Until:
            return phase == FramePhase::Sequences && frame > p.frameAt && (!p.until || p.until());
        case Sequence::Wait::Child:
            return false;
    }
    return false;
}

std::string describeError(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Resumes `h` once; returns true if it has finished (error text in *error when it threw).
bool resumeOnce(Sequence::Handle h, std::string* error) {
    h.promise().wait = Sequence::Wait::None;
    h.resume();
    if (h.done()) {
        if (h.promise().error && error) *error = describeError(h.promise().error);
        return true;
    }
    return false;
}

}  // namespace

bool Sequence::begin(Handle h, std::string* error) { return resumeOnce(h, error); }

namespace {
bool waitsOnChild(Sequence::Handle h) { return h.promise().wait == Sequence::Wait::Child && h.promise().child; }

// The routine that awaits `inner` in the chain from `top` (no list is kept: a frame steps every
// running sequence, and chains are a few routines deep).
Sequence::Handle outerOf(Sequence::Handle top, Sequence::Handle inner) {
    Sequence::Handle h = top;
    while (waitsOnChild(h) && h.promise().child != inner) h = h.promise().child;
    return h;
}
}  // namespace

bool Sequence::mayResume(Handle top) {
    if (!top || top.done()) return true;
    Handle leaf = top;
    while (waitsOnChild(leaf)) leaf = leaf.promise().child;
    const promise_type& p = leaf.promise();
    return p.wait == Wait::Until || waitIsOver(p);
}

bool Sequence::step(Handle top, std::string* error) {
    if (!top || top.done()) return true;
    // The innermost awaited routine of the chain from the outer one.
    Handle leaf = top;
    while (waitsOnChild(leaf)) leaf = leaf.promise().child;

    if (!waitIsOver(leaf.promise())) return false;
    bool finished = resumeOnce(leaf, error);
    while (finished) {
        if (leaf.promise().error) {
            // An error in a nested routine ends the whole sequence.
            return true;
        }
        if (leaf == top) return true;
        Handle outer = outerOf(top, leaf);
        outer.promise().child.destroy();
        outer.promise().child = {};
        leaf = outer;
        finished = resumeOnce(leaf, error);
    }
    return false;
}

bool Sequence::ChildAwaiter::await_ready() {
    if (!child) return true;
    std::string error;
    if (resumeOnce(child, &error)) {
        // The nested routine ran to its end without waiting.
        child.destroy();
        child = {};
        if (!error.empty()) throw std::runtime_error(error);
        return true;
    }
    return false;
}

void Sequence::ChildAwaiter::await_suspend(Handle outer) {
    outer.promise().wait = Wait::Child;
    outer.promise().child = std::exchange(child, {});
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::Wait::Seconds;
    p.resumeAt = detail::sequenceNow() + seconds_;
    p.frameAt = detail::sequenceFrame();
}

void WaitNextFrame::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::Wait::NextFrame;
    p.frameAt = detail::sequenceFrame();
}

void WaitEndOfFrame::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::Wait::EndOfFrame;
    const std::uint64_t frame = detail::sequenceFrame();
    p.frameAt = detail::sequencePhase() == FramePhase::EndOfFrame ? frame + 1 : frame;
}

void WaitUntil::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    p.wait = Sequence::Wait::Until;
    p.until = std::move(condition_);
    p.frameAt = detail::sequenceFrame();
}

}  // namespace gh
