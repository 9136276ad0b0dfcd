#pragma once
// StartInterstitialIntro: the intro scene's start-up bar. It fills linearly over `timeout` seconds
// while the start-up interstitial loads, fills fast (speedupStep a frame) once the ad has answered,
// and when full either shows the loaded ad over a black backdrop (the ad's close then loads
// "Splash") or loads "Splash" at once. A run without ad networks gets the plain intro instead: the
// bar fills over kPlainIntroSeconds and "Splash" loads.
//
// Leaving the intro always arms the fake loading overlay and ends the start-up phase.
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"

namespace gh {

template <class T>
class Binder;

class StartInterstitialIntro final : public Component {
public:
    static void describe(Binder<StartInterstitialIntro>& b);
    static constexpr const char* kNextScene = "Splash";
    static constexpr double kStartDelaySeconds = 0.2;
    static constexpr double kPlainIntroSeconds = 3.0;

    static StartInterstitialIntro* Instance();

    static float timeout;      // seconds
    static float speedupStep;  // fill a frame once the ad answered
    static float step;

    Ref<Image> progressBar;
    Ref<Image> blackBg;
    bool stopTimer = false;
    bool speedUp = false;
    bool interstitialCalled = false;

    void SpeedUp();
    void EnableFakeLoadingAndLoadSplash();
    Sequence StartProgressBar();
    Sequence PlainIntro();
    void HandleStartInterstitial();

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void setFill(float f);
    float fill() const;

    static Ref<StartInterstitialIntro> instance_;
    bool plain_ = false;
    double plainStart_ = 0;
};

}  // namespace gh
