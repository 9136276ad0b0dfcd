// SoundSettings: the markers at scene start, the two switches, what they sound and what they store.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "sound/SoundSettings.h"
#include "sound/SoundSceneTest.h"

namespace gh::test {
namespace {

// The settings panel as the scenes build it: each toggle button holds its "off" marker by name.
std::string panelXml(bool soundMarkerOn = false, bool musicMarkerOn = false) {
    // A marker is shown or hidden through its Image's enabled flag, the same flag that marker()
    // reads back.
    auto marker = [](const char* name, bool on) {
        return std::string("<object name=\"") + name + "\"><Image enabled=\"" + (on ? "true" : "false") + "\"/></object>";
    };
    // Each onClick string names the PopUpSettings object, the component and the method, so
    // renaming any of them breaks the route that click() takes. The marker objects carry the same
    // names as the two methods, and SoundSettings finds them by those names.
    return "<object name=\"PopUpSettings\"><SoundSettings/>"
           "<object name=\"SoundButton\"><Image/><Button onClick=\"PopUpSettings|SoundSettings.SoundOnOff\"/>" +
           marker("SoundOnOff", soundMarkerOn) +
           "</object>"
           "<object name=\"MusicButton\"><Image/><Button onClick=\"PopUpSettings|SoundSettings.MusicOnOff\"/>" +
           marker("MusicOnOff", musicMarkerOn) + "</object></object>";
}

// The two switches are static members of SoundManager and outlive a scene, while the base fixture
// only empties the store. A test that needs a given starting value therefore sets it itself.
class SoundSettingsTest : public SoundSceneTest {
protected:
    // The panel shares the manager's scene, so both go through their first frame inside
    // loadManager. The sound log is emptied after that frame, and what a test reads later was
    // caused by its own calls.
    SoundSettings& loadPanel(bool soundMarkerOn = false, bool musicMarkerOn = false) {
        loadManager("silence:2.0", panelXml(soundMarkerOn, musicMarkerOn));
        return *engine->FindObjectOfType<SoundSettings>();
    }
    // EXPECT_NE records a failure but does not leave the function, so the null check in the return
    // is what prevents a null dereference. A missing marker then reads as hidden.
    bool marker(const char* name) {
        Image* image = SoundSettings::markerImage(name);
        EXPECT_NE(image, nullptr) << name;
        return image && image->enabled();
    }
    // The two keys as a fresh read of the file finds them (so the flush happened).
    std::pair<int, int> storedOnDisk() {
        // The default of -99 is no value the switches take here, so an absent key cannot pass for
        // a stored 0 or 1.
        PreferenceStore disk;
        EXPECT_TRUE(disk.open(prefsFile()));
        EXPECT_TRUE(disk.HasKey("SoundOn"));
        EXPECT_TRUE(disk.HasKey("MusicOn"));
        return {disk.GetInt("SoundOn", -99), disk.GetInt("MusicOn", -99)};
    }
};

TEST_F(SoundSettingsTest, AtSceneStartTheMarkersShowWhatTheStoreSays) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        bool soundMarker, musicMarker;
        int sound, music;
    };
    // SoundOn decides whether the store counts at all: without it both switches stay at 1, even
    // with MusicOn stored as 0. Once SoundOn is present, a missing MusicOn is taken as 0. A marker
    // appears for exactly 0, so a stored 2 is kept as 2 with its marker hidden.
    const std::vector<Case> cases{
        {"empty store", {}, false, false, 1, 1},
        {"MusicOn alone is ignored", {{"MusicOn", 0}}, false, false, 1, 1},
        {"SoundOn without MusicOn turns music off", {{"SoundOn", 1}}, false, true, 1, 0},
        {"sound off", {{"SoundOn", 0}, {"MusicOn", 1}}, true, false, 0, 1},
        {"both off", {{"SoundOn", 0}, {"MusicOn", 0}}, true, true, 0, 0},
        {"an odd stored value is off but shows no marker", {{"SoundOn", 2}, {"MusicOn", 1}}, false, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the store and the static switches have to be reset for each row. The first two rows
        // expect the 1s set here to be left alone, which shows that absent keys do not overwrite
        // them.
        prefs().DeleteAll();
        for (auto [k, v] : c.stored) prefs().SetInt(k, v);
        SoundManager::soundOn = 1;
        SoundManager::musicOn = 1;
        loadPanel();
        EXPECT_EQ(marker("SoundOnOff"), c.soundMarker);
        EXPECT_EQ(marker("MusicOnOff"), c.musicMarker);
        EXPECT_EQ(SoundManager::soundOn, c.sound);
        EXPECT_EQ(SoundManager::musicOn, c.music);
        EXPECT_TRUE(takeSounds().empty());
    }
}

// Start-up can enable a marker image but does not disable one. A scene therefore has to be built
// with its markers hidden, or the panel disagrees with switches that are on.
TEST_F(SoundSettingsTest, InitialisingNeverHidesAMarker) {
    loadPanel(true, true);  // both switches on, both markers shown in the scene
    EXPECT_TRUE(marker("SoundOnOff"));
    EXPECT_TRUE(marker("MusicOnOff"));
}

// The whole event list is compared, so a second click, or a click when switching off, would fail
// the test.
TEST_F(SoundSettingsTest, SwitchingSoundOffPlaysNothingAndOnPlaysTheClickOnce) {
    SoundSettings& s = loadPanel();
    s.SoundOnOff();
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_TRUE(marker("SoundOnOff"));
    EXPECT_FALSE(marker("MusicOnOff"));
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(playingSources(), 0);
    // The fixture emptied the store, so MusicOn is found on disk as 1 although only the sound
    // switch was used.
    EXPECT_EQ(storedOnDisk(), std::make_pair(0, 1));

    s.SoundOnOff();
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_FALSE(marker("SoundOnOff"));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Play_ButtonClick buttonClick played"});
    EXPECT_TRUE(source("buttonClick").isPlaying());
    EXPECT_EQ(storedOnDisk(), std::make_pair(1, 1));
}

// The switch compares with 1, not with 0: 1 becomes 0 and anything else becomes 1. Starting from
// 2, one call gives 1 and the click.
TEST_F(SoundSettingsTest, AnySoundValueOtherThanOneSwitchesOn) {
    SoundSettings& s = loadPanel();
    SoundManager::soundOn = 2;
    s.SoundOnOff();
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Play_ButtonClick buttonClick played"});
}

TEST_F(SoundSettingsTest, SwitchingMusicStopsAndStartsTheMenuTrack) {
    SoundSettings& s = loadPanel();
    // The track must be running for the switch to have something to stop. Its own play event is
    // then dropped, so that the next list holds the stop alone.
    SoundManager::Instance()->Play_MenuMusic();
    takeSoundEvents();

    s.MusicOnOff();
    // The stop runs while the switch still reads on, so it is not gated away.
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Stop_MenuMusic menuMusic stopped"});
    EXPECT_FALSE(source("menuMusic").isPlaying());
    EXPECT_EQ(SoundManager::musicOn, 0);
    EXPECT_TRUE(marker("MusicOnOff"));
    EXPECT_FALSE(marker("SoundOnOff"));
    EXPECT_EQ(storedOnDisk(), std::make_pair(1, 0));

    s.MusicOnOff();
    // The single entry also shows that the music switch makes no button click, unlike the sound
    // switch.
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Play_MenuMusic menuMusic played"});
    EXPECT_TRUE(source("menuMusic").isPlaying());
    EXPECT_EQ(SoundManager::musicOn, 1);
    EXPECT_FALSE(marker("MusicOnOff"));
    EXPECT_EQ(storedOnDisk(), std::make_pair(1, 1));
}

TEST_F(SoundSettingsTest, TurningMusicOnStartsTheMenuTrackWhateverIsPlaying) {
    SoundSettings& s = loadPanel();
    SoundManager::musicOn = 0;
    // The source is played directly, not through the manager, because musicOn is 0 at this point.
    // Switching music on leaves this track running, so both tracks then play together.
    SoundManager::Instance()->gameplayMusic->Play();
    s.MusicOnOff();
    EXPECT_TRUE(source("menuMusic").isPlaying());
    EXPECT_TRUE(source("gameplayMusic").isPlaying());
}

TEST_F(SoundSettingsTest, TheButtonsReachTheSwitches) {
    loadPanel();
    // Going through click() covers the onClick text of the panel as well as the method it names.
    engine->FindPath("PopUpSettings/SoundButton")->GetComponent<Button>()->click();
    EXPECT_EQ(SoundManager::soundOn, 0);
    engine->FindPath("PopUpSettings/MusicButton")->GetComponent<Button>()->click();
    EXPECT_EQ(SoundManager::musicOn, 0);
    EXPECT_TRUE(marker("SoundOnOff"));
    EXPECT_TRUE(marker("MusicOnOff"));
}

// The marker is the image on the named object; an object without one lends its first child's.
TEST_F(SoundSettingsTest, TheMarkerImageIsOnTheObjectOrElseOnItsFirstChild) {
    struct Case {
        const char* name;
        const char* markerObject;
        const char* expectedImageOn;  // path of the object whose Image is the marker, "" for none
    };
    // The search looks at the named object, then at its first child, and no further. In the third
    // row the first child is Frame, which has no Image, so the one on Off is not used and the
    // result is null.
    for (const Case& c : std::initializer_list<Case>{
             {"own image", "<object name=\"SoundOnOff\"><Image enabled=\"false\"/><object name=\"Child\"><Image/></object></object>",
              "Panel/SoundOnOff"},
             {"first child's image", "<object name=\"SoundOnOff\"><Button/><object name=\"Off\"><Image enabled=\"false\"/></object>"
                                     "<object name=\"Icon\"><Image/></object></object>",
              "Panel/SoundOnOff/Off"},
             {"only a later child has one", "<object name=\"SoundOnOff\"><object name=\"Frame\"/><object name=\"Off\"><Image/></object></object>",
              ""},
             {"no image at all", "<object name=\"SoundOnOff\"/>", ""},
         }) {
        SCOPED_TRACE(c.name);
        // Without this the "no marker image" line from the third row would satisfy the check in
        // the fourth.
        logger().clear();
        prefs().DeleteAll();
        // The previous row left the switch at 0, and the call below would turn that into 1. The
        // store is emptied for the same reason, since that row also saved SoundOn as 0.
        SoundManager::soundOn = 1;
        loadManager("silence:2.0", std::string("<object name=\"Panel\"><SoundSettings/>") + c.markerObject + "</object>");
        Image* want = nullptr;
        // An empty path leaves want null, and the comparison below then requires that no image is
        // found.
        if (*c.expectedImageOn) {
            GameObject* holder = engine->FindPath(c.expectedImageOn);
            ASSERT_NE(holder, nullptr);
            want = holder->GetComponent<Image>();
        }
        EXPECT_EQ(SoundSettings::markerImage("SoundOnOff"), want);
        engine->FindObjectOfType<SoundSettings>()->SoundOnOff();
        EXPECT_EQ(SoundManager::soundOn, 0);  // the switch flips even without a marker
        if (want)
            EXPECT_TRUE(want->enabled());
        else
            EXPECT_TRUE(logger().contains("no marker image"));
    }
}

TEST_F(SoundSettingsTest, AMissingMarkerOrManagerIsASceneFaultAndTheSwitchStillFlipsAndStores) {
    // Plain load() is used because loadManager() would add the manager that this test has to do
    // without.
    load("<object name=\"Panel\"><SoundSettings/></object>");
    frames(1);
    auto* s = engine->FindObjectOfType<SoundSettings>();
    s->SoundOnOff();
    s->SoundOnOff();  // switching back on asks for the click: no manager to play it
    s->MusicOnOff();
    // Two sound calls go from 1 to 0 and back to 1, and one music call goes from 1 to 0, so the
    // stored pair is 1 and 0.
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_EQ(SoundManager::musicOn, 0);
    EXPECT_EQ(storedOnDisk(), std::make_pair(1, 0));
    EXPECT_TRUE(logger().contains("SoundOnOff"));
    EXPECT_TRUE(logger().contains("no SoundManager"));
}

}  // namespace
}  // namespace gh::test
