// A new engine is a new run of the game: what one run counted or showed (its entries into the main
// menu, the start-of-level pop-up already shown) does not carry into the next, as it would not into
// a new process. Played twice in one process through the shipped scenes: each run's first title
// shows no promotion interstitial (that waits for a return to the menu) and each run's level opens
// with its goal pop-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Registration.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

TEST(NewRun, ASecondEngineStartsTheGameAfresh) {
    registerAllComponents();
    logger().setEcho(false);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const fs::path user = test::makeTempDir("newrun");
        EngineConfig config;
        config.dataDir = GH_SOURCE_DIR "/data";
        config.userDir = user;
        auto engine = std::make_unique<Engine>(config);
        prefs().open(user / "prefs.json");
        GlobalVariables::tutorialPassed = true;
        GlobalVariables::numberOfWorldSelected = 1;
        auto seconds = [&](double s) {
            for (int f = 0; f < static_cast<int>(s * 60); ++f) engine->runFrame(1.f / 60);
        };

        ASSERT_TRUE(engine->loadSceneNow("MainScene"));
        seconds(1.5);
        GameObject* interstitial = engine->FindPath("CanvasPromotion/CrosspromotionInterstital");
        ASSERT_NE(interstitial, nullptr);
        EXPECT_FALSE(interstitial->activeInHierarchy()) << "the run's first title brought the promotion interstitial";

        GlobalVariables::GameplayMode = GlobalVariables::kModeCareer;
        GlobalVariables::currentLevel = 5;
        ASSERT_TRUE(engine->loadSceneNow("GamePlay"));
        seconds(2.5);
        GameObject* goal = engine->FindPath("Canvas/PopUps/PopUpGoal");
        ASSERT_NE(goal, nullptr);
        EXPECT_TRUE(goal->activeInHierarchy()) << "the run's first level opened without its goal pop-up";

        engine.reset();
        prefs().reset();
        std::error_code ec;
        fs::remove_all(user, ec);
    }
}

}  // namespace
}  // namespace gh
