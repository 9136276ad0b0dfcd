// The menu controller on the shipped gameplay scene: it shows the restaurant view at entry with
// the Back key off, and the pause button, the resume button and the Back key pause and resume a
// running level through the same pop-up and Back states.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gameplay/LevelGenerator.h"
#include "gameplay/LevelTimer.h"
#include "menus/MainScenePaths.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/anim/ReducedMotion.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/ui/LargerText.h"
#include "progress/PreferenceKeys.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "sound/SoundManager.h"
#include "progress/GlobalVariables.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

constexpr float kFrame = 1.f / 60;

struct Registered {
    Registered() { test::registerGameComponents(); }
};

class GamePlayMenusTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
        GlobalVariables::GameplayMode = GetParam();
        GlobalVariables::currentLevel = 12;
        GlobalVariables::numberOfWorldSelected = 1;
        GlobalVariables::tutorialPassed = true;
        ASSERT_TRUE(eng->loadSceneNow(scenepaths::kGamePlayScene));
        eng.frames(1, kFrame);
        menu = eng->Find(scenepaths::kCanvas)->GetComponent<MenuManager>();
        ASSERT_NE(menu, nullptr);
        clock = eng->Find(scenepaths::kLevelClock)->GetComponent<LevelTimer>();
        ASSERT_NE(clock, nullptr);
        pause = eng->FindPath(std::string(scenepaths::kPopUpsHolder) + "/PopUpPause");
        ASSERT_NE(pause, nullptr);
    }
    void TearDown() override { prefs().reset(); }

    // The level as its start button leaves it: playing, the Back key on.
    void playing() {
        LevelGenerator::gameStarted = true;
        LevelGenerator::gameActive = true;
        LevelGenerator::phase = LevelGenerator::LevelPhase::Playing;
        MenuManager::popupType = 1;
    }
    void seconds(double s) {
        const double from = eng->time();
        while (eng->time() - from < s - 1e-9) eng.frames(1, kFrame);
    }
    void back() {
        eng->input().queueKeyDown(Key::Back);
        eng->input().queueKeyUp(Key::Back);
        eng.frames(1, kFrame);
    }
    bool pauseOpen() { return pause->activeSelf() && pause->GetComponent<Menu>()->IsOpen(); }
    void expectPaused() {
        EXPECT_TRUE(clock->isPause);
        EXPECT_FALSE(LevelGenerator::gameActive);
        EXPECT_TRUE(pauseOpen());
        EXPECT_EQ(MenuManager::popupType, 2);
    }
    void expectResumedAndPopUpGone() {
        EXPECT_FALSE(clock->isPause);
        EXPECT_TRUE(LevelGenerator::gameActive);
        EXPECT_FALSE(pause->GetComponent<Menu>()->IsOpen());
        EXPECT_EQ(MenuManager::popupType, 1);
        seconds(MenuManager::kHidePopUpSeconds + 0.05);
        EXPECT_FALSE(pause->activeSelf());
    }

    Registered registered_;
    TestEngine eng;
    MenuManager* menu = nullptr;
    LevelTimer* clock = nullptr;
    GameObject* pause = nullptr;
};

TEST_P(GamePlayMenusTest, EntryShowsTheRestaurantViewWithTheBackKeyOff) {
    EXPECT_EQ(MenuManager::popupType, 0);
    GameObject* view = eng->FindPath("Canvas/MainMenu");
    ASSERT_TRUE(menu->currentMenu);
    EXPECT_EQ(&menu->currentMenu->gameObject(), view);
    EXPECT_TRUE(menu->currentMenu->IsOpen());
    back();
    EXPECT_FALSE(pause->activeSelf()) << "Back does nothing before play starts";
    EXPECT_EQ(MenuManager::popupType, 0);
}

TEST_P(GamePlayMenusTest, ThePauseAndResumeButtonsPauseAndResumeThroughThePopUp) {
    playing();
    Button* pauseButton = eng->Find("ButtonPause")->GetComponent<Button>();
    pauseButton->click();
    eng.frames(1, kFrame);
    expectPaused();
    Button* resume = eng->FindPath("Canvas/PopUps/PopUpPause/AnimationHolder/Body/ButtonResume")->GetComponent<Button>();
    resume->click();
    expectResumedAndPopUpGone();
}

TEST_P(GamePlayMenusTest, BackPausesThenResumesALevelWithAClock) {
    playing();
    back();
    expectPaused();
    seconds(1.5);
    back();
    expectResumedAndPopUpGone();
}

// The pause pop-up carries the sound switches: each tap flips its switch, stores both at once and
// shows or hides its "off" marker; the other switch is left alone.
TEST_P(GamePlayMenusTest, ThePausePopUpsSoundSwitchesFlipStoreAndShowTheirMarkers) {
    playing();
    eng->Find("ButtonPause")->GetComponent<Button>()->click();
    eng.frames(1, kFrame);
    const std::string body = "Canvas/PopUps/PopUpPause/AnimationHolder/Body/";
    auto tap = [&](const char* button) {
        eng->FindPath(body + button)->GetComponent<Button>()->click();
        eng.frames(1, kFrame);
    };
    auto marker = [&](const char* path) { return eng->FindPath(body + path)->GetComponent<Image>()->enabled(); };
    SoundManager::soundOn = 1;
    SoundManager::musicOn = 1;

    tap("ButtonSound");
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_EQ(SoundManager::musicOn, 1);
    EXPECT_EQ(prefs().GetInt("SoundOn"), 0);
    EXPECT_EQ(prefs().GetInt("MusicOn"), 1);
    EXPECT_TRUE(marker("ButtonSound/SoundOnOff"));
    EXPECT_FALSE(marker("ButtonMusic/MusicOnOff"));

    tap("ButtonMusic");
    EXPECT_EQ(SoundManager::musicOn, 0);
    EXPECT_EQ(prefs().GetInt("MusicOn"), 0);
    EXPECT_TRUE(marker("ButtonMusic/MusicOnOff"));

    tap("ButtonSound");
    tap("ButtonMusic");
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_EQ(SoundManager::musicOn, 1);
    EXPECT_FALSE(marker("ButtonSound/SoundOnOff"));
    EXPECT_FALSE(marker("ButtonMusic/MusicOnOff"));
    EXPECT_TRUE(pauseOpen()) << "the switches leave the pause pop-up open";
}

// The pause pop-up's comfort switches are the title's: each tap flips the same setting the title's
// switch flips (full screen is the device's, the F11 key's), stores it under the same key and shows
// its check; a second tap turns it off again.
TEST_P(GamePlayMenusTest, ThePausePopUpsComfortSwitchesFlipTheTitlesSettings) {
    playing();
    eng->Find("ButtonPause")->GetComponent<Button>()->click();
    eng.frames(1, kFrame);
    const std::string body = "Canvas/PopUps/PopUpPause/AnimationHolder/Body/";
    struct Switch {
        const char* button;
        const char* key;
        std::function<bool()> applied;
    };
    const Switch switches[] = {
        {"ButtonFullScreen", keys::kFullScreen, [&] { return eng->device().fullScreen(); }},
        {"ButtonReducedMotion", keys::kReducedMotion, [] { return reducedMotion(); }},
        {"ButtonLargerText", keys::kLargerText, [] { return largerText(); }},
    };
    eng->device().setFullScreen(false);
    for (const Switch& sw : switches) {
        SCOPED_TRACE(sw.button);
        GameObject* button = eng->FindPath(body + sw.button);
        ASSERT_NE(button, nullptr);
        const std::string markerName = std::string(sw.button).substr(6) + "On";
        GameObject* marker = button->childNamed(markerName);
        ASSERT_NE(marker, nullptr) << markerName;
        for (const bool on : {true, false}) {
            button->GetComponent<Button>()->click();
            eng.frames(1, kFrame);
            EXPECT_EQ(sw.applied(), on);
            EXPECT_EQ(prefs().GetInt(sw.key, -1), on ? 1 : 0);
            EXPECT_EQ(marker->GetComponent<Image>()->enabled(), on);
        }
    }
    EXPECT_TRUE(pauseOpen()) << "the switches leave the pause pop-up open";

    // The full-screen key changes the same wish while the pop-up is up: the check follows it.
    GameObject* fullScreenOn = eng->FindPath(body + "ButtonFullScreen/FullScreenOn");
    eng->device().setFullScreen(true);
    eng.frames(1, kFrame);
    EXPECT_TRUE(fullScreenOn->GetComponent<Image>()->enabled());
    eng->device().setFullScreen(false);
    eng.frames(1, kFrame);
    EXPECT_FALSE(fullScreenOn->GetComponent<Image>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Modes, GamePlayMenusTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 1 ? "Career" : "TimeAttack"; });

}  // namespace
}  // namespace gh::test
