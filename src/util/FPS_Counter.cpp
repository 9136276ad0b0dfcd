/*
 * Averages the frame rate over an interval and shows it as coloured text. Start() finds the label
 * and sets the first interval; Update() then adds up one rate per frame and refreshes the label
 * when the interval runs out.
 */
#include "util/FPS_Counter.h"

#include <cstdio>

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"

namespace gh {

namespace {
constexpr Color kRed{1.f, 0.f, 0.f, 1.f};
constexpr Color kYellow{1.f, 0.92f, 0.016f, 1.f};
constexpr Color kGreen{0.f, 1.f, 0.f, 1.f};
}  // namespace

void FPS_Counter::describe(Binder<FPS_Counter>& b) {
    b.field("updateInterval", &FPS_Counter::updateInterval);
    b.field("accum", &FPS_Counter::accum);
    b.field("frames", &FPS_Counter::frames);
    b.field("timeleft", &FPS_Counter::timeleft);
}

std::string FPS_Counter::label(float fps) {
    char buf[64];
    // Even the largest finite float fits: 39 digits, two decimals and the suffix stay below 64
    // characters.
    std::snprintf(buf, sizeof buf, "%.2f FPS", static_cast<double>(fps));
    return buf;
}

Color FPS_Counter::colorFor(float fps) {
    if (fps < 15.f) return kRed;
    if (fps < 25.f) return kYellow;
    return kGreen;
}

void FPS_Counter::Start() {
    // Left at 0, the first counted frame would already trigger a refresh.
    timeleft = updateInterval;
    text_.reset(gameObject().GetComponent<Text>());
    if (!text_) engine().sceneFault("FPS_Counter on '" + gameObject().path() + "'", "no Text on its object");
}

void FPS_Counter::Update() {
    const float frameTime = engine().deltaTime();
    if (!(frameTime > 0.f)) return;
    timeleft -= frameTime;
    // Dividing the scale by the scaled time cancels it: at scale 2, a 0.04 second frame gives 50.
    accum += engine().timeScale / frameTime;
    ++frames;
    if (timeleft > 0.f) return;
    const float fps = accum / static_cast<float>(frames);
    if (text_) {
        text_->text = label(fps);
        text_->color = colorFor(fps);
    }
    accum = 0.f;
    frames = 0;
    timeleft = updateInterval;
}

}  // namespace gh
