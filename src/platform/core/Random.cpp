/*
 * Draws ints and floats from one seeded engine, unless a forced value is queued, which is then
 * taken first and leaves the engine untouched. Ints and floats have separate queues. Every range
 * call records its bounds, its result and whether it was forced in a bounded log, which
 * takeDrawLog hands out and empties. Seeding resets the engine only: forced values and the log
 * stay.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace gh {

Random::Random() {
    std::random_device entropy;
    seed((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
}

void Random::seed(std::uint64_t s) {
    seed_ = s;
    engine_.seed(s);
}

// Unbiased reduction of a 64-bit draw to [0, bound) by multiply-and-reject; bound > 0.
std::uint64_t Random::uniformBelow(std::uint64_t bound) {
    // The high half of the 128-bit product becomes the result; the low half decides whether the
    // draw is rejected.
    unsigned __int128 m = static_cast<unsigned __int128>(engine_()) * bound;
    auto low = static_cast<std::uint64_t>(m);
    if (low < bound) {
        // This is 2^64 mod bound, worked out by 64-bit wraparound. It is smaller than bound, so
        // the division can be skipped when low is at least bound. For bound 3 it is 1, so only low
        // = 0 is drawn again.
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(engine_()) * bound;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

int Random::range(int a, int b) {
    // An empty or reversed range yields a without using up an engine draw or a forced value.
    if (b <= a) {
        record({true, double(a), double(b), double(a), false});
        return a;
    }
    if (!forcedInts_.empty()) {
        const int v = forcedInts_.front();
        forcedInts_.pop_front();
        if (v < a || v >= b)
            logger().warning("Random: forced int " + std::to_string(v) + " lies outside [" + std::to_string(a) +
                             ", " + std::to_string(b) + ")");
        record({true, double(a), double(b), double(v), true});
        return v;
    }
    // Widened first because b - a can overflow int, for example from -2000000000 to 2000000000.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    const auto v = static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(uniformBelow(span)));
    record({true, double(a), double(b), double(v), false});
    return v;
}

float Random::range(float a, float b) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    if (!forcedFloats_.empty()) {
        const float v = forcedFloats_.front();
        forcedFloats_.pop_front();
        // Written as a negation so that a NaN is reported too; the forced value is returned either
        // way.
        if (!(v >= lo && v <= hi))
            logger().warning("Random: forced float " + std::to_string(v) + " lies outside [" + std::to_string(lo) +
                             ", " + std::to_string(hi) + "]");
        record({false, double(a), double(b), double(v), true});
        return v;
    }
    // 53 random bits scaled by 1/(2^53 - 1): both 0 and 1 are reachable, so both ends are.
    const double u = static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740991.0);
    const double mixed = double(lo) * (1.0 - u) + double(hi) * u;
    const float v = std::clamp(static_cast<float>(mixed), lo, hi);
    record({false, double(a), double(b), double(v), false});
    return v;
}

void Random::forceInts(std::vector<int> next) { forcedInts_.insert(forcedInts_.end(), next.begin(), next.end()); }

void Random::forceFloats(std::vector<float> next) {
    forcedFloats_.insert(forcedFloats_.end(), next.begin(), next.end());
}

void Random::clearForced() {
    forcedInts_.clear();
    forcedFloats_.clear();
}

void Random::record(const Draw& d) {
    log_.push_back(d);
    if (log_.size() > kDrawLogCapacity) log_.pop_front();
}

std::vector<Random::Draw> Random::takeDrawLog() {
    std::vector<Draw> out(log_.begin(), log_.end());
    log_.clear();
    return out;
}

Random& random() {
    static Random instance;
    return instance;
}

}  // namespace gh
