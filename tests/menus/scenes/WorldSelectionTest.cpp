// World, mode and level selection on the shipped main menu: the title's Play either starts the
// tutorial or opens the world chooser, the world strip moves cyclically, the mode rows highlight one
// mode, the go button acts by mode and world (a locked world only shakes its lock), the level grid
// mirrors the star record and scrolls to the next level, and a chosen level loads over the bridge.
// Time steps by hand at 1/60 s; the progress comes from the preference store as on a real start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "progress/StarRecord.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// The tests call MenuManager's button handlers or click the scene's buttons, then compare animator
// states, active objects, texts and the static selection fields. Most go through enter(), which
// writes the star record, loads MainScene and notes where the log stands, so that later errors can
// be told from loading noise. From there openWorldChooser() and openLevelGrid() walk the menus in
// the order a player would. Selections live in GlobalVariables and outlive scene loads, so a test
// must set those it depends on after entering and before the step that reads them.
constexpr float kFrame = 1.f / 60;
const std::string kChooser = "Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/";
const std::string kLevels = "Canvas/Menus/LevelChooserMenu";

// A world's star entries: levels 1..starred with `stars` stars, the next one open, the rest locked.
StarRecord::World worldWith(int starred, const char* stars = "3") {
    // Index i holds level i + 1: "-1" is locked, "0" open without stars. worldWith(12) fills
    // indexes 0 to 11 and opens index 12, level 13; a full world has no open entry at all.
    StarRecord::World w(StarRecord::kLevelsPerWorld, "-1");
    for (int i = 0; i < starred && i < StarRecord::kLevelsPerWorld; ++i) w[i] = stars;
    if (starred < StarRecord::kLevelsPerWorld) w[starred] = "0";
    return w;
}

class WorldSelectionTest : public ::testing::Test {
protected:
    WorldSelectionTest() {
        test::registerGameComponents();
        resetClassFields();
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
        prefs().Save();
        installEventSystem(*eng);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(eng->loadSceneNow("Intro"));  // the progress and sounds that outlive scenes
        eng.frames(1, kFrame);
    }
    ~WorldSelectionTest() override { prefs().reset(); }

    // Enters the main menu with the given star record (and the tutorial passed unless told otherwise).
    MenuManager& enter(const StarRecord::World& w1 = worldWith(0), const StarRecord::World& w2 = worldWith(0),
                       const StarRecord::World& w3 = worldWith(0), bool tutorialPassed = true) {
        prefs().SetString("AllLevels", StarRecord::build(w1, w2, w3));
        prefs().SetInt("numberOfWorldUnlocked", 1);  // the star totals alone open worlds here
        prefs().Save();
        // The static field is set to match the stored value, so neither can open a world by
        // itself.
        GlobalVariables::numberOfWorldUnlocked = 1;
        GlobalVariables::tutorialPassed = tutorialPassed;
        GlobalVariables::coins = 321;
        EXPECT_TRUE(eng->loadSceneNow("MainScene"));
        eng.frames(1, kFrame);
        // Lines logged while the scene loads and during its first frame fall before this mark and
        // are not counted by errorsSinceEntry().
        mark = logger().linesSince(0).size();
        // The manager belongs to the scene just loaded, so take the new reference after each call
        // and drop the earlier one.
        return *eng->Find("Canvas")->GetComponent<MenuManager>();
    }
    // Steps until the engine's own clock has moved by s. The small slack stops a rounding error in
    // the summed frame times from adding an extra frame.
    void seconds(double s) {
        const double from = eng->time();
        while (eng->time() - from < s - 1e-9) eng.frames(1, kFrame);
    }
    GameObject* at(const std::string& path) {
        // A wrong path fails the test with its name and hands back null, which the helpers below
        // turn into an empty or false result so the test can go on.
        GameObject* o = eng->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    std::string state(const std::string& path) {
        GameObject* o = at(path);
        Animator* a = o ? o->GetComponent<Animator>() : nullptr;
        EXPECT_NE(a, nullptr) << path;
        return a ? a->currentState() : "";
    }
    bool active(const std::string& path) {
        GameObject* o = at(path);
        // Looks at the parents too: an object that is switched on under a switched-off menu counts
        // as inactive.
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        GameObject* o = at(path);
        return o ? o->GetComponent<Text>()->text : "";
    }
    std::string errorsSinceEntry() const {
        std::string out;
        const auto lines = logger().linesSince(0);
        for (size_t i = mark; i < lines.size(); ++i)
            if (lines[i].level == LogLevel::Error && lines[i].text.find("'AdsManager' not found") == std::string::npos)
                out += lines[i].text + "\n";
        return out;
    }
    // Play on the title, then the title's departure opens the world chooser.
    void openWorldChooser(MenuManager& mm) {
        mm.StartWorldChooser();
        seconds(1.5);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(active("Canvas/Menus/WorldChooserMenu"));
    }
    // The go button in career mode on world `world`, the grid given half a second to settle.
    void openLevelGrid(MenuManager& mm, int world) {
        openWorldChooser(mm);
        // Set directly instead of moving the strip, and before the go button, which reads both the
        // world and the mode. World 0 stands for the third world.
        GlobalVariables::numberOfWorldSelected = world;
        mm.SelectGameMode(1);
        mm.StartModeOrLevelSelector();
        seconds(0.5);
    }
    // Builds the path from the scene itself: the holder's place below LevelChooserMenu, then the
    // name of its child at level - 1. The buttons must therefore stay in level order, but their
    // names and the nesting may change.
    GameObject* levelButton(int level) { return at(kLevels + "/" + levelsHolderPath() + "/" + levelName(level)); }
    std::string levelsHolderPath() {
        GameObject* holder = eng->Find("LevelsHolder");
        std::string p = holder ? holder->path() : "";
        return p.substr(p.find("LevelChooserMenu/") + std::string("LevelChooserMenu/").size());
    }
    std::string levelName(int level) {
        GameObject* holder = eng->Find("LevelsHolder");
        GameObject* b = holder ? holder->child(level - 1) : nullptr;
        return b ? b->name() : "";
    }

    TestEngine eng;
    // Number of log lines at the last enter(); entering again moves it forward, so errors have to
    // be checked before that.
    size_t mark = 0;
};

TEST_F(WorldSelectionTest, PlayBeforeTheTutorialLoadsLevelOneAndAfterItOpensTheWorldChooser) {
    MenuManager& fresh = enter(worldWith(0), worldWith(0), worldWith(0), false);
    fresh.StartWorldChooser();
    // Checked before any frame runs: the target and the loading panel are set by the call, while
    // the scene change comes later.
    EXPECT_EQ(GlobalVariables::SceneToLoad, 1);
    EXPECT_EQ(GlobalVariables::currentLevel, 1);
    EXPECT_TRUE(active("Canvas/PopUps/LoadingMenu"));
    EXPECT_FALSE(active("Canvas/Menus/WorldChooserMenu"));
    seconds(1.5);
    EXPECT_EQ(eng->currentSceneName(), "LoadingGamePlayScene");

    // Entering again loads MainScene over the loading scene, and this time the tutorial counts as
    // passed.
    MenuManager& returning = enter(worldWith(4));
    returning.StartWorldChooser();
    EXPECT_EQ(state("Canvas/Menus/MainMenu"), "Departing");
    // The amount enter() put into the coins field.
    EXPECT_EQ(text(kChooser + "HeaderHolder/CoinHolderlHolder/CoinlWorldChooserText"), "321");
    seconds(1.5);
    EXPECT_TRUE(active("Canvas/Menus/WorldChooserMenu"));
    EXPECT_TRUE(eng->Find("Canvas/Menus/WorldChooserMenu")->GetComponent<Menu>()->IsOpen());
    EXPECT_EQ(state("Canvas/Menus/WorldChooserMenu/WorldChooseHolder"), "LevelChooseArriving");
    EXPECT_FALSE(active("Canvas/PopUps/LoadingMenu"));
    EXPECT_EQ(eng->currentSceneName(), "MainScene");
    EXPECT_EQ(errorsSinceEntry(), "");
}

TEST_F(WorldSelectionTest, TheWorldStripMovesCyclicallyBothWays) {
    MenuManager& mm = enter();
    openWorldChooser(mm);
    struct Move {
        bool left;
        int from, to;
        const char* state;
    };
    // Left steps 1, 2, 0 and round again; right goes the other way. A reverse state is named after
    // the left move it undoes: right from 1 to 0 plays WorldsMove3Reverse because WorldsMove3 is
    // the move from 0 to 1.
    for (const Move& m : {Move{true, 1, 2, "WorldsMove1"}, Move{true, 2, 0, "WorldsMove2"}, Move{true, 0, 1, "WorldsMove3"},
                          Move{false, 1, 0, "WorldsMove3Reverse"}, Move{false, 2, 1, "WorldsMove1Reverse"},
                          Move{false, 0, 2, "WorldsMove2Reverse"}}) {
        SCOPED_TRACE(m.state);
        GlobalVariables::numberOfWorldSelected = m.from;
        m.left ? mm.MoveLeftWorld() : mm.MoveRightWorld();
        EXPECT_EQ(GlobalVariables::numberOfWorldSelected, m.to);
        EXPECT_EQ(state(kChooser + "WorldsHolder"), m.state);
        seconds(0.5);
    }
    GlobalVariables::numberOfWorldSelected = 1;
    // No frames run between the three calls, so the selection advances without waiting for the
    // strip's animation.
    for (int i = 0; i < 3; ++i) mm.MoveLeftWorld();
    EXPECT_EQ(GlobalVariables::numberOfWorldSelected, 1) << "three moves left come back to world 1";
    // This has to come before the next step, which logs an error on purpose.
    EXPECT_EQ(errorsSinceEntry(), "");

    // A value outside 0 to 2 is left as it was and reported in the log, not wrapped into range.
    GlobalVariables::numberOfWorldSelected = 7;
    mm.MoveRightWorld();
    EXPECT_EQ(GlobalVariables::numberOfWorldSelected, 7);
    EXPECT_NE(errorsSinceEntry().find("greska u GlobalVariables.numberOfWorld 7"), std::string::npos);
}

// The strip's animator starts on world 1 each time the chooser is switched on; the chooser must
// still open on the world the go button will act on (the selection lives on for the run).
TEST_F(WorldSelectionTest, TheChooserOpensAgainOnTheSelectedWorld) {
    struct Case {
        int world;
        const char* rest;
    };
    // The default world 1 comes last, after the strip has rested elsewhere. World 0 rests in the
    // third position.
    for (const Case& c : {Case{2, "WorldsRest2"}, Case{0, "WorldsRest3"}, Case{1, "WorldsRest1"}}) {
        SCOPED_TRACE(c.rest);
        MenuManager& mm = enter();
        // Set between entering and opening, because the strip takes its resting state from the
        // selection as the chooser opens.
        GlobalVariables::numberOfWorldSelected = c.world;
        openWorldChooser(mm);
        EXPECT_EQ(state(kChooser + "WorldsHolder"), c.rest);
    }
    EXPECT_EQ(errorsSinceEntry(), "");
}

TEST_F(WorldSelectionTest, TheModeRowsHighlightExactlyTheChosenMode) {
    MenuManager& mm = enter();
    openWorldChooser(mm);
    GameObject* deselected = eng->Find("DeselectedHolder");
    GameObject* selected = eng->Find("SelectedHolder");
    ASSERT_TRUE(deselected && selected);
    // The repeated 1 shows that choosing the current mode again keeps it highlighted and does not
    // toggle it off.
    for (int mode : {2, 0, 1, 1}) {
        SCOPED_TRACE(mode);
        mm.SelectGameMode(mode);
        EXPECT_EQ(GlobalVariables::GameplayMode, mode);
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(selected->child(m)->activeSelf(), m == mode) << "selected row, mode " << m;
            EXPECT_EQ(deselected->child(m)->activeSelf(), m != mode) << "deselected row, mode " << m;
        }
    }
}

// The go button by mode and world, on both sides of the star totals that open worlds 2 and 3.
TEST_F(WorldSelectionTest, TheGoButtonActsOnTheModeAndShakesALockedWorld) {
    struct Case {
        int mode, world, starredLevels;  // levels won with 3 stars, world 1 first
        bool levelChooser, loading;
        // 0 is the value the loop sets before each press, so it means that no load was asked for.
        int sceneToLoad;
        const char* shaken;  // the lock overlay that plays "LockedWorldClick", or null
        const char* title;
    };
    // Three stars a level put 49 levels at 147 stars, where world 2 is still locked, and 50 at
    // 150, where it opens. World 3 is locked at 150 and open at 312. The lock applies in every
    // mode, while an open world leads to the grid in mode 1 and straight to loading in modes 2 and
    // 0.
    const Case cases[] = {
        {1, 1, 0, true, false, 0, nullptr, "WORLD 1"},
        {1, 2, 49, false, false, 0, "World2", nullptr},     // 147 stars
        {1, 2, 50, true, false, 0, nullptr, "WORLD 2"},      // 150
        {1, 0, 50, false, false, 0, "World3", nullptr},
        {1, 0, 104, true, false, 0, nullptr, "WORLD 3"},     // 312
        {2, 2, 49, false, false, 0, "World2", nullptr},
        {2, 2, 50, false, true, 2, nullptr, nullptr},
        {0, 2, 49, false, false, 0, "World2", nullptr},
        {0, 1, 0, false, true, 3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", world " + std::to_string(c.world) + ", " +
                     std::to_string(c.starredLevels) + " levels starred");
        const int n = c.starredLevels;
        // Spreads the won levels over the worlds in order: 104 becomes 60 in world 1, 44 in world
        // 2 and none in world 3.
        MenuManager& mm = enter(worldWith(std::min(n, 60)), worldWith(std::max(0, std::min(n - 60, 60))),
                                worldWith(std::max(0, n - 120)));
        openWorldChooser(mm);
        GlobalVariables::numberOfWorldSelected = c.world;
        // Cleared because the field outlives the scene and would still hold the target of an
        // earlier row.
        GlobalVariables::SceneToLoad = 0;
        mm.SelectGameMode(c.mode);
        mm.StartModeOrLevelSelector();
        EXPECT_EQ(active(kLevels), c.levelChooser);
        EXPECT_EQ(active("Canvas/PopUps/LoadingMenu"), c.loading);
        EXPECT_EQ(GlobalVariables::SceneToLoad, c.sceneToLoad);
        for (const char* w : {"World2", "World3"}) {
            GameObject* lock = eng->FindPath(kChooser + "WorldsHolder/" + w + "/Locked");
            // An opened world has no active lock to examine. Of the locks still showing, the
            // chosen world's must shake and the other must stay still.
            if (!lock || !lock->activeSelf()) continue;
            const bool shaken = c.shaken && std::string(c.shaken) == w;
            EXPECT_EQ(lock->GetComponent<Animator>()->currentState() == "LockedWorldClick", shaken) << w;
        }
        if (c.title) {
            EXPECT_EQ(text(kLevels + "/LevelsChooseHolder/AnimationHolder/LevelChooseText"), c.title);
            EXPECT_EQ(MenuManager::popupType, 7);
        }
        // Checked inside the loop, since the next enter() moves the mark past this row's lines.
        EXPECT_EQ(errorsSinceEntry(), "");
    }
}

TEST_F(WorldSelectionTest, TheLevelGridShowsStarsLocksAndTheSparkleAndScrollsToTheNextRow) {
    StarRecord::World w1 = worldWith(12, "3");
    // Index 4 is level 5 and index 6 is level 7, giving one button each with two stars and one
    // star.
    w1[4] = "2";
    w1[6] = "1";
    MenuManager& mm = enter(w1);
    openLevelGrid(mm, 1);
    GameObject* content = eng->Find("Content");
    ASSERT_NE(content, nullptr);
    // Level 13 is the open one. With five levels a row it lies two rows below the top, and -1745 +
    // 2 * 294 = -1157.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -1157.f) << "row 3 (levels 11-15), also after the view clamps";

    auto starsShown = [&](int level) {
        // Child 1 of a button is its open look and child 2 its locked look; the stars sit under
        // the open one.
        GameObject* holder = eng->FindBelow(*levelButton(level)->child(1), "StarsHolder");
        int n = 0;
        // activeSelf reads each star's own switch, so the count also works on a locked level whose
        // open look is off.
        for (int s = 0; s < 3; ++s) n += holder->child(s)->activeSelf() ? 1 : 0;
        return n;
    };
    struct Shown {
        int level;
        bool open;
        int stars;
        const char* state;
    };
    // Level 13, open and without stars, is the one that sparkles; levels already won and locked
    // levels stay in the animator's idle state.
    for (const Shown& s : {Shown{1, true, 3, "New State"}, Shown{5, true, 2, "New State"}, Shown{7, true, 1, "New State"},
                           Shown{12, true, 3, "New State"}, Shown{13, true, 0, "LevelSelectSparkleIdle"},
                           Shown{14, false, 0, "New State"}, Shown{60, false, 0, "New State"}}) {
        SCOPED_TRACE(s.level);
        GameObject* b = levelButton(s.level);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetComponent<Button>()->interactable, s.open);
        EXPECT_EQ(b->child(1)->activeSelf(), s.open);
        EXPECT_EQ(b->child(2)->activeSelf(), !s.open);
        EXPECT_EQ(b->child(1)->GetComponent<Animator>()->currentState(), s.state);
        EXPECT_EQ(starsShown(s.level), s.stars);
    }
    EXPECT_EQ(errorsSinceEntry(), "");
}

TEST_F(WorldSelectionTest, TheGridScrollsToTheRowOfTheLastOpenLevel) {
    struct Case {
        StarRecord::World world;
        float y;
    };
    StarRecord::World allWon(60, "3");
    StarRecord::World twoOpen = worldWith(20);
    twoOpen[37] = "0";  // a later open level decides
    // The offset is -1745 plus 294 for each full row of five above the open level. worldWith(5)
    // opens level 6, one row down, at -1451; worldWith(59) opens level 60, eleven rows down, at
    // 1489. With all levels won there is none open, and the grid stays at the top. In twoOpen
    // levels 21 and 38 are both open, and 38 decides with seven rows.
    for (const Case& c : {Case{worldWith(0), -1745.f}, Case{worldWith(4), -1745.f}, Case{worldWith(5), -1451.f},
                          Case{worldWith(59), 1489.f}, Case{allWon, -1745.f}, Case{twoOpen, -1745.f + 294.f * 7}}) {
        MenuManager& mm = enter(worldWith(0), c.world);
        // World 1 has no stars here, and twelve stars in world 2 would not open it, so it is
        // unlocked by this field. It must follow enter(), which sets the field to 1.
        GlobalVariables::numberOfWorldUnlocked = 2;
        openWorldChooser(mm);
        GlobalVariables::numberOfWorldSelected = 2;
        mm.SelectGameMode(1);
        mm.StartModeOrLevelSelector();
        seconds(0.3);
        EXPECT_FLOAT_EQ(eng->Find("Content")->anchoredPosition().y, c.y);
    }
}

// On a desktop the grid scrolls with the wheel and by dragging, inside the same range the scroll
// view keeps to; a drag that ends on a level button loads nothing.
TEST_F(WorldSelectionTest, TheGridScrollsByWheelAndDragWithinItsRange) {
    MenuManager& mm = enter(worldWith(20));  // levels 1-21 open
    openLevelGrid(mm, 1);
    GameObject* content = eng->Find("Content");
    ASSERT_NE(content, nullptr);
    // Level 21 is open, four rows down, so the list starts away from both ends and can move either
    // way.
    ASSERT_FLOAT_EQ(content->anchoredPosition().y, -1745.f + 294.f * 4);
    GameObject* viewport = content->parent();
    ASSERT_NE(viewport, nullptr);
    const Vec2 middle = viewport->worldCenter();
    using Kind = Input::PointerEvent::Kind;
    // Queues one event and runs one frame, so presses, moves and releases are handled one at a
    // time, as from a real pointer.
    auto pointer = [&](Kind kind, Vec2 at, Vec2 wheel = {}) {
        eng->input().queuePointer({kind, at, wheel});
        eng.frames(1, kFrame);
    };

    pointer(Kind::Wheel, middle, {0.f, 2.f});  // two notches away from the user: up the list
    EXPECT_LT(content->anchoredPosition().y, -1745.f + 294.f * 4);
    // Far more than the distance left, to show that the list stops at its limit.
    pointer(Kind::Wheel, middle, {0.f, 50.f});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -1745.f) << "the top holds";
    // Taken after the list has reached the top, because the buttons move with the content and an
    // earlier position would be stale.
    const Vec2 level8 = levelButton(8)->worldCenter();
    ASSERT_TRUE(levelButton(8)->GetComponent<Button>()->interactable);
    // Confirms that the press will land on the level button itself and not on something drawn over
    // it.
    ASSERT_EQ(gh::buttonAt(level8), levelButton(8));

    pointer(Kind::Press, level8);
    // Ten moves of 30 carry the pointer 300 upwards; the check below asks for more than 100 of
    // that, leaving room for a drag threshold.
    for (int step = 1; step <= 10; ++step) pointer(Kind::Move, level8 + Vec2{0.f, 30.f * step});
    pointer(Kind::Release, level8 + Vec2{0.f, 300.f});
    EXPECT_GT(content->anchoredPosition().y, -1745.f + 100.f) << "dragging up moves the list up";
    // Long enough for a load started by mistake to show its panel.
    seconds(1.0);
    EXPECT_EQ(eng->currentSceneName(), "MainScene");
    EXPECT_FALSE(active("Canvas/PopUps/LoadingMenu")) << "a drag that began on a level is not a tap on it";

    for (int i = 0; i < 40; ++i) pointer(Kind::Wheel, middle, {0.f, -10.f});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 1745.f) << "the bottom holds";
}

TEST_F(WorldSelectionTest, ALevelButtonLoadsItsLevelOverTheBridge) {
    // Five won levels leave 1 to 6 open, so level 3 can be clicked.
    MenuManager& mm = enter(worldWith(5));
    openLevelGrid(mm, 1);
    levelButton(3)->GetComponent<Button>()->click();
    EXPECT_EQ(GlobalVariables::currentLevel, 3);
    EXPECT_EQ(GlobalVariables::SceneToLoad, 1);
    EXPECT_TRUE(active("Canvas/PopUps/LoadingMenu"));
    seconds(0.2);
    EXPECT_EQ(eng->currentSceneName(), "MainScene") << "the loading panel arrives first";
    seconds(1.5);
    EXPECT_EQ(eng->currentSceneName(), "LoadingGamePlayScene");
    // The bridge scene moves on by itself, and the chosen level must come through both scene loads
    // unchanged.
    seconds(1.5);
    EXPECT_EQ(eng->currentSceneName(), "GamePlay");
    EXPECT_EQ(GlobalVariables::currentLevel, 3);
}

TEST_F(WorldSelectionTest, TheNextLevelDropsTheCurtainAndLoadsTheLevelAfter) {
    // This test skips enter() and starts in the game scene, so the fields have to be set before
    // loading for the scene to start with them.
    GlobalVariables::tutorialPassed = true;
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::numberOfWorldSelected = 1;
    GlobalVariables::currentLevel = 4;
    ASSERT_TRUE(eng->loadSceneNow("GamePlay"));
    seconds(1.0);
    eng->Find("Canvas")->GetComponent<MenuManager>()->LoadNextLevel();
    // The level goes up at once, before the curtain has fallen. The same check at the end shows
    // that the loads do not raise it a second time.
    EXPECT_EQ(GlobalVariables::currentLevel, 5);
    EXPECT_EQ(GlobalVariables::SceneToLoad, 1);
    EXPECT_EQ(state("Canvas/PopUps/LoadingHolder/LoadingHolder/AnimationHolder"), "LoadingGameplayArriving");
    seconds(1.0);
    EXPECT_EQ(eng->currentSceneName(), "LoadingGamePlayScene");
    seconds(1.5);
    EXPECT_EQ(eng->currentSceneName(), "GamePlay");
    EXPECT_EQ(GlobalVariables::currentLevel, 5);
}

}  // namespace
}  // namespace gh::test
