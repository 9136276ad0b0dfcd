// The progress reaches the disk once a frame: coin changes and other progress writes made during a
// frame ask the store for a save, and the engine's frame loop writes the file once, as the frame's
// last step. Writes are counted by the store, the file is read back by a second store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Binder.h"
#include "platform/scene/EngineComponents.h"
#include "platform/storage/PreferenceStore.h"
#include "progress/GlobalVariables.h"
#include "progress/PreferenceKeys.h"
#include "progress/ProgressComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// On the frame it is armed, spends and earns coins in Update and records in LateUpdate what the file
// and the store's write counter said in the middle of that frame.
class CoinSpender final : public Component {
public:
    static void describe(Binder<CoinSpender>&) {}
    std::vector<int> amounts;
    bool armed = false;
    std::uint64_t writesMidFrame = 0;
    int fileCoinsMidFrame = -1;

    void Update() override {
        if (!armed) return;
        for (int a : amounts) GlobalVariables::addCoins(a);
    }
    void LateUpdate() override {
        if (!armed) return;
        armed = false;
        writesMidFrame = prefs().writeCount();
        PreferenceStore disk;
        disk.open(prefs().file());
        fileCoinsMidFrame = disk.GetInt(keys::kCoins, -1);
    }
};

class FrameSaveTest : public ::testing::Test {
protected:
    FrameSaveTest() {
        registerEngineComponents();
        registerProgressComponents();
        registerComponent<CoinSpender>("CoinSpender");
        prefs().open(engine.userDir() / "prefs.json");
        prefs().DeleteAll();
    }
    ~FrameSaveTest() override { prefs().reset(); }

    int coinsOnDisk() const {
        PreferenceStore disk;
        disk.open(prefs().file());
        return disk.GetInt(keys::kCoins, -1);
    }

    TestEngine engine;
};

TEST_F(FrameSaveTest, SeveralCoinChangesInOneFrameWriteTheFileOnceWithTheSum) {
    engine.load("<scene name=\"Intro\"><object name=\"Progress\"><GlobalVariables/></object>"
                "<object name=\"Spender\"><CoinSpender/></object></scene>");
    engine.frames(1);  // the first run's defaults are stored
    ASSERT_EQ(coinsOnDisk(), 0);
    ASSERT_FALSE(prefs().saveRequested());
    auto* spender = engine->FindPath("Spender")->GetComponent<CoinSpender>();
    ASSERT_NE(spender, nullptr);

    struct Case {
        const char* what;
        std::vector<int> amounts;
        int balanceAfter;
    };
    const Case cases[] = {
        {"five gains", {10, 20, 30, 40, 50}, 150},
        {"gains and spending", {100, -30, 5, -75}, 150},
        {"spending more than the balance stops at zero, then a gain", {-400, 25}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = prefs().writeCount();
        const int onDiskBefore = coinsOnDisk();
        spender->amounts = c.amounts;
        spender->armed = true;
        engine.frames(1);
        EXPECT_EQ(spender->writesMidFrame, before) << "nothing is written while the frame runs";
        EXPECT_EQ(spender->fileCoinsMidFrame, onDiskBefore);
        EXPECT_EQ(prefs().writeCount(), before + 1) << "one write for the whole frame";
        EXPECT_EQ(GlobalVariables::coins, c.balanceAfter);
        EXPECT_EQ(coinsOnDisk(), c.balanceAfter) << "the file holds the balance when the frame ends";
        EXPECT_FALSE(prefs().hasUnsavedChanges());
    }

    // A frame without progress writes writes nothing.
    const std::uint64_t idle = prefs().writeCount();
    engine.frames(3);
    EXPECT_EQ(prefs().writeCount(), idle);
}

TEST_F(FrameSaveTest, AnExplicitSaveInTheFrameLeavesNothingForTheFrameEnd) {
    engine.load("<scene name=\"Intro\"><object name=\"Progress\"><GlobalVariables/></object></scene>");
    engine.frames(1);
    const std::uint64_t before = prefs().writeCount();
    GlobalVariables::addCoins(70);
    EXPECT_TRUE(prefs().saveRequested());
    EXPECT_EQ(coinsOnDisk(), 0) << "asked for, not yet written";
    ASSERT_TRUE(prefs().Save());  // what the quit save does
    EXPECT_FALSE(prefs().saveRequested());
    EXPECT_EQ(coinsOnDisk(), 70);
    engine.frames(1);
    EXPECT_EQ(prefs().writeCount(), before + 1);
}

TEST_F(FrameSaveTest, TheStarRecordOfAWonLevelIsOnDiskWhenItsFrameEnds) {
    GlobalVariables* gv = nullptr;
    engine.load("<scene name=\"Intro\"><object name=\"Progress\"><GlobalVariables/></object></scene>");
    engine.frames(1);
    gv = GlobalVariables::Instance();
    ASSERT_NE(gv, nullptr);
    const std::uint64_t before = prefs().writeCount();
    GlobalVariables::currentLevel = 1;
    gv->ChangeStarsOnWorld(1, 3);
    GlobalVariables::addCoins(40);
    engine.frames(1);
    EXPECT_EQ(prefs().writeCount(), before + 1);
    PreferenceStore disk;
    disk.open(prefs().file());
    EXPECT_EQ(disk.GetString(keys::kAllLevels).rfind("3!0!-1", 0), 0u) << disk.GetString(keys::kAllLevels);
    EXPECT_EQ(disk.GetInt(keys::kCoins), 40);
}

}  // namespace
}  // namespace gh::test
