#pragma once
// SoundManager: every sound of the game, one named audio source per sound, behind one operation per
// sound (play, stop, and pause/resume for the countdown tick).
//
// Every operation passes the same gate, in this order: (1) its source is set and has a clip, else
// nothing; (2) its switch (musicOn for the two music tracks, soundOn for every effect) equals 1, else
// nothing — the countdown pause and resume skip this step; (3) the action. A "play" starts its source
// from the beginning of the clip (an already playing source restarts), except Play_CustomerMad, which
// leaves a playing source alone. Each call is written to the sound log (SoundLog.h) with the field
// name of its source and what the source did: "played", "stopped", "paused", "resumed" or "nothing".
//
// Lifetime: one per run. When its scene starts it moves its object to the survivors of scene loads,
// loads the two switches from the preference store ("SoundOn" / "MusicOn") and keeps the screen from
// sleeping. The 24 sources are scene references to AudioSource components (usually on children of the
// manager's object); they are not owned.
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace gh {

template <class T>
class Binder;

class SoundManager final : public Component {
public:
    static void describe(Binder<SoundManager>& b);

    // The cached manager; when none is cached (or it was destroyed) the first active one in the loaded
    // scenes is cached and returned. Null when there is none; callers expect one to exist.
    static SoundManager* Instance();

    // --- class-wide switches: only the value 1 means "on" ---
    static int musicOn;
    static int soundOn;
    // The player's levels, 0 (silent) .. kMaxVolume (the scene's own volumes): musicVolume for the two
    // music tracks, soundVolume for every effect. Stored as "SoundVolume" / "MusicVolume".
    static constexpr int kMaxVolume = 10;
    static int musicVolume;
    static int soundVolume;
    // Play position (seconds) at which the countdown tick was paused; 0 means nothing to resume.
    static float resumeCountdownTime;

    // --- the sources (scene data: clip, volume and loop are set on each) ---
    Ref<AudioSource> buttonClick;
    Ref<AudioSource> menuMusic;
    Ref<AudioSource> gameplayMusic;
    Ref<AudioSource> Ingredient;
    Ref<AudioSource> WrongIngredient;
    Ref<AudioSource> SideFood;
    Ref<AudioSource> CustomerArrival;
    Ref<AudioSource> CustomerMadDeparting;
    Ref<AudioSource> CustomerMad;
    Ref<AudioSource> CustomerHappyDeparting;
    Ref<AudioSource> UnlockNewItem;
    Ref<AudioSource> Coins;
    Ref<AudioSource> NoMoney;
    Ref<AudioSource> PowerUp;
    Ref<AudioSource> Boost;
    Ref<AudioSource> Win;
    Ref<AudioSource> Lose;
    Ref<AudioSource> TimeCountDown;
    Ref<AudioSource> TipsCollect;
    Ref<AudioSource> SpecialOffer;
    Ref<AudioSource> WorldChosse;
    Ref<AudioSource> LoadingArrival;
    Ref<AudioSource> LoadingDeparting;
    Ref<AudioSource> LockedItem;

    // --- operations (no argument, no result) ---
    void Play_ButtonClick();
    void Play_MenuMusic();
    void Stop_MenuMusic();
    void Play_GameplayMusic();
    void Stop_GameplayMusic();
    void Play_Ingredient();
    void Play_WrongIngredient();
    void Play_SideFood();
    void Play_CustomerArrival();
    void Play_CustomerMadDeparting();
    void Stop_CustomerMadDeparting();
    void Play_CustomerMad();  // only when the source is not already playing
    void Stop_CustomerMad();
    void Play_CustomerHappyDeparting();
    void Stop_CustomerHappyDeparting();
    void Play_UnlockNewItem();
    void Play_Coins();
    void Play_NoMoney();
    void Play_PowerUp();
    void Play_Boost();
    void Play_Win();
    void Play_Lose();
    void Play_TimeCountDown();    // from position 0
    void Stop_TimeCountDown();
    void Pause_TimeCountDown();   // no switch: if playing, pause and keep the position in resumeCountdownTime
    void Resume_TimeCountDown();  // no switch: if resumeCountdownTime > 0, play from it and reset it to 0
    void Play_TipsCollect();
    void Play_SpecialOffer();
    void Play_WorldChosse();
    void Play_LoadingArrival();
    void Play_LoadingDeparting();
    void Play_LockedItem();

    // Fades `source` to silence: each frame tick, from the first, the volume moves toward 0 by at most
    // `step`; on the tick that finds it exactly 0 the source is stopped, its volume set back to what it
    // was when the fade began, and the sequence ends. Start it on this component
    // (StartSequence("FadeOut", FadeOut(src, 0.05f))). A non-positive step could never reach silence:
    // it is logged and the source is left alone.
    Sequence FadeOut(Ref<AudioSource> source, float step);

    // The switches as stored: when the preference store has "SoundOn", soundOn = "SoundOn" and
    // musicOn = "MusicOn" (0 when absent); otherwise both keep their values.
    static void loadSwitchesFromPreferences();
    // The two levels as stored (each kept when its key is absent; clamped to 0..kMaxVolume).
    static void loadVolumesFromPreferences();
    // Gives every source its level: musicVolume / kMaxVolume for the music tracks, soundVolume /
    // kMaxVolume for the effects; a playing source changes at once.
    void applyVolumes();

private:
    enum class Switch { Sound, Music, None };
    enum class Action { Play, PlayIfIdle, PlayFromZero, Stop };

    void Start() override;

    // The gate and action shared by the plain operations.
    void sound(std::string_view op, const Ref<AudioSource>& source, std::string_view sourceName, Switch sw,
               Action action);
    static bool switchIsOn(Switch sw);

    static Ref<SoundManager> instance_;
};

}  // namespace gh
