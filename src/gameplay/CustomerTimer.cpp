/*
 * Counts down a customer's patience in one-second ticks, each of which drains and recolours the
 * bar, lowers counterTime and picks the mood. Start must come first: it turns the configured
 * counterTime into a drain rate, then reuses the field for the seconds left. StartCustomerTimer
 * raises customerActive and runs TimerDecrease, which loops through applyTick until a
 * LevelGenerator flag falls. When the count reaches zero, leaveAngry resets the timer and queues
 * both the next order and the next countdown.
 */
#include "gameplay/CustomerTimer.h"

#include <algorithm>
#include <string>

#include "gameplay/GamePlayPaths.h"
#include "gameplay/LevelGenerator.h"
#include "platform/scene/SceneLookups.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "sound/SoundManager.h"

namespace gh {

namespace {

constexpr int kIngredientSlots = 14;

}  // namespace

// StartSequence, StopSequence and Invoke below use these same strings, so a rename has to be made
// in both places.
void CustomerTimer::describe(Binder<CustomerTimer>& b) {
    b.op("StartCustomerTimer", &CustomerTimer::StartCustomerTimer);
    b.op("StopCustomerTimer", &CustomerTimer::StopCustomerTimer);
    b.op("ContinueCustomerTimer", &CustomerTimer::ContinueCustomerTimer);
    b.op("ResetCustomerTimer", &CustomerTimer::ResetCustomerTimer);
    b.op("AddTime", &CustomerTimer::AddTime);
    b.op("TimeFreeze", &CustomerTimer::TimeFreeze);
    b.op("GenerateNewOrder", &CustomerTimer::GenerateNewOrder);
    b.sequence("TimerDecrease", &CustomerTimer::TimerDecrease);
    b.sequence("TimeFreezeCoroutine", &CustomerTimer::TimeFreezeCoroutine);
    b.field("timerImage", &CustomerTimer::timerImage);
    b.field("counterTime", &CustomerTimer::counterTime);
    b.field("CharacterChangerObject", &CustomerTimer::CharacterChangerObject);
    b.field("counterTimeStart", &CustomerTimer::counterTimeStart);
    b.field("yellowLimit", &CustomerTimer::yellowLimit);
    b.field("redLimit", &CustomerTimer::redLimit);
    b.field("minutes", &CustomerTimer::minutes);
    b.field("seconds", &CustomerTimer::seconds);
    b.field("timeUnit", &CustomerTimer::timeUnit);
    b.field("MyGreen", &CustomerTimer::MyGreen);
    b.field("Character", &CustomerTimer::Character);
    b.field("CorrectHolder", &CustomerTimer::CorrectHolder);
}

void CustomerTimer::Start() {
    constexpr const char* caller = "CustomerTimer.Start";
    CharacterChangerObject.reset(engine().Find("CharacterHolder", caller));
    CorrectHolder.reset(engine().Find("CorrectHolder", caller));
    Character.reset(nullptr);
    if (GameObject* holder = engine().Find("CharacterHolder/AnimationHolder", caller)) {
        Character.reset(holder->GetComponent<Animator>());
        if (!Character) engine().sceneFault(caller, "'" + holder->path() + "' has no Animator");
    }

    // The configured value divides the bar; a value that cannot is a data fault, and the bar then
    // drains as it would with the standard patience.
    float configured = counterTime;
    // Written as a negated comparison so that NaN is caught along with zero and negative values;
    // the divisions below would pass it on to the bar.
    if (!(configured > 0.f)) {
        logger().error("CustomerTimer on '" + gameObject().path() + "': counterTime " + std::to_string(configured) +
                       " is not a positive number of seconds; the bar drains as for " +
                       std::to_string(static_cast<int>(kPatience)) + " s");
        configured = kPatience;
    }
    // 12 gives 100 / 12 = 8.33 per cent a tick; 24 gives 4.17, which leaves the bar half full
    // after twelve ticks.
    timeUnit = 100.f / configured;
    yellowLimit = configured * 2.f / 3.f;
    redLimit = configured / 3.f;

    counterTime = counterTimeStart = patienceForPowerUps();

    timerImage.reset(gameObject().GetComponent<Image>());
    if (!timerImage) engine().sceneFault(caller, "'" + gameObject().path() + "' has no Image for the patience bar");
}

void CustomerTimer::StartCustomerTimer() {
    // Raised before the sequence starts, because TimerDecrease gives up at its opening check while
    // the flag is clear.
    LevelGenerator::customerActive = true;
    StartSequence("TimerDecrease");
}

void CustomerTimer::StopCustomerTimer() {
    StopSequence("TimerDecrease");
    LevelGenerator::customerActive = false;
}

// A sequence whose tick is still pending sees the flags set again at its check and carries on; a
// second one beside it would tick twice a second.
void CustomerTimer::ContinueCustomerTimer() {
    if (!isSequenceRunning("TimerDecrease")) StartSequence("TimerDecrease");
}

void CustomerTimer::ResetCustomerTimer() {
    LevelGenerator::isMadCustomer = false;
    counterTime = patienceForPowerUps();
    StopCustomerTimer();
    if (Image* bar = timerImage.get()) {
        bar->color = MyGreen;
        bar->fillAmount = 1.f;
    }
    Invoke("StartCustomerTimer", kRestartDelay);
}

void CustomerTimer::AddTime() {
    // With 1 second left the count becomes 11 and the bar grows from 0.083 by 8.33 * 10 * 0.01 to
    // about 0.917. With 5 left and a ceiling of 12, the count stops at 12, not 15.
    counterTime = std::min(counterTime + kAddedSeconds, counterTimeStart);
    if (Image* bar = timerImage.get()) bar->fillAmount += timeUnit * kAddedSeconds * 0.01f;
}

void CustomerTimer::TimeFreeze() { StartSequence("TimeFreezeCoroutine"); }

void CustomerTimer::GenerateNewOrder() {
    constexpr const char* who = "CustomerTimer.GenerateNewOrder";
    if (auto* level = lookups::componentOn<OrderLoopControl>(gameplay::kLevelGenerator, "order loop", who))
        level->GenerateNewOrder();
}

Sequence CustomerTimer::TimerDecrease() {
    if (!running()) co_return;
    co_await wait(1.0);
    for (;;) {
        // The tick comes before the check, so when leaveAngry clears customerActive the loop ends
        // in the same pass.
        applyTick();
        if (!running()) co_return;
        co_await wait(1.0);
    }
}

Sequence CustomerTimer::TimeFreezeCoroutine() {
    LevelGenerator::customerActive = false;
    // The freeze outlasts the one-second wait of a tick, so the old sequence has applied its
    // pending tick and ended at its check before a new one is started below.
    co_await wait(kFreezeSeconds);
    LevelGenerator::customerActive = true;
    StartSequence("TimerDecrease");
}

bool CustomerTimer::running() { return LevelGenerator::customerActive && LevelGenerator::gameActive; }

float CustomerTimer::patienceForPowerUps() {
    // Read at scene start and at each reset, so a power-up switched on in between leaves the
    // current count alone.
    return LevelGenerator::happyTimePowerActive ? kHappyTimePatience : kPatience;
}

void CustomerTimer::applyTick() {
    if (Image* bar = timerImage.get()) bar->fillAmount -= timeUnit * 0.01f;
    colourBar();
    // The mood follows the lowered count: from 12, the fourth tick leaves 8 and stays idle, the
    // fifth leaves 7 and turns nervous, the ninth leaves 3 and turns mad, and the twelfth leaves
    // 0.
    counterTime -= 1.f;
    // The counter only ever holds whole seconds; "at most 0" keeps a customer from waiting forever
    // should it have been set to a fraction from outside.
    if (counterTime <= 0.f) {
        leaveAngry();
    } else if (counterTime < kMadBelow) {
        if (auto* s = SoundManager::Instance()) s->Play_CustomerMad();
        LevelGenerator::isMadCustomer = true;
        playMood("CharacterMad");
    } else if (counterTime < kNervousBelow) {
        playMood("CharacterNervous");
    } else {
        playMood("CharacterIdle");
    }
}

void CustomerTimer::leaveAngry() {
    if (LevelGenerator::hintsPowerActive || LevelGenerator::tutorial) hideIngredientHints();
    if (auto* s = SoundManager::Instance()) {
        s->Stop_CustomerMad();
        s->Play_CustomerMadDeparting();
    }
    playMood("CharacterMadDeparting");
    // Ends the sequence this runs in (it stops at its next check) and schedules the next timer.
    ResetCustomerTimer();
    // This delay is shorter than the restart delay, so the new order is requested before patience
    // starts to drain again.
    Invoke("GenerateNewOrder", kNextOrderDelay);
}

void CustomerTimer::colourBar() {
    Image* bar = timerImage.get();
    if (!bar) return;
    const float fill = bar->fillAmount;
    // Red is tested first, since a fill such as 0.25 lies below both limits.
    bar->color = fill < kRedBelow ? kRed : fill < kYellowBelow ? kYellow : MyGreen;
}

// A mood already showing carries on rather than starting over at every tick, so its loop (blinks,
// fidgets) plays through.
void CustomerTimer::playMood(const char* state) {
    Animator* a = Character.get();
    if (a && a->currentState() != state) a->Play(state);
}

void CustomerTimer::hideIngredientHints() {
    constexpr const char* caller = "CustomerTimer.TimerDecrease";
    GameObject* holder = engine().Find("IngredientsHolder", caller);
    if (!holder) return;
    for (int i = 0; i < kIngredientSlots; ++i) {
        // A slot lacking a child at either level is skipped and the loop goes on.
        GameObject* slot = holder->child(i);
        GameObject* button = slot ? slot->child(0) : nullptr;
        if (GameObject* arrow = button ? button->child(0) : nullptr) arrow->SetActive(false);
    }
}

}  // namespace gh
