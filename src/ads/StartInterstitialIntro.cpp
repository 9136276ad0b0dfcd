/*
 * Fills a bar and then leaves the intro, in one of two modes picked in Start. Without a primary
 * network, Update fills the bar by the clock while PlainIntro waits and loads the next scene.
 * Otherwise StartProgressBar fills it frame by frame, SpeedUp switches it from the clock to fixed
 * steps, and HandleStartInterstitial decides how to leave. When an ad is shown, the scene change
 * waits for StartInterstitial to call EnableFakeLoadingAndLoadSplash on its close.
 */
#include "ads/StartInterstitialIntro.h"

#include <algorithm>

#include "ads/FakeLoading.h"
#include "ads/StartInterstitial.h"
#include "platform/core/Log.h"
#include "platform/local/AdNetwork.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "progress/GlobalVariables.h"

namespace gh {

float StartInterstitialIntro::timeout = 15.f;
float StartInterstitialIntro::speedupStep = 0.f;
float StartInterstitialIntro::step = 0.f;
Ref<StartInterstitialIntro> StartInterstitialIntro::instance_;

void StartInterstitialIntro::describe(Binder<StartInterstitialIntro>& b) {
    b.classField("timeout", &StartInterstitialIntro::timeout);
    b.classField("speedupStep", &StartInterstitialIntro::speedupStep);
    b.classField("step", &StartInterstitialIntro::step);
    b.field("progressBar", &StartInterstitialIntro::progressBar);
    b.field("blackBg", &StartInterstitialIntro::blackBg);
    b.field("stopTimer", &StartInterstitialIntro::stopTimer);
    b.field("speedUp", &StartInterstitialIntro::speedUp);
    b.field("interstitialCalled", &StartInterstitialIntro::interstitialCalled);
    b.op("SpeedUp", &StartInterstitialIntro::SpeedUp);
    b.op("EnableFakeLoadingAndLoadSplash", &StartInterstitialIntro::EnableFakeLoadingAndLoadSplash);
    b.sequence("StartProgressBar", &StartInterstitialIntro::StartProgressBar);
    b.sequence("PlainIntro", &StartInterstitialIntro::PlainIntro);
}

StartInterstitialIntro* StartInterstitialIntro::Instance() {
    if (!instance_) instance_.reset(engine().FindObjectOfType<StartInterstitialIntro>());
    return instance_.get();
}

// Overwrites without a test, unlike the components that outlive their scene: this one belongs to
// the intro scene, so the newest is the right one.
void StartInterstitialIntro::Awake() { instance_.reset(this); }

void StartInterstitialIntro::Start() {
    if (!AdNetworks::primary()) {
        plain_ = true;
        plainStart_ = engine().time();
        setFill(0.f);
        StartSequence("PlainIntro");
        return;
    }
    speedupStep = 0.017f;
    StartSequence("StartProgressBar");
}

void StartInterstitialIntro::setFill(float f) {
    if (Image* bar = progressBar.get()) bar->fillAmount = f;
}

float StartInterstitialIntro::fill() const {
    const Image* bar = progressBar.get();
    // A missing bar reads as 0, so StartProgressBar then runs on to the timeout.
    return bar ? static_cast<float>(bar->fillAmount) : 0.f;
}

// --- the plain intro (no ad networks) -----------------------------------------------------------------------

void StartInterstitialIntro::Update() {
    if (!plain_) return;
    const double elapsed = engine().time() - plainStart_;
    setFill(static_cast<float>(std::clamp(elapsed / kPlainIntroSeconds, 0.0, 1.0)));
}

Sequence StartInterstitialIntro::PlainIntro() {
    co_await wait(kPlainIntroSeconds);
    setFill(1.f);
    engine().LoadScene(kNextScene);
}

// --- the start-up interstitial bar --------------------------------------------------------------------------

Sequence StartInterstitialIntro::StartProgressBar() {
    co_await wait(kStartDelaySeconds);
    const double start = engine().time();
    for (;;) {
        const double elapsed = engine().time() - start;
        if (elapsed > timeout || stopTimer) {
            setFill(1.f);
            HandleStartInterstitial();
            co_return;
        }
        if (speedUp) {
            setFill(fill() + step);
        } else {
            // Until the ad answers, step holds the whole fraction, not an increment: 3 s of 15
            // gives 0.2.
            step = static_cast<float>(elapsed / timeout);
            setFill(step);
        }
        // Leaving is put off to the next pass, so the full bar gets a frame on screen.
        if (fill() == 1.f) stopTimer = true;
        co_await nextFrame();
    }
}

void StartInterstitialIntro::SpeedUp() {
    speedUp = true;
    // step must be replaced here: a leftover 0.2 added each frame would fill the rest of the bar
    // in about 4 frames, where 0.017 takes 48.
    step = speedupStep;
}

void StartInterstitialIntro::HandleStartInterstitial() {
    StartInterstitial* ad = StartInterstitial::Instance();
    if (!ad || !ad->adLoaded || GlobalVariables::removeAds) {
        logger().debug("START INTERSTITIAL, AD NIJE LOADED UCITAJ SPLASH SCENU");
        FakeLoading::showFakeLoading = true;
        StartInterstitial::appStart = false;
        engine().LoadScene(kNextScene);
        return;
    }
    logger().debug("START INTERSTITIAL, AD JE LOADED POZOVI START");
    interstitialCalled = true;
    if (Image* bg = blackBg.get()) bg->setEnabled(true);
    // appStart is still set at this point, which is what lets the call through with no overlay up.
    ad->ShowStartInterstitial();
}

void StartInterstitialIntro::EnableFakeLoadingAndLoadSplash() {
    FakeLoading::showFakeLoading = true;
    StartInterstitial::appStart = false;
    engine().LoadScene(kNextScene);
}

void StartInterstitialIntro::OnApplicationPause(bool paused) {
    if (paused) return;
    StartInterstitial* ad = StartInterstitial::Instance();
    if (!ad || !ad->adLoaded) return;
    // On a return before the ad was asked for, the loaded mark is dropped below, so the bar ends
    // in the next scene instead of the ad. Once it was asked for, the mark is left for the close
    // to clear.
    if (interstitialCalled) {
        logger().debug("VEC JE BIO POZVAN INTERSTITIAL, NE RADIM NISTA");
        return;
    }
    logger().debug("OnApplicationPause ali Resume, RESETUJEM SAMO AD LOADED");
    ad->adLoaded = false;
}

}  // namespace gh
