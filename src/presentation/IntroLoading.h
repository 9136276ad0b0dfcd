#pragma once
// IntroLoading: the plain intro of the first scene. When its scene starts it fills the start-up bar
// over three seconds of game time and then loads "Splash". (The build's other intro, backed by the
// start-up interstitial, replaces this component in the scene; both end by loading "Splash".)
//
// The bar is optional scene data: without one the intro only waits. The load is the sequence
// "LoadSplashScene", which ends with the scene.
#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace gh {

template <class T>
class Binder;
class Image;

class IntroLoading final : public Component {
public:
    static void describe(Binder<IntroLoading>& b);

    static constexpr double kIntroSeconds = 3.0;  // game seconds from scene start to the load
    static constexpr const char* kNextScene = "Splash";

    Ref<Image> progressBar;  // the start-up bar (fill 0 → 1 over the intro); may be empty

    // Waits kIntroSeconds, then asks for "Splash" (it replaces the scene at the next frame).
    Sequence LoadSplashScene();

private:
    void Start() override;
    void Update() override;
    void showProgress();

    double startedAt_ = 0;  // game time of the scene start
};

}  // namespace gh
