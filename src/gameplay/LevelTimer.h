#pragma once
// LevelTimer: the level clock of career levels and Time Attack runs, on the scene object
// "LevelTimer" (the bar image is on the same object, the time text on its first child). The
// championship has no clock (its holder is switched off).
//
// The clock counts whole seconds down from counterTime as the scene sets it (the level length),
// one tick per second of game time while LevelGenerator::gameActive is set ("TimerDecrease"). Each
// tick drains the bar by one level-length-th, recolours it (red below 0.33, yellow below 0.66,
// MyGreen otherwise) and rewrites the text "mm:ss"; the tick that reaches exactly 10 s starts the
// clock's last-seconds state and the countdown sound. Time changes (Time Attack's ±2 s, the add-time
// power-up) never lift the clock above the level length. The tick that leaves no whole second ends
// the level: career decides win or loss against the level's goal 0.5 s later, with one to three
// stars recorded through GlobalVariables; Time Attack shows its meal total at once.
//
// Pause (PauseGame / SetGameActive) stops and restarts the ticking, the tips, the angry customer's
// smoke, the clock animation and the countdown sound. The time freeze holds the clock and the
// customer's patience for 5 s ("TimeFreezeCoroutine"); its end waits while the game is paused.
//
// The result pop-ups and the Back-key state belong to the menu controller (MenuManager on "Canvas":
// ShowMenu, ChangePopUpType); the customer's patience timer on "CustomerTimerBar" is continued
// through its ContinueCustomerTimer. A missing object or component is a scene fault: logged, the
// step skipped.
//
// Units: seconds of game time; fill amounts 0..1; coins. References are scene objects owned by the
// scene and looked up when the scene starts or at the moment of use.
#include <string>

#include "platform/scene/Component.h"
#include "gameplay/GameplayControls.h"
#include "menus/LevelControls.h"
#include "platform/ui/Image.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Text.h"
#include "platform/scene/Value.h"

namespace gh {

class MenuManager;

template <class T>
class Binder;

class LevelTimer final : public Component, public LevelPauseControl, public LevelClockControl {
public:
    static void describe(Binder<LevelTimer>& b);

    static constexpr float kLastSeconds = 10.f;      // the clock's last-seconds state from here down
    static constexpr int kPowerUpPrice = 500;        // coins, add time and time freeze alike
    static constexpr float kAddTimeSeconds = 10.f;
    static constexpr float kAddTimeBelow = 60.f;     // add time is sold only with less left
    static constexpr double kFreezeSeconds = 5.0;
    static constexpr double kResultDelay = 0.5;      // career: time-up to results
    static constexpr double kSmokeDelay = 0.5;       // resume to the angry customer's smoke
    static constexpr float kYellowBelow = 0.66f;     // fill amount
    static constexpr float kRedBelow = 0.33f;
    static constexpr int kIngredientSlots = 14;
    static constexpr int kSideFoodSlots = 4;
    static constexpr int kTutorialHintSlots = 6;     // the tutorial level's ingredient slots

    static constexpr Color kRed{1.f, 0.f, 0.f, 1.f};
    static constexpr Color kYellow{1.f, 0.92157f, 0.01569f, 1.f};
    static constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};

    // --- fields, in declaration order, under the names the scene and the driver use ---
    Ref<Image> timerImage;  // the bar; taken from this object at scene start
    Ref<Text> timerText;    // the time text; taken from the first child at scene start
    Color MyGreen{0.01961f, 0.97255f, 0.4549f, 1.f};
    Color Add2GreenMain{0.69804f, 1.f, 0.f, 1.f};
    Color Add2GreenOutline{0.00392f, 0.3098f, 0.04314f, 1.f};
    Color Remove2RedMain{0.66275f, 0.01961f, 0.01961f, 1.f};
    Color PowerMain{1.f, 0.92941f, 0.f, 1.f};
    Color PowerOutline{0.58039f, 0.f, 0.f, 1.f};
    float counterTime = 90.f;       // scene: the level length; then seconds left
    float counterTimeStart = 90.f;  // the level length, fixed at scene start; the clock's ceiling
    float yellowLimit = 0.f;        // informative: 2/3 of the level length
    float redLimit = 0.f;           // informative: 1/3 of it
    int minutes = 0;                // of the last text update
    int seconds = 0;
    float timeUnit = 100.f / 90.f;  // per cent of the bar per second
    bool isPause = false;           // the level is paused
    bool timeFrezzeActive = false;  // this clock's time freeze is running

    // The start sequence (level set-up): the clock starts ticking.
    void StartLevelTimer() override;
    // The tips tutorial: ticking stops while its explanation shows and starts again after it.
    void StartTimerDecreaseForTut() override;
    void StopTimerDecrease() override;
    // Moves the clock by whole seconds (Time Attack: +2 per served order, −2 per wrong tap) and shows
    // the change on "AddTimeSecHolder".
    void AddOrRemoveTime(int numerOfSeconds) override;
    // The add-time power-up: 10 s for 500 coins, sold only with less than 60 s left.
    void AddTime();
    // The time-freeze power-up: 5 s of stopped clock and patience for 500 coins, sold from 00:02.
    void TimeFreeze();
    // Pauses the level (pause button, Back key).
    void PauseGame() override;
    // Resumes the level (resume button, Back key); nothing before play has started.
    void SetGameActive() override;
    // Makes the item buttons and the time power-ups non-interactive (time-up).
    void TimeUpDisableInteraction();
    // Career results, 0.5 s after the time-up.
    void ShowWinLosePopUpWithDelay();
    // The angry customer's smoke back on (0.5 s after a resume).
    void ActivateParticlesForCharacter();
    // Tip animations stopped / running.
    void PauseTips();
    void UnpauseTips();

    // The stars of a won career level: 1 up to 10 % over the goal, 2 up to 30 %, 3 above (the
    // percentages in whole points of the goal, rounded down).
    static int starsForScore(int score, int goal);
    // "mm:ss" for a whole number of seconds ≥ 1 (minutes beyond 99 as they come).
    static std::string clockText(int wholeSeconds);

private:
    void Start() override;

    Sequence TimerDecrease();
    Sequence TimeFreezeCoroutine();

    void SetTimerText();
    void timeUp();
    void tick();
    // The bar follows the clock: seconds left over the level length.
    void updateBar();
    void colourBar();
    void startTicking();
    void showTimeChange(const std::string& text, Color main, Color outline);
    // The countdown sound off, and no paused position left for a later resume to bring it back.
    static void stopCountdown();
    void playClock(const char* state);
    void setSmoke(bool on);
    void setTipsSpeed(float speed);
    void hideHintArrows(int ingredientSlots, int sideFoodSlots);
    void showCareerResult();
    // The menu controller on "Canvas".
    MenuManager* menuController(const char* caller);
    // Results take the Back key away from the pause pop-up (pop-up type 0).
    void resultPopUpType(const char* caller);
    void continueCustomerTimer(const char* caller);
    // The panel `name` under "Canvas/PopUps" shown through the menu controller.
    void showMenu(const char* name, const char* caller);
    static void setLabel(const char* name, const std::string& text, const char* caller);

    bool timeIsUp_ = false;  // the clock has run out; the level's end happens once
};

}  // namespace gh
