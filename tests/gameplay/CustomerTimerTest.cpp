// The customer patience timer, stepped by hand in eighths of a second (exact in binary, so every tick
// lands on a frame) and checked on both sides of each boundary: the 12 and 13 s runs tick by tick
// (bar fill and colour, moods, the mad flag and sound), the angry departure with its next order
// 0.3 s and its restart 0.7 s later, serving (stop and reset), AddTime and its ceiling, happy time
// bought mid-level, pause and level freeze (the pending tick), the timer's own freeze, the set-up
// from the configured value, hint arrows on departure, and a switched-off holder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/CustomerComponents.h"
#include "gameplay/CustomerTimer.h"
#include "gameplay/GameplayLayerComponents.h"
#include "gameplay/LevelGenerator.h"
#include "platform/anim/AnimationController.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "sound/SoundSceneTest.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// Stands in for the gameplay controller on "LevelGenerator": records when the next order is asked for.
class OrderRecorder final : public Component, public OrderLoopControl {
public:
    static void describe(Binder<OrderRecorder>&) {}
    // Each request stores the engine's clock reading, so the size of the list is the number of
    // orders asked for and an empty list proves that none was.
    void GenerateNewOrder() override { calls.push_back(engine().time()); }
    std::vector<double> calls;
};

// The state names must match the ones the timer plays, because mood() compares them as text. The
// default "Waiting" doubles as a marker: a figure still in it has not been given any mood by the
// timer.
constexpr const char* kMoods = R"(<controller name="CustomerMoods" default="Waiting">
  <state name="Waiting" length="1"/>
  <state name="CharacterIArriving" length="1"/>
  <state name="CharacterIdle" length="2" loop="true"/>
  <state name="CharacterNervous" length="2" loop="true"/>
  <state name="CharacterMad" length="2" loop="true"/>
  <state name="CharacterMadDeparting" length="1"/>
  <state name="CharacterHappyDeparting" length="1"/>
</controller>)";

// The three bar colours are rounded to five decimals, so compare them through sameColour() and not
// for exact equality.
constexpr Color kGreen{0.01961f, 0.97255f, 0.4549f, 1.f};
constexpr Color kYellow{1.f, 0.92157f, 0.01569f, 1.f};
constexpr Color kRed{1.f, 0.f, 0.f, 1.f};

// The configured time goes into the attribute as raw text, so a case can also pass "0" or "-5".
// With holderActive false only the parent "CustomerTimer" is switched off; the bar, its Image and
// the timer component stay in the scene and can still be looked up.
std::string sceneXml(const std::string& counterTime, bool holderActive = true) {
    std::string slots;
    for (int i = 0; i < 14; ++i)
        slots += "<object name=\"Slot" + std::to_string(i) +
                 "\"><object name=\"Button\"><object name=\"Arrow\"/></object><object name=\"Lock\"/></object>";
    return "<scene name=\"Patience\">" + test::soundManagerXml() +
           "<object name=\"LevelGenerator\"><OrderRecorder/></object>"
           "<object name=\"CorrectHolder\"/>"
           "<object name=\"CharacterHolder\"><object name=\"AnimationHolder\"><Animator/></object></object>"
           "<object name=\"IngredientsHolder\">" +
           slots +
           "</object>"
           "<object name=\"CustomerTimer\" active=\"" + (holderActive ? "true" : "false") +
           "\"><object name=\"CustomerTimerBar\"><Image fillMethod=\"Horizontal\"/><CustomerTimer counterTime=\"" +
           counterTime + "\"/></object></object></scene>";
}

// The level flags are statics of LevelGenerator and outlive both a scene and a test, so the
// constructor puts them back before each case. A test then calls load(), changes flags if it needs
// to, and calls start(); the helpers below it are of use only after load() has filled the
// pointers.
class CustomerTimerTest : public ::testing::Test {
protected:
    // Eight frames make one tick. A time that is no multiple of an eighth, such as 0.3 s, takes
    // effect on the first frame at or after it.
    static constexpr float kStep = 0.125f;

    // The component types have to be registered before the first load, since the scene text names
    // them as elements.
    CustomerTimerTest() {
        test::registerGameplayLayerComponents();
        registerCustomerComponents();
        registerComponent<OrderRecorder>("OrderRecorder");
        // Whatever the registration restores, every case starts from a level that is not running.
        LevelGenerator::gameActive = false;
        LevelGenerator::customerActive = false;
        LevelGenerator::isMadCustomer = false;
        LevelGenerator::happyTimePowerActive = false;
        LevelGenerator::hintsPowerActive = false;
        LevelGenerator::tutorial = false;
        // Sounds recorded up to here are thrown away, so that an earlier test cannot leak into
        // this one's expectations.
        takeSoundEvents();
    }

    // Loads the fixture and runs its first frame (the timer's set-up); the level is then running.
    void load(const std::string& counterTime = "12", bool holderActive = true) {
        // load() returns void because the ASSERT macros below may only be used in a function that
        // returns nothing. It may be called repeatedly in one test; each call replaces the scene
        // and fetches the pointers again.
        eng_.load(sceneXml(counterTime, holderActive));
        GameObject* figure = eng_->FindPath("CharacterHolder/AnimationHolder");
        ASSERT_TRUE(figure);
        AnimationError err;
        auto moods = AnimationController::parse(kMoods, "CustomerMoods.xml", err);
        ASSERT_TRUE(moods) << err.text();
        // The scene declares the Animator without a controller, so the parsed moods are attached
        // here, ahead of the first frame in which the timer sets itself up.
        figure->GetComponent<Animator>()->controller = ControllerRef{"CustomerMoods", moods};
        eng_.frames(1, kStep);
        GameObject* bar = eng_->FindPath("CustomerTimer/CustomerTimerBar");
        ASSERT_TRUE(bar);
        timer_ = bar->GetComponent<CustomerTimer>();
        image_ = bar->GetComponent<Image>();
        orders_ = eng_->FindPath("LevelGenerator")->GetComponent<OrderRecorder>();
        // The level is switched on only after the set-up frame. A test that wants gameActive off
        // must therefore clear it after load(), while happyTimePowerActive must be set before
        // load() if the set-up is to see it.
        LevelGenerator::gameActive = true;
        takeSoundEvents();
    }
    // The level start: the customer's timer starts now; ticks are counted from here.
    void start() {
        // The zero point is taken in the same frame as the start, so tick n falls exactly where
        // now() equals n.
        t0_ = eng_->time();
        timer_->StartCustomerTimer();
    }
    // runTo() compares this with its target less 1e-9, so a frame that lands on the target ends
    // the loop despite rounding. A target that has already passed runs no frame at all.
    double now() { return eng_->time() - t0_; }
    // Runs frames of kStep until `seconds` after the start.
    void runTo(double seconds) {
        while (now() < seconds - 1e-9) eng_.frames(1, kStep);
    }
    // Just before and exactly at a whole tick time.
    void justBefore(double seconds) { runTo(seconds - kStep); }
    std::string mood() const { return timer_->Character ? timer_->Character->currentState() : "<none>"; }
    float fill() const { return image_->fillAmount; }
    Color colour() const { return image_->color; }
    bool arrowShown(int slot) {
        return eng_->FindPath("IngredientsHolder/Slot" + std::to_string(slot) + "/Button/Arrow")->activeSelf();
    }
    // All four channels, alpha included, must agree to within 1e-4, which is far finer than the
    // gaps between the three bar colours.
    static bool sameColour(Color a, Color b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
               std::abs(a.a - b.a) < 1e-4f;
    }

    // The engine owns the scene that the raw pointers below look into; they hold until the next
    // load() or until their object is destroyed.
    test::TestEngine eng_;
    CustomerTimer* timer_ = nullptr;
    Image* image_ = nullptr;
    OrderRecorder* orders_ = nullptr;
    // start() sets this. A test that never calls start() either sets it by hand or leaves it 0,
    // and runTo() then counts on the engine's own clock.
    double t0_ = 0;
};

// What the customer shows after tick `tick`.
struct TickCase {
    int tick;
    // The value after the tick; checkRun() also expects left + 1 one frame earlier, so each row
    // pins its tick to a single frame.
    float left;      // counterTime
    // Counted from the configured time and not from the patience: in the 13 s run the first tick
    // leaves 12 on the counter but 11/12 on the bar.
    float fill;      // bar
    Color colour;
    const char* mood;
    bool mad;
};

class PatienceRunTest : public CustomerTimerTest {
protected:
    // Call it straight after start(), with the rows in rising order of tick, because time can only
    // be run forwards. Rows may skip ticks, but the departure tick must stay out of the table: it
    // has its own checks below, and the counter never shows 0 there.
    void checkRun(const std::vector<TickCase>& table, float patience) {
        EXPECT_EQ(timer_->counterTime, patience);
        EXPECT_FLOAT_EQ(fill(), 1.f);
        for (const TickCase& c : table) {
            justBefore(c.tick);
            EXPECT_EQ(timer_->counterTime, c.left + 1.f) << "just before tick " << c.tick;
            runTo(c.tick);
            EXPECT_EQ(timer_->counterTime, c.left) << "tick " << c.tick;
            EXPECT_NEAR(fill(), c.fill, 1e-5) << "tick " << c.tick;
            EXPECT_TRUE(sameColour(colour(), c.colour)) << "tick " << c.tick;
            EXPECT_EQ(mood(), c.mood) << "tick " << c.tick;
            EXPECT_EQ(LevelGenerator::isMadCustomer, c.mad) << "tick " << c.tick;
            EXPECT_TRUE(LevelGenerator::customerActive) << "tick " << c.tick;
        }
        // The departure: one tick more.
        const int last = static_cast<int>(patience);
        // The patience is a whole number of seconds, so it is also the number of the departure
        // tick: 12 or 13.
        justBefore(last);
        EXPECT_EQ(timer_->counterTime, 1.f);
        EXPECT_EQ(mood(), "CharacterMad");
        // The mad ticks have left sound events behind; dropping them here lets the list below hold
        // the departure's two events alone.
        takeSoundEvents();
        runTo(last);
        EXPECT_EQ(mood(), "CharacterMadDeparting");
        // The order counts as well: the mad sound is stopped before the departing sound plays.
        const std::vector<std::string> departure = {"Stop_CustomerMad CustomerMad stopped",
                                                    "Play_CustomerMadDeparting CustomerMadDeparting played"};
        EXPECT_EQ(test::takeSounds(), departure);
        EXPECT_FALSE(LevelGenerator::customerActive);
        EXPECT_FALSE(LevelGenerator::isMadCustomer);
        // The departure resets the timer in the same frame, so the counter goes from 1 straight
        // back to the full patience, and the bar and its colour go with it.
        EXPECT_EQ(timer_->counterTime, patience);
        EXPECT_FLOAT_EQ(fill(), 1.f);
        EXPECT_TRUE(sameColour(colour(), kGreen));
        // The ticking sequence is over at this point. The restart that follows 0.7 s later is not
        // counted as a running sequence.
        EXPECT_EQ(timer_->runningSequenceCount(), 0);
    }
};

// Each tick takes 1/12 off the bar. Tick 4 leaves 8/12 = 0.667, still green above 0.66, and tick 5
// leaves 0.583, yellow; tick 8 leaves 0.333, still yellow above 0.33, and tick 9 leaves 0.25, red.
// The moods turn on the same ticks because 7 and 3 are the first counts below the limits 8 and 4.
TEST_F(PatienceRunTest, TwelveSecondsIdleNervousMadThenGone) {
    load("12");
    start();
    checkRun(
        {
            {1, 11, 11 / 12.f, kGreen, "CharacterIdle", false},
            {2, 10, 10 / 12.f, kGreen, "CharacterIdle", false},
            {3, 9, 9 / 12.f, kGreen, "CharacterIdle", false},
            {4, 8, 8 / 12.f, kGreen, "CharacterIdle", false},
            {5, 7, 7 / 12.f, kYellow, "CharacterNervous", false},
            {6, 6, 6 / 12.f, kYellow, "CharacterNervous", false},
            {7, 5, 5 / 12.f, kYellow, "CharacterNervous", false},
            {8, 4, 4 / 12.f, kYellow, "CharacterNervous", false},
            {9, 3, 3 / 12.f, kRed, "CharacterMad", true},
            {10, 2, 2 / 12.f, kRed, "CharacterMad", true},
            {11, 1, 1 / 12.f, kRed, "CharacterMad", true},
        },
        12.f);
}

TEST_F(PatienceRunTest, HappyTimeAtSceneStartGivesThirteenWithOneIdleTickMore) {
    // Set before load(), because the set-up decides the patience of the first customer.
    LevelGenerator::happyTimePowerActive = true;
    load("12");
    EXPECT_EQ(timer_->counterTimeStart, 13.f);
    // The colour follows the bar and the mood follows the counter, so with 13 s they drift one
    // tick apart. At tick 5 the bar holds 7/12 and is yellow, but the counter is 8, which is not
    // below the limit 8, so the figure stays idle; at tick 9 the bar is red and the counter 4
    // still means nervous.
    start();
    // The drain still comes from the configured 12: the bar is empty one tick before the departure.
    checkRun(
        {
            {1, 12, 11 / 12.f, kGreen, "CharacterIdle", false},
            {4, 9, 8 / 12.f, kGreen, "CharacterIdle", false},
            {5, 8, 7 / 12.f, kYellow, "CharacterIdle", false},
            {6, 7, 6 / 12.f, kYellow, "CharacterNervous", false},
            {9, 4, 3 / 12.f, kRed, "CharacterNervous", false},
            {10, 3, 2 / 12.f, kRed, "CharacterMad", true},
            {12, 1, 0.f, kRed, "CharacterMad", true},
        },
        13.f);
}

TEST_F(CustomerTimerTest, TheMadSoundPlaysOnEveryMadTickWithoutRestarting) {
    load("12");
    start();
    runTo(8);
    EXPECT_TRUE(test::takeSounds().empty());
    runTo(9);
    // The last word is the outcome of the request. The first mad tick starts the sound; the next
    // one asks again and gets "nothing", since the sound is already playing.
    EXPECT_EQ(test::takeSounds(), std::vector<std::string>{"Play_CustomerMad CustomerMad played"});
    runTo(10);
    EXPECT_EQ(test::takeSounds(), std::vector<std::string>{"Play_CustomerMad CustomerMad nothing"});
}

TEST_F(CustomerTimerTest, AfterADepartureTheNextOrderComesAt0_3AndTheTimerAt0_7) {
    load("12");
    start();
    runTo(12);
    EXPECT_TRUE(orders_->calls.empty());
    // The order is due at 12.3. One long frame to 12.25 stays short of it, and the next frame, at
    // 12.375, is the first one past it.
    eng_.frames(1, 0.25f);  // 12.25
    EXPECT_TRUE(orders_->calls.empty());
    eng_.frames(1, 0.125f);  // 12.375
    ASSERT_EQ(orders_->calls.size(), 1u);
    // The restart is due at 12.7, so 12.625 is still too early and 12.75 is the frame that carries
    // it out.
    eng_.frames(1, 0.25f);  // 12.625
    EXPECT_FALSE(LevelGenerator::customerActive);
    eng_.frames(1, 0.125f);  // 12.75: restarted
    EXPECT_TRUE(LevelGenerator::customerActive);
    EXPECT_EQ(timer_->runningSequenceCount(), 1);
    // The next customer's first tick comes a second after the restart.
    runTo(13.625);
    EXPECT_EQ(timer_->counterTime, 12.f);
    runTo(13.75);
    EXPECT_EQ(timer_->counterTime, 11.f);
    EXPECT_EQ(mood(), "CharacterIdle");
    // Restarting the timer asks for no further order: one departure makes exactly one request.
    EXPECT_EQ(orders_->calls.size(), 1u);
}

TEST_F(CustomerTimerTest, ServedWithThreeLeftTheCustomerWasMadUntilTheReset) {
    load("12");
    start();
    runTo(9);
    EXPECT_EQ(timer_->counterTime, 3.f);
    EXPECT_EQ(mood(), "CharacterMad");
    EXPECT_TRUE(LevelGenerator::isMadCustomer);
    // Serving stops and resets the timer.
    eng_.frames(1, kStep);
    // Stopping clears customerActive but leaves isMadCustomer standing; the reset is what clears
    // it. Code that wants to know whether the served customer was mad has to read the flag between
    // the two calls.
    timer_->StopCustomerTimer();
    EXPECT_TRUE(LevelGenerator::isMadCustomer);
    EXPECT_FALSE(LevelGenerator::customerActive);
    timer_->ResetCustomerTimer();
    EXPECT_FALSE(LevelGenerator::isMadCustomer);
    EXPECT_EQ(timer_->counterTime, 12.f);
    EXPECT_FLOAT_EQ(fill(), 1.f);
    EXPECT_TRUE(sameColour(colour(), kGreen));
    // No tick of the old customer; the new one starts 0.7 s after the reset (due at 9.825, the
    // frame at 9.875) and ticks a second later.
    runTo(9.75);
    EXPECT_FALSE(LevelGenerator::customerActive);
    runTo(9.875);
    EXPECT_TRUE(LevelGenerator::customerActive);
    runTo(10.75);
    EXPECT_EQ(timer_->counterTime, 12.f);
    runTo(10.875);
    EXPECT_EQ(timer_->counterTime, 11.f);
    // Stop and reset ask for no order themselves; among the paths tested here that request belongs
    // to the angry departure.
    EXPECT_TRUE(orders_->calls.empty());
}

TEST_F(CustomerTimerTest, StopEndsEveryTickSequenceAtOnce) {
    load("12");
    start();
    // StartCustomerTimer adds a sequence even when one is running, and both count down the same
    // counter: two ticks each by 2.5 s take 12 to 8.
    timer_->StartCustomerTimer();  // a second sequence side by side
    EXPECT_EQ(timer_->runningSequenceCount(), 2);
    runTo(2.5);
    EXPECT_EQ(timer_->counterTime, 8.f);  // both ticked twice
    timer_->StopCustomerTimer();
    EXPECT_EQ(timer_->runningSequenceCount(), 0);
    // Long enough for several more ticks of either sequence, so an unchanged 8 shows that both
    // have ended, including the ticks that were pending.
    runTo(6);
    EXPECT_EQ(timer_->counterTime, 8.f);
    EXPECT_FALSE(LevelGenerator::customerActive);
}

// Ticking needs both flags. Start raises customerActive itself, so only a stopped level can hold
// it back, and the flag stays raised even then; continue leaves the flag as it finds it and
// therefore needs both set beforehand.
TEST_F(CustomerTimerTest, AStartWhileAFlagIsOffTicksNothing) {
    struct Case {
        const char* name;
        bool gameActive;
        bool customerActive;  // before the call
        bool viaContinue;     // ContinueCustomerTimer instead of StartCustomerTimer
        bool customerAfter;
    };
    const Case cases[] = {
        {"start, level not running", false, false, false, true},
        {"continue, level not running", false, true, true, true},
        {"continue, no customer", true, false, true, false},
    };
    for (const Case& c : cases) {
        load("12");
        // This has to follow load(), which switches the level on.
        LevelGenerator::gameActive = c.gameActive;
        LevelGenerator::customerActive = c.customerActive;
        // The zero point is set by hand because start() would call StartCustomerTimer itself and
        // spoil the continue cases.
        t0_ = eng_->time();
        if (c.viaContinue) timer_->ContinueCustomerTimer();
        else timer_->StartCustomerTimer();
        EXPECT_EQ(timer_->runningSequenceCount(), 0) << c.name;
        EXPECT_EQ(LevelGenerator::customerActive, c.customerAfter) << c.name;
        runTo(3);
        EXPECT_EQ(timer_->counterTime, 12.f) << c.name;
        // Still the controller's default state: the refused call has not touched the figure
        // either.
        EXPECT_EQ(mood(), "Waiting") << c.name;
    }
}

TEST_F(CustomerTimerTest, APauseLetsThePendingTickThroughAndNoMore) {
    struct Case {
        const char* name;
        bool clearGame;      // pause / level freeze clear gameActive
        bool clearCustomer;  // (a flag cleared from outside)
    };
    const Case cases[] = {{"pause", true, false}, {"customer flag", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        load("12");
        start();
        runTo(2.5);
        // The flags drop halfway between ticks 2 and 3, while the sequence is already waiting for
        // tick 3. It looks at them again only after applying that tick, so 10 still becomes 9 and
        // then the sequence ends.
        if (c.clearGame) LevelGenerator::gameActive = false;
        if (c.clearCustomer) LevelGenerator::customerActive = false;
        justBefore(3);
        EXPECT_EQ(timer_->counterTime, 10.f) << c.name;
        runTo(3);
        EXPECT_EQ(timer_->counterTime, 9.f) << c.name << ": the pending tick is applied";
        EXPECT_EQ(timer_->runningSequenceCount(), 0) << c.name;
        runTo(8);
        EXPECT_EQ(timer_->counterTime, 9.f) << c.name;
        // Resume, as the level clock does after a pause or its freeze.
        LevelGenerator::customerActive = true;
        LevelGenerator::gameActive = true;
        // The old sequence is gone by now, so continuing starts a new one, whose first tick comes
        // a full second later, at 9.
        timer_->ContinueCustomerTimer();
        justBefore(9);
        EXPECT_EQ(timer_->counterTime, 9.f) << c.name;
        runTo(9);
        EXPECT_EQ(timer_->counterTime, 8.f) << c.name;
    }
}

// A pause and resume within one tick: the sequence whose tick is pending carries on at its own
// times, one tick a second, and no second sequence joins it.
TEST_F(CustomerTimerTest, ResumingBeforeThePendingTickKeepsOneSequenceOnItsBeat) {
    load("12");
    start();
    runTo(2.5);
    LevelGenerator::gameActive = false;
    runTo(2.75);
    LevelGenerator::gameActive = true;
    // Unlike a second start, continuing while a sequence is still waiting for its tick adds none;
    // the flag is back before the sequence looks at it, so it simply carries on.
    timer_->ContinueCustomerTimer();
    EXPECT_EQ(timer_->runningSequenceCount(), 1);
    justBefore(3);
    EXPECT_EQ(timer_->counterTime, 10.f);
    runTo(3);
    EXPECT_EQ(timer_->counterTime, 9.f);
    // A second sequence begun at 2.75 would have ticked at 3.75. Looking at 3.875 catches it,
    // because the counter would then already show 8.
    justBefore(4);
    EXPECT_EQ(timer_->counterTime, 9.f) << "no tick in between";
    runTo(4);
    EXPECT_EQ(timer_->counterTime, 8.f);
    runTo(11.5);
    EXPECT_EQ(timer_->counterTime, 1.f);
    EXPECT_EQ(mood(), "CharacterMad");
    runTo(12);
    EXPECT_EQ(timer_->counterTime, 12.f) << "the departure resets the counter";
    EXPECT_EQ(mood(), "CharacterMadDeparting");
    EXPECT_EQ(timer_->runningSequenceCount(), 0);
}

TEST_F(CustomerTimerTest, TheTimersOwnFreezeHoldsFiveSeconds) {
    load("12");
    start();
    runTo(2.5);
    // Frozen at 2.5, the timer thaws by itself at 7.5. The tick due at 3 still lands, as it does
    // in a pause.
    timer_->TimeFreeze();
    EXPECT_FALSE(LevelGenerator::customerActive);
    runTo(3);
    EXPECT_EQ(timer_->counterTime, 9.f);  // the pending tick
    runTo(7.375);
    EXPECT_EQ(timer_->counterTime, 9.f);
    EXPECT_FALSE(LevelGenerator::customerActive);
    runTo(7.5);
    EXPECT_TRUE(LevelGenerator::customerActive);
    // The beat starts afresh at the thaw: the next tick comes at 7.5 + 1 = 8.5 and not on the old
    // whole seconds.
    justBefore(8.5);
    EXPECT_EQ(timer_->counterTime, 9.f);
    runTo(8.5);
    EXPECT_EQ(timer_->counterTime, 8.f);
}

// Ten is added and the sum is cut off at 12: after 11 ticks 1 + 10 gives 11, while after 7 ticks 5
// + 10 would be 15 and gives 12. The bar moves at once to match the counter, but its colour is
// worked out only on a tick.
TEST_F(CustomerTimerTest, AddTimeGivesTenSecondsUpToTheCeiling) {
    struct Case {
        int ticks;        // before AddTime
        float left;       // counterTime after it
        float fill;       // bar after it
        Color nextColour; // after the next tick
        const char* nextMood;
    };
    const Case cases[] = {
        {7, 12, 1.f, kGreen, "CharacterIdle"},          // 5 left: the ceiling 12, not 15
        {11, 11, 11 / 12.f, kGreen, "CharacterIdle"},    // 1 left
        {1, 12, 1.f, kGreen, "CharacterIdle"},          // 11 left
        {10, 12, 1.f, kGreen, "CharacterIdle"},         // 2 left
    };
    for (const Case& c : cases) {
        load("12");
        start();
        runTo(c.ticks);
        const Color before = colour();
        timer_->AddTime();
        EXPECT_EQ(timer_->counterTime, c.left) << c.ticks << " ticks";
        EXPECT_NEAR(fill(), c.fill, 1e-5) << c.ticks << " ticks";
        EXPECT_TRUE(sameColour(colour(), before)) << "the colour waits for the next tick";
        // The next tick works out colour and mood from the new values, so even a customer who was
        // mad goes back to a green bar and the idle state.
        runTo(c.ticks + 1);
        EXPECT_EQ(timer_->counterTime, c.left - 1.f) << c.ticks << " ticks";
        EXPECT_TRUE(sameColour(colour(), c.nextColour)) << c.ticks << " ticks";
        EXPECT_EQ(mood(), c.nextMood) << c.ticks << " ticks";
    }
}

TEST_F(CustomerTimerTest, HappyTimeBoughtAfterTheStartServesTheNextCustomers) {
    load("12");
    // Set after load(), so the current customer keeps 12 s; the new patience is picked up when the
    // departure resets the timer.
    LevelGenerator::happyTimePowerActive = true;  // bought in the goal pop-up
    start();
    EXPECT_EQ(timer_->counterTime, 12.f);
    runTo(11);
    EXPECT_EQ(mood(), "CharacterMad");
    runTo(12);
    EXPECT_EQ(mood(), "CharacterMadDeparting");
    EXPECT_EQ(timer_->counterTime, 13.f);
    runTo(12.75);  // restarted
    // Seven ticks after the restart 13 has become 6. AddTime would make that 16, and the cut-off
    // is 12 although this customer began with 13.
    runTo(12.75 + 7);
    EXPECT_EQ(timer_->counterTime, 6.f);
    timer_->AddTime();
    EXPECT_EQ(timer_->counterTime, 12.f) << "the ceiling stays the one fixed at scene start";
    // The later customer leaves after 13 ticks.
    timer_->ResetCustomerTimer();
    // The reset happens at 19.75, so the restart is due at 20.45 and runs in the frame at 20.5. No
    // stop came first: the old sequence's next tick, due at 20.75, must not be applied, or the
    // counter would be below 1 twelve seconds after the restart.
    const double restart = now() + 0.75;  // the next frame at or after the 0.7 s call
    runTo(restart);
    runTo(restart + 12);
    EXPECT_EQ(timer_->counterTime, 1.f);
    runTo(restart + 13);
    EXPECT_EQ(mood(), "CharacterMadDeparting");
}

TEST_F(CustomerTimerTest, TheBarColourChangesAtTwoThirdsAndOneThirdOfItsFill) {
    struct Case {
        float fill;
        Color colour;
    };
    // Both limits belong to the upper colour: exactly 0.66 is still green and exactly 0.33 is
    // still yellow.
    const Case cases[] = {
        {1.f, kGreen}, {0.66f, kGreen}, {0.6599f, kYellow}, {0.33f, kYellow}, {0.3299f, kRed}, {0.f, kRed},
    };
    load("12");
    start();
    // Must come after load(), whose set-up works out timeUnit from the configured time.
    timer_->timeUnit = 0.f;  // ticks then leave the fill where it is set
    int tick = 0;
    for (const Case& c : cases) {
        // The fill is set between ticks and judged on the next one, so each case uses up a tick.
        // Six cases end well before the departure at tick 12, which would refill the bar.
        image_->fillAmount = c.fill;
        runTo(++tick);
        EXPECT_TRUE(sameColour(colour(), c.colour)) << "fill " << c.fill;
    }
}

TEST_F(CustomerTimerTest, SetUpTakesTheDrainFromTheConfiguredValue) {
    struct Case {
        const char* configured;
        bool happy;
        float timeUnit, yellow, red, patience;
        bool error;
    };
    // The configured value sets only the drain, 100 divided by it, and the mood limits at two
    // thirds and one third of it: 24 gives 16 and 8. The patience is 12 or, with happy time, 13,
    // whatever is configured. Zero and negative values are reported as an error and treated as 12.
    const Case cases[] = {
        {"12", false, 100.f / 12, 8.f, 4.f, 12.f, false},
        {"24", false, 100.f / 24, 16.f, 8.f, 12.f, false},
        {"24", true, 100.f / 24, 16.f, 8.f, 13.f, false},
        {"3", false, 100.f / 3, 2.f, 1.f, 12.f, false},
        {"0", false, 100.f / 12, 8.f, 4.f, 12.f, true},
        {"-5", true, 100.f / 12, 8.f, 4.f, 13.f, true},
    };
    for (const Case& c : cases) {
        LevelGenerator::happyTimePowerActive = c.happy;
        // Taken before the load, so that only lines logged by this case's set-up are searched.
        std::int64_t cursor = logger().nextIndex();
        load(c.configured);
        EXPECT_FLOAT_EQ(timer_->timeUnit, c.timeUnit) << c.configured;
        EXPECT_FLOAT_EQ(timer_->yellowLimit, c.yellow) << c.configured;
        EXPECT_FLOAT_EQ(timer_->redLimit, c.red) << c.configured;
        EXPECT_EQ(timer_->counterTime, c.patience) << c.configured;
        EXPECT_EQ(timer_->counterTimeStart, c.patience) << c.configured;
        // The scene text gives the timer nothing but counterTime, so these references must have
        // been found by the set-up itself.
        EXPECT_EQ(timer_->timerImage.get(), image_) << c.configured;
        ASSERT_TRUE(timer_->Character) << c.configured;
        EXPECT_EQ(timer_->CharacterChangerObject.get(), eng_->FindPath("CharacterHolder")) << c.configured;
        EXPECT_EQ(timer_->CorrectHolder.get(), eng_->FindPath("CorrectHolder")) << c.configured;
        bool errorLogged = false;
        for (const auto& l : logger().linesSince(cursor))
            errorLogged |= l.level == LogLevel::Error && l.text.find("counterTime") != std::string::npos;
        // Compared in both directions: a valid value must not log the error either.
        EXPECT_EQ(errorLogged, c.error) << c.configured;
    }
}

TEST_F(CustomerTimerTest, WithTwentyFourConfiguredTheBarIsHalfFullAtTheDeparture) {
    load("24");
    start();
    runTo(11);
    // Each tick drains 1/24, so 11 ticks leave 13/24 = 0.54, a yellow bar. The mood goes by the
    // counter, which is at 1 and far below the red limit 8, so the figure is mad all the same.
    EXPECT_NEAR(fill(), 13 / 24.f, 1e-5);
    EXPECT_TRUE(sameColour(colour(), kYellow));
    EXPECT_EQ(mood(), "CharacterMad");
    runTo(12);
    EXPECT_EQ(mood(), "CharacterMadDeparting");
}

TEST_F(CustomerTimerTest, ADepartureHidesTheIngredientHintArrowsOnlyWhileHintsShow) {
    struct Case {
        bool hints;
        bool tutorial;
        bool hidden;
    };
    // Either flag alone is enough to have the arrows hidden; with both off the departure leaves
    // them showing.
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        load("12");
        LevelGenerator::hintsPowerActive = c.hints;
        LevelGenerator::tutorial = c.tutorial;
        start();
        runTo(11);
        // Still shown one tick before the end, so it is the departure and not the countdown that
        // hides them.
        for (int i = 0; i < 14; ++i) EXPECT_TRUE(arrowShown(i));
        runTo(12);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(arrowShown(i), !c.hidden) << "slot " << i << " hints " << c.hints << " tutorial " << c.tutorial;
    }
}

TEST_F(CustomerTimerTest, ASwitchedOffHolderNeverCountsNorOrders) {
    load("12", false);  // Time Attack switches "CustomerTimer" off at level start
    // The flag is raised by hand to show that it does not set a timer going under a switched-off
    // parent. Without start() the clock is the engine's own, and 20 s is well past the 12 s after
    // which a running timer would have sent the customer away and asked for an order.
    LevelGenerator::customerActive = true;
    runTo(20);
    EXPECT_EQ(timer_->runningSequenceCount(), 0);
    EXPECT_EQ(timer_->counterTime, 12.f);
    EXPECT_TRUE(orders_->calls.empty());
    EXPECT_FLOAT_EQ(fill(), 1.f);
}

TEST_F(CustomerTimerTest, ANextOrderWithoutAControllerIsASceneFault) {
    load("12");
    // The generator goes only after load(), which looks it up to fill orders_; that pointer must
    // not be used from here on. The flags are statics, so they can still be read and set without
    // the object.
    eng_->Destroy(eng_->FindPath("LevelGenerator"));
    eng_.frames(1, kStep);
    start();
    std::int64_t cursor = logger().nextIndex();
    // The departure is at 12 and the request due at 12.3, so the frame at 12.375 has made it and
    // logged the fault.
    runTo(12.5);
    bool fault = false;
    for (const auto& l : logger().linesSince(cursor))
        fault |= l.text.find("CustomerTimer.GenerateNewOrder") != std::string::npos;
    EXPECT_TRUE(fault);
    runTo(13);
    EXPECT_TRUE(LevelGenerator::customerActive);  // the timer goes on regardless
}

}  // namespace
}  // namespace gh
