/*
 * Both calculations start from the last frame start, so time spent working shortens the wait.
 */
#include "platform/sdl/FramePacer.h"

#include <algorithm>

namespace gh {

float FramePacer::beginFrame(double now) {
    double step = kNominalStep;
    if (started_) step = std::clamp(now - frameStart_, 0.0, kMaxStep);
    started_ = true;
    frameStart_ = now;
    return static_cast<float>(step);
}

double FramePacer::waitAfterFrame(double now) const {
    if (!started_) return 0;
    // With a 0.016 interval, 0.010 elapsed leaves 0.006; overruns give 0.
    return std::clamp(frameStart_ + minInterval_ - now, 0.0, minInterval_);
}

}  // namespace gh
