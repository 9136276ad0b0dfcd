/*
 * Turns a stretch of game time into whole frames and runs them one after another, engine first and
 * mixer second. A screenshot builds its draw list from the engine as it stands and advances no
 * frames here, so run the frames whose effects should show before asking for it.
 */
#include "platform/headless/HeadlessBackend.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/audio/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiDraw.h"
#include "platform/sdl/SoftwareRender.h"

namespace gh {

HeadlessBackend::HeadlessBackend(Engine& engine) : engine_(engine) {
    // Without overwriting: a test may deliberately ask for "offscreen" or a real driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void HeadlessBackend::advanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_.runFrame(kStepSeconds);
        engine_.mixer().advance(kStepSeconds);
        ++framesRun_;
    }
}

int HeadlessBackend::framesFor(double seconds) {
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0)) return 0;
    // The tolerance keeps decimal inputs such as 0.1 (0.1 * 60 = 6.000000000000001) at 6 frames.
    double frames = std::ceil(seconds * kFramesPerSecond - 1e-9);
    // Tested before the cast, because converting a double beyond int's range is undefined.
    // Infinity ends here too.
    if (frames >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(frames);
}

void HeadlessBackend::advanceSeconds(double seconds) { advanceFrames(framesFor(seconds)); }

bool HeadlessBackend::screenshot(const std::string& file, std::string& error) {
    DrawList list = buildDrawList(engine_);
    return renderToPng(list, file, error);
}

}  // namespace gh
