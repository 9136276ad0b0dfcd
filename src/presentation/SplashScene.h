#pragma once
// SplashScene: the "Splash" scene between the intro and the main menu. At creation it starts the ad
// stack (the "AdsManager" kept alive from the intro, when there is one); when the scene starts it
// counts this app start under the preference key "appStartedNumber" (1 on the first start, flushed at
// once) and runs the timed bar, sequence "LoadScene":
//   2 s still, the fill climbs by 0.05 every 0.05 s up to 0.25 (5 steps), 3 s still, then by 0.05
//   every 0.05 s until full (15 steps), and sceneToLoad ("MainScene") is loaded.
// About 6 s of game time whatever the device; nothing waits for a real load.
//
// The bar is scene data (an Image with a horizontal fill); without one the timing is the same.
#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace gh {

template <class T>
class Binder;
class Image;

class SplashScene final : public Component {
public:
    static void describe(Binder<SplashScene>& b);

    static constexpr const char* kStartCountKey = "appStartedNumber";

    int appStartedNumber = 0;  // this run's app start count, as stored
    Ref<Image> progressBar;    // the splash bar, fill 0..1
    float myProgress = 0.f;    // the fill shown; the last step lands a hair above 1
    std::string sceneToLoad;   // loaded at the end; "MainScene" from the scene start on

    // The timed bar described above, ending with the load.
    Sequence LoadScene();
    // Arms the fake loading overlay (when that feature is in the build) and loads sceneToLoad now.
    void LoadSceneSetFakeLoading();

private:
    void Awake() override;
    void Start() override;

    void countAppStart();
    void showProgress();
};

}  // namespace gh
