// The desktop frame of the whole game allocates nothing of its own once a screen has settled: the
// engine's frame, the draw list built over the last frame's, its comparison with the list on screen
// and the SDL renderer's drawing (SDL's software renderer under the dummy video driver, the same
// calls the windowed game makes). Only the allocations of the thread running the frame are counted:
// SDL and the GL driver allocate with malloc, and the sound device's thread is SDL's.
//
// A paused level shows the same picture frame after frame: those frames are neither drawn nor
// presented.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "gameplay/LevelGenerator.h"
#include "platform/core/Random.h"
#include "platform/device/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDraw.h"
#include "progress/GlobalVariables.h"
#include "support/CountingAllocator.h"
#include "support/FreshGame.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

constexpr float kFrame = 1.f / 60;

struct FrameCounts {
    std::vector<std::uint64_t> allocations;  // of each frame, this thread's
    std::uint64_t drawn = 0;                 // frames drawn (and presented)

    int withoutAllocation() const {
        int n = 0;
        for (auto c : allocations) n += c == 0;
        return n;
    }
    std::string describe() const {
        std::string out = std::to_string(drawn) + " of " + std::to_string(allocations.size()) + " frames drawn;";
        for (std::size_t i = 0; i < allocations.size(); ++i)
            if (allocations[i]) out += " frame " + std::to_string(i) + ": " + std::to_string(allocations[i]) + ";";
        return out;
    }
};

class WindowedFrame : public ::testing::Test {
protected:
    WindowedFrame() {
        startFreshGame(eng_);
        SdlOptions window;
        window.width = SdlBackend::kMinWindowWidth;  // the pixels do not change the count; fewer draw faster
        window.height = SdlBackend::kMinWindowHeight;
        std::string error;
        opened_ = backend_.open(window, error);
        EXPECT_TRUE(opened_) << error;
        if (!opened_) return;
        backend_.begin(*eng_, SdlBackend::DrawListFill([](const Engine& e, DrawList& list) { buildDrawList(e, list); }));
        EXPECT_TRUE(eng_->loadSceneNow("Intro"));
        frames(1);
    }
    ~WindowedFrame() override {
        backend_.end();
        prefs().reset();
    }

    // Each frame runs the engine and, at its drawing step, the back end's draw (the window's events
    // and the present are SDL's).
    void frames(int n) { eng_.frames(n, kFrame); }
    FrameCounts countFrames(int n) {
        FrameCounts c;
        c.allocations.reserve(static_cast<std::size_t>(n));
        const std::uint64_t drawn = backend_.framesDrawn();
        for (int i = 0; i < n; ++i) {
            const std::uint64_t before = thisThreadAllocationCount();
            eng_->runFrame(kFrame);
            c.allocations.push_back(thisThreadAllocationCount() - before);
        }
        c.drawn = backend_.framesDrawn() - drawn;
        return c;
    }
    void tap(GameObject& button) { tapButton(eng_, button); }
    // A career level of the first world, its goal pop-up's start tapped and its first customer in.
    void playLevel() {
        GlobalVariables::tutorialPassed = true;
        GlobalVariables::GameplayMode = 1;
        GlobalVariables::numberOfWorldSelected = 1;
        GlobalVariables::currentLevel = 1;
        GlobalVariables::SceneToLoad = 3;
        ASSERT_TRUE(eng_->loadSceneNow("GamePlay"));
        GameObject* start = nullptr;
        for (int i = 0; i < 5 * 60 && !start; ++i) {
            frames(1);
            GameObject* p = eng_->FindPath("Canvas/PopUps/PopUpGoal");
            if (p && p->activeInHierarchy()) start = eng_->FindBelow(*p, "AnimationHolder/Body/ButtonStart");
        }
        ASSERT_NE(start, nullptr);
        frames(60);
        tap(*start);
        ASSERT_TRUE(LevelGenerator::gameStarted);
        frames(3 * 60);
    }

    TestEngine eng_;
    SdlBackend backend_;
    bool opened_ = false;
};

TEST_F(WindowedFrame, TheTitleMenuAllocatesNothingBetweenEvents) {
    ASSERT_TRUE(opened_);
    ASSERT_TRUE(eng_->loadSceneNow("MainScene"));
    frames(5 * 60);
    const FrameCounts c = countFrames(3 * 60);
    // The more-games button shows the next app's icon once every three seconds (its frame may
    // allocate the new picture's texture); every other frame allocates nothing, drawn or not.
    EXPECT_GE(c.withoutAllocation(), static_cast<int>(c.allocations.size()) - 1) << c.describe();
}

TEST_F(WindowedFrame, ALevelInPlayIsDrawnEveryFrameAndAllocatesNothingBetweenEvents) {
    ASSERT_TRUE(opened_);
    playLevel();
    const FrameCounts c = countFrames(20 * 60);
    ASSERT_TRUE(LevelGenerator::gameActive) << "the level is still being played";
    // The level moves (customers, the clock): most frames are drawn, so the renderer's part is counted.
    EXPECT_GE(c.drawn, c.allocations.size() / 2) << c.describe();
    // A frame that makes something (a customer walks in, a sound starts, a label or a picture drawn
    // for the first time: the clock's label is new every second) may allocate; a single allocation
    // left in the frame itself fails every frame.
    EXPECT_GE(c.withoutAllocation(), static_cast<int>(c.allocations.size() - c.allocations.size() / 20)) << c.describe();
}

TEST_F(WindowedFrame, APausedLevelPresentsNothingOnceItsPopUpHasArrived) {
    ASSERT_TRUE(opened_);
    playLevel();
    eng_->applicationFocus(false);  // another window took the keyboard: the level pauses itself
    frames(3 * 60);                 // the pause pop-up's arrival
    GameObject* popUp = eng_->FindPath("Canvas/PopUps/PopUpPause");
    ASSERT_TRUE(popUp && popUp->activeInHierarchy()) << "the level is paused";
    const FrameCounts c = countFrames(5 * 60);
    EXPECT_EQ(c.drawn, 0u) << c.describe();
    EXPECT_EQ(c.withoutAllocation(), static_cast<int>(c.allocations.size())) << c.describe();
}

}  // namespace
}  // namespace gh::test
