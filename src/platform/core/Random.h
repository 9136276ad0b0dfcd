#pragma once
// The one random source of the game. Deterministic for a seed (its own range reduction, so the
// sequence does not depend on the standard library's distributions). Tests can queue the values the
// next draws return and read back a log of every draw.
//
// Not thread-safe: used from the frame loop only.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace gh {

class Random {
public:
    // Seeded from the system's entropy source; call seed() for a reproducible run.
    Random();

    // Restarts the generator. The forced queues and the draw log are left as they are.
    void seed(std::uint64_t s);
    std::uint64_t lastSeed() const { return seed_; }

    // Uniform over [a, b) (b excluded). When b <= a it returns a without drawing and without taking a
    // forced value. Otherwise a queued forced int is returned as is (a warning is logged when it lies
    // outside [a, b), which is a mistake in the test that queued it).
    int range(int a, int b);
    // Uniform over [a, b], both ends included (a > b is treated as [b, a]). A queued forced float is
    // returned as is (warned about when outside the range).
    float range(float a, float b);

    // Appends to the queue of values the next non-degenerate int draws return, in order.
    void forceInts(std::vector<int> next);
    // Appends to the queue of values the next float draws return, in order.
    void forceFloats(std::vector<float> next);
    void clearForced();
    std::size_t forcedIntsLeft() const { return forcedInts_.size(); }
    std::size_t forcedFloatsLeft() const { return forcedFloats_.size(); }

    struct Draw {
        bool isInt;
        double a;
        double b;
        double value;
        bool forced;  // the value came from a forced queue, not the generator
    };
    // Every draw since the last call, oldest first; the log is then empty. At most kDrawLogCapacity
    // recent draws are kept so a long run does not grow without bound.
    std::vector<Draw> takeDrawLog();
    static constexpr std::size_t kDrawLogCapacity = 100000;

private:
    void record(const Draw& d);
    std::uint64_t uniformBelow(std::uint64_t bound);

    std::mt19937_64 engine_;
    std::uint64_t seed_ = 0;
    std::deque<int> forcedInts_;
    std::deque<float> forcedFloats_;
    std::deque<Draw> log_;
};

// The process-wide random source; lives for the whole run. Qualify it as gh::random() outside the
// namespace: POSIX has a ::random() of its own.
Random& random();

}  // namespace gh
