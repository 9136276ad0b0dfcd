#pragma once
// Timer: the championship cooldown on the main menu's championship mode button.
//
// Playing a championship stores a cooldown of two hours ("ChefTimer" = 7200 s) with the moment it
// was stored ("VremeQuit"); quitting stores what is left with the quit moment. When the main menu
// starts, the cooldown left is the stored value less the wall-clock time between the stored moment
// and now. While some is left, the overlay "Available" over the button shows it as "0h:mm:ss",
// counting down once per second of game time while the menu runs ("TimerDecrease"); the next menu
// entry corrects it by the wall clock again. Once it is used up the championship is available: the
// overlay goes, the button "ChefDeselected" becomes clickable and its image "ChefBlue" is tinted
// white. The timer only ever switches to that state; what is shown before it is the scene's (the
// overlay shown, the button greyed and not clickable). "ChefPlayed" records which of the two it is.
//
// Stored values that cannot be used are data errors, logged with the store's file and the key, and
// play goes on: a "VremeQuit" that is absent, not a date-time text, or later than now counts as no
// time passed; a "ChefTimer" that holds no finite number counts as a cooldown already over; one above
// two hours is cut to two hours (nothing ever stores more).
//
// Units: seconds. counterTime is class-wide (it outlives the main menu); its storage is
// GlobalVariables::championshipCountdown, which the quit save reads. The references are scene objects owned by the scene; an empty one
// falls back to the object of that name, a missing object is a scene fault and its step is skipped.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Text.h"

namespace gh {

template <class T>
class Binder;

class Timer final : public Component {
public:
    static void describe(Binder<Timer>& b);

    static constexpr float kCooldownSeconds = 7200.f;  // the cooldown a played championship starts

    // --- fields, under the names the scene and the quit save use ---
    static float& counterTime;     // cooldown left, seconds; 7200 until a stored one is loaded (held by progress)
    float counterTimeStart = 0.f;  // counterTime when this scene's countdown began; AddOrRemoveTime's ceiling
    int hours = 0;                 // the parts of the last text shown
    int minutes = 0;
    int seconds = 0;
    std::string previousDateTimeString;  // "VremeQuit" as read ("" when it holds no text)
    std::string currentDateTimeString;   // now as text, when the cooldown was worked out
    Ref<Text> timerText;                 // the countdown label inside the overlay
    Ref<GameObject> Available;           // the cooldown overlay over the button
    Ref<GameObject> ChefDeselected;      // the championship mode button; its child "ChefBlue" is its image

    // Shows counterTime as "0h:mm:ss"; at no whole second left, "00:00:00" and the available state.
    void SetTimerText();
    // Moves the cooldown by whole seconds (negative shortens it), never above counterTimeStart, and
    // shows the result as SetTimerText does.
    void AddOrRemoveTime(int numerOfSeconds);
    // Kept for scene bindings that name it; the countdown starts with the scene.
    void StartTimer();

    // "hh:mm:ss" of a whole number of seconds ≥ 0 (hours past 99 as they come).
    static std::string cooldownText(int wholeSeconds);

private:
    void Start() override;

    Sequence TimerDecrease();

    // counterTime as a whole number of seconds, truncated toward zero.
    static int wholeSecondsLeft();
    // The stored cooldown, made usable (see the header comment).
    static float storedCooldown();
    // Seconds from previousDateTimeString to currentDateTimeString; 0 when they cannot be used.
    double elapsedSinceSave() const;
    void showText(const std::string& text);
    void enterAvailableState(const char* caller);

    bool available_ = false;         // the available state has been entered; it is never left
    bool textFaultLogged_ = false;  // a missing timerText has been reported
};

}  // namespace gh
