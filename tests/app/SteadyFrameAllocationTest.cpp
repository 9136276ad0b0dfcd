// The headless frame allocates nothing once a scene has settled: on the title menu, and in a
// career level being played with nothing new on the screen. The whole game runs (every component
// registered, the shipped scenes), the process-wide counting allocator of the test program counts
// every operator new of the frames, whichever code makes it.
//
// A level in play has frames that make something new (a customer walks in, a sound starts, a
// sequence begins): those may allocate. The test runs the level frame by frame, requires all but a
// few frames to allocate nothing at all, and reports the frames that did with their counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "gameplay/LevelGenerator.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "progress/GlobalVariables.h"
#include "support/CountingAllocator.h"
#include "support/FreshGame.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

constexpr float kFrame = 1.f / 60;

class SteadyFrame : public ::testing::Test {
protected:
    SteadyFrame() {
        startFreshGame(eng_);
        EXPECT_TRUE(eng_->loadSceneNow("Intro"));  // the progress and sounds that outlive scenes
        frames(1);
        // The sound library renders what the scene named on worker threads; those allocations are
        // not a frame's, so the frames are counted once it has finished.
        for (const std::string& name : soundLibraryNames()) soundLibraryClip(name);
    }
    ~SteadyFrame() override { prefs().reset(); }

    void frames(int n) { eng_.frames(n, kFrame); }
    // The allocations of each of `n` frames.
    std::vector<std::uint64_t> countFrames(int n) {
        std::vector<std::uint64_t> counts;
        counts.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            AllocationWindow w;
            eng_->runFrame(kFrame);
            counts.push_back(w.count());
        }
        return counts;
    }
    static std::string describe(const std::vector<std::uint64_t>& counts) {
        std::string out;
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (counts[i]) out += " frame " + std::to_string(i) + ": " + std::to_string(counts[i]) + ";";
        return out;
    }
    static int framesWithout(const std::vector<std::uint64_t>& counts) {
        int n = 0;
        for (auto c : counts) n += c == 0;
        return n;
    }
    void tap(GameObject& button) { tapButton(eng_, button); }
    // The button below a pop-up once the pop-up is open, waiting at most `maxFrames`.
    GameObject* awaitButton(const char* popUp, const char* button, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            GameObject* p = eng_->FindPath(std::string("Canvas/PopUps/") + popUp);
            if (p && p->activeInHierarchy()) return eng_->FindBelow(*p, button);
            frames(1);
        }
        return nullptr;
    }

    TestEngine eng_;
};

TEST_F(SteadyFrame, TheTitleMenuAllocatesNothingBetweenEvents) {
    ASSERT_TRUE(eng_->loadSceneNow("MainScene"));
    frames(5 * 60);  // the menu's arrival animations
    const auto counts = countFrames(3 * 60);
    // The more-games button shows the next app's icon once every three seconds (an animation event,
    // like a customer's arrival in a level); every other frame allocates nothing.
    EXPECT_GE(framesWithout(counts), static_cast<int>(counts.size()) - 1) << describe(counts);
}

TEST_F(SteadyFrame, ACareerLevelInPlayAllocatesNothingBetweenEvents) {
    GlobalVariables::tutorialPassed = true;
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::numberOfWorldSelected = 1;
    GlobalVariables::currentLevel = 1;
    GlobalVariables::SceneToLoad = 3;
    ASSERT_TRUE(eng_->loadSceneNow("GamePlay"));
    frames(1);
    GameObject* start = awaitButton("PopUpGoal", "AnimationHolder/Body/ButtonStart", 5 * 60);
    ASSERT_NE(start, nullptr);
    frames(60);
    tap(*start);
    ASSERT_TRUE(LevelGenerator::gameStarted);
    frames(3 * 60);  // the first customer walks in
    const auto counts = countFrames(20 * 60);
    ASSERT_TRUE(LevelGenerator::gameActive) << "the level is still being played";
    // A frame that makes something (a customer walks in, a sound starts, a sequence begins, a particle
    // burst) may allocate; the frames between them may not. In 20 s of this level about one frame in
    // a hundred makes something; a single allocation left in the frame itself fails every frame.
    EXPECT_GE(framesWithout(counts), static_cast<int>(counts.size() - counts.size() / 50)) << describe(counts);
}

}  // namespace
}  // namespace gh::test
