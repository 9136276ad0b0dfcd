#pragma once
// CustomerTimer: the customer's patience in career levels. It sits on "CustomerTimerBar" (the bar
// image is on the same object); its holder "CustomerTimer" is switched off in Time Attack, and the
// championship has no customer, so it only ever runs in career levels.
//
// Every customer waits 12 whole seconds, 13 with the happy-time power-up. Once per second of game
// time a tick drains the bar, recolours it by what is left (green, yellow below 0.66, red below
// 0.33) and sets the customer's mood on the figure's animator by the seconds left: idle from 8 up,
// nervous below 8, mad below 4 (with its sound and LevelGenerator::isMadCustomer). At 0 the customer
// storms off, the timer resets (and restarts 0.7 s later) and the next order comes 0.3 s later.
//
// How much a tick drains comes from the counterTime configured in the scene (100 / that value per
// cent of the bar), while the number of ticks comes only from the 12 or 13 fixed at scene start;
// with 12 configured the bar empties exactly on the twelfth tick.
//
// Running is governed by two class-wide flags of LevelGenerator: a tick sequence ("TimerDecrease")
// goes on while customerActive and gameActive are both set. A tick already waiting when either
// flag goes off is still applied, and the sequence ends at the check after it; clearing gameActive
// is how pause and the level-wide freeze suspend the timer, ContinueCustomerTimer how they resume.
// A start starts one more sequence; a continue starts one only when none is running: a resume that
// comes before the pending tick lets that sequence carry on, so a quick pause and resume never
// drains the patience twice as fast. StopCustomerTimer ends all of them.
//
// Units: seconds of game time; fill amounts 0..1. References (bar image, animator, holders) are
// scene objects owned by the scene, looked up when the scene starts.
#include "platform/anim/Animator.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "gameplay/GameplayControls.h"

namespace gh {

template <class T>
class Binder;

class CustomerTimer final : public Component, public CustomerPatienceControl {
public:
    static void describe(Binder<CustomerTimer>& b);

    static constexpr float kPatience = 12.f;           // whole seconds a customer waits
    static constexpr float kHappyTimePatience = 13.f;  // with the happy-time power-up
    static constexpr float kNervousBelow = 8.f;        // seconds left
    static constexpr float kMadBelow = 4.f;
    static constexpr float kYellowBelow = 0.66f;  // fill amount
    static constexpr float kRedBelow = 0.33f;
    static constexpr double kRestartDelay = 0.7;    // after a reset
    static constexpr double kNextOrderDelay = 0.3;  // after a customer leaves angry
    static constexpr float kAddedSeconds = 10.f;
    static constexpr double kFreezeSeconds = 5.0;

    static constexpr Color kRed{1.f, 0.f, 0.f, 1.f};
    static constexpr Color kYellow{1.f, 0.92157f, 0.01569f, 1.f};

    // --- fields, under the names the scene and the driver use ---
    Ref<Image> timerImage;                 // the bar; taken from this object at scene start
    float counterTime = kPatience;         // scene: the drain divisor; then whole seconds left
    Ref<GameObject> CharacterChangerObject;  // "CharacterHolder", looked up only
    float counterTimeStart = kPatience;    // ceiling for AddTime, fixed at scene start
    float yellowLimit = 0.f;               // informative: 2/3 of the configured counterTime
    float redLimit = 0.f;                  // informative: 1/3 of it
    int minutes = 0;                       // informative
    int seconds = 0;                       // informative
    float timeUnit = 100.f / kPatience;    // per cent of the bar drained per tick
    Color MyGreen{0.01961f, 0.97255f, 0.4549f, 1.f};
    Ref<Animator> Character;               // mood states of "CharacterHolder/AnimationHolder"
    Ref<GameObject> CorrectHolder;         // "CorrectHolder", looked up only

    // Sets customerActive and starts a tick sequence (level start; 0.7 s after a reset).
    void StartCustomerTimer();
    // Ends every tick sequence of this timer and clears customerActive (serving; reset).
    void StopCustomerTimer();
    // Starts a tick sequence, unless one is still running, without touching customerActive (resume,
    // end of a freeze or of the tips tutorial).
    void ContinueCustomerTimer() override;
    // Prepares the timer for the next customer: calm, full green bar, the patience of the current
    // power-ups, stopped, and started again in 0.7 s.
    void ResetCustomerTimer();
    // Ten more seconds, never above counterTimeStart; the bar grows to match (its colour follows
    // at the next tick).
    void AddTime();
    // Holds the customer's patience for 5 seconds ("TimeFreezeCoroutine").
    void TimeFreeze();

private:
    void Start() override;

    // Delayed call after a time-out: the next order from the gameplay controller on "LevelGenerator".
    void GenerateNewOrder();

    Sequence TimerDecrease();
    Sequence TimeFreezeCoroutine();

    static bool running();
    static float patienceForPowerUps();
    void applyTick();
    void leaveAngry();
    void colourBar();
    void playMood(const char* state);
    void hideIngredientHints();
};

}  // namespace gh
