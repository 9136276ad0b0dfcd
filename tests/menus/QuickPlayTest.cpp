// The plain main menu's Play button starts career level 1 over the bridge, as a chooser would.
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/Input.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

TEST(QuickPlay, PlayGoesOverTheBridgeIntoCareerLevelOne) {
    test::TestEngine eng;
    registerAllComponents();
    resetClassFields();
    installEventSystem(*eng);
    GlobalVariables::GameplayMode = 2;  // left from a Time Attack run
    GlobalVariables::currentLevel = 17;
    ASSERT_TRUE(eng->loadSceneNow("MainScene"));
    eng.frames(1);
    GameObject* play = eng->Find("PlayButton");
    ASSERT_NE(play, nullptr);
    const Vec2 at = play->worldCenter();
    eng->input().queuePointer({Input::PointerEvent::Kind::Press, at});
    eng.frames(1);
    eng->input().queuePointer({Input::PointerEvent::Kind::Release, at});
    eng.frames(1);
    EXPECT_EQ(GlobalVariables::GameplayMode, 1);
    EXPECT_EQ(GlobalVariables::numberOfWorldSelected, 1);
    EXPECT_EQ(GlobalVariables::currentLevel, 1);
    EXPECT_EQ(GlobalVariables::SceneToLoad, 1);
    eng.frames(1);
    EXPECT_EQ(eng->currentSceneName(), "LoadingGamePlayScene");
    eng.frames(90);
    EXPECT_EQ(eng->currentSceneName(), "GamePlay");
}

}  // namespace
}  // namespace gh
