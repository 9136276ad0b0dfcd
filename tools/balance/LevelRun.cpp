/*
 * Plays one spec from a fresh engine to a filled RunResult. Run's constructor resets the
 * process-wide state (preferences, log, random generator) and builds the engine, play() enters the
 * level and presses start, and one loop per mode follows. In career and time attack each frame
 * passes through step(): TableView reports the counter, ModelledPlayer answers with a tap or none,
 * and TableView carries it out. Championship follows a script instead. Each way out of play() goes
 * through finish(), which adds the totals known only at the end.
 */
#include "LevelRun.h"

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ModelledPlayer.h"
#include "TableView.h"
#include "app/Registration.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/EventSystem.h"

namespace gh::balance {

const char* modeName(Mode mode) {
    switch (mode) {
        case Mode::Career: return "career";
        case Mode::TimeAttack: return "timeattack";
        case Mode::Championship: return "championship";
    }
    return "?";
}

namespace {

constexpr double kCareerLimit = 90 + 40;       // the clock, the start and result delays, pop-ups
constexpr double kTimeAttackLimit = 900;       // served orders give time back
constexpr double kAfterResult = 2.0;           // watched after the result for late payments
constexpr double kPopUpLook = 1.0;             // a player reads a pop-up before tapping its button

// The game's random sequence of a run: the same spec plays the same orders for every profile as
// long as the players tap alike.
std::uint64_t gameSeed(const RunSpec& s) {
    // World, level and mode occupy separate bits, so two specs that share a seed but differ in one
    // of these get different sequences. The + 1 keeps seed 0 from turning the product into 0. The
    // profile is left out on purpose.
    return 0x9e3779b97f4a7c15ull * (s.seed + 1) ^ (static_cast<std::uint64_t>(s.world) << 40) ^
           (static_cast<std::uint64_t>(s.level) << 24) ^ static_cast<std::uint64_t>(s.mode);
}
std::uint64_t playerSeed(const RunSpec& s) {
    std::uint64_t h = gameSeed(s);
    // Mixing in the profile name gives each profile its own taps on the same orders. The cast
    // keeps characters above 127 from being sign-extended on platforms where char is signed.
    for (char c : s.profile.name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}

class Run {
public:
    Run(const RunSpec& spec, const GameFiles& files) : spec_(spec), player_(spec.profile, playerSeed(spec)) {
        result_.spec = spec;
        registerAllComponents();
        resetClassFields();
        prefs().reset();  // never opened: the store lives in memory and writes no file
        logger().setEcho(false);
        logger().clear();
        logger().setEnabled(true);
        // Taken before the engine is built, so errors logged while it starts count towards
        // errorsLogged.
        logCursor_ = logger().nextIndex();
        EngineConfig cfg;
        cfg.dataDir = files.dataDir;
        cfg.resourcesOverlay = files.resourcesOverlay;
        cfg.userDir = files.userDir;
        engine_ = std::make_unique<Engine>(cfg);
        installEventSystem(*engine_);
        gh::random().clearForced();
        // Seeding comes after the engine and event system are set up, so random draws made during
        // setup cannot shift the sequence the level plays with.
        gh::random().seed(gameSeed(spec));
        view_ = std::make_unique<TableView>(*engine_);
    }
    // The view was built on the engine, so it goes first. The preferences are cleared once the
    // engine is gone, leaving nothing of this run for the next.
    ~Run() {
        view_.reset();
        engine_.reset();
        prefs().reset();
    }

    RunResult play() {
        if (!view_->enter(spec_) || !view_->waitForStartPopUp()) return finish();
        view_->seconds(kPopUpLook);
        if (!view_->pressStart()) return finish();
        // Time counts from here, so loading and reading the pop-up are in neither gameSeconds nor
        // the time limits.
        startedAt_ = engine_->time();
        switch (spec_.mode) {
            case Mode::Career: playCareer(); break;
            case Mode::TimeAttack: playTimeAttack(); break;
            case Mode::Championship: playChampionship(); break;
        }
        return finish();
    }

private:
    // One frame of play: the player looks, maybe taps; the counters follow what happened.
    void step() {
        const CounterView v = view_->look();
        // An empty counter is not a completed order, although burgerDone is true and sidesLeft is
        // empty then too.
        const bool complete = !v.burger.empty() || !v.sidesOrdered.empty() ? v.burgerDone && v.sidesLeft.empty() : false;
        // Counts only the change to complete. An order that stays complete for several frames, as
        // in false, true, true, false, adds one.
        if (complete && !wasComplete_) ++result_.served;
        wasComplete_ = complete;
        if (timeUp_ && view_->itemButtonsOpen()) result_.buttonsOpenAfterTimeUp = true;
        const Tap tap = player_.decide(v);
        if (tap.kind == Tap::Kind::None) {
            view_->frame();
            return;
        }
        ++result_.taps;
        if (tap.mistake) ++result_.wrongTaps;
        if (tap.kind == Tap::Kind::Tip) ++result_.tipsTapped;
        view_->tap(tap);  // two frames: press and release
    }

    // Latches the first frame on which the clock is out. The loops call it before step(), so the
    // score is stored before that frame's tap can change it.
    void watchClock() {
        if (!timeUp_ && view_->clockRanOut()) {
            timeUp_ = true;
            result_.scoreAtTimeUp = view_->score();
        }
    }

    void playCareer() {
        result_.goal = view_->goal();
        while (elapsed() < kCareerLimit) {
            watchClock();
            if (view_->resultShown()) break;
            step();
        }
        // On a timeout finished stays false and the score keeps its default of 0.
        if (!view_->resultShown()) return;
        result_.finished = true;
        result_.gameSeconds = elapsed();
        result_.score = view_->score();
        result_.won = view_->won();
        result_.stars = view_->stars();
        // The player goes on tapping through step() during this wait, so taps and served can still
        // grow, while score and gameSeconds are already fixed.
        const double until = engine_->time() + kAfterResult;
        while (engine_->time() < until) step();
        result_.scoreAfterResult = view_->score();
        // scoreAtTimeUp is still -1 when the result showed before the clock was seen to run out;
        // there is nothing to compare then.
        if (result_.scoreAtTimeUp >= 0 &&
            (result_.score != result_.scoreAtTimeUp || result_.scoreAfterResult != result_.scoreAtTimeUp))
            result_.tapChangedScoreAfterTimeUp = true;
    }

    void playTimeAttack() {
        while (elapsed() < kTimeAttackLimit) {
            watchClock();
            if (view_->timeAttackEndShown()) break;
            step();
        }
        if (!view_->timeAttackEndShown()) return;
        result_.finished = true;
        result_.gameSeconds = elapsed();
        result_.score = view_->score();
    }

    // One free burger: the buns around a few layers the player likes, maybe a side food, then the
    // submit button and the judges.
    void playChampionship() {
        if (!view_->awaitPlay(5.0)) return;
        // A separate generator for the recipe: it uses up no draws of the game's sequence or of
        // the player's timing.
        std::mt19937_64 taste(playerSeed(spec_) ^ 0x5eedull);
        std::uniform_int_distribution<int> layers(2, 6), ingredient(3, 14), sides(0, 2);
        std::vector<int> burger{1};
        for (int i = layers(taste); i > 0; --i) burger.push_back(ingredient(taste));
        burger.push_back(2);
        view_->seconds(player_.jittered(spec_.profile.readSeconds));
        for (int id : burger) {
            view_->tap({Tap::Kind::Ingredient, id});
            ++result_.taps;
            view_->seconds(player_.jittered(spec_.profile.tapSeconds));
        }
        // Takes side foods in id order: a draw of 2 taps ids 1 and 2, a draw of 0 taps none.
        for (int i = sides(taste), s = 1; i > 0; --i, ++s) {
            view_->tap({Tap::Kind::SideFood, s});
            ++result_.taps;
            view_->seconds(player_.jittered(spec_.profile.tapSeconds));
        }
        const int coinsBefore = view_->coins();
        if (!view_->submit()) return;
        ++result_.taps;
        // The payment is the only sign of the verdict used here, so the wait ends when the coins
        // change or after 20 seconds.
        const double until = engine_->time() + 20.0;
        while (engine_->time() < until && view_->coins() == coinsBefore) view_->frame();
        result_.prize = view_->coins() - coinsBefore;
        // The place is read back from the prize: 100 more coins mean second place. No change gives
        // place -1, and the run stays unfinished.
        result_.place = result_.prize == 500 ? 1 : result_.prize == 100 ? 2 : result_.prize == 50 ? 3 : -1;
        result_.finished = result_.place > 0;
        result_.gameSeconds = elapsed();
    }

    double elapsed() const { return engine_->time() - startedAt_; }

    RunResult finish() {
        result_.tipsEarned = view_->tipsEarned();
        // The last order is taken off if it was still open. With 10 seen, 8 served and one on the
        // counter, 1 was lost. The lower bound matters in championship, where decide() is never
        // called and the sum would be -1.
        result_.lost = std::max(0, player_.ordersSeen() - result_.served - (wasComplete_ ? 0 : 1));
        for (const auto& l : logger().linesSince(logCursor_))
            // The championship's banner calls look for an ad stack, which this build has no need of.
            if (l.level == LogLevel::Error && l.text.find("'AdsManager' not found") == std::string::npos)
                ++result_.errorsLogged;
        return result_;
    }

    RunSpec spec_;
    ModelledPlayer player_;
    RunResult result_;
    // Declared before view_, so that the view is also destroyed first if the constructor throws.
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<TableView> view_;
    std::int64_t logCursor_ = 0;
    double startedAt_ = 0;
    bool wasComplete_ = false;
    bool timeUp_ = false;
};

}  // namespace

RunResult runLevel(const RunSpec& spec, const GameFiles& files) {
    Run run(spec, files);
    return run.play();
}

}  // namespace gh::balance
