// The comfort switches of the settings panel: each flip applies its setting (the device's full
// screen, reduced motion, larger text), shows its marker and is stored on disk; the next start
// applies what was stored.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menus/ComfortSettings.h"
#include "menus/MenuComponents.h"
#include "platform/anim/ReducedMotion.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineComponents.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/LargerText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "progress/PreferenceKeys.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// One row of the table the first test walks: the preference key, the name of the object whose
// Image is the marker, the panel method that flips the setting, and a probe of the live state.
// Marker, live state and stored value are kept apart so that each can be checked on its own.
struct Switch {
    const char* key;
    const char* marker;
    void (ComfortSettings::*flip)();
    std::function<bool()> applied;
};

class ComfortSettingsTest : public ::testing::Test {
protected:
    // Components are registered before any scene is loaded, because the scene XML names them. The
    // store is emptied after opening, so a test starts without stored switches.
    ComfortSettingsTest() {
        registerEngineComponents();
        registerUiComponents();
        registerMenuComponents();
        prefsFile_ = eng.userDir() / "prefs.json";
        prefs().open(prefsFile_);
        prefs().DeleteAll();
    }
    // Reduced motion and larger text are set through free functions and not through `eng`, so they
    // are put back by hand for the tests that follow.
    ~ComfortSettingsTest() override {
        setReducedMotion(false);
        setLargerText(false);
        prefs().reset();
    }
    // The three marker images start disabled in the XML, so a marker found enabled was switched on
    // by the panel. Each call loads a new scene, which is why the test looks the panel up again
    // after a second load instead of reusing the first reference.
    ComfortSettings& loadPanel() {
        eng.load(R"(<scene name="T"><object name="PopUpSettings"><ComfortSettings/>)"
                 R"(<object name="FullScreenOn"><Image enabled="false"/></object>)"
                 R"(<object name="ReducedMotionOn"><Image enabled="false"/></object>)"
                 R"(<object name="LargerTextOn"><Image enabled="false"/></object>)"
                 R"(<object name="Label"><Text fontSize="40" grows="true"/></object>)"
                 R"(<object name="Tight"><Text fontSize="40"/></object></object></scene>)");
        eng->runFrame(1.f / 60);
        return *eng->FindObjectOfType<ComfortSettings>();
    }
    bool marker(const char* name) { return eng->Find(name)->GetComponent<Image>()->enabled(); }
    // The order must stay fixed: the test compares positions from separate calls.
    std::vector<Switch> switches() {
        return {
            {keys::kFullScreen, "FullScreenOn", &ComfortSettings::FullScreenOnOff,
             [this] { return eng->device().fullScreen(); }},
            {keys::kReducedMotion, "ReducedMotionOn", &ComfortSettings::ReducedMotionOnOff, [] { return reducedMotion(); }},
            {keys::kLargerText, "LargerTextOn", &ComfortSettings::LargerTextOnOff, [] { return largerText(); }},
        };
    }

    test::TestEngine eng;
    std::filesystem::path prefsFile_;
};

TEST_F(ComfortSettingsTest, EachSwitchAppliesShowsAndStoresItselfAloneAndComesBackAtTheNextStart) {
    for (int i = 0; i < 3; ++i) {
        const Switch sw = switches()[i];
        SCOPED_TRACE(sw.key);
        prefs().DeleteAll();
        eng->device().setFullScreen(false);
        setReducedMotion(false);
        setLargerText(false);
        ComfortSettings& panel = loadPanel();

        (panel.*sw.flip)();
        // Only the flipped switch may be on. With i = 1, reduced motion and its marker must read
        // true, while full screen and larger text read false.
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(switches()[j].applied(), i == j) << switches()[j].key;
            EXPECT_EQ(marker(switches()[j].marker), i == j) << switches()[j].marker;
        }
        // A second store reads the file itself, so the value must have reached the disk and not
        // just the memory of prefs(). The default of -1 tells a missing key from a stored 0.
        PreferenceStore disk;
        ASSERT_TRUE(disk.open(prefsFile_));
        EXPECT_EQ(disk.GetInt(sw.key, -1), 1);

        // The next start: everything off again, then what the file holds is applied.
        eng->device().setFullScreen(false);
        setReducedMotion(false);
        setLargerText(false);
        // The live switches were just cleared, so one that is on after this can only have come
        // from the file.
        prefs().open(prefsFile_);
        ComfortSettings::applyStoredSettings();
        for (int j = 0; j < 3; ++j) EXPECT_EQ(switches()[j].applied(), i == j) << switches()[j].key;
        loadPanel();
        EXPECT_TRUE(marker(sw.marker));

        (eng->FindObjectOfType<ComfortSettings>()->*sw.flip)();
        EXPECT_FALSE(sw.applied());
        EXPECT_FALSE(marker(sw.marker));
        // The file is read again after the second flip. Off is stored as 0, not by removing the
        // key.
        ASSERT_TRUE(disk.open(prefsFile_));
        EXPECT_EQ(disk.GetInt(sw.key, -1), 0);
    }
}

TEST_F(ComfortSettingsTest, AFirstStartKeepsTheWindowItWasGiven) {
    eng->device().setFullScreen(true);  // started with --fullscreen
    ComfortSettings::applyStoredSettings();
    EXPECT_TRUE(eng->device().fullScreen());
    // A missing key leaves the window alone, whereas a stored 0 is a choice and turns full screen
    // off.
    prefs().SetInt(keys::kFullScreen, 0);
    ComfortSettings::applyStoredSettings();
    EXPECT_FALSE(eng->device().fullScreen());
}

TEST_F(ComfortSettingsTest, LargerTextGrowsOnlyTheLabelsThatHaveRoom) {
    ComfortSettings& panel = loadPanel();
    const Text& label = *eng->Find("Label")->GetComponent<Text>();
    const Text& tight = *eng->Find("Tight")->GetComponent<Text>();
    EXPECT_FLOAT_EQ(label.drawnFontSize(), 40.f);
    // No frame or reload follows, so the drawn size must change at once. Only "Label" has
    // grows="true"; its fontSize stays 40, so the scale is not built into the stored size.
    panel.LargerTextOnOff();
    EXPECT_FLOAT_EQ(label.drawnFontSize(), 40.f * kLargerTextScale);
    EXPECT_FLOAT_EQ(tight.drawnFontSize(), 40.f);
    EXPECT_FLOAT_EQ(label.fontSize, 40.f) << "the scene's size is kept";
}

}  // namespace
}  // namespace gh
