/*
 * Counts a level's time down once a second, draws it as text and as a coloured bar, and ends the
 * level at zero. One named ticking sequence lowers the seconds left; penalties, bonuses,
 * purchases, freezes and pauses alter that value or stop and restart the sequence. The
 * controller's static flags are shared with the rest of the level, above all the one saying the
 * game is active, which has to be true before ticking starts. When time runs out, the career
 * compares score and goal after a delay and shows win or lose, while Time Attack shows its end
 * menu at once.
 */
#include "gameplay/LevelTimer.h"

#include <algorithm>
#include <string>

#include "gameplay/GamePlayPaths.h"
#include "gameplay/LevelGenerator.h"
#include "menus/MenuManager.h"
#include "menus/PopUpPanels.h"
#include "platform/scene/SceneLookups.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "sound/SoundManager.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"

namespace gh {

using namespace gameplay;

namespace {

// Object whose "NotEnoughCoins" animation answers a purchase the balance cannot cover.
constexpr const char* kCoinHolder = "HeaderHolder/CoinHolderlHolder";
constexpr const char* kTimeChange = "AddTimeSecHolder";
// The clock's two animation states; time changes pick between them by comparing the time left with
// kLastSeconds, and a tick switches to this one on reaching that value.
constexpr const char* kLastSecondsState = "ClockLastTenSecondsAndEnd";
constexpr const char* kIdleState = "ClockIdle";

void setInteractable(GameObject* obj, bool on, const char* caller) {
    if (auto* button = lookups::componentOn<Button>(obj, "button", caller)) button->interactable = on;
}

// The button of button slot `slot` of `holder` (the slot's child 0).
GameObject* slotButton(GameObject* holder, int slot) {
    // Child 0 is asked for only when the slot exists, so a missing holder or slot gives null
    // instead of a crash.
    GameObject* s = holder ? holder->child(slot) : nullptr;
    return s ? s->child(0) : nullptr;
}

// The customer stands still while the level is paused, so that nothing on screen moves and an
// unchanged frame costs nothing. Between two orders there may be no customer shown: not a fault.
constexpr const char* kCustomerFigure = "CharacterHolder/AnimationHolder";

void holdCustomer(bool held) {
    // Looked up without a caller name, so that an absent figure is not reported as a fault.
    GameObject* figure = engine().Find(kCustomerFigure);
    if (Animator* a = figure ? figure->GetComponent<Animator>() : nullptr) a->speed = held ? 0.f : 1.f;
}

}  // namespace

// Publishes fields, operations and sequences under text names. Invoke, StartSequence and
// StopSequence in this class use the same strings, so renaming "TimerDecrease" or
// "ShowWinLosePopUpWithDelay" here means changing those calls too.
void LevelTimer::describe(Binder<LevelTimer>& b) {
    b.field("timerImage", &LevelTimer::timerImage);
    b.field("timerText", &LevelTimer::timerText);
    b.field("MyGreen", &LevelTimer::MyGreen);
    b.field("Add2GreenMain", &LevelTimer::Add2GreenMain);
    b.field("Add2GreenOutline", &LevelTimer::Add2GreenOutline);
    b.field("Remove2RedMain", &LevelTimer::Remove2RedMain);
    b.field("PowerMain", &LevelTimer::PowerMain);
    b.field("PowerOutline", &LevelTimer::PowerOutline);
    b.field("counterTime", &LevelTimer::counterTime);
    b.field("counterTimeStart", &LevelTimer::counterTimeStart);
    b.field("yellowLimit", &LevelTimer::yellowLimit);
    b.field("redLimit", &LevelTimer::redLimit);
    b.field("minutes", &LevelTimer::minutes);
    b.field("seconds", &LevelTimer::seconds);
    b.field("timeUnit", &LevelTimer::timeUnit);
    b.field("isPause", &LevelTimer::isPause);
    b.field("timeFrezzeActive", &LevelTimer::timeFrezzeActive);

    b.op("StartLevelTimer", &LevelTimer::StartLevelTimer);
    b.op("StartTimerDecreaseForTut", &LevelTimer::StartTimerDecreaseForTut);
    b.op("StopTimerDecrease", &LevelTimer::StopTimerDecrease);
    b.op("AddOrRemoveTime", &LevelTimer::AddOrRemoveTime);
    b.op("AddTime", &LevelTimer::AddTime);
    b.op("TimeFreeze", &LevelTimer::TimeFreeze);
    b.op("PauseGame", &LevelTimer::PauseGame);
    b.op("SetGameActive", &LevelTimer::SetGameActive);
    b.op("TimeUpDisableInteraction", &LevelTimer::TimeUpDisableInteraction);
    b.op("ShowWinLosePopUpWithDelay", &LevelTimer::ShowWinLosePopUpWithDelay);
    b.op("ActivateParticlesForCharacter", &LevelTimer::ActivateParticlesForCharacter);
    b.op("PauseTips", &LevelTimer::PauseTips);
    b.op("UnpauseTips", &LevelTimer::UnpauseTips);
    b.sequence("TimerDecrease", &LevelTimer::TimerDecrease);
    b.sequence("TimeFreezeCoroutine", &LevelTimer::TimeFreezeCoroutine);
}

// Rates a score that has already reached the goal; a lower one would also give 1. The margins are
// strict and use whole-number division. With a goal of 250 they lie at 275 and 325: 275 earns one
// star, 276 two, 325 still two and 326 three.
int LevelTimer::starsForScore(int score, int goal) {
    if (score > goal + goal * 10 / 100) return score > goal + goal * 30 / 100 ? 3 : 2;
    return 1;
}

// Formats whole seconds as minutes and seconds with two digits each: 75 gives "01:15" and 605
// gives "10:05". Expects a value that is not negative; SetTimerText handles zero and below before
// it gets here.
std::string LevelTimer::clockText(int wholeSeconds) {
    const int m = wholeSeconds / 60;
    const int s = wholeSeconds % 60;
    return (wholeSeconds < 600 ? "0" : "") + std::to_string(m) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

// ---------------------------------------------------------------------------------------------
// Set-up and the ticking

void LevelTimer::Start() {
    constexpr const char* caller = "LevelTimer.Start";
    // Written as a negated comparison so that NaN is caught along with zero and negative lengths.
    // It comes first because the length is used as a divisor just below and again for the bar.
    if (!(counterTime > 0.f)) {
        logger().error("LevelTimer on '" + gameObject().path() + "': counterTime " + std::to_string(counterTime) +
                       " is not a positive level length; the level runs 90 s");
        counterTime = 90.f;
    }
    // Percent of the level that one second stands for. A 90 s level gives about 1.11, with the
    // yellow limit at 60 s and the red limit at 30 s.
    timeUnit = 100.f / counterTime;
    // The full length stays fixed from here on: it is the bar's divisor and the ceiling for added
    // time.
    counterTimeStart = counterTime;
    yellowLimit = 2.f * counterTime / 3.f;
    redLimit = counterTime / 3.f;

    // A level left during a freeze or a paused countdown (restart from the pause pop-up) must not
    // hand them to the next one: its freeze would never be sold again, and its first resume would
    // sound the last seconds.
    LevelGenerator::timeFreezeActive = false;
    SoundManager::resumeCountdownTime = 0.f;

    timerImage.reset(gameObject().GetComponent<Image>());
    if (!timerImage) engine().sceneFault(caller, "'" + gameObject().path() + "' has no Image for the level bar");
    timerText.reset(lookups::componentOn<Text>(gameObject().child(0), "label", caller));
    // Shows the full time before the first tick, and fills the minutes and seconds that TimeFreeze
    // reads.
    SetTimerText();
}

void LevelTimer::StartLevelTimer() { startTicking(); }

void LevelTimer::StartTimerDecreaseForTut() { startTicking(); }

void LevelTimer::StopTimerDecrease() { StopSequence("TimerDecrease"); }

// One ticking sequence at a time, whoever starts it: a second one would run the clock at double speed.
void LevelTimer::startTicking() {
    // Stopping drops the second in progress, so each restart waits a whole second before its first
    // tick.
    StopSequence("TimerDecrease");
    StartSequence(std::string_view("TimerDecrease"));
}

// The tick already waiting when play stops (a freeze, the tips tutorial) still counts; the loop ends
// at the check after it. A clock that ran out meanwhile (a Time Attack penalty) stays at its end.
Sequence LevelTimer::TimerDecrease() {
    // Checked before each wait, so whoever starts the sequence must have set gameActive first;
    // otherwise it ends without a single tick.
    while (LevelGenerator::gameActive) {
        co_await wait(1.0);
        if (timeIsUp_) co_return;
        tick();
    }
}

// One second passes. The text comes last because it can end the level, and the time-up then
// silences the countdown.
void LevelTimer::tick() {
    counterTime -= 1.f;
    updateBar();
    // An exact comparison works because whole seconds are stored exactly in a float and each tick
    // takes off 1. It fires once on the way down; jumps past this value are handled by
    // AddOrRemoveTime.
    if (counterTime == kLastSeconds) {
        playClock(kLastSecondsState);
        if (auto* s = sound()) s->Play_TimeCountDown();
    }
    SetTimerText();
}

// Writes the time left, or ends the level when none remains. Fractions are cut off, so 0.9 counts
// as zero.
void LevelTimer::SetTimerText() {
    const int t = static_cast<int>(counterTime);
    minutes = t / 60;
    seconds = t % 60;
    // At 60 the seconds are 0 but the total is above 59, so "01:00" is shown. At 0 or below, as
    // after a penalty of 5 with 3 seconds left, neither test holds and the time is up.
    if (seconds > 0 || t > 59) {
        if (Text* label = timerText.get()) label->text = clockText(t);
        return;
    }
    timeUp();
}

// Can be reached from a tick or from a time change; the flag lets only the first one through, so
// the result is not shown twice.
void LevelTimer::timeUp() {
    if (timeIsUp_) return;
    timeIsUp_ = true;
    LevelGenerator::clockRanOut = true;
    TimeUpDisableInteraction();
    if (Text* label = timerText.get()) label->text = "00:00";
    // Stops the ticking loop at its next check and makes later time changes return before they
    // touch text or bar.
    LevelGenerator::gameActive = false;
    if (auto* s = sound()) s->Stop_TimeCountDown();
    LevelGenerator::hintsPowerActive = false;
    LevelGenerator::tipsMasterPowerActive = false;
    LevelGenerator::happyTimePowerActive = false;

    if (isMode(GlobalVariables::kModeCareer)) {
        // The career result waits for kResultDelay; input is already disabled above, so the score
        // is read only when the delay has passed.
        Invoke("ShowWinLosePopUpWithDelay", kResultDelay);
    } else if (isMode(GlobalVariables::kModeTimeAttack)) {
        constexpr const char* caller = "LevelTimer.timeUp";
        if (auto* s = sound()) s->Stop_GameplayMusic();
        logger().debug("TimeAttack MODE");
        if (auto* s = sound()) s->Play_Win();
        // The end menu is a result like the career ones: the Back key must not pause under it.
        resultPopUpType(caller);
        // The pop-up type is set before the menu opens, and the final earnings are written once
        // the menu has been asked for.
        showMenu(kTimeAttackEndMenu, caller);
        setLabel("TimeAttackFinalText", std::to_string(LevelGenerator::mealEarningFinal), caller);
    } else {
        logger().debug("LevelTimer: time is up in the Chef Championship, which has no clock");
    }
}

// The bar shows the seconds left over the level length. Each tick and time change moves it by its
// seconds, as drawing it from the clock does; drawing it keeps it right after time changes that came
// while the bar was held (a freeze).
void LevelTimer::updateBar() {
    // With 45 of 90 seconds left the bar is half full. The colour is taken from the new fill, so
    // it has to follow this line.
    if (Image* bar = timerImage.get()) bar->fillAmount = counterTime / counterTimeStart;
    colourBar();
}

void LevelTimer::colourBar() {
    Image* bar = timerImage.get();
    if (!bar) return;
    const float fill = bar->fillAmount;
    // Red is tested first, so it wins wherever a fill lies below both thresholds.
    bar->color = fill < kRedBelow ? kRed : fill < kYellowBelow ? kYellow : MyGreen;
}

// ---------------------------------------------------------------------------------------------
// Time changes and the time power-ups

void LevelTimer::AddOrRemoveTime(int numerOfSeconds) {
    // Positive numbers need their plus sign added, while negative ones bring their own minus. Zero
    // takes the second branch and shows as "0" in the penalty colour.
    if (numerOfSeconds >= 1)
        showTimeChange("+" + std::to_string(numerOfSeconds), Add2GreenMain, Add2GreenOutline);
    else
        showTimeChange(std::to_string(numerOfSeconds), Remove2RedMain, kWhite);
    // The old value is kept to tell whether this change crosses the last-seconds border.
    const float before = counterTime;
    // Time never rises above the level length: in a 90 s level, 85 plus 10 becomes 90. There is no
    // lower limit here; a value below zero is read as time up.
    counterTime = std::min(counterTime + static_cast<float>(numerOfSeconds), counterTimeStart);
    playClock(counterTime > kLastSeconds ? kIdleState : kLastSecondsState);
    // While the game is held, for example by a freeze, only the stored time and the clock's
    // animation change. Text and bar catch up at the next tick.
    if (!LevelGenerator::gameActive) return;
    // The countdown sound goes with the last seconds also when a change, not a tick, crosses into
    // them (a penalty from 11 or 12 s never meets a tick at exactly 10) or out of them.
    if (before > kLastSeconds && counterTime <= kLastSeconds) {
        if (auto* s = sound()) s->Play_TimeCountDown();
    } else if (before <= kLastSeconds && counterTime > kLastSeconds) {
        stopCountdown();
    }
    // Follows the sound handling on purpose: a penalty of 15 at 12 seconds first starts the
    // countdown and then runs out of time, which stops it again.
    SetTimerText();
    updateBar();
}

// Sells extra time, but only while the clock is below kAddTimeBelow. A player with enough coins
// and too much time left gets no response; one short of coins gets the refusal sound and
// animation.
void LevelTimer::AddTime() {
    constexpr const char* caller = "LevelTimer.AddTime";
    logger().debug("AddTime " + std::to_string(GlobalVariables::coins));
    if (GlobalVariables::coins >= kPowerUpPrice && counterTime < kAddTimeBelow) {
        GameObject* button = engine().Find("AddTimeImage", caller);
        setInteractable(button, false, caller);
        if (auto* s = sound()) s->Play_PowerUp();
        GlobalVariables::addCoins(-kPowerUpPrice);
        setLabel(kCoinsText, std::to_string(GlobalVariables::coins), caller);
        showTimeChange("+10", PowerMain, PowerOutline);
        // The ceiling applies to bought time too, so a purchase near the full length can add less
        // than the label shows.
        counterTime = std::min(counterTime + kAddTimeSeconds, counterTimeStart);
        // If even the new time lies within the last seconds, the warning animation and its sound
        // carry on; otherwise both are called off.
        if (counterTime <= kLastSeconds) {
            playClock(kLastSecondsState);
        } else {
            playClock(kIdleState);
            stopCountdown();
        }
        // During a freeze the purchase counts at once, but text and bar wait for the ticking to
        // return.
        if (LevelGenerator::gameActive) {
            SetTimerText();
            updateBar();
        }
        setInteractable(button, true, caller);
    } else if (GlobalVariables::coins < kPowerUpPrice) {
        if (auto* s = sound()) s->Play_NoMoney();
        lookups::playState(kCoinHolder, "NotEnoughCoins", caller);
    }
}

// Sells a freeze if none is running, the coins suffice and enough time is left. When only the
// running freeze or the short time stands in the way, nothing happens and nothing is charged.
void LevelTimer::TimeFreeze() {
    constexpr const char* caller = "LevelTimer.TimeFreeze";
    logger().debug("TimeFreeze " + std::to_string(GlobalVariables::coins));
    // Two seconds are required because a tick already waiting still counts after the freeze
    // begins: from 2 it leaves 1, while from 1 it would end the level.
    const bool timeLeft = minutes >= 1 || seconds >= 2;
    if (!LevelGenerator::timeFreezeActive && GlobalVariables::coins >= kPowerUpPrice && timeLeft) {
        if (auto* s = sound()) s->Play_PowerUp();
        GlobalVariables::addCoins(-kPowerUpPrice);
        // The balance on the header follows the purchase, as with add time.
        setLabel(kCoinsText, std::to_string(GlobalVariables::coins), caller);
        if (auto* s = sound()) s->Play_Coins();
        StartSequence(std::string_view("TimeFreezeCoroutine"));
    } else if (GlobalVariables::coins < kPowerUpPrice) {
        if (auto* s = sound()) s->Play_NoMoney();
        lookups::playState(kCoinHolder, "NotEnoughCoins", caller);
    }
}

// Holds the clock for kFreezeSeconds, then restores sound, animation, customer and ticking. The
// controller's flag blocks a second purchase, and this object's own flag tells SetGameActive to
// leave the held parts alone.
Sequence LevelTimer::TimeFreezeCoroutine() {
    constexpr const char* caller = "LevelTimer.TimeFreezeCoroutine";
    timeFrezzeActive = true;
    if (auto* s = sound()) s->Pause_TimeCountDown();
    lookups::setAnimatorSpeed(kClock, 0.f, caller);
    // Lets the ticking loop run out instead of stopping it, so the second in progress is still
    // counted.
    LevelGenerator::gameActive = false;
    LevelGenerator::timeFreezeActive = true;
    lookups::playState("IceHolderBg", "IceArriving", caller);
    lookups::playState("IceHolderMainTimer", "IceArriving", caller);
    if (isMode(GlobalVariables::kModeCareer)) lookups::playState("IceHolderCustomerTimer", "IceArriving", caller);

    // A pause during this wait delays the thaw: the loop below holds it until the player resumes.
    co_await wait(kFreezeSeconds);
    while (isPause) co_await nextFrame();
    // Returns with the freeze flags still set, so nothing restarts under the curtain; Start clears
    // the shared one for the next level.
    if (LevelGenerator::phase == LevelGenerator::LevelPhase::Leaving) co_return;

    if (auto* s = sound()) s->Resume_TimeCountDown();
    lookups::setAnimatorSpeed(kClock, 1.f, caller);
    lookups::playState("IceHolderBg", "IceDeparting", caller);
    lookups::playState("IceHolderMainTimer", "IceDeparting", caller);
    if (isMode(GlobalVariables::kModeCareer)) {
        lookups::playState("IceHolderCustomerTimer", "IceDeparting", caller);
        // Both flags are raised before the customer timer is told to continue, so that it finds an
        // active game.
        LevelGenerator::customerActive = true;
        LevelGenerator::gameActive = true;
        continueCustomerTimer(caller);
    }
    LevelGenerator::gameActive = true;
    LevelGenerator::timeFreezeActive = false;
    timeFrezzeActive = false;
    // Has to come after gameActive is true again, or the new sequence would end at its first
    // check.
    startTicking();
}

void LevelTimer::showTimeChange(const std::string& text, Color main, Color outline) {
    constexpr const char* caller = "LevelTimer.timeChange";
    GameObject* holder = engine().Find(kTimeChange, caller);
    lookups::playState(holder, "AddTime", caller);
    // "+10" is the name of the label object and is searched for as such whatever text it currently
    // shows.
    GameObject* labelObj = holder ? engine().FindBelow(*holder, "+10", caller) : nullptr;
    if (auto* label = lookups::componentOn<Text>(labelObj, "label", caller)) {
        label->text = text;
        label->color = main;
        label->outlineColor = outline;
    }
}

void LevelTimer::stopCountdown() {
    // Clearing the remembered position as well keeps a later resume, after a pause or freeze, from
    // bringing the stopped countdown back.
    SoundManager::resumeCountdownTime = 0.f;
    if (auto* s = sound()) s->Stop_TimeCountDown();
}

// ---------------------------------------------------------------------------------------------
// Pause and resume

void LevelTimer::PauseGame() {
    // Input and other parts read these flags, so they are set in all modes; the championship
    // returns below because it has no clock, tips or customer smoke to hold.
    LevelGenerator::gameActive = false;
    LevelGenerator::levelPaused = true;
    isPause = true;
    // Unlike a freeze, a pause throws away the second in progress: pausing half a second before a
    // tick gives that second back in full on resume.
    StopSequence("TimerDecrease");
    if (isMode(GlobalVariables::kModeChampionship)) return;
    PauseTips();
    logger().debug("isMadCustomer " + std::string(LevelGenerator::isMadCustomer ? "true" : "false"));
    // Only the particles are switched off. The mad-customer flag stays set, which is how the
    // resume knows to bring the smoke back.
    if (LevelGenerator::isMadCustomer) setSmoke(false);
    lookups::setAnimatorSpeed(kClock, 0.f, "LevelTimer.PauseGame");
    holdCustomer(true);
    if (auto* s = sound()) s->Pause_TimeCountDown();
}

// A resume during a freeze lets the freeze end, but does not cut it short: the clock, its sound and
// the customer's patience stay held until the freeze's own end brings them back. After the time-up
// nothing comes back to life.
void LevelTimer::SetGameActive() {
    using Phase = LevelGenerator::LevelPhase;
    // A level being left stays paused: nothing may come back to life under the curtain.
    if (LevelGenerator::phase == Phase::Leaving) return;
    // Also releases the start sequence, which waits on this flag when the pause came during the
    // start delay.
    LevelGenerator::levelPaused = false;
    holdCustomer(false);
    if (!LevelGenerator::gameStarted) return;
    // Before the start sequence has brought the level to life the resume only lifts the pause;
    // the start sequence then starts the clock and the customer itself.
    if (LevelGenerator::phase != Phase::Playing) {
        isPause = false;
        return;
    }
    // After the time-up only the pause mark is lifted; gameActive stays false, so neither clock
    // nor customer moves again.
    if (timeIsUp_) {
        isPause = false;
        return;
    }
    // Read once, so that all the steps below agree on whether the freeze still holds the level.
    const bool frozen = timeFrezzeActive;
    if (!frozen) LevelGenerator::gameActive = true;
    if (!isMode(GlobalVariables::kModeChampionship)) {
        UnpauseTips();
        logger().debug("isMadCustomer " + std::string(LevelGenerator::isMadCustomer ? "true" : "false"));
        if (LevelGenerator::isMadCustomer) {
            logger().debug("isMadCustomer true: the smoke comes back");
            Invoke("ActivateParticlesForCharacter", kSmokeDelay);
        }
        // The freeze sequence waits for this to become false, so a freeze whose time passed during
        // the pause can now end.
        isPause = false;
        if (!frozen) {
            lookups::setAnimatorSpeed(kClock, 1.f, "LevelTimer.SetGameActive");
            if (auto* s = sound()) s->Resume_TimeCountDown();
            // Relies on gameActive having been set above. During a freeze this is skipped, and the
            // freeze's own end starts the ticking.
            startTicking();
        }
    }
    if (isMode(GlobalVariables::kModeCareer) && !frozen)
        continueCustomerTimer("LevelTimer.SetGameActive");
}

void LevelTimer::ActivateParticlesForCharacter() { setSmoke(true); }

// Switches the first two children of the particle holder by position, so their order in the scene
// matters.
void LevelTimer::setSmoke(bool on) {
    constexpr const char* caller = "LevelTimer.smoke";
    GameObject* head = engine().Find("HeadBG", caller);
    GameObject* particles = head ? engine().FindBelow(*head, "ParticlesHolder", caller) : nullptr;
    if (!particles) return;
    lookups::setActive(particles->child(0), on);
    lookups::setActive(particles->child(1), on);
}

void LevelTimer::PauseTips() { setTipsSpeed(0.f); }

void LevelTimer::UnpauseTips() { setTipsSpeed(1.f); }

void LevelTimer::setTipsSpeed(float speed) {
    constexpr const char* caller = "LevelTimer.tips";
    GameObject* container = engine().Find(kTipsContainer, caller);
    if (!container) return;
    for (const auto& tip : container->children()) {
        // The animator sits on a tip's first child, so a tip without children has nothing to hold
        // and is passed over.
        if (tip->childCount() == 0) continue;
        if (auto* anim = lookups::componentOn<Animator>(tip->child(0), "animator", caller)) anim->speed = speed;
    }
}

// ---------------------------------------------------------------------------------------------
// The end

void LevelTimer::TimeUpDisableInteraction() {
    constexpr const char* caller = "LevelTimer.TimeUpDisableInteraction";
    GameObject* ingredients = engine().Find("IngredientsHolder", caller);
    // The holder is part of the loop condition, so when it is missing the loop does not run at
    // all.
    for (int i = 0; ingredients && i < kIngredientSlots; ++i) setInteractable(slotButton(ingredients, i), false, caller);
    GameObject* sideFoods = engine().Find("SideFoodsHolder", caller);
    for (int i = 0; sideFoods && i < kSideFoodSlots; ++i) setInteractable(slotButton(sideFoods, i), false, caller);
    setInteractable(engine().Find("AddTimeImage", caller), false, caller);
    setInteractable(engine().Find("StopTimeImage", caller), false, caller);
}

// Hides the arrow found at child 0 of each slot's button, for the given number of slots.
void LevelTimer::hideHintArrows(int ingredientSlots, int sideFoodSlots) {
    constexpr const char* caller = "LevelTimer.hints";
    auto hide = [&](const char* holderName, int count) {
        GameObject* holder = engine().Find(holderName, caller);
        for (int i = 0; holder && i < count; ++i) {
            GameObject* button = slotButton(holder, i);
            lookups::setActive(button ? button->child(0) : nullptr, false);
        }
    };
    hide("IngredientsHolder", ingredientSlots);
    // A count of zero skips even the lookup, so a caller can leave side foods out without needing
    // their holder in the scene.
    if (sideFoodSlots > 0) hide("SideFoodsHolder", sideFoodSlots);
}

// Runs by name some time after the career's time-up. It quiets sounds, smoke and hint arrows
// first, so that none of them goes on beneath the result.
void LevelTimer::ShowWinLosePopUpWithDelay() {
    constexpr const char* caller = "LevelTimer.ShowWinLosePopUpWithDelay";
    if (LevelGenerator::tutorial) hideHintArrows(kTutorialHintSlots, 0);
    SoundManager::resumeCountdownTime = 0.f;
    if (auto* s = sound()) {
        s->Stop_TimeCountDown();
        s->Stop_CustomerMad();
        s->Stop_CustomerMadDeparting();
        s->Stop_CustomerHappyDeparting();
    }
    if (GameObject* head = engine().Find("HeadBG", caller)) {
        lookups::setActive(engine().FindBelow(*head, "ParticlesHolder/SmokeParticleRight", caller), false);
        lookups::setActive(engine().FindBelow(*head, "ParticlesHolder/SmokeParticleLeft", caller), false);
    }
    if (GameObject* clock = engine().Find(kClock, caller))
        lookups::setActive(engine().FindBelow(*clock, "AnimationHolder/SmokeHolder/SmokeParticleMidle", caller), false);
    hideHintArrows(kIngredientSlots, kSideFoodSlots);
    showCareerResult();
}

// Decides the career level from the goal in the level table; an unknown level is logged and shows
// no menu.
void LevelTimer::showCareerResult() {
    constexpr const char* caller = "LevelTimer.ShowWinLosePopUpWithDelay";
    const auto entry = LevelsParser::levelEntry(GlobalVariables::currentLevel);
    if (!entry) {
        logger().error("LevelTimer: the level table has no level " + std::to_string(GlobalVariables::currentLevel) +
                       "; no result to show");
        return;
    }
    const int goal = entry->levelGoal;
    const int score = LevelGenerator::score;
    // The score includes the tips, so the meals are what remains: a score of 320 with 40 in tips
    // leaves 280.
    LevelGenerator::mealEarningFinal = score - LevelGenerator::tipsEarningsFinal;
    const std::string meals = std::to_string(LevelGenerator::mealEarningFinal);
    const std::string tips = std::to_string(LevelGenerator::tipsEarningsFinal);
    // Begins by closing the colour opened before the score, so only the score is tinted and the
    // slash and goal keep the label's own colour.
    const std::string outOf = "</color>/" + std::to_string(goal);

    // Strictly less: a score equal to the goal wins, with one star.
    if (score < goal) {
        if (auto* s = sound()) {
            s->Stop_GameplayMusic();
            s->Play_Lose();
        }
        resultPopUpType(caller);
        showMenu(kLoseMenu, caller);
        setLabel("IngredientsScoreLoseText", meals, caller);
        setLabel("TipsScoreLoseText", tips, caller);
        setLabel("GoalFinalLoseText", "<color=#c70000ff>" + std::to_string(score) + outOf, caller);
        return;
    }

    // Read when the level is left, to switch off the win sparkles.
    LevelGenerator::winGame = true;
    // The tutorial counts as passed only on a win, and it is saved at once so that it outlasts the
    // session.
    if (LevelGenerator::tutorial) {
        GlobalVariables::tutorialPassed = true;
        prefs().SetInt("tutorialPassed", 1);
        prefs().Save();
    }
    if (auto* s = sound()) {
        s->Stop_GameplayMusic();
        s->Play_Win();
    }
    resultPopUpType(caller);
    showMenu(kWinMenu, caller);
    setLabel("IngredientsScoreWinText", meals, caller);
    setLabel("TipsScoreWinText", tips, caller);
    setLabel("GoalFinalWinText", "<color=#2f6b0eff>" + std::to_string(score) + outOf, caller);

    // Stars are taken away from a full set: two stars hide the third holder, one star hides the
    // second as well, and three hide none.
    const int stars = starsForScore(score, goal);
    // Each holder only when it is showing: no caller, so an absent one is no fault.
    if (stars <= 2) lookups::setActive(engine().Find("Star3Holder"), false);
    if (stars == 1) lookups::setActive(engine().Find("Star2Holder"), false);
    if (auto* progress = lookups::componentOn<GlobalVariables>("GlobalVariables", "GlobalVariables", caller))
        progress->ChangeStarsOnWorld(GlobalVariables::numberOfWorldSelected, stars);
}

// ---------------------------------------------------------------------------------------------
// Scene helpers

void LevelTimer::playClock(const char* state) { lookups::playState(kClock, state, "LevelTimer.clock"); }

MenuManager* LevelTimer::menuController(const char* caller) {
    return lookups::componentOn<MenuManager>(kMenuController, "menu controller", caller);
}

// Marks what opens next as a result, so it is called before showMenu.
void LevelTimer::resultPopUpType(const char* caller) {
    if (MenuManager* menus = menuController(caller)) menus->ChangePopUpType(0);
}

// Opens the menu only when both the panel and the menu controller are found; otherwise nothing is
// shown.
void LevelTimer::showMenu(const char* name, const char* caller) {
    if (GameObject* panel = popUpPanel(name, caller))
        if (MenuManager* menus = menuController(caller)) menus->ShowMenu(panel);
}

// Lets the customer's patience run on after a pause or freeze. Callers restrict it to the career
// and set gameActive beforehand.
void LevelTimer::continueCustomerTimer(const char* caller) {
    if (auto* timer = lookups::componentOn<CustomerPatienceControl>(kCustomerTimerBar, "customer timer", caller))
        timer->ContinueCustomerTimer();
}

// Finds the label by object name at each call and leaves the text alone if there is none.
void LevelTimer::setLabel(const char* name, const std::string& text, const char* caller) {
    if (auto* label = lookups::componentOn<Text>(name, "label", caller)) label->text = text;
}

}  // namespace gh
