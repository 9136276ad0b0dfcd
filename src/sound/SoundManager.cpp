/*
 * Plays, stops, pauses and fades the game's sounds, and logs the outcome of each operation other
 * than a fade. The plain Play_ and Stop_ methods do no work themselves: each hands its log name,
 * source and switch to sound(), which tests the clip and the switch before it touches the source.
 * The countdown's pause and resume bypass that path and pass the play position between them in
 * resumeCountdownTime. The switches are class-wide and read at the moment of each call, so a
 * change made by the settings panel counts from the next call on.
 */
#include "sound/SoundManager.h"

#include <algorithm>

#include "platform/scene/Binder.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/audio/SoundLog.h"

namespace gh {

// Both switches start on, and loadSwitchesFromPreferences() leaves them so while nothing has been
// stored.
int SoundManager::musicOn = 1;
int SoundManager::soundOn = 1;
float SoundManager::resumeCountdownTime = 0.f;
Ref<SoundManager> SoundManager::instance_;

namespace {
// The outcomes this code writes to the sound log; anything that compares log entries depends on
// the exact spelling.
constexpr const char* kPlayed = "played";
constexpr const char* kStopped = "stopped";
constexpr const char* kPaused = "paused";
constexpr const char* kResumed = "resumed";
constexpr const char* kNothing = "nothing";

void record(std::string_view op, std::string_view source, const char* action) {
    recordSound(std::string(op), std::string(source), action);
}

// The reference is tested first because the clip is reached through it; an unset source therefore
// counts as having no clip.
bool hasClip(const Ref<AudioSource>& source) { return source && static_cast<bool>(source->clip); }
}  // namespace

// Binds members to the names used for them outside the code. Class fields are the static ones,
// shared by every manager and covered by resetClassFields(); the others belong to one object. Keep
// odd spellings such as "WorldChosse": scene data written with a name stops matching once the
// string changes.
void SoundManager::describe(Binder<SoundManager>& b) {
    b.classField("musicOn", &SoundManager::musicOn);
    b.classField("soundOn", &SoundManager::soundOn);
    b.classField("resumeCountdownTime", &SoundManager::resumeCountdownTime);
    b.classField("instance", &SoundManager::instance_);

    b.field("buttonClick", &SoundManager::buttonClick);
    b.field("menuMusic", &SoundManager::menuMusic);
    b.field("gameplayMusic", &SoundManager::gameplayMusic);
    b.field("Ingredient", &SoundManager::Ingredient);
    b.field("WrongIngredient", &SoundManager::WrongIngredient);
    b.field("SideFood", &SoundManager::SideFood);
    b.field("CustomerArrival", &SoundManager::CustomerArrival);
    b.field("CustomerMadDeparting", &SoundManager::CustomerMadDeparting);
    b.field("CustomerMad", &SoundManager::CustomerMad);
    b.field("CustomerHappyDeparting", &SoundManager::CustomerHappyDeparting);
    b.field("UnlockNewItem", &SoundManager::UnlockNewItem);
    b.field("Coins", &SoundManager::Coins);
    b.field("NoMoney", &SoundManager::NoMoney);
    b.field("PowerUp", &SoundManager::PowerUp);
    b.field("Boost", &SoundManager::Boost);
    b.field("Win", &SoundManager::Win);
    b.field("Lose", &SoundManager::Lose);
    b.field("TimeCountDown", &SoundManager::TimeCountDown);
    b.field("TipsCollect", &SoundManager::TipsCollect);
    b.field("SpecialOffer", &SoundManager::SpecialOffer);
    b.field("WorldChosse", &SoundManager::WorldChosse);
    b.field("LoadingArrival", &SoundManager::LoadingArrival);
    b.field("LoadingDeparting", &SoundManager::LoadingDeparting);
    b.field("LockedItem", &SoundManager::LockedItem);

    b.op("Play_ButtonClick", &SoundManager::Play_ButtonClick);
    b.op("Play_MenuMusic", &SoundManager::Play_MenuMusic);
    b.op("Stop_MenuMusic", &SoundManager::Stop_MenuMusic);
    b.op("Play_GameplayMusic", &SoundManager::Play_GameplayMusic);
    b.op("Stop_GameplayMusic", &SoundManager::Stop_GameplayMusic);
    b.op("Play_Ingredient", &SoundManager::Play_Ingredient);
    b.op("Play_WrongIngredient", &SoundManager::Play_WrongIngredient);
    b.op("Play_SideFood", &SoundManager::Play_SideFood);
    b.op("Play_CustomerArrival", &SoundManager::Play_CustomerArrival);
    b.op("Play_CustomerMadDeparting", &SoundManager::Play_CustomerMadDeparting);
    b.op("Stop_CustomerMadDeparting", &SoundManager::Stop_CustomerMadDeparting);
    b.op("Play_CustomerMad", &SoundManager::Play_CustomerMad);
    b.op("Stop_CustomerMad", &SoundManager::Stop_CustomerMad);
    b.op("Play_CustomerHappyDeparting", &SoundManager::Play_CustomerHappyDeparting);
    b.op("Stop_CustomerHappyDeparting", &SoundManager::Stop_CustomerHappyDeparting);
    b.op("Play_UnlockNewItem", &SoundManager::Play_UnlockNewItem);
    b.op("Play_Coins", &SoundManager::Play_Coins);
    b.op("Play_NoMoney", &SoundManager::Play_NoMoney);
    b.op("Play_PowerUp", &SoundManager::Play_PowerUp);
    b.op("Play_Boost", &SoundManager::Play_Boost);
    b.op("Play_Win", &SoundManager::Play_Win);
    b.op("Play_Lose", &SoundManager::Play_Lose);
    b.op("Play_TimeCountDown", &SoundManager::Play_TimeCountDown);
    b.op("Stop_TimeCountDown", &SoundManager::Stop_TimeCountDown);
    b.op("Pause_TimeCountDown", &SoundManager::Pause_TimeCountDown);
    b.op("Resume_TimeCountDown", &SoundManager::Resume_TimeCountDown);
    b.op("Play_TipsCollect", &SoundManager::Play_TipsCollect);
    b.op("Play_SpecialOffer", &SoundManager::Play_SpecialOffer);
    b.op("Play_WorldChosse", &SoundManager::Play_WorldChosse);
    b.op("Play_LoadingArrival", &SoundManager::Play_LoadingArrival);
    b.op("Play_LoadingDeparting", &SoundManager::Play_LoadingDeparting);
    b.op("Play_LockedItem", &SoundManager::Play_LockedItem);
}

// The reference tests false before first use and again once the cached manager is destroyed, so
// either case leads to a new search. A search that finds nothing leaves the cache empty, and the
// next call searches again.
SoundManager* SoundManager::Instance() {
    if (!instance_) instance_.reset(engine().FindObjectOfType<SoundManager>());
    return instance_.get();
}

// "SoundOn" stands for the whole pair: without it "MusicOn" is not even read. With "SoundOn" = 1
// stored and "MusicOn" absent, the result is sound on and music off, which is why SoundSettings
// writes both keys together.
void SoundManager::loadSwitchesFromPreferences() {
    PreferenceStore& store = prefs();
    if (!store.HasKey("SoundOn")) return;
    musicOn = store.GetInt("MusicOn", 0);
    soundOn = store.GetInt("SoundOn", 0);
}

// The levels are loaded before applyVolumes() hands them to the sources; the other way round the
// sources would get the values from before the load. The object is kept across scene loads because
// the cached manager and its sources must outlive the scene they came from.
void SoundManager::Start() {
    engine().DontDestroyOnLoad(gameObject());
    loadSwitchesFromPreferences();
    loadVolumesFromPreferences();
    applyVolumes();
    engine().device().setSleepTimeout(Device::kNeverSleep);
}

// The comparison is with exactly 1, so a stored 0, 2 or -1 all read as off. The final return
// answers a value outside the enumeration.
bool SoundManager::switchIsOn(Switch sw) {
    switch (sw) {
        case Switch::Sound: return soundOn == 1;
        case Switch::Music: return musicOn == 1;
        case Switch::None: return true;
    }
    return false;
}

// Shared path of the plain operations. The switch gates stops as well as plays: with musicOn at 0,
// Stop_MenuMusic() logs "nothing" and a track already running plays on, so a caller must stop it
// before turning the switch off. The two name arguments serve the log alone; `source` decides what
// is heard.
void SoundManager::sound(std::string_view op, const Ref<AudioSource>& source, std::string_view sourceName, Switch sw,
                         Action action) {
    if (!hasClip(source) || !switchIsOn(sw)) {
        record(op, sourceName, kNothing);
        return;
    }
    switch (action) {
        case Action::Play:
            source->Play();
            record(op, sourceName, kPlayed);
            return;
        // For sounds that may be requested again while they run: a repeated request is logged as
        // "nothing" and does not cut the clip back to its start.
        case Action::PlayIfIdle:
            if (source->isPlaying()) {
                record(op, sourceName, kNothing);
                return;
            }
            source->Play();
            record(op, sourceName, kPlayed);
            return;
        // The position is set before Play(), so a position left over from an earlier pause or
        // resume is not where the clip begins.
        case Action::PlayFromZero:
            source->setTime(0);
            source->Play();
            record(op, sourceName, kPlayed);
            return;
        case Action::Stop:
            source->Stop();
            record(op, sourceName, kStopped);
            return;
    }
}

// In this and the following one-line operations the operation name, the source and the source's
// name must agree. A mismatch still compiles and plays, but the log then names the wrong sound.
void SoundManager::Play_ButtonClick() { sound("Play_ButtonClick", buttonClick, "buttonClick", Switch::Sound, Action::Play); }
void SoundManager::Play_MenuMusic() { sound("Play_MenuMusic", menuMusic, "menuMusic", Switch::Music, Action::Play); }
void SoundManager::Stop_MenuMusic() { sound("Stop_MenuMusic", menuMusic, "menuMusic", Switch::Music, Action::Stop); }
void SoundManager::Play_GameplayMusic() {
    sound("Play_GameplayMusic", gameplayMusic, "gameplayMusic", Switch::Music, Action::Play);
}
void SoundManager::Stop_GameplayMusic() {
    sound("Stop_GameplayMusic", gameplayMusic, "gameplayMusic", Switch::Music, Action::Stop);
}
void SoundManager::Play_Ingredient() { sound("Play_Ingredient", Ingredient, "Ingredient", Switch::Sound, Action::Play); }
void SoundManager::Play_WrongIngredient() {
    sound("Play_WrongIngredient", WrongIngredient, "WrongIngredient", Switch::Sound, Action::Play);
}
void SoundManager::Play_SideFood() { sound("Play_SideFood", SideFood, "SideFood", Switch::Sound, Action::Play); }
void SoundManager::Play_CustomerArrival() {
    sound("Play_CustomerArrival", CustomerArrival, "CustomerArrival", Switch::Sound, Action::Play);
}
void SoundManager::Play_CustomerMadDeparting() {
    sound("Play_CustomerMadDeparting", CustomerMadDeparting, "CustomerMadDeparting", Switch::Sound, Action::Play);
}
void SoundManager::Stop_CustomerMadDeparting() {
    sound("Stop_CustomerMadDeparting", CustomerMadDeparting, "CustomerMadDeparting", Switch::Sound, Action::Stop);
}
// The only operation that uses PlayIfIdle, so calling it repeatedly lets the running clip finish.
void SoundManager::Play_CustomerMad() {
    sound("Play_CustomerMad", CustomerMad, "CustomerMad", Switch::Sound, Action::PlayIfIdle);
}
void SoundManager::Stop_CustomerMad() { sound("Stop_CustomerMad", CustomerMad, "CustomerMad", Switch::Sound, Action::Stop); }
void SoundManager::Play_CustomerHappyDeparting() {
    sound("Play_CustomerHappyDeparting", CustomerHappyDeparting, "CustomerHappyDeparting", Switch::Sound, Action::Play);
}
void SoundManager::Stop_CustomerHappyDeparting() {
    sound("Stop_CustomerHappyDeparting", CustomerHappyDeparting, "CustomerHappyDeparting", Switch::Sound, Action::Stop);
}
void SoundManager::Play_UnlockNewItem() {
    sound("Play_UnlockNewItem", UnlockNewItem, "UnlockNewItem", Switch::Sound, Action::Play);
}
void SoundManager::Play_Coins() { sound("Play_Coins", Coins, "Coins", Switch::Sound, Action::Play); }
void SoundManager::Play_NoMoney() { sound("Play_NoMoney", NoMoney, "NoMoney", Switch::Sound, Action::Play); }
void SoundManager::Play_PowerUp() { sound("Play_PowerUp", PowerUp, "PowerUp", Switch::Sound, Action::Play); }
void SoundManager::Play_Boost() { sound("Play_Boost", Boost, "Boost", Switch::Sound, Action::Play); }
void SoundManager::Play_Win() { sound("Play_Win", Win, "Win", Switch::Sound, Action::Play); }
void SoundManager::Play_Lose() { sound("Play_Lose", Lose, "Lose", Switch::Sound, Action::Play); }
void SoundManager::Play_TimeCountDown() {
    sound("Play_TimeCountDown", TimeCountDown, "TimeCountDown", Switch::Sound, Action::PlayFromZero);
}
void SoundManager::Stop_TimeCountDown() {
    sound("Stop_TimeCountDown", TimeCountDown, "TimeCountDown", Switch::Sound, Action::Stop);
}
void SoundManager::Play_TipsCollect() { sound("Play_TipsCollect", TipsCollect, "TipsCollect", Switch::Sound, Action::Play); }
void SoundManager::Play_SpecialOffer() {
    sound("Play_SpecialOffer", SpecialOffer, "SpecialOffer", Switch::Sound, Action::Play);
}
void SoundManager::Play_WorldChosse() { sound("Play_WorldChosse", WorldChosse, "WorldChosse", Switch::Sound, Action::Play); }
void SoundManager::Play_LoadingArrival() {
    sound("Play_LoadingArrival", LoadingArrival, "LoadingArrival", Switch::Sound, Action::Play);
}
void SoundManager::Play_LoadingDeparting() {
    sound("Play_LoadingDeparting", LoadingDeparting, "LoadingDeparting", Switch::Sound, Action::Play);
}
void SoundManager::Play_LockedItem() { sound("Play_LockedItem", LockedItem, "LockedItem", Switch::Sound, Action::Play); }

// The countdown's pause and resume answer the level's own pause, not the player's switch: a tick
// paused with sound on must come back even if sound went off in between.
void SoundManager::Pause_TimeCountDown() {
    constexpr std::string_view op = "Pause_TimeCountDown";
    // A source that is not playing returns here, before resumeCountdownTime is written, so a
    // second pause in a row cannot overwrite the position saved by the first.
    if (!hasClip(TimeCountDown) || !TimeCountDown->isPlaying()) {
        record(op, "TimeCountDown", kNothing);
        return;
    }
    TimeCountDown->Pause();
    // Read after Pause(), when the position has stopped moving. A tick paused 2.5 seconds in
    // stores 2.5, and Resume_TimeCountDown() starts again from there.
    resumeCountdownTime = static_cast<float>(TimeCountDown->time());
    record(op, "TimeCountDown", kPaused);
}

void SoundManager::Resume_TimeCountDown() {
    constexpr std::string_view op = "Resume_TimeCountDown";
    // A resume with no saved position ends here, so calling it without an earlier pause does not
    // start the tick.
    if (!hasClip(TimeCountDown) || !(resumeCountdownTime > 0.f)) {
        record(op, "TimeCountDown", kNothing);
        return;
    }
    TimeCountDown->setTime(resumeCountdownTime);
    TimeCountDown->Play();
    // Using up the saved position makes the resume work once per pause; a second call finds 0 and
    // logs "nothing".
    resumeCountdownTime = 0.f;
    record(op, "TimeCountDown", kResumed);
}

// Runs as a coroutine, one pass of the loop per frame tick. `source` is taken by value so that the
// sequence holds its own reference while suspended. With volume 1 and step 0.4 the passes set 0.6,
// 0.2 and 0, and the fourth pass stops the source and puts back 1. It asks neither switch and
// writes nothing to the sound log.
Sequence SoundManager::FadeOut(Ref<AudioSource> source, float step) {
    // Written as a negated "greater than" so that NaN is refused along with zero and negative
    // steps; a plain `step <= 0` would let NaN through.
    if (!(step > 0.f)) {
        logger().error("SoundManager.FadeOut: the volume step must be above 0, got " + std::to_string(step));
        co_return;
    }
    if (!source) co_return;
    // Taken before the first step, since the loop overwrites the source's volume. Without it the
    // source would stay silent the next time it is played.
    const float remembered = source->volume;
    // Tested again on every pass because the source may be destroyed between two ticks, for
    // instance by a scene load; the fade then just ends.
    while (source) {
        // The exact comparison works because std::max below yields precisely 0 once a step would
        // go past it. The source is stopped before its volume is restored, so the old loudness is
        // not heard.
        if (source->volume == 0.f) {
            source->Stop();
            source->setVolume(remembered);
            co_return;
        }
        source->setVolume(std::max(0.f, source->volume - step));
        co_await nextFrame();
    }
}

}  // namespace gh
