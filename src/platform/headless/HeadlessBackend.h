#pragma once
// HeadlessBackend: runs the engine without a window or a sound card, on a fixed time step of 1/60 s.
// Tests, the driver and the balance tool use it; it is only ever chosen by name.
//
// Each frame runs the engine for one step and then moves the audio mixer on by the same step, so audio
// sources play, end and loop in game time. Nothing is drawn unless a screenshot is asked for; a
// screenshot renders the current interface with SDL's software renderer into a PNG file.
//
// Lifetime: borrows the engine, which must outlive it. Frame loop thread only.
#include <cstdint>
#include <string>

namespace gh {

class Engine;

class HeadlessBackend {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr float kStepSeconds = 1.f / kFramesPerSecond;

    // Sets SDL_VIDEODRIVER=dummy and SDL_AUDIODRIVER=dummy unless the environment already says otherwise,
    // so nothing SDL opens later looks for a display or a sound card.
    explicit HeadlessBackend(Engine& engine);

    // Runs `frames` frames (nothing for 0 or fewer).
    void advanceFrames(int frames);
    // Runs the whole frames that cover `seconds` of game time (see framesFor).
    void advanceSeconds(double seconds);
    // ceil(seconds * 60) with a tolerance for decimal steps (0.5 s is 30 frames, not 31); 0 for
    // seconds <= 0. Saturates at INT32_MAX frames.
    static int framesFor(double seconds);

    // Frames run by this back end since it was made.
    std::uint64_t framesRun() const { return framesRun_; }

    // Draws the current interface at the device's screen size and writes it to `file` as a PNG.
    // False with `error` set when it cannot draw or write.
    bool screenshot(const std::string& file, std::string& error);

private:
    Engine& engine_;
    std::uint64_t framesRun_ = 0;
};

}  // namespace gh
