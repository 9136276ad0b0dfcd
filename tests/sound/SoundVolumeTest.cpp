// The sound and music levels: they reach every source (and a playing one's mixer voice), the steps
// stop at 0 and 10 and are stored, and the next start reads them back.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "sound/SoundSceneTest.h"
#include "sound/SoundSettings.h"

namespace gh::test {
namespace {

// Splits the 24 sources into two music tracks and 22 effects. Any other name counts as an effect,
// so a music source added to kSoundSources must be added here too.
bool isMusic(std::string_view name) { return name == "menuMusic" || name == "gameplayMusic"; }

// Switches and levels are static and outlast each test, so the constructor gives every test the
// same start: both on, both at the maximum.
class SoundVolumeTest : public SoundSceneTest {
protected:
    SoundVolumeTest() {
        SoundManager::soundOn = 1;
        SoundManager::musicOn = 1;
        SoundManager::soundVolume = SoundManager::kMaxVolume;
        SoundManager::musicVolume = SoundManager::kMaxVolume;
    }
    // Tests end with levels such as 0 and 8, which would otherwise carry over to other fixtures in
    // the same process.
    ~SoundVolumeTest() override {
        SoundManager::soundVolume = SoundManager::kMaxVolume;
        SoundManager::musicVolume = SoundManager::kMaxVolume;
    }
    SoundSettings& loadPanel() {
        loadManager("silence:2.0",
                    "<object name=\"PopUpSettings\"><SoundSettings/>"
                    "<object name=\"SoundVolumeLevel\"><Text/></object>"
                    "<object name=\"MusicVolumeLevel\"><Text/></object></object>");
        return *engine->FindObjectOfType<SoundSettings>();
    }
    std::string shown(const char* name) { return engine->Find(name)->GetComponent<Text>()->text; }
    // level() is the stored step divided by ten, so 3 is expected as 0.3. It is separate from the
    // source's own volume.
    void expectLevels(float effects, float music) {
        for (const char* s : kSoundSources) {
            SCOPED_TRACE(s);
            EXPECT_FLOAT_EQ(source(s).level(), isMusic(s) ? music : effects);
        }
    }
};

TEST_F(SoundVolumeTest, TheStoredLevelsReachEverySourceAtTheNextStart) {
    struct Case {
        const char* name;
        int storedSound, storedMusic;  // -1: key absent
        float effects, music;
    };
    const Case cases[] = {
        {"nothing stored: full", -1, -1, 1.f, 1.f},
        {"both stored", 3, 7, 0.3f, 0.7f},
        {"music silent, effects kept", -1, 0, 1.f, 0.f},
        {"out of range is held to 0..10", 14, -5, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row with an absent key expects full level, so the value left by the row before must
        // not remain: the third row follows a sound level of 3 and still expects 1.
        SoundManager::soundVolume = SoundManager::kMaxVolume;
        SoundManager::musicVolume = SoundManager::kMaxVolume;
        prefs().DeleteAll();
        if (c.storedSound != -1) prefs().SetInt("SoundVolume", c.storedSound);
        if (c.storedMusic != -1) prefs().SetInt("MusicVolume", c.storedMusic);
        loadManager();
        expectLevels(c.effects, c.music);
    }
}

TEST_F(SoundVolumeTest, APlayingSourceChangesAtOnceAndANewPlayStartsAtTheLevel) {
    SoundSettings& s = loadPanel();
    SoundManager& m = *SoundManager::Instance();
    // A volume other than 1 keeps the two factors apart: five steps down from 10 give level 0.5,
    // and the mixer voice gets 0.8 * 0.5 = 0.4.
    source("menuMusic").setVolume(0.8f);
    m.Play_MenuMusic();
    EXPECT_FLOAT_EQ(source("menuMusic").mixedVolume(), 0.8f);
    for (int i = 0; i < 5; ++i) s.MusicVolumeDown();
    EXPECT_FLOAT_EQ(source("menuMusic").mixedVolume(), 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(source("menuMusic").volume, 0.8f) << "the scene's own volume is kept";

    // These steps come before Coins plays, so its voice has to start at 0.8 rather than be
    // adjusted later.
    s.SoundVolumeDown();
    s.SoundVolumeDown();
    m.Play_Coins();
    EXPECT_FLOAT_EQ(source("Coins").mixedVolume(), source("Coins").volume * 0.8f);
    EXPECT_FLOAT_EQ(source("menuMusic").mixedVolume(), 0.8f * 0.5f) << "effects steps leave the music alone";
}

TEST_F(SoundVolumeTest, StepsStopAtTheEndsShowTheLevelAndAreStoredOnDisk) {
    SoundSettings& s = loadPanel();
    EXPECT_EQ(shown("SoundVolumeLevel"), "10");
    EXPECT_EQ(shown("MusicVolumeLevel"), "10");
    s.SoundVolumeUp();
    EXPECT_EQ(SoundManager::soundVolume, 10);
    // Twelve steps from 10 go two past the end, and the level must stay at 0.
    for (int i = 0; i < 12; ++i) s.SoundVolumeDown();
    EXPECT_EQ(SoundManager::soundVolume, 0);
    // Three steps down and one up take the music from 10 to 8.
    s.MusicVolumeDown();
    s.MusicVolumeDown();
    s.MusicVolumeDown();
    s.MusicVolumeUp();
    EXPECT_EQ(SoundManager::musicVolume, 8);
    EXPECT_EQ(shown("SoundVolumeLevel"), "0");
    EXPECT_EQ(shown("MusicVolumeLevel"), "8");
    expectLevels(0.f, 0.8f);

    // The default of -1 keeps a missing key from passing for the stored sound level of 0.
    PreferenceStore disk;
    ASSERT_TRUE(disk.open(prefsFile()));
    EXPECT_EQ(disk.GetInt("SoundVolume", -1), 0);
    EXPECT_EQ(disk.GetInt("MusicVolume", -1), 8);

    // The next start: fresh levels, the stored ones read back.
    SoundManager::soundVolume = SoundManager::kMaxVolume;
    // With the statics back at 10 and the store reopened from its file, levels of 0 and 8 after
    // loading can only have come from disk.
    SoundManager::musicVolume = SoundManager::kMaxVolume;
    prefs().open(prefsFile());
    loadPanel();
    expectLevels(0.f, 0.8f);
    EXPECT_EQ(shown("MusicVolumeLevel"), "8");
}

}  // namespace
}  // namespace gh::test
