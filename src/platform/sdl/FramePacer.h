#pragma once
// FramePacer: turns a monotonic clock into the engine's frame steps and says how long to wait so that
// frames do not come faster than a minimum interval. Times are seconds of a monotonic clock (the
// caller reads it; the pacer never does, so it is tested with made-up times).
//
// When vsync paces the presents, frames already arrive one refresh apart and the wait is zero; the
// minimum interval is the cap for when they do not (no vsync, a driver that ignores it, frames that
// were not presented because nothing changed).
namespace gh {

class FramePacer {
public:
    static constexpr double kMaxStep = 0.1;         // a stall (a dragged window) counts as this much
    static constexpr double kNominalStep = 1.0 / 60;  // the step of a first frame or one after a pause

    // `minInterval`: seconds between frame starts at the least (1/60 for a 60 fps cap).
    explicit FramePacer(double minInterval = 1.0 / 60) : minInterval_(minInterval) {}

    // A frame starts at `now`. Returns the engine step: the time since the previous frame start,
    // clamped to 0..kMaxStep; kNominalStep for the first frame and the first one after restart().
    float beginFrame(double now);

    // Seconds to wait at `now`, after the frame's work, before the next frame may start (0..minInterval).
    double waitAfterFrame(double now) const;

    // The app comes back from the background: the time it spent there is not game time.
    void restart() { started_ = false; }

    double minInterval() const { return minInterval_; }
    void setMinInterval(double seconds) { minInterval_ = seconds; }

private:
    double minInterval_;
    double frameStart_ = 0;
    bool started_ = false;
};

}  // namespace gh
