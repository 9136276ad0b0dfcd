// The level clock, stepped by hand in 1/64 s frames (exact in binary, so every tick lands on a frame)
// and checked on both sides of each boundary: the clock text, the bar and its colours tick by tick,
// the tick that reaches 10 s with the countdown sound, the time-up and the 0.5 s to the results, the
// career result against the goal with its stars and records, the tutorial pass, the Time Attack
// total, the ±2 s time changes as the gameplay controller calls them, add time at 59 / 60 s, the
// freeze at 00:01 / 00:02, pause and resume (also during the countdown and during a freeze).
//
// The scene holds the real level table, progress component and sound manager, and stand-ins for
// the menu controller on "Canvas" and the customer's patience timer on "CustomerTimerBar".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gameplay/GameplayComponents.h"
#include "gameplay/LevelGenerator.h"
#include "gameplay/LevelTimer.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "platform/scene/SceneLookups.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/audio/SoundLog.h"
#include "platform/ui/Text.h"
#include "sound/SoundManager.h"
#include "sound/SoundSceneTest.h"
#include "progress/GlobalVariables.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// Stand-in for the customer's patience timer: records when it is continued.
class TlPatienceDouble final : public Component, public CustomerPatienceControl {
public:
    // Binds no fields, so the scene element is written without attributes. The constructor of the
    // fixture registers the type under the same name that sceneXml() uses, and a rename has to
    // change both.
    static void describe(Binder<TlPatienceDouble>&) {}
    // Stores the engine time of each call. The tests below only look at how many entries there
    // are: none while a freeze or a pause holds, exactly one after it ends.
    void ContinueCustomerTimer() override { continued.push_back(engine().time()); }
    std::vector<double> continued;
};

// Values for GlobalVariables::GameplayMode, passed through load() or enterShippedLevel().
constexpr int kCareer = 1, kTimeAttack = 2;
// Level numbers count from 1 and the star list from 0, so this level's record is at index 32 and
// the next level's at index 33.
constexpr int kGoal200Level = 33;  // the level table's level with the goal 200

// Builds n sibling objects numbered from 0, so slotsXml("Side", 4) gives Side0 to Side3. Each has
// a Button child with an inactive Arrow below it, which makes the paths of the form
// "SideFoodsHolder/Side2/Button/Arrow" that the tests look up.
std::string slotsXml(const char* prefix, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::string("<object name=\"") + prefix + std::to_string(i) +
               "\"><object name=\"Button\"><Button/><object name=\"Arrow\" active=\"false\"/></object></object>";
    return out;
}

// Builds the scene as one string, with `length` pasted in as the counterTime attribute, so a test
// can also pass a fraction such as "75.5". Object names and nesting are part of the contract: the
// tests find objects by these exact paths. The three result menus start inactive, so an active one
// later means that the clock opened it, while both star holders start active and have to be
// switched off for a lower result.
std::string sceneXml(const std::string& length) {
    return "<scene name=\"Clock\">" + test::soundManagerXml("silence:20.0") +
           "<object name=\"Progress\"><GlobalVariables/></object>"
           "<object name=\"Levels\"><LevelsParser/></object>"
           "<object name=\"Canvas\"><MenuManager currentMenu=\"Canvas/MainMenu\"/>"
           "  <object name=\"MainMenu\"><Animator controller=\"Panel\"/><Menu/><object name=\"AnimationHolder\"><object name=\"RestorantHolder\">"
           "    <object name=\"Tips\"><object name=\"Tip\"><object name=\"Holder\"><Animator controller=\"Tips\"/>"
           "    </object></object></object></object></object></object>"
           "  <object name=\"PopUps\">"
           "    <object name=\"WinMenu\" active=\"false\"><Animator controller=\"Panel\"/><Menu/>"
           "      <object name=\"Star2Holder\"/><object name=\"Star3Holder\"/>"
           "      <object name=\"IngredientsScoreWinText\"><Text/></object><object name=\"TipsScoreWinText\"><Text/></object>"
           "      <object name=\"GoalFinalWinText\"><Text/></object></object>"
           "    <object name=\"LoseMenu\" active=\"false\"><Animator controller=\"Panel\"/><Menu/>"
           "      <object name=\"IngredientsScoreLoseText\"><Text/></object><object name=\"TipsScoreLoseText\"><Text/></object>"
           "      <object name=\"GoalFinalLoseText\"><Text/></object></object>"
           "    <object name=\"TimeAttackEndMenu\" active=\"false\"><Animator controller=\"Panel\"/><Menu/><object name=\"TimeAttackFinalText\"><Text/></object>"
           "    </object>"
           "  </object>"
           "</object>"
           "<object name=\"CustomerTimerBar\"><TlPatienceDouble/></object>"
           "<object name=\"HeadBG\"><object name=\"ParticlesHolder\">"
           "  <object name=\"SmokeParticleRight\"/><object name=\"SmokeParticleLeft\"/></object></object>"
           "<object name=\"IngredientsHolder\">" + slotsXml("Slot", 14) + "</object>"
           "<object name=\"SideFoodsHolder\">" + slotsXml("Side", 4) + "</object>"
           "<object name=\"HeaderHolder\"><object name=\"CoinHolderlHolder\"><Animator controller=\"CoinHolder\"/>"
           "  <object name=\"CoinsText\"><Text/></object></object></object>"
           "<object name=\"AddTimeImage\"><Image/><Button/></object>"
           "<object name=\"StopTimeImage\"><Image/><Button/></object>"
           "<object name=\"IceHolderBg\"><Animator controller=\"Ice\"/></object>"
           "<object name=\"IceHolderCustomerTimer\"><Animator controller=\"Ice\"/></object>"
           "<object name=\"LevelTimerHolder\">"
           "  <object name=\"ClockHolder\"><Animator controller=\"Clock\"/><object name=\"AnimationHolder\">"
           "    <object name=\"SmokeHolder\"><object name=\"SmokeParticleMidle\"/></object></object></object>"
           "  <object name=\"LevelTimer\"><Image fillMethod=\"Horizontal\"/><LevelTimer counterTime=\"" + length + "\"/>"
           "    <object name=\"TimeText\"><Text/></object></object>"
           "  <object name=\"AddTimeSecHolder\"><Animator controller=\"AddTime\"/><object name=\"+10\"><Text/></object></object>"
           "  <object name=\"IceHolderMainTimer\"><Animator controller=\"Ice\"/></object>"
           "</object></scene>";
}

// Compares all four channels with a tolerance of 0.0001. That absorbs constants rounded to five
// decimals, as in kGreen, but still tells apart two colours that differ by a single 8-bit step,
// which is about 0.0039.
bool near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

// The expected bar colour while at least 0.66 of the level is left. The other two colours are read
// from LevelTimer itself.
constexpr Color kGreen{0.01961f, 0.97255f, 0.4549f, 1.f};

// Owns a test engine and drives the clock frame by frame. The usual order is load(), then the
// test's own values, then start(), then runTo() with times counted from start(). Much of the
// checked state lives in static fields of LevelGenerator, GlobalVariables, SoundManager and
// MenuManager, so it outlives a scene: the constructor resets it once per test, and a test that
// loads several times has to reset it again where a row must not see the one before.
class LevelTimerTest : public ::testing::Test {
protected:
    // One frame. `x - kStep` is therefore the last frame before time x, and the tests use it to
    // show that something has not happened yet.
    static constexpr float kStep = 1.f / 64;

    LevelTimerTest() {
        test::registerGameComponents();
        registerGameplayComponents();
        registerComponent<TlPatienceDouble>("TlPatienceDouble");
        // load() does not do this itself. ANewLevelInheritsNoFreezeAndNoPausedCountdown depends on
        // that, because it needs the static state of the first run to reach the second load.
        resetClassFields();
        // The store is opened in this engine's user directory and emptied, so no coins, stars or
        // tutorial flag from another test can be read.
        prefs().open(eng_.userDir() / "prefs.json");
        prefs().DeleteAll();
    }
    // A destructor body runs before the members are destroyed, so the store is reset while eng_,
    // whose directory holds its file, still exists.
    ~LevelTimerTest() override { prefs().reset(); }

    // Loads the scene (its first frame is the scene start) in `mode`; nothing runs yet.
    void load(int mode = kCareer, const std::string& length = "90", int level = 1) {
        // The sound manager and the progress component of an earlier load outlive it; a new run
        // starts without them.
        std::vector<GameObject*> survivors;
        // The pointers are collected first, so the walk over roots() is finished before anything
        // is destroyed.
        for (const auto& r : eng_->persistentScene().roots()) survivors.push_back(r.get());
        for (GameObject* r : survivors) eng_->Destroy(r);
        if (!survivors.empty()) frames(1);
        // Mode, level and world are written before the scene loads, because its start runs in the
        // first frame after that. Values that a test sets after load(), such as score or coins,
        // come after the start and are not touched by it.
        GlobalVariables::GameplayMode = mode;
        GlobalVariables::currentLevel = level;
        GlobalVariables::numberOfWorldSelected = 1;
        eng_.load(sceneXml(length));
        frames(1);
        // The component belongs to the scene, so the pointer from an earlier load must not be used
        // any more. Each load fetches a new one.
        timer_ = obj("LevelTimerHolder/LevelTimer").GetComponent<LevelTimer>();
        // While the level plays the Back key pauses it (type 1); a result turns the key off (type 0).
        MenuManager::popupType = 1;
        // Drops whatever the scene start put in the sound log, so that the first sounds() of a
        // test reports only what the test caused.
        takeSoundEvents();
        logger().clear();
    }
    // What the start sequence does: play is active, the clock starts; ticks count from here.
    void start() {
        // The play flags are set before the clock starts, and t0_ is taken in the same frame. The
        // first tick is therefore due at now() == 1, the second at 2, and so on.
        LevelGenerator::gameStarted = true;
        LevelGenerator::gameActive = true;
        LevelGenerator::phase = LevelGenerator::LevelPhase::Playing;
        t0_ = eng_->time();
        timer_->StartLevelTimer();
    }
    // The mixer is advanced by the same step as the engine, so a sound's play position follows
    // game time. The check that a countdown paused after 2.5 s remembers 2.5 s relies on this.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng_->runFrame(kStep);
            eng_->mixer().advance(kStep);
        }
    }
    // Level 1 of world 1 in `mode` on the shipped scenes, entered as the game enters it (the intro's
    // survivors first); the level controller, with timer_ on the scene's level clock. Null (and
    // timer_ empty) when either is missing.
    LevelGenerator* enterShippedLevel(int mode) {
        // Cleared first, so that an early return does not leave the pointer of an earlier scene
        // behind.
        timer_ = nullptr;
        if (!eng_->loadSceneNow("Intro")) return nullptr;
        frames(1);
        // Written after the intro has run its frame and before GamePlay loads, so these values
        // replace anything the intro left and are in place when the level starts.
        GlobalVariables::GameplayMode = mode;
        GlobalVariables::currentLevel = 1;
        GlobalVariables::numberOfWorldSelected = 1;
        GlobalVariables::tutorialPassed = true;
        if (!eng_->loadSceneNow("GamePlay")) return nullptr;
        frames(1);
        GameObject* clock = eng_->Find("LevelTimer");
        GameObject* controller = eng_->Find("LevelGenerator");
        timer_ = clock ? clock->GetComponent<LevelTimer>() : nullptr;
        return timer_ && controller ? controller->GetComponent<LevelGenerator>() : nullptr;
    }
    // Seconds since start(), or since the moment a test stored in t0_. Without either, t0_ is 0
    // and this is the engine's own time.
    double now() { return eng_->time() - t0_; }
    // Runs whole frames until `seconds` is reached, so from 0 runTo(1) runs 64 frames. The target
    // is a point in time and not a duration: one that has already been reached runs no frame. The
    // small slack keeps a rounding error in the target from costing an extra frame.
    void runTo(double seconds) {
        while (now() < seconds - 1e-9) frames(1);
    }
    // Runs for `seconds` more from the present moment.
    void runFor(double seconds) {
        const double end = now() + seconds;
        runTo(end);
    }

    // Returns a reference, so a missing object cannot be reported as null. It records a failure
    // that names the path and falls back to "Canvas", which every hand-built scene has. Inactive
    // objects are found too, for example LoseMenu before it opens.
    GameObject& obj(const std::string& path) {
        GameObject* o = eng_->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : *eng_->FindPath("Canvas");
    }
    std::string text() { return timer_->timerText ? timer_->timerText->text : "<none>"; }
    float fill() { return obj("LevelTimerHolder/LevelTimer").GetComponent<Image>()->fillAmount; }
    Color colour() { return obj("LevelTimerHolder/LevelTimer").GetComponent<Image>()->color; }
    Animator& clock() { return *obj("LevelTimerHolder/ClockHolder").GetComponent<Animator>(); }
    // The object is called "+10" whatever it shows. Its text changes to "+2", "-2" or "+10" with
    // the last time change.
    Text& change() { return *obj("LevelTimerHolder/AddTimeSecHolder/+10").GetComponent<Text>(); }
    std::string label(const std::string& path) { return obj(path).GetComponent<Text>()->text; }
    // The result the menu controller shows: the full-screen menu it opened and the Back-key state,
    // as "ShowMenu <panel>, popupType <n>".
    std::string result() {
        // Until a result is shown this names the scene's starting menu. load() sets popupType to
        // 1, so the 0 that the tests expect proves that the result wrote it.
        Menu* shown = obj("Canvas").GetComponent<MenuManager>()->currentMenu.get();
        const std::string name = shown ? shown->gameObject().name() : "<none>";
        return "ShowMenu " + name + ", popupType " + std::to_string(MenuManager::popupType);
    }
    TlPatienceDouble& patience() { return *obj("CustomerTimerBar").GetComponent<TlPatienceDouble>(); }
    // The sound operations that played, stopped, paused or resumed a source since the last call.
    std::vector<std::string> sounds() {
        // Reading empties the log, so every call sees only what came after the one before.
        // Operations logged with the action "nothing" are skipped, so a stop that found no sound
        // to stop does not appear.
        std::vector<std::string> out;
        for (const SoundEvent& e : takeSoundEvents())
            if (e.action != "nothing") out.push_back(e.op);
        return out;
    }
    bool buttonOn(const std::string& path) { return obj(path).GetComponent<Button>()->interactable; }
    // Puts the clock at `left` seconds as if it had ticked there.
    void setLeft(float left) {
        // Writing counterTime alone would leave the text, bar and countdown behind, so a change by
        // 0 brings them in line. At 10 s or less this also starts the countdown sound, and its
        // event is dropped here. That is why a test that begins at 1 s later sees
        // Stop_TimeCountDown without a Play before it. The start value stays as loaded, so the bar
        // still measures against the full level, and a tick that is already waiting keeps its
        // moment.
        timer_->counterTime = left;
        timer_->AddOrRemoveTime(0);
        takeSoundEvents();
    }

    test::TestEngine eng_;
    // Borrowed from the loaded scene and replaced by each load() or enterShippedLevel().
    LevelTimer* timer_ = nullptr;
    double t0_ = 0;
};

// --- the clock text ---

TEST(LevelTimerText, MinutesAndSecondsWithTwoDigitsEach) {
    struct Case {
        int seconds;
        const char* text;
    };
    // The values sit on both sides of each change in the format: 60 and 59 for the minute, 10 and
    // 9 for the leading zero, 599 and 600 for the second digit of the minutes.
    for (const Case& c : std::vector<Case>{{90, "01:30"}, {75, "01:15"}, {60, "01:00"}, {59, "00:59"}, {10, "00:10"},
                                           {9, "00:09"}, {1, "00:01"}, {599, "09:59"}, {600, "10:00"}, {3599, "59:59"}})
        EXPECT_EQ(LevelTimer::clockText(c.seconds), c.text) << c.seconds << " s";
}

TEST_F(LevelTimerTest, SceneStartShowsTheLevelLengthAndFixesItsCeiling) {
    struct Case {
        const char* length;
        const char* text;
    };
    // The last row has a fraction: the text drops it and shows 01:15, while the stored length
    // keeps the full 75.5.
    for (const Case& c : std::vector<Case>{{"90", "01:30"}, {"9", "00:09"}, {"600", "10:00"}, {"75.5", "01:15"}}) {
        load(kCareer, c.length);
        EXPECT_EQ(text(), c.text) << c.length;
        EXPECT_FLOAT_EQ(timer_->counterTimeStart, std::stof(c.length));
        // The share of one second in per cent of the level, so 90 s gives about 1.11 and 600 s
        // about 0.17.
        EXPECT_FLOAT_EQ(timer_->timeUnit, 100.f / std::stof(c.length));
        EXPECT_FALSE(timer_->isPause);
    }
}

// --- ticking ---

TEST_F(LevelTimerTest, NinetySecondsTickByTickToTheEnd) {
    // Runs one level from start to result without reloading, so each row of the table continues
    // from the one before and the ticks have to be in rising order.
    load();
    start();
    struct Case {
        int tick;
        const char* text;
        Color colour;
        const char* clockState;
    };
    // The rows come in pairs around each change. The bar is remaining time over 90: tick 30 leaves
    // 60 / 90 = 0.667 and tick 31 leaves 59 / 90 = 0.656, and the same happens at ticks 60 and 61
    // for the lower limit and at 79 and 80 for the last ten seconds.
    const std::vector<Case> table{
        {1, "01:29", kGreen, "Idle"},
        {30, "01:00", kGreen, "Idle"},               // fill 0.667: green
        {31, "00:59", LevelTimer::kYellow, "Idle"},  // 0.656: below 0.66
        {60, "00:30", LevelTimer::kYellow, "Idle"},  // 0.333
        {61, "00:29", LevelTimer::kRed, "Idle"},     // 0.322: below 0.33
        {79, "00:11", LevelTimer::kRed, "Idle"},
        {80, "00:10", LevelTimer::kRed, "ClockLastTenSecondsAndEnd"},
        {89, "00:01", LevelTimer::kRed, "ClockLastTenSecondsAndEnd"},
    };
    for (const Case& c : table) {
        runTo(c.tick - kStep);
        // One frame before tick n only n - 1 seconds have been taken off. Together with the check
        // at the tick itself, this pins the tick to a single frame.
        EXPECT_FLOAT_EQ(timer_->counterTime, 90.f - static_cast<float>(c.tick - 1)) << "just before tick " << c.tick;
        // Read in every row, although only tick 80 checks it, because the read empties the log.
        // What is found after tick 80 can then only come from that one frame.
        const auto before = sounds();
        if (c.tick == 80) {
            EXPECT_TRUE(before.empty()) << "the countdown must not start before 10 s";
        }
        runTo(c.tick);
        EXPECT_FLOAT_EQ(timer_->counterTime, 90.f - static_cast<float>(c.tick)) << "tick " << c.tick;
        EXPECT_EQ(text(), c.text) << "tick " << c.tick;
        EXPECT_NEAR(fill(), (90.f - static_cast<float>(c.tick)) / 90.f, 1e-5f) << "tick " << c.tick;
        EXPECT_TRUE(near(colour(), c.colour)) << "tick " << c.tick;
        EXPECT_EQ(clock().currentState(), c.clockState) << "tick " << c.tick;
        if (c.tick == 80) {
            EXPECT_EQ(sounds(), std::vector<std::string>{"Play_TimeCountDown"});
        }
    }
    // One second before the end play is still on and the last slot can be tapped, so the
    // switched-off buttons below are the work of the time-up.
    EXPECT_TRUE(LevelGenerator::gameActive);
    EXPECT_TRUE(buttonOn("IngredientsHolder/Slot13/Button"));

    // Switched on by hand, so that finding them off after the last tick proves that the time-up
    // cleared them.
    LevelGenerator::hintsPowerActive = LevelGenerator::tipsMasterPowerActive = LevelGenerator::happyTimePowerActive = true;
    runTo(90 - kStep);
    EXPECT_EQ(text(), "00:01");
    runTo(90);
    EXPECT_EQ(text(), "00:00");
    EXPECT_FALSE(LevelGenerator::gameActive);
    EXPECT_FALSE(LevelGenerator::hintsPowerActive || LevelGenerator::tipsMasterPowerActive ||
                 LevelGenerator::happyTimePowerActive);
    for (int i = 0; i < 14; ++i) EXPECT_FALSE(buttonOn("IngredientsHolder/Slot" + std::to_string(i) + "/Button")) << i;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(buttonOn("SideFoodsHolder/Side" + std::to_string(i) + "/Button")) << i;
    EXPECT_FALSE(buttonOn("AddTimeImage"));
    EXPECT_FALSE(buttonOn("StopTimeImage"));
    // The log was last emptied just before tick 89. The list having a single entry shows that
    // neither the music stop nor the result sound comes with the time-up; in a career level they
    // follow with the result.
    EXPECT_EQ(sounds(), std::vector<std::string>{"Stop_TimeCountDown"});

    // The career result follows 0.5 s later, not before; the clock stays at its end.
    runTo(90.5 - kStep);
    EXPECT_FALSE(obj("Canvas/PopUps/LoseMenu").activeSelf());
    runTo(90.5);
    EXPECT_TRUE(obj("Canvas/PopUps/LoseMenu").activeSelf());
    // Several more seconds pass to show that no further tick takes the clock below zero. The score
    // never reached the goal, so the menu is the one for a loss.
    runTo(95);
    EXPECT_FLOAT_EQ(timer_->counterTime, 0.f);
    EXPECT_EQ(result(), "ShowMenu LoseMenu, popupType 0");
}

TEST_F(LevelTimerTest, StopAndRestartForTheTipsTutorialKeepOneTickAtATime) {
    load();
    start();
    // Ticks at 1 and 2 bring the clock to 88, and the third is half a second away when the timer
    // stops. If that tick survived the stop, the clock would read 87 at 6 s.
    runTo(2.5);
    LevelGenerator::gameActive = false;
    timer_->StopTimerDecrease();
    runTo(6);
    EXPECT_FLOAT_EQ(timer_->counterTime, 88.f);
    LevelGenerator::gameActive = true;
    timer_->StartTimerDecreaseForTut();
    timer_->StartTimerDecreaseForTut();  // a second start must not double the speed
    // The restart at 6 s begins a whole new second, so the next tick comes at 7 and not at 6.5,
    // where the remaining half second would have put it.
    runTo(7 - kStep);
    EXPECT_FLOAT_EQ(timer_->counterTime, 88.f);
    runTo(7);
    EXPECT_FLOAT_EQ(timer_->counterTime, 87.f);
    // Ticks at 7, 8 and 9 leave 85. Two decreases running side by side would have left 82.
    runTo(9);
    EXPECT_FLOAT_EQ(timer_->counterTime, 85.f);
}

// --- the end of a career level ---

struct ResultCase {
    // The score includes the tips, so the expected meal earnings are score minus tips: 199 with 40
    // in tips gives 159.
    int score;
    int tips;
    bool won;
    int stars;
};

TEST(LevelTimerStars, TenAndThirtyPerCentOverTheGoal) {
    // With a goal of 200 the limits are 200 + 20 = 220 and 200 + 60 = 260. A score has to exceed a
    // limit to get the next star, so 220 still gives one star and 221 gives two.
    for (const ResultCase& c : std::vector<ResultCase>{
             {200, 0, true, 1}, {220, 0, true, 1}, {221, 0, true, 2}, {260, 0, true, 2}, {261, 0, true, 3}})
        EXPECT_EQ(LevelTimer::starsForScore(c.score, 200), c.stars) << c.score;
    // Whole points of the goal, rounded down: 10 % of 105 is 10, 30 % is 31.
    EXPECT_EQ(LevelTimer::starsForScore(115, 105), 1);
    // The limits are 105 + 10 = 115 and 105 + 31 = 136. Rounding the percentages up would move
    // each limit by one point, and both 116 and 137 would lose a star.
    EXPECT_EQ(LevelTimer::starsForScore(116, 105), 2);
    EXPECT_EQ(LevelTimer::starsForScore(136, 105), 2);
    EXPECT_EQ(LevelTimer::starsForScore(137, 105), 3);
}

TEST_F(LevelTimerTest, CareerResultAgainstTheGoalWithStarsAndRecords) {
    for (const ResultCase& c : std::vector<ResultCase>{{199, 40, false, 0},
                                                       {200, 0, true, 1},
                                                       {220, 30, true, 1},
                                                       {221, 30, true, 2},
                                                       {260, 60, true, 2},
                                                       {261, 61, true, 3}}) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        // Each row starts from clean static fields and an empty store, otherwise the stars
        // recorded for one score could show up in the next. This has to come before load(), which
        // writes the mode and level again.
        resetClassFields();
        prefs().DeleteAll();
        load(kCareer, "90", kGoal200Level);
        GlobalVariables* progress = GlobalVariables::Instance();
        ASSERT_NE(progress, nullptr);
        // The size is asserted before the list is indexed at 32 and 33. The entries are strings:
        // "-1" for a level that is not open yet, "0" for an open one without stars, then the
        // number of stars.
        ASSERT_EQ(progress->world1Stars.size(), 60u);
        progress->world1Stars[kGoal200Level - 1] = "0";
        LevelGenerator::score = c.score;
        LevelGenerator::tipsEarningsFinal = c.tips;
        // With one second left the first tick empties the clock: time-up at 1 s and the career
        // result at 1.5 s.
        setLeft(1.f);
        start();
        runTo(1);
        runTo(1.5);
        const std::vector<std::string> played = sounds();
        EXPECT_EQ(result(), c.won ? "ShowMenu WinMenu, popupType 0" : "ShowMenu LoseMenu, popupType 0");
        EXPECT_EQ(LevelGenerator::mealEarningFinal, c.score - c.tips);
        EXPECT_EQ(LevelGenerator::winGame, c.won);
        const std::string meals = std::to_string(c.score - c.tips), tips = std::to_string(c.tips);
        // The score ends inside the coloured part and the goal follows outside it. Win and loss
        // differ only in the opening colour tag.
        const std::string outOf = std::to_string(c.score) + "</color>/200";
        if (c.won) {
            EXPECT_EQ(label("Canvas/PopUps/WinMenu/IngredientsScoreWinText"), meals);
            EXPECT_EQ(label("Canvas/PopUps/WinMenu/TipsScoreWinText"), tips);
            EXPECT_EQ(label("Canvas/PopUps/WinMenu/GoalFinalWinText"), "<color=#2f6b0eff>" + outOf);
            // There is no holder for the first star, since a win always gives at least one. Both
            // holders start active, so the one-star rows prove that they are hidden and not just
            // left alone.
            EXPECT_EQ(obj("Canvas/PopUps/WinMenu/Star2Holder").activeSelf(), c.stars >= 2);
            EXPECT_EQ(obj("Canvas/PopUps/WinMenu/Star3Holder").activeSelf(), c.stars == 3);
            EXPECT_EQ(progress->world1Stars[kGoal200Level - 1], std::to_string(c.stars));
            EXPECT_EQ(progress->world1Stars[kGoal200Level], "0") << "the next level opens";
            // Only the presence of the sound is checked, because the list also holds the stops
            // that belong to the time-up and the result.
            EXPECT_NE(std::find(played.begin(), played.end(), "Play_Win"), played.end());
        } else {
            EXPECT_FALSE(obj("Canvas/PopUps/WinMenu").activeSelf());
            EXPECT_EQ(label("Canvas/PopUps/LoseMenu/IngredientsScoreLoseText"), meals);
            EXPECT_EQ(label("Canvas/PopUps/LoseMenu/TipsScoreLoseText"), tips);
            EXPECT_EQ(label("Canvas/PopUps/LoseMenu/GoalFinalLoseText"), "<color=#c70000ff>" + outOf);
            EXPECT_EQ(progress->world1Stars[kGoal200Level - 1], "0") << "a loss records nothing";
            EXPECT_EQ(progress->world1Stars[kGoal200Level], "-1");
            EXPECT_NE(std::find(played.begin(), played.end(), "Play_Lose"), played.end());
        }
        EXPECT_NE(std::find(played.begin(), played.end(), "Stop_GameplayMusic"), played.end());
    }
}

// Plays the tutorial level once at 99 and once at 100 points, one below the goal and exactly on
// it. The hints and the smoke have to go away in both cases, but only the win sets the flag, in
// memory and in the store.
TEST_F(LevelTimerTest, TheTutorialIsPassedOnlyByWinningIt) {
    for (bool win : {false, true}) {
        SCOPED_TRACE(win ? "won" : "lost");
        resetClassFields();
        prefs().DeleteAll();
        load(kCareer, "90", 1);  // goal 100
        LevelGenerator::tutorial = true;
        // Switched on by hand first, because the arrows are inactive in the scene and would pass
        // the checks below without the clock doing anything.
        obj("IngredientsHolder/Slot3/Button/Arrow").SetActive(true);
        obj("SideFoodsHolder/Side2/Button/Arrow").SetActive(true);
        obj("HeadBG/ParticlesHolder/SmokeParticleLeft").SetActive(true);
        LevelGenerator::score = win ? 100 : 99;
        setLeft(1.f);
        start();
        runTo(1.5);
        EXPECT_EQ(GlobalVariables::tutorialPassed, win);
        EXPECT_EQ(prefs().GetInt("tutorialPassed"), win ? 1 : 0);
        EXPECT_FALSE(obj("IngredientsHolder/Slot3/Button/Arrow").activeSelf());
        EXPECT_FALSE(obj("SideFoodsHolder/Side2/Button/Arrow").activeSelf());
        EXPECT_FALSE(obj("HeadBG/ParticlesHolder/SmokeParticleLeft").activeSelf());
    }
}

// --- Time Attack ---

TEST_F(LevelTimerTest, TimeAttackShowsItsMealTotalAtOnce) {
    load(kTimeAttack);
    // Time Attack shows this number as it stands. A career result works it out again from the
    // score and the tips.
    LevelGenerator::mealEarningFinal = 37;
    setLeft(1.f);
    start();
    runTo(1 - kStep);
    EXPECT_FALSE(obj("Canvas/PopUps/TimeAttackEndMenu").activeSelf());
    runTo(1);
    // The countdown had been playing since setLeft(1), so its stop comes first. The music stop and
    // the win sound follow in the same frame, without the career's half second.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Stop_TimeCountDown", "Stop_GameplayMusic", "Play_Win"}));
    EXPECT_TRUE(obj("Canvas/PopUps/TimeAttackEndMenu").activeSelf());
    EXPECT_EQ(label("Canvas/PopUps/TimeAttackEndMenu/TimeAttackFinalText"), "37");
    EXPECT_EQ(result(), "ShowMenu TimeAttackEndMenu, popupType 0");
    // Runs well past 1.5 s, when a career result would have appeared, to show that Time Attack
    // does not open one as well.
    runTo(3);
    EXPECT_FALSE(obj("Canvas/PopUps/WinMenu").activeSelf());
    EXPECT_FALSE(obj("Canvas/PopUps/LoseMenu").activeSelf());
}

// The gameplay controller reaches the clock by its object and the operation's name, with ±2.
void gameplayCall(int seconds) {
    // The object and the operation are named by strings, so the compiler will not notice if either
    // is renamed. The call would fail at run time, and the tests that use this helper would show
    // it.
    lookups::callOperation("LevelTimer", "AddOrRemoveTime", Value(seconds), "test");
}

TEST_F(LevelTimerTest, TwoSecondsMoreOrLessAsTheControllerCallsThem) {
    load(kTimeAttack);
    start();
    struct Case {
        float left;
        int change;
        float after;
        const char* text;
        const char* label;
        Color main, outline;
        const char* clockState;
    };
    const Color white{1.f, 1.f, 1.f, 1.f};
    // The ceiling is the level length: 89 + 2 stops at 90, and at 90 the clock does not move, but
    // the "+2" is still shown. The last two rows cross the ten-second limit in both directions: 12
    // - 2 = 10 already counts as the last seconds and 9 + 2 = 11 no longer does. No frame runs
    // between rows, so no tick interferes.
    for (const Case& c : std::vector<Case>{
             {50.f, 2, 52.f, "00:52", "+2", timer_->Add2GreenMain, timer_->Add2GreenOutline, "ClockIdle"},
             {50.f, -2, 48.f, "00:48", "-2", timer_->Remove2RedMain, white, "ClockIdle"},
             {89.f, 2, 90.f, "01:30", "+2", timer_->Add2GreenMain, timer_->Add2GreenOutline, "ClockIdle"},
             {90.f, 2, 90.f, "01:30", "+2", timer_->Add2GreenMain, timer_->Add2GreenOutline, "ClockIdle"},
             {12.f, -2, 10.f, "00:10", "-2", timer_->Remove2RedMain, white, "ClockLastTenSecondsAndEnd"},
             {9.f, 2, 11.f, "00:11", "+2", timer_->Add2GreenMain, timer_->Add2GreenOutline, "ClockIdle"},
         }) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.change));
        // Written directly and not through setLeft(), so the text, bar, colours and animation
        // checked below can only come from the call under test.
        timer_->counterTime = c.left;
        gameplayCall(c.change);
        EXPECT_FLOAT_EQ(timer_->counterTime, c.after);
        EXPECT_EQ(text(), c.text);
        EXPECT_NEAR(fill(), c.after / 90.f, 1e-5f);
        EXPECT_EQ(change().text, c.label);
        EXPECT_TRUE(near(change().color, c.main));
        EXPECT_TRUE(near(change().outlineColor, c.outline));
        EXPECT_EQ(clock().currentState(), c.clockState);
        EXPECT_EQ(obj("LevelTimerHolder/AddTimeSecHolder").GetComponent<Animator>()->currentState(), "AddTime");
    }
}

// Walks the clock 12, 10, 8, 10, 12 without running a frame. The countdown sound has to start once
// on entering the range up to 10 s, stay untouched inside it and stop once on leaving it.
TEST_F(LevelTimerTest, ACountdownFollowsAChangeIntoOrOutOfTheLastSeconds) {
    load(kTimeAttack);
    start();
    setLeft(12.f);
    gameplayCall(-2);  // 10: no tick will meet exactly 10 on the way down
    EXPECT_EQ(sounds(), std::vector<std::string>{"Play_TimeCountDown"});
    gameplayCall(-2);  // 8: already counting down
    EXPECT_TRUE(sounds().empty());
    gameplayCall(2);  // 10: still in the last seconds
    EXPECT_TRUE(sounds().empty());
    gameplayCall(2);  // 12
    EXPECT_EQ(sounds(), std::vector<std::string>{"Stop_TimeCountDown"});
    EXPECT_FLOAT_EQ(SoundManager::resumeCountdownTime, 0.f);
}

TEST_F(LevelTimerTest, APenaltyThatEmptiesTheClockEndsTheRunOnce) {
    load(kTimeAttack);
    start();
    // Half a second into the run, the tick due at 1 s is still waiting when the penalty empties
    // the clock. Running on to 3 s lets it come due after the end.
    runTo(0.5);
    setLeft(2.f);
    gameplayCall(-2);
    EXPECT_EQ(text(), "00:00");
    EXPECT_FALSE(LevelGenerator::gameActive);
    // The tick that was waiting, and a resume, leave the end as it is.
    runTo(3);
    // A resume normally switches play back on. After the end it must not, or the finished level
    // would go on behind its result menu.
    timer_->SetGameActive();
    runTo(6);
    EXPECT_FLOAT_EQ(timer_->counterTime, 0.f);
    EXPECT_FALSE(LevelGenerator::gameActive);
    EXPECT_EQ(result(), "ShowMenu TimeAttackEndMenu, popupType 0");
}

// --- the time power-ups ---

TEST_F(LevelTimerTest, AddTimeIsSoldBelowSixtySeconds) {
    struct Case {
        int coins;
        float left;
        bool sold;
        bool noMoney;
    };
    // Two limits are tested separately: the time has to be below 60 s, and the price of 500 has to
    // be covered, so 500 coins are enough and 499 are not. At 60 s the request is ignored without
    // a sound, which sets it apart from a refusal for lack of money.
    for (const Case& c : std::vector<Case>{
             {1000, 59.f, true, false}, {1000, 60.f, false, false}, {500, 59.f, true, false}, {499, 59.f, false, true}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.left) + " s");
        load(kCareer);
        GlobalVariables::coins = c.coins;
        start();
        setLeft(c.left);
        timer_->AddTime();
        EXPECT_FLOAT_EQ(timer_->counterTime, c.sold ? c.left + 10.f : c.left);
        EXPECT_EQ(GlobalVariables::coins, c.sold ? c.coins - 500 : c.coins);
        const std::vector<std::string> played = sounds();
        const Animator* coinHolder = obj("HeaderHolder/CoinHolderlHolder").GetComponent<Animator>();
        if (c.sold) {
            // The new balance has to arrive in three places: the static field, the store and the
            // label in the header.
            EXPECT_EQ(prefs().GetInt("coins"), c.coins - 500);
            EXPECT_EQ(label("HeaderHolder/CoinHolderlHolder/CoinsText"), std::to_string(c.coins - 500));
            EXPECT_EQ(change().text, "+10");
            EXPECT_TRUE(near(change().color, timer_->PowerMain));
            EXPECT_TRUE(near(change().outlineColor, timer_->PowerOutline));
            EXPECT_EQ(text(), "01:09");
            EXPECT_TRUE(buttonOn("AddTimeImage"));
            // Only the first sound is fixed here. AddTimeOutOfTheLastSecondsStopsTheCountdown
            // below shows a case where another one follows it.
            EXPECT_EQ(played.front(), "Play_PowerUp");
        } else if (c.noMoney) {
            EXPECT_EQ(played, std::vector<std::string>{"Play_NoMoney"});
            EXPECT_EQ(coinHolder->currentState(), "NotEnoughCoins");
        } else {
            EXPECT_TRUE(played.empty());
            EXPECT_NE(coinHolder->currentState(), "NotEnoughCoins");
        }
    }
}

TEST_F(LevelTimerTest, AddTimeOutOfTheLastSecondsStopsTheCountdown) {
    load(kCareer);
    GlobalVariables::coins = 600;
    start();
    setLeft(11.f);
    runTo(1);  // the tick to 10
    ASSERT_EQ(sounds(), std::vector<std::string>{"Play_TimeCountDown"});
    timer_->AddTime();
    // 10 + 10 = 20 leaves the last ten seconds, so the clock animation returns to idle and the
    // countdown stops after the purchase sound.
    EXPECT_FLOAT_EQ(timer_->counterTime, 20.f);
    EXPECT_EQ(clock().currentState(), "ClockIdle");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Play_PowerUp", "Stop_TimeCountDown"}));
}

TEST_F(LevelTimerTest, FreezeIsSoldFromTwoSecondsAndHoldsTheClockFiveSeconds) {
    struct Case {
        float left;
        bool sold;
    };
    // 1 s and 2 s lie on both sides of the limit. The tick that is already waiting still counts
    // during a freeze, so from 2 s the clock stays at 1, while from 1 s it would run out in the
    // middle of the freeze.
    for (const Case& c : std::vector<Case>{{1.f, false}, {2.f, true}, {60.f, true}}) {
        SCOPED_TRACE(std::to_string(c.left));
        resetClassFields();
        load(kCareer);
        GlobalVariables::coins = 700;
        start();
        setLeft(c.left);
        timer_->TimeFreeze();
        // The freeze is kept twice, in the clock component and in a static field of
        // LevelGenerator, and the two have to agree.
        EXPECT_EQ(timer_->timeFrezzeActive, c.sold);
        EXPECT_EQ(LevelGenerator::timeFreezeActive, c.sold);
        EXPECT_EQ(GlobalVariables::coins, c.sold ? 200 : 700);
        if (!c.sold) {
            EXPECT_TRUE(sounds().empty());
            // 700 coins would cover the price, so this row was refused for the time left alone,
            // and nothing more happens that could be checked.
            continue;
        }
        EXPECT_EQ(label("HeaderHolder/CoinHolderlHolder/CoinsText"), "200");
        EXPECT_EQ(prefs().GetInt("coins"), 200);
        EXPECT_FALSE(LevelGenerator::gameActive);
        EXPECT_FLOAT_EQ(clock().speed, 0.f);
        EXPECT_EQ(obj("IceHolderCustomerTimer").GetComponent<Animator>()->currentState(), "IceArriving");
        // The tick already waiting still counts; no other second passes in the 5 s.
        runTo(5 - kStep);
        EXPECT_FLOAT_EQ(timer_->counterTime, c.left - 1.f);
        EXPECT_TRUE(patience().continued.empty());
        // A second freeze while one runs is not sold.
        timer_->TimeFreeze();
        EXPECT_EQ(GlobalVariables::coins, 200);
        runTo(5);
        EXPECT_TRUE(LevelGenerator::gameActive);
        EXPECT_TRUE(LevelGenerator::customerActive);
        EXPECT_FALSE(timer_->timeFrezzeActive);
        EXPECT_FLOAT_EQ(clock().speed, 1.f);
        // The customer's patience continues exactly once, in the frame in which the freeze ends.
        EXPECT_EQ(patience().continued.size(), 1u);
        EXPECT_EQ(obj("IceHolderBg").GetComponent<Animator>()->currentState(), "IceDeparting");
        // Ticking resumes with a full second after the freeze, so the next tick is due at 5 + 1 =
        // 6 s. A clock that started at 60 then shows 58: one second from the waiting tick and one
        // from this.
        runTo(6 - kStep);
        EXPECT_FLOAT_EQ(timer_->counterTime, c.left - 1.f);
        runTo(6);
        EXPECT_FLOAT_EQ(timer_->counterTime, c.left - 2.f);
    }
}

TEST_F(LevelTimerTest, AFreezeWithTooFewCoinsIsRefused) {
    load(kCareer);
    // One coin short of the price. Time is not the reason for the refusal, since the clock still
    // has its full 90 s.
    GlobalVariables::coins = 499;
    start();
    timer_->TimeFreeze();
    EXPECT_FALSE(timer_->timeFrezzeActive);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Play_NoMoney"});
    EXPECT_EQ(obj("HeaderHolder/CoinHolderlHolder").GetComponent<Animator>()->currentState(), "NotEnoughCoins");
}

// --- pause and resume ---

TEST_F(LevelTimerTest, ANewLevelInheritsNoFreezeAndNoPausedCountdown) {
    load(kCareer);
    GlobalVariables::coins = 1000;
    start();
    setLeft(30.f);
    timer_->TimeFreeze();
    runTo(1);
    timer_->PauseGame();
    SoundManager::resumeCountdownTime = 3.f;  // as if the countdown had been paused
    // Makes sure that the freeze really is left over before the reload. Without it the checks
    // below would pass even if the new scene cleared nothing.
    ASSERT_TRUE(LevelGenerator::timeFreezeActive);
    // Restart from the pause pop-up: the class-wide state stays as it was, the scene loads anew.
    load(kCareer);
    // load() writes neither of these two values, so it is the new scene that has to clear them. A
    // freeze flag left on would carry the old level's freeze into the new one.
    EXPECT_FALSE(LevelGenerator::timeFreezeActive);
    EXPECT_FLOAT_EQ(SoundManager::resumeCountdownTime, 0.f);
    GlobalVariables::coins = 500;
    start();
    timer_->TimeFreeze();
    EXPECT_TRUE(timer_->timeFrezzeActive);
    // Exactly the price was available, so a balance of 0 confirms that the new level sold a freeze
    // of its own.
    EXPECT_EQ(GlobalVariables::coins, 0);
}

TEST_F(LevelTimerTest, PauseDuringTheCountdownHoldsClockSoundTipsAndSmoke) {
    load(kCareer);
    start();
    setLeft(11.f);
    runTo(3.5);  // 10 at 1 s (countdown on), 8 at 3 s
    ASSERT_FLOAT_EQ(timer_->counterTime, 8.f);
    LevelGenerator::isMadCustomer = true;
    // Drops the start of the countdown at 1 s, so that the pause is the only event left to find.
    takeSoundEvents();
    timer_->PauseGame();
    EXPECT_TRUE(timer_->isPause);
    EXPECT_FALSE(LevelGenerator::gameActive);
    EXPECT_FLOAT_EQ(clock().speed, 0.f);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Pause_TimeCountDown"});
    // The countdown started at 1 s and the pause comes at 3.5 s, so it stops 2.5 s into the sound.
    // The tolerance is about three frames.
    EXPECT_NEAR(SoundManager::resumeCountdownTime, 2.5f, 0.05f);
    EXPECT_FLOAT_EQ(obj("Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips/Tip/Holder").GetComponent<Animator>()->speed,
                    0.f);
    EXPECT_FALSE(obj("HeadBG/ParticlesHolder/SmokeParticleRight").activeSelf());
    EXPECT_FALSE(obj("HeadBG/ParticlesHolder/SmokeParticleLeft").activeSelf());
    // The pause lasts from 3.5 to 10 s, long enough for several ticks, and none of them may reach
    // the clock.
    runTo(10);
    EXPECT_FLOAT_EQ(timer_->counterTime, 8.f);

    timer_->SetGameActive();
    EXPECT_FALSE(timer_->isPause);
    EXPECT_TRUE(LevelGenerator::gameActive);
    EXPECT_FLOAT_EQ(clock().speed, 1.f);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Resume_TimeCountDown"});
    // The remembered position is used up by the resume. If it stayed, it would look as if a
    // countdown were still paused.
    EXPECT_FLOAT_EQ(SoundManager::resumeCountdownTime, 0.f);
    EXPECT_FLOAT_EQ(obj("Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips/Tip/Holder").GetComponent<Animator>()->speed,
                    1.f);
    EXPECT_EQ(patience().continued.size(), 1u);
    // The smoke does not return with the resume itself but half a second later, at 10.5 s.
    runTo(10.5 - kStep);
    EXPECT_FALSE(obj("HeadBG/ParticlesHolder/SmokeParticleRight").activeSelf());
    runTo(10.5);
    EXPECT_TRUE(obj("HeadBG/ParticlesHolder/SmokeParticleRight").activeSelf());
    EXPECT_TRUE(obj("HeadBG/ParticlesHolder/SmokeParticleLeft").activeSelf());
    // The pause does not keep the part of the second that had already passed. The next tick comes
    // a whole second after the resume, at 11 s.
    runTo(11 - kStep);
    EXPECT_FLOAT_EQ(timer_->counterTime, 8.f);
    runTo(11);
    EXPECT_FLOAT_EQ(timer_->counterTime, 7.f);
}

TEST_F(LevelTimerTest, ResumeBeforePlayHasStartedDoesNothing) {
    // start() is left out on purpose, so play has never begun. t0_ is still 0, and runTo(3) below
    // counts in the engine's own time.
    load(kCareer);
    timer_->PauseGame();
    timer_->SetGameActive();
    // The resume is ignored completely: the pause flag stays set, play stays off and the
    // customer's patience is not continued.
    EXPECT_TRUE(timer_->isPause);
    EXPECT_FALSE(LevelGenerator::gameActive);
    runTo(3);
    EXPECT_FLOAT_EQ(timer_->counterTime, 90.f);
    EXPECT_TRUE(patience().continued.empty());
}

TEST_F(LevelTimerTest, PauseDuringAFreezeHoldsItsEndUntilResumed) {
    load(kCareer);
    GlobalVariables::coins = 500;
    start();
    setLeft(30.f);
    timer_->TimeFreeze();
    runTo(2);
    timer_->PauseGame();
    // The freeze began at 0 and would have ended at 5 s, so at 8 s it is overdue and held only by
    // the pause. The clock lost one second to the waiting tick, at 1 s, and shows 29.
    runTo(8);
    EXPECT_TRUE(timer_->timeFrezzeActive) << "the freeze waits while paused";
    EXPECT_FLOAT_EQ(timer_->counterTime, 29.f);
    timer_->SetGameActive();
    // Resumed, the freeze still holds the clock, its animation and the patience until it ends.
    EXPECT_FALSE(LevelGenerator::gameActive);
    EXPECT_FLOAT_EQ(clock().speed, 0.f);
    EXPECT_TRUE(patience().continued.empty());
    // Its five seconds ran out during the pause, so the freeze ends in the first frame after the
    // resume and does not get the remaining three seconds back.
    frames(1);
    EXPECT_FALSE(timer_->timeFrezzeActive);
    EXPECT_TRUE(LevelGenerator::gameActive);
    EXPECT_EQ(patience().continued.size(), 1u);
    // The end falls on a frame, so this time is exact too, and the next tick can be checked one
    // whole second later to the frame.
    const double ended = now();
    runTo(ended + 1 - kStep);
    EXPECT_FLOAT_EQ(timer_->counterTime, 29.f);
    runTo(ended + 1);
    EXPECT_FLOAT_EQ(timer_->counterTime, 28.f);
}


// --- the shipped scene ---

TEST_F(LevelTimerTest, TheStartButtonsLevelRunsOutNinetySecondsAfterPlayBegins) {
    LevelGenerator* lg = enterShippedLevel(kCareer);
    ASSERT_NE(lg, nullptr);
    // start() is not used here, because the level controller has to start the clock by itself. The
    // time is therefore counted from the press of the start button.
    t0_ = eng_->time();
    lg->StartGameChange();
    lg->StartGame();
    runTo(2.5 - kStep);  // play begins 1.5 s after the start button; the first tick a second later
    EXPECT_EQ(text(), "01:30");
    runTo(2.5);
    EXPECT_EQ(text(), "01:29");
    // 1.5 s before play begins plus 90 ticks puts the end at 91.5 s. One frame earlier the last
    // second is still on the clock and play is on.
    runTo(91.5 - kStep);
    EXPECT_EQ(text(), "00:01");
    EXPECT_TRUE(LevelGenerator::gameActive);
    runTo(91.5);
    EXPECT_EQ(text(), "00:00");
    EXPECT_FALSE(LevelGenerator::gameActive);
}

TEST_F(LevelTimerTest, TheControllersWrongTapAndServedOrderMoveTheShippedClock) {
    LevelGenerator* lg = enterShippedLevel(kTimeAttack);
    ASSERT_NE(lg, nullptr);
    // The flags are set by hand and the clock is never started, so the time can only change
    // through the controller's own calls.
    LevelGenerator::gameStarted = true;
    LevelGenerator::gameActive = true;
    timer_->counterTime = 50.f;
    lg->GenerateNewOrder();
    // Copied before the taps, so the loops below do not walk lists that the controller may change
    // while it handles them.
    const std::vector<int> burger = lg->ingredientsList;
    const std::vector<int> sides = lg->sideFoodOrdersBackUp;

    lg->ClickedIngredient(LevelGenerator::kTopBun);  // never the first layer, nor a side food
    EXPECT_FLOAT_EQ(timer_->counterTime, 48.f);
    EXPECT_EQ(text(), "00:48");
    Text* shown = engine().FindBelow(*eng_->Find("AddTimeSecHolder"), "+10")->GetComponent<Text>();
    EXPECT_EQ(shown->text, "-2");

    for (int id : burger) lg->ClickedIngredient(id);
    // The side food list holds ids that are one higher than the number the tap function takes.
    for (int id : sides) lg->ClickedSideFood(id - 1);
    // 48 + 2 = 50: serving the order brings back what the wrong tap cost. It also shows that the
    // correct taps cost nothing and that the wrong one did not spoil the order.
    EXPECT_FLOAT_EQ(timer_->counterTime, 50.f);
    EXPECT_EQ(text(), "00:50");
    EXPECT_EQ(shown->text, "+2");
}

TEST_F(LevelTimerTest, TheShippedSceneCarriesTheNinetySecondClockAndItsButtons) {
    // GamePlay is loaded directly here, without the intro, since only the contents of the scene
    // are checked and nothing is played.
    GlobalVariables::GameplayMode = kCareer;
    GlobalVariables::currentLevel = 1;
    GlobalVariables::numberOfWorldSelected = 1;
    ASSERT_TRUE(eng_->loadSceneNow("GamePlay"));
    frames(1);
    GameObject* clockObj = eng_->Find("LevelTimer");
    ASSERT_NE(clockObj, nullptr);
    LevelTimer* clockTimer = clockObj->GetComponent<LevelTimer>();
    ASSERT_NE(clockTimer, nullptr);
    EXPECT_FLOAT_EQ(clockTimer->counterTimeStart, 90.f);
    ASSERT_TRUE(clockTimer->timerText);
    EXPECT_EQ(clockTimer->timerText->text, "01:30");
    EXPECT_TRUE(clockTimer->timerImage);
    struct Binding {
        const char* button;
        const char* op;
    };
    // Each button calls the clock through an operation name stored in the scene data, so a renamed
    // method would leave the button without effect and no compiler message.
    for (const Binding& b : std::vector<Binding>{{"AddTimeImage", "AddTime"},
                                                 {"StopTimeImage", "TimeFreeze"},
                                                 {"Canvas/PopUps/PopUpPause/AnimationHolder/Body/ButtonResume",
                                                  "SetGameActive"}}) {
        GameObject* o = eng_->FindPath(b.button);
        // The first two entries are plain object names and the third is a full path, so a failed
        // path lookup is followed by a search by name.
        if (!o) o = eng_->Find(b.button);
        ASSERT_NE(o, nullptr) << b.button;
        const auto& handlers = o->GetComponent<Button>()->onClick.handlers();
        // A handler counts only if object, component and operation all match. Other handlers on
        // the same button are allowed and ignored.
        const auto it = std::find_if(handlers.begin(), handlers.end(), [&](const UiEvent::Handler& h) {
            return h.target.get() == clockObj && h.component == "LevelTimer" && h.op == b.op;
        });
        EXPECT_NE(it, handlers.end()) << b.button << " does not call LevelTimer." << b.op;
    }
}

}  // namespace
}  // namespace gh
