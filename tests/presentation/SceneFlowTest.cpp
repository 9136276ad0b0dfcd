// The scene chain on the shipped scenes, frames stepped by hand: the intro's three seconds, the
// splash's count and timed bar, the bridge for every SceneToLoad value. "MainScene" and "GamePlay" are
// stand-ins (SceneFlowData.h), so each step is seen by the name of the scene that follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneFlowData.h"
#include "platform/ui/Image.h"
#include "platform/storage/PreferenceStore.h"
#include "presentation/IntroLoading.h"
#include "presentation/SplashScene.h"
#include "progress/GlobalVariables.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

constexpr float kStep = 1.f / 60;

class SceneFlowTest : public ::testing::Test {
protected:
    SceneFlowTest() : eng_(sceneFlowDataDir()) {
        test::registerGameComponents();
        resetClassFields();
        prefsFile_ = eng_.userDir() / "prefs.json";
        prefs().open(prefsFile_);
    }
    ~SceneFlowTest() override { prefs().reset(); }

    // Loads `scene` and runs its first frame (its components start); t0_ is that frame's time.
    void enter(const std::string& scene) {
        ASSERT_TRUE(eng_->loadSceneNow(scene));
        eng_.frames(1, kStep);
        t0_ = eng_->time();
    }
    // Runs frames until `seconds` after t0_ have been reached.
    void runTo(double seconds) {
        while (eng_->time() - t0_ < seconds - 1e-6) eng_.frames(1, kStep);
    }
    std::string scene() { return eng_->currentSceneName(); }
    float fill(const char* path) {
        GameObject* bar = eng_->FindPath(path);
        EXPECT_NE(bar, nullptr) << path;
        return bar ? static_cast<float>(bar->GetComponent<Image>()->fillAmount) : -1.f;
    }
    SplashScene& splash() { return *eng_->FindObjectOfType<SplashScene>(); }

    TestEngine eng_;
    double t0_ = 0;
    std::filesystem::path prefsFile_;
};

TEST_F(SceneFlowTest, TheIntroFillsItsBarForThreeSecondsAndThenLoadsTheSplash) {
    enter("Intro");
    constexpr const char* bar = "Canvas/ProgressBar/Fill";
    EXPECT_FLOAT_EQ(fill(bar), 0.f);
    runTo(1.5);
    EXPECT_NEAR(fill(bar), 0.5f, 1e-3);
    runTo(3.0 - kStep);
    EXPECT_LT(fill(bar), 1.f);
    EXPECT_FALSE(eng_->sceneLoadPending());
    runTo(3.0);
    EXPECT_FLOAT_EQ(fill(bar), 1.f);
    EXPECT_TRUE(eng_->sceneLoadPending());
    EXPECT_EQ(scene(), "Intro");
    eng_.frames(1, kStep);
    EXPECT_EQ(scene(), "Splash");
    // The run's long-lived objects came along.
    EXPECT_NE(GlobalVariables::Instance(), nullptr);
    EXPECT_NE(eng_->Find("SoundManager"), nullptr);
}

TEST_F(SceneFlowTest, TheSplashCountsEachAppStartAndStoresItAtOnce) {
    struct Case {
        const char* name;
        int stored;  // -1: no key
        int expected;
    };
    for (const Case& c : {Case{"first start", -1, 1}, Case{"second start", 1, 2}, Case{"a later start", 41, 42},
                          Case{"a stored zero", 0, 1}}) {
        SCOPED_TRACE(c.name);
        prefs().DeleteAll();
        if (c.stored >= 0) prefs().SetInt(SplashScene::kStartCountKey, c.stored);
        enter("Splash");
        EXPECT_EQ(splash().appStartedNumber, c.expected);
        EXPECT_EQ(splash().sceneToLoad, "MainScene");
        PreferenceStore disk;
        ASSERT_TRUE(disk.open(prefsFile_));
        EXPECT_EQ(disk.GetInt(SplashScene::kStartCountKey, -99), c.expected);
    }
}

TEST_F(SceneFlowTest, TheSplashBarClimbsFiveStepsHoldsThreeSecondsClimbsFifteenAndLoadsTheMainScene) {
    enter("Splash");
    constexpr const char* bar = "Canvas/ProgressBar/Fill";
    runTo(2.0 - kStep);
    EXPECT_FLOAT_EQ(fill(bar), 0.f);
    // Steps every 0.05 s from 2 s: the n-th (1-based) lands at 2 + 0.05 (n - 1).
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        runTo(2.0 + 0.05 * (n - 1) - kStep);
        EXPECT_NEAR(fill(bar), 0.05f * (n - 1), 1e-5);
        runTo(2.0 + 0.05 * (n - 1));
        EXPECT_NEAR(fill(bar), 0.05f * n, 1e-5);
    }
    // The hold: 0.05 s after the fifth step, then 3 s.
    runTo(5.25 - kStep);
    EXPECT_NEAR(fill(bar), 0.25f, 1e-5);
    EXPECT_NEAR(splash().myProgress, 0.25f, 1e-5);
    for (int n = 6; n <= 20; ++n) {
        SCOPED_TRACE(n);
        runTo(5.25 + 0.05 * (n - 6) - kStep);
        EXPECT_NEAR(fill(bar), 0.05f * (n - 1), 1e-5);
        runTo(5.25 + 0.05 * (n - 6));
        EXPECT_NEAR(fill(bar), std::min(1.f, 0.05f * n), 1e-5);
    }
    EXPECT_GT(splash().myProgress, 1.f);  // the last step lands a hair above full
    EXPECT_FLOAT_EQ(fill(bar), 1.f);
    runTo(6.0 - kStep);
    EXPECT_FALSE(eng_->sceneLoadPending());
    runTo(6.0);
    EXPECT_TRUE(eng_->sceneLoadPending());
    eng_.frames(1, kStep);
    EXPECT_EQ(scene(), "MainScene");
}

TEST_F(SceneFlowTest, TheBridgeWaitsOneSecondThenGoesWhereSceneToLoadSays) {
    struct Case {
        int sceneToLoad;
        const char* next;  // nullptr: the bridge stays
    };
    for (const Case& c : {Case{0, "MainScene"}, Case{1, "GamePlay"}, Case{2, "GamePlay"}, Case{3, "GamePlay"},
                          Case{-1, nullptr}, Case{4, nullptr}, Case{17, nullptr}}) {
        SCOPED_TRACE(c.sceneToLoad);
        GlobalVariables::SceneToLoad = c.sceneToLoad;
        enter("LoadingGamePlayScene");
        runTo(1.0 - kStep);
        EXPECT_FALSE(eng_->sceneLoadPending());
        runTo(1.0);
        EXPECT_EQ(eng_->sceneLoadPending(), c.next != nullptr);
        runTo(3.0);
        EXPECT_EQ(scene(), c.next ? c.next : "LoadingGamePlayScene");
    }
}

TEST_F(SceneFlowTest, TheSplashArmsNoOverlayWithoutTheFeatureAndLoadsAtOnceWhenAsked) {
    enter("Splash");
    splash().LoadSceneSetFakeLoading();
    EXPECT_TRUE(eng_->sceneLoadPending());
    eng_.frames(1, kStep);
    EXPECT_EQ(scene(), "MainScene");
}

}  // namespace
}  // namespace gh::test
