/*
 * Runs two things from the scene's start: each Update redraws the bar from elapsed game time,
 * while a sequence waits and loads the next scene.
 */
#include "presentation/IntroLoading.h"

#include <algorithm>

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"

namespace gh {

void IntroLoading::describe(Binder<IntroLoading>& b) {
    b.field("progressBar", &IntroLoading::progressBar);
    b.sequence("LoadSplashScene", &IntroLoading::LoadSplashScene);
}

void IntroLoading::Start() {
    startedAt_ = engine().time();
    showProgress();
    StartSequence("LoadSplashScene");
}

void IntroLoading::Update() { showProgress(); }

void IntroLoading::showProgress() {
    Image* bar = progressBar.get();
    if (!bar) return;
    const double elapsed = engine().time() - startedAt_;
    // The clamp keeps the bar full if a frame falls after the end; 1.5 of 3 seconds gives 0.5.
    bar->fillAmount = static_cast<float>(std::clamp(elapsed / kIntroSeconds, 0.0, 1.0));
}

Sequence IntroLoading::LoadSplashScene() {
    co_await wait(kIntroSeconds);
    showProgress();
    engine().LoadScene(kNextScene);
}

}  // namespace gh
