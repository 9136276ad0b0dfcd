// SoundManager: the gate of every operation (clip, switch, action), the countdown's pause and resume,
// the start-up switches, Instance and FadeOut.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/core/Log.h"
#include "sound/SoundSettings.h"
#include "sound/SoundSceneTest.h"

namespace gh::test {
namespace {

// Checks the sound manager by calling its operations by name and comparing the event strings it
// reports, each made of operation, source and action. One table lists the operations with their
// source and switch, and several tests walk it, so a new operation is covered by adding a row. The
// switches and the stored countdown time are static and shared by all managers, so tests set them
// explicitly where they matter. Taking the events also clears them, which is why tests take and
// drop them before the step they want to examine.
enum class Sw { Sound, Music };
// op is both the name passed to call() and the first word of the expected event; source is the
// audio source it must act on. isStop decides the state prepare() sets up and whether "stopped" or
// "played" is expected.
struct OpCase {
    const char* op;
    const char* source;
    Sw sw;
    bool isStop;
};

// Every operation that passes its switch, with its source and its switch.
const std::vector<OpCase> kOps{
    {"Play_ButtonClick", "buttonClick", Sw::Sound, false},
    {"Play_MenuMusic", "menuMusic", Sw::Music, false},
    {"Stop_MenuMusic", "menuMusic", Sw::Music, true},
    {"Play_GameplayMusic", "gameplayMusic", Sw::Music, false},
    {"Stop_GameplayMusic", "gameplayMusic", Sw::Music, true},
    {"Play_Ingredient", "Ingredient", Sw::Sound, false},
    {"Play_WrongIngredient", "WrongIngredient", Sw::Sound, false},
    {"Play_SideFood", "SideFood", Sw::Sound, false},
    {"Play_CustomerArrival", "CustomerArrival", Sw::Sound, false},
    {"Play_CustomerMadDeparting", "CustomerMadDeparting", Sw::Sound, false},
    {"Stop_CustomerMadDeparting", "CustomerMadDeparting", Sw::Sound, true},
    {"Play_CustomerMad", "CustomerMad", Sw::Sound, false},
    {"Stop_CustomerMad", "CustomerMad", Sw::Sound, true},
    {"Play_CustomerHappyDeparting", "CustomerHappyDeparting", Sw::Sound, false},
    {"Stop_CustomerHappyDeparting", "CustomerHappyDeparting", Sw::Sound, true},
    {"Play_UnlockNewItem", "UnlockNewItem", Sw::Sound, false},
    {"Play_Coins", "Coins", Sw::Sound, false},
    {"Play_NoMoney", "NoMoney", Sw::Sound, false},
    {"Play_PowerUp", "PowerUp", Sw::Sound, false},
    {"Play_Boost", "Boost", Sw::Sound, false},
    {"Play_Win", "Win", Sw::Sound, false},
    {"Play_Lose", "Lose", Sw::Sound, false},
    {"Play_TimeCountDown", "TimeCountDown", Sw::Sound, false},
    {"Stop_TimeCountDown", "TimeCountDown", Sw::Sound, true},
    {"Play_TipsCollect", "TipsCollect", Sw::Sound, false},
    {"Play_SpecialOffer", "SpecialOffer", Sw::Sound, false},
    {"Play_WorldChosse", "WorldChosse", Sw::Sound, false},
    {"Play_LoadingArrival", "LoadingArrival", Sw::Sound, false},
    {"Play_LoadingDeparting", "LoadingDeparting", Sw::Sound, false},
    {"Play_LockedItem", "LockedItem", Sw::Sound, false},
};

// Returns a reference to the static itself, so a test can assign to the result and change the
// manager's switch.
int& switchOf(Sw sw) { return sw == Sw::Sound ? SoundManager::soundOn : SoundManager::musicOn; }
int& otherSwitch(Sw sw) { return sw == Sw::Sound ? SoundManager::musicOn : SoundManager::soundOn; }

class SoundManagerTest : public SoundSceneTest {
protected:
    // Stops the sources directly, not through the manager, whose stops do nothing while their
    // switch is off. Dropping the events afterwards gives the next check a clean list.
    void stopAll() {
        for (const char* s : kSoundSources) source(s).Stop();
        takeSoundEvents();
    }
    // Puts the case's source in the state the operation acts on: playing for a stop, idle for a play.
    void prepare(const OpCase& c) {
        // The source is started directly, which adds no manager event, so the operation under test
        // is the only one reported.
        stopAll();
        if (c.isStop) source(c.source).Play();
    }
    // For the Play_Win row and "played" this gives "Play_Win Win played".
    std::string event(const OpCase& c, const char* action) { return std::string(c.op) + " " + c.source + " " + action; }
};

TEST_F(SoundManagerTest, EveryOperationActsOnItsOwnSourceWhenItsSwitchIsOne) {
    SoundManager& m = loadManager();
    for (const OpCase& c : kOps) {
        SCOPED_TRACE(c.op);
        // The other switch off as well: only the operation's own switch counts.
        for (int other : {1, 0}) {
            prepare(c);
            switchOf(c.sw) = 1;
            otherSwitch(c.sw) = other;
            ASSERT_TRUE(m.call(c.op));
            EXPECT_EQ(takeSounds(), std::vector<std::string>{event(c, c.isStop ? "stopped" : "played")});
            EXPECT_EQ(source(c.source).isPlaying(), !c.isStop);
            // Counts over the whole scene, so an operation that also started or stopped some other
            // source would be noticed.
            EXPECT_EQ(playingSources(), c.isStop ? 0 : 1);
        }
    }
}

// The gate compares with exactly 1 and is no truth test: 2 and -1 must block an operation just as
// 0 does.
TEST_F(SoundManagerTest, AnyValueOfItsSwitchOtherThanOneMeansOff) {
    SoundManager& m = loadManager();
    for (const OpCase& c : kOps) {
        for (int value : {0, 2, -1}) {
            SCOPED_TRACE(std::string(c.op) + " with its switch at " + std::to_string(value));
            prepare(c);
            switchOf(c.sw) = value;
            // The other switch is on, so an operation that looked at the wrong one would act and
            // fail the check.
            otherSwitch(c.sw) = 1;
            m.call(c.op);
            EXPECT_EQ(takeSounds(), std::vector<std::string>{event(c, "nothing")});
            // A gated stop leaves its source playing; a gated play leaves it silent.
            EXPECT_EQ(source(c.source).isPlaying(), c.isStop);
        }
    }
}

// Covers two ways to have nothing to play: sources whose clip is empty, and a bare manager with no
// sources at all. Either way each operation must still report its event, with "nothing" as the
// action.
TEST_F(SoundManagerTest, ASourceWithoutAClipMakesEveryOperationANoOp) {
    for (const char* clip : {"", "no source"}) {
        SCOPED_TRACE(clip);
        if (std::string(clip) == "no source")
            load("<object name=\"SoundManager\"><SoundManager/></object>");
        else
            load(soundManagerXml(clip));
        frames(1);
        takeSoundEvents();
        SoundManager& m = *engine->FindObjectOfType<SoundManager>();
        // A positive stored time would normally let the resume go ahead, so "nothing" here can
        // only be due to the absent clip. The value must also survive both calls: a resume that
        // does nothing may not clear it.
        SoundManager::resumeCountdownTime = 0.75f;
        for (const OpCase& c : kOps) {
            SCOPED_TRACE(c.op);
            m.call(c.op);
            EXPECT_EQ(takeSounds(), std::vector<std::string>{event(c, "nothing")});
        }
        m.Pause_TimeCountDown();
        m.Resume_TimeCountDown();
        EXPECT_EQ(takeSounds(), (std::vector<std::string>{"Pause_TimeCountDown TimeCountDown nothing",
                                                          "Resume_TimeCountDown TimeCountDown nothing"}));
        EXPECT_FLOAT_EQ(SoundManager::resumeCountdownTime, 0.75f);
    }
}

TEST_F(SoundManagerTest, WithSoundOffAnEffectsStopDoesNothingAndTheEffectPlaysToItsEnd) {
    SoundManager& m = loadManager();
    for (const OpCase& c : kOps) {
        // Keeps the sound-effect stops only; the music stops have a test of their own below.
        if (!c.isStop || c.sw != Sw::Sound) continue;
        SCOPED_TRACE(c.op);
        stopAll();
        SoundManager::soundOn = 1;
        source(c.source).Play();
        seconds(0.5);
        SoundManager::soundOn = 0;
        // Playback has run 0.5 s when the stop is refused. Another 1.0 s brings the position to
        // 1.5, and 0.6 s more reaches 2.1, past the end of the 2-second clip.
        m.call(c.op);
        EXPECT_EQ(takeSounds(), std::vector<std::string>{event(c, "nothing")});
        seconds(1.0);
        EXPECT_TRUE(source(c.source).isPlaying());
        EXPECT_NEAR(source(c.source).time(), 1.5, 0.02);
        seconds(0.6);  // the 2-second clip has ended by itself
        EXPECT_FALSE(source(c.source).isPlaying());
    }
}

// Music is started with its switch on and the stop is called with it off, so a level's or menu's
// music goes on playing after such a call.
TEST_F(SoundManagerTest, WithMusicOffTheMusicStopsDoNothing) {
    SoundManager& m = loadManager();
    struct Case {
        const char* play;
        const char* stop;
        const char* source;
    };
    for (const Case& c : {Case{"Play_MenuMusic", "Stop_MenuMusic", "menuMusic"},
                          Case{"Play_GameplayMusic", "Stop_GameplayMusic", "gameplayMusic"}}) {
        SCOPED_TRACE(c.stop);
        SoundManager::musicOn = 1;
        m.call(c.play);
        SoundManager::musicOn = 0;
        m.call(c.stop);
        EXPECT_EQ(takeSounds(), (std::vector<std::string>{std::string(c.play) + " " + c.source + " played",
                                                          std::string(c.stop) + " " + c.source + " nothing"}));
        seconds(0.5);
        EXPECT_TRUE(source(c.source).isPlaying());
        // Stopped on the source itself, since the manager's stop is still gated and the next case
        // needs a silent start.
        source(c.source).Stop();
    }
}

// Each source plays for 0.5 s and is then played again. A restart puts the position back to 0,
// while the mad customer's second call reports "nothing" and its position stays at 0.5.
TEST_F(SoundManagerTest, EveryPlayRestartsItsSourceExceptTheMadCustomer) {
    SoundManager& m = loadManager();
    for (const OpCase& c : kOps) {
        if (c.isStop) continue;
        SCOPED_TRACE(c.op);
        stopAll();
        m.call(c.op);
        seconds(0.5);
        // Taken while the source is already playing, so the count after the second call must be
        // equal.
        const int voices = engine->mixer().voiceCount();
        takeSoundEvents();
        m.call(c.op);
        const bool restarts = std::string(c.op) != "Play_CustomerMad";
        EXPECT_EQ(takeSounds(), std::vector<std::string>{event(c, restarts ? "played" : "nothing")});
        EXPECT_TRUE(source(c.source).isPlaying());
        EXPECT_NEAR(source(c.source).time(), restarts ? 0.0 : 0.5, 0.02);
        EXPECT_EQ(engine->mixer().voiceCount(), voices);  // a restart replaces the voice, never adds one
    }
}

// The refusal to restart depends on the source still playing, not on it having been played once:
// after 2.1 s the 2-second clip is over and the same call works again.
TEST_F(SoundManagerTest, PlayingTheMadCustomerAgainAfterItEndedStartsItAgain) {
    SoundManager& m = loadManager();
    m.Play_CustomerMad();
    seconds(2.1);
    ASSERT_FALSE(source("CustomerMad").isPlaying());
    takeSoundEvents();
    m.Play_CustomerMad();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Play_CustomerMad CustomerMad played"});
    EXPECT_TRUE(source("CustomerMad").isPlaying());
}

// Both ways of reaching a non-zero position are tried: one set while the source is stopped, and
// one reached by playing for 0.5 s.
TEST_F(SoundManagerTest, TheCountdownTickAlwaysStartsFromZero) {
    SoundManager& m = loadManager();
    source("TimeCountDown").setTime(1.2);  // a position left over while it was stopped
    m.Play_TimeCountDown();
    EXPECT_NEAR(source("TimeCountDown").time(), 0.0, 1e-9);
    seconds(0.5);
    m.Play_TimeCountDown();
    EXPECT_NEAR(source("TimeCountDown").time(), 0.0, 1e-9);
}

TEST_F(SoundManagerTest, PauseKeepsThePositionAndResumeComesBackToIt) {
    SoundManager& m = loadManager();
    m.Play_TimeCountDown();
    seconds(0.5);
    takeSoundEvents();
    m.Pause_TimeCountDown();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Pause_TimeCountDown TimeCountDown paused"});
    EXPECT_TRUE(source("TimeCountDown").isPaused());
    EXPECT_NEAR(SoundManager::resumeCountdownTime, 0.5, 0.02);
    // Kept aside because the resume clears the static; the position after resuming is compared
    // with this copy.
    const float kept = SoundManager::resumeCountdownTime;

    seconds(1.0);  // paused: the position does not move
    m.Resume_TimeCountDown();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Resume_TimeCountDown TimeCountDown resumed"});
    EXPECT_TRUE(source("TimeCountDown").isPlaying());
    EXPECT_NEAR(source("TimeCountDown").time(), kept, 1e-6);
    // Zero means nothing is stored, so a second resume would do nothing until the next pause.
    EXPECT_EQ(SoundManager::resumeCountdownTime, 0.f);
    seconds(0.25);
    EXPECT_NEAR(source("TimeCountDown").time(), kept + 0.25, 0.02);
}

// The stored time decides what a resume does: a value above 0 is played from and cleared, while 0
// or less leaves everything as it is. A pause acts only on a playing countdown and otherwise keeps
// the stored time.
TEST_F(SoundManagerTest, CountdownPauseAndResumeEdgeCases) {
    struct Case {
        const char* name;
        bool playing;       // the tick plays when the operation is called
        float before;       // resumeCountdownTime before
        const char* op;
        const char* action;
        float after;        // resumeCountdownTime after (negative: "about the play position 0.5")
        bool playingAfter;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"pause while not playing keeps the stored time", false, 0.7f, "Pause_TimeCountDown", "nothing", 0.7f, false},
             {"pause while not playing, nothing stored", false, 0.f, "Pause_TimeCountDown", "nothing", 0.f, false},
             {"resume with nothing stored does nothing", false, 0.f, "Resume_TimeCountDown", "nothing", 0.f, false},
             {"resume with a negative time does nothing", false, -1.f, "Resume_TimeCountDown", "nothing", -1.f, false},
             {"resume plays from the stored time and clears it", false, 0.3f, "Resume_TimeCountDown", "resumed", 0.f, true},
             {"pause while playing overwrites the stored time", true, 1.9f, "Pause_TimeCountDown", "paused", -1.f, false},
         }) {
        SCOPED_TRACE(c.name);
        SoundManager& m = loadManager();
        if (c.playing) {
            m.Play_TimeCountDown();
            seconds(0.5);
        }
        // Set after the half second of playback, so in the last row the pause has a stale 1.9 to
        // overwrite with the real position of about 0.5.
        SoundManager::resumeCountdownTime = c.before;
        takeSoundEvents();
        m.call(c.op);
        EXPECT_EQ(takeSounds(), std::vector<std::string>{std::string(c.op) + " TimeCountDown " + c.action});
        // A negative expectation stands for "about 0.5" only when the countdown was playing. In
        // the row with a negative stored time, -1 is meant literally and takes the exact
        // comparison.
        if (c.after < 0 && c.playing)
            EXPECT_NEAR(SoundManager::resumeCountdownTime, 0.5, 0.02);
        else
            EXPECT_EQ(SoundManager::resumeCountdownTime, c.after);
        EXPECT_EQ(source("TimeCountDown").isPlaying(), c.playingAfter);
    }
}

// Unlike the play and stop operations, pause and resume pass no switch. A countdown paused with
// sound on therefore comes back even if sound was turned off in between.
TEST_F(SoundManagerTest, CountdownPauseAndResumeIgnoreTheSoundSwitch) {
    SoundManager& m = loadManager();
    m.Play_TimeCountDown();
    seconds(0.5);
    m.Pause_TimeCountDown();
    SoundManager::soundOn = 0;  // switched off while the level is paused
    takeSoundEvents();
    m.Resume_TimeCountDown();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Resume_TimeCountDown TimeCountDown resumed"});
    EXPECT_TRUE(source("TimeCountDown").isPlaying());

    // And a pause with sound off still pauses.
    m.Pause_TimeCountDown();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Pause_TimeCountDown TimeCountDown paused"});
    EXPECT_TRUE(source("TimeCountDown").isPaused());
}

// SoundOn acts as the marker for saved settings. Without it neither switch is touched, even if
// MusicOn is stored; with it both are taken, and a missing MusicOn reads as 0.
TEST_F(SoundManagerTest, AtStartTheSwitchesComeFromTheStoreOnlyWhenItHasSoundOn) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        int soundBefore, musicBefore;
        // The expected switches after the start. In the last row 2 and 5 are kept unchanged,
        // although the gate treats any value but 1 as off.
        int sound, music;
    };
    const std::vector<Case> cases{
        {"empty store: both stay on", {}, 1, 1, 1, 1},
        {"MusicOn without SoundOn is ignored", {{"MusicOn", 0}}, 1, 1, 1, 1},
        {"without SoundOn the switches keep what they hold", {{"MusicOn", 1}}, 0, 0, 0, 0},
        {"SoundOn without MusicOn turns music off", {{"SoundOn", 1}}, 1, 1, 1, 0},
        {"sound off, music on", {{"SoundOn", 0}, {"MusicOn", 1}}, 1, 1, 0, 1},
        {"both off", {{"SoundOn", 0}, {"MusicOn", 0}}, 1, 1, 0, 0},
        {"stored values are taken as they are", {{"SoundOn", 2}, {"MusicOn", 5}}, 1, 1, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store and the statics carry over from the previous row, so both are set anew before
        // the manager loads and reads them.
        prefs().DeleteAll();
        for (auto [k, v] : c.stored) prefs().SetInt(k, v);
        SoundManager::soundOn = c.soundBefore;
        SoundManager::musicOn = c.musicBefore;
        loadManager();
        EXPECT_EQ(SoundManager::soundOn, c.sound);
        EXPECT_EQ(SoundManager::musicOn, c.music);
    }
}

TEST_F(SoundManagerTest, AtStartItSurvivesLoadsAndKeepsTheScreenOn) {
    // Checked before the manager exists, so the value found after loading is the manager's doing.
    EXPECT_NE(engine->device().sleepTimeout(), Device::kNeverSleep);
    SoundManager& m = loadManager();
    EXPECT_EQ(engine->device().sleepTimeout(), -1);
    // The manager moves itself to the persistent scene, which a scene load does not clear. That is
    // why the same object, and the music on its source, are still there after the load below.
    EXPECT_EQ(m.gameObject().scene(), &engine->persistentScene());
    m.Play_MenuMusic();
    load("", "MainScene");
    frames(2);
    EXPECT_EQ(SoundManager::Instance(), &m);
    EXPECT_TRUE(source("menuMusic").isPlaying());  // the music carries on across the load
}

TEST_F(SoundManagerTest, InstanceFindsCachesAndLooksAgainOnceItIsGone) {
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    load(soundManagerXml());  // not started yet: found by the search alone
    SoundManager* m = SoundManager::Instance();
    ASSERT_NE(m, nullptr);
    // The cache is a registered class field named "instance", and it holds the manager's game
    // object, not the component.
    const ClassFieldInfo* cached = TypeRegistry::instance().findClassField("SoundManager", "instance");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->get(), Value(ObjectValue{&m->gameObject()}));

    // Emptying the cache first means the last lookup has to search the scene again, and with the
    // manager destroyed that search finds nothing.
    resetClassFields();  // a new process forgets the cache
    EXPECT_TRUE(cached->get().isNull());

    engine->Destroy(&m->gameObject());
    frames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

// The values set first all differ from the defaults, so the checks can pass only if the reset
// really writes each field.
TEST_F(SoundManagerTest, TheSwitchesAndTheCountdownTimeAreClassFieldsWithTheirDefaults) {
    SoundManager::musicOn = 0;
    SoundManager::soundOn = 3;
    SoundManager::resumeCountdownTime = 1.5f;
    resetClassFields();
    EXPECT_EQ(SoundManager::musicOn, 1);
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_EQ(SoundManager::resumeCountdownTime, 0.f);
}

// FadeOut runs at once to its first wait, then one step per frame; the frame that finds the volume
// at exactly 0 stops the source and puts the volume back.
TEST_F(SoundManagerTest, FadeOutStepsTheVolumeDownOneStepPerFrame) {
    // volumes lists what is expected while the fade runs; after its last entry one more frame has
    // passed and the source must be stopped. For 0.5 by 0.2 the steps give 0.3 and 0.1, and the
    // next, which would be -0.1, is held at 0.
    struct Case {
        float volume, step;
        std::vector<float> volumes;  // right after the start, then after each frame until it stops
    };
    for (const Case& c : std::initializer_list<Case>{
             {1.f, 0.25f, {0.75f, 0.5f, 0.25f, 0.f}},
             {0.5f, 0.2f, {0.3f, 0.1f, 0.f}},  // never below 0
             {0.8f, 1.f, {0.f}},
             {0.f, 0.1f, {}},                   // already silent: stops at once
         }) {
        SCOPED_TRACE(std::to_string(c.volume) + " by " + std::to_string(c.step));
        SoundManager& m = loadManager();
        AudioSource& src = source("menuMusic");
        src.setVolume(c.volume);
        src.Play();
        // The first step is taken inside this call, before any frame, so volumes[0] is checked
        // straight away. With a starting volume of 0 the list is empty and the source must already
        // have stopped here.
        m.StartSequence("FadeOut", m.FadeOut(Ref<AudioSource>(&src), c.step));
        for (size_t i = 0; i < c.volumes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(src.volume, c.volumes[i], 1e-6);
            EXPECT_TRUE(src.isPlaying());
            EXPECT_TRUE(m.isSequenceRunning("FadeOut"));
            frames(1);
        }
        EXPECT_FALSE(src.isPlaying());
        // The volume returns to what it was before the fade, not to 1, so the source is audible
        // again when next played.
        EXPECT_FLOAT_EQ(src.volume, c.volume);
        EXPECT_FALSE(m.isSequenceRunning("FadeOut"));
    }
}

// A step of 0 or less would never bring the volume down to 0, so the sequence must end by itself,
// leave the music playing at full volume and put a message in the log.
TEST_F(SoundManagerTest, FadeOutWithANonPositiveStepLeavesTheSourceAlone) {
    SoundManager& m = loadManager();
    AudioSource& src = source("menuMusic");
    src.Play();
    for (float step : {0.f, -0.1f}) {
        m.StartSequence("FadeOut", m.FadeOut(Ref<AudioSource>(&src), step));
        frames(3);
        EXPECT_FALSE(m.isSequenceRunning("FadeOut"));
        EXPECT_TRUE(src.isPlaying());
        EXPECT_FLOAT_EQ(src.volume, 1.f);
    }
    EXPECT_TRUE(logger().contains("FadeOut"));
}

// The sequence runs on the manager and can outlive the source it fades. It holds the source
// through a Ref, and once that source is gone it has to end instead of stepping on.
TEST_F(SoundManagerTest, FadeOutEndsQuietlyWhenItsSourceIsDestroyed) {
    SoundManager& m = loadManager();
    AudioSource& src = source("Win");
    src.Play();
    m.StartSequence("FadeOut", m.FadeOut(Ref<AudioSource>(&src), 0.1f));
    engine->Destroy(&src.gameObject());
    frames(2);
    EXPECT_FALSE(m.isSequenceRunning("FadeOut"));
}

}  // namespace
}  // namespace gh::test
