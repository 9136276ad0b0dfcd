/*
 * Runs the splash screen as a fixed timetable and then hands over to the next scene. Awake starts
 * the ad stack before Start counts the launch and begins the sequence, which shares myProgress
 * with showProgress and ends by loading sceneToLoad. A direct load, bypassing the rest of the
 * timetable, is also offered as a named operation.
 */
#include "presentation/SplashScene.h"

#include "ads/AdsManager.h"
#include "ads/FakeLoading.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace gh {

namespace {
constexpr const char* kMainScene = "MainScene";
constexpr float kStep = 0.05f;         // fill added per step
constexpr double kStepSeconds = 0.05;  // wait after each step
}  // namespace

void SplashScene::describe(Binder<SplashScene>& b) {
    b.field("appStartedNumber", &SplashScene::appStartedNumber);
    b.field("progressBar", &SplashScene::progressBar);
    b.field("myProgress", &SplashScene::myProgress);
    b.field("sceneToLoad", &SplashScene::sceneToLoad);
    b.sequence("LoadScene", &SplashScene::LoadScene);
    b.op("LoadSceneSetFakeLoading", &SplashScene::LoadSceneSetFakeLoading);
}

void SplashScene::Awake() {
    // The ad stack lives on the intro's long-lived "AdsManager"; a run without ads has none.
    if (AdsManager* ads = AdsManager::Instance()) ads->Initialize();
}

void SplashScene::Start() {
    // Set before the sequence starts, because its last step reads it; a value bound from scene
    // data is replaced here.
    sceneToLoad = kMainScene;
    countAppStart();
    StartSequence("LoadScene");
}

void SplashScene::countAppStart() {
    appStartedNumber = prefs().HasKey(kStartCountKey) ? prefs().GetInt(kStartCountKey) + 1 : 1;
    prefs().SetInt(kStartCountKey, appStartedNumber);
    prefs().Save();
}

void SplashScene::showProgress() {
    if (Image* bar = progressBar.get()) bar->fillAmount = myProgress;
}

Sequence SplashScene::LoadScene() {
    co_await wait(2.0);
    // The sequence never resets myProgress, so the fill continues from whatever value it holds,
    // and a finished bar would skip both loops.
    while (myProgress < 0.25f) {
        myProgress += kStep;
        showProgress();
        co_await wait(kStepSeconds);
    }
    co_await wait(3.0);
    while (myProgress < 1.0f) {
        myProgress += kStep;
        showProgress();
        co_await wait(kStepSeconds);
    }
    engine().LoadScene(sceneToLoad);
}

void SplashScene::LoadSceneSetFakeLoading() {
    FakeLoading::showFakeLoading = true;
    engine().LoadScene(sceneToLoad);
}

}  // namespace gh
