// The first scene of the build: the long-lived objects it holds, and the settings panel of a later
// scene (a fixture) driving the sounds that came from it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ads/AdsComponents.h"
#include "platform/ui/Button.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Image.h"
#include "presentation/FlowComponents.h"
#include "sound/SoundSettings.h"
#include "sound/SoundSceneTest.h"
#include "menus/MetaGameComponents.h"
#include "progress/GlobalVariables.h"
#include "progress/ProgressComponents.h"
#include "promotion/PromotionComponents.h"

namespace gh::test {
namespace {

// Checks the sound wiring of the shipped intro scene, which of its objects outlive a scene change,
// and how a settings panel loaded later drives the SoundManager the intro left behind. The tests
// begin with loadIntro(); the panel test then calls loadSettingsPanel(), which replaces the scene
// while the manager lives on. Both helpers run one frame and drain the recorded sounds, so a test
// sees only what its own clicks cause.
class IntroSceneTest : public SoundSceneTest {
protected:
    // Adds the component types the intro scene needs to what the base fixture sets up, before any
    // scene is loaded.
    IntroSceneTest() {
        registerProgressComponents();
        registerFlowComponents();
        registerAdsComponents();
        registerPromotionComponents();
        registerMetaGameComponents();
    }
    void loadIntro() {
        ASSERT_TRUE(engine->loadSceneNow("Intro"));
        frames(1);
        takeSoundEvents();
    }
    // The settings panel fixture in place of the intro, as a later scene would hold it.
    void loadSettingsPanel() {
        std::ifstream in(GH_SOURCE_DIR "/tests/fixtures/scenes/SettingsPanelFixture.xml");
        std::stringstream xml;
        xml << in.rdbuf();
        // A fixture file that cannot be opened yields an empty string, so it is reported here and
        // not as a scene without a panel.
        ASSERT_FALSE(xml.str().empty());
        engine.load(xml.str());
        frames(1);
        takeSoundEvents();
    }
};

TEST_F(IntroSceneTest, EverySourceIsWiredToItsOwnSoundOfTheLibrary) {
    loadIntro();
    SoundManager* m = SoundManager::Instance();
    ASSERT_NE(m, nullptr);
    const TypeInfo& type = m->type();
    // One name serves three purposes: it is the SoundManager field, found by reflection, it is the
    // clip the source must carry, and it decides whether the source loops.
    for (const char* name : kSoundSources) {
        SCOPED_TRACE(name);
        const FieldInfo* f = type.findField(name);
        ASSERT_NE(f, nullptr);
        GameObject* holder = f->get(*m).asObject();
        ASSERT_NE(holder, nullptr);
        auto* src = holder->GetComponent<AudioSource>();
        ASSERT_NE(src, nullptr);
        EXPECT_TRUE(static_cast<bool>(src->clip));
        EXPECT_EQ(src->clip.name, name);
        // Copied into a std::string because == between two char pointers would compare addresses,
        // not text.
        const std::string n = name;
        // Exactly these three sources loop; for any other name the right side is false, so a
        // looping source fails as well.
        EXPECT_EQ(src->loop, n == "menuMusic" || n == "gameplayMusic" || n == "TimeCountDown");
        EXPECT_GT(src->volume, 0.f);
    }
}

TEST_F(IntroSceneTest, TheLongLivedObjectsSurviveTheNextLoad) {
    loadIntro();
    EXPECT_NE(Camera::main(), nullptr);
    GlobalVariables* gv = GlobalVariables::Instance();
    ASSERT_NE(gv, nullptr);
    EXPECT_EQ(engine->Find("GlobalVariables"), &gv->gameObject());
    SoundManager* m = SoundManager::Instance();
    ASSERT_NE(m, nullptr);
    load("", "Splash");
    frames(1);
    // Comparing pointers shows that the same objects survived, not that the next scene brought new
    // ones.
    EXPECT_EQ(GlobalVariables::Instance(), gv);
    EXPECT_EQ(SoundManager::Instance(), m);
    EXPECT_EQ(engine->Find("IntroLoading"), nullptr);  // the intro itself stayed behind
    EXPECT_EQ(engine->Find("Canvas/Logo"), nullptr);
}

TEST_F(IntroSceneTest, TheSettingsPanelsButtonsFlipTheSwitchesAndTheirMarkers) {
    loadIntro();
    loadSettingsPanel();
    Image* soundMarker = SoundSettings::markerImage("SoundOnOff");
    Image* musicMarker = SoundSettings::markerImage("MusicOnOff");
    ASSERT_NE(soundMarker, nullptr);
    ASSERT_NE(musicMarker, nullptr);
    // A marker stands for "off": it is hidden while its switch is on and shown once the switch is
    // 0.
    EXPECT_FALSE(soundMarker->enabled());
    EXPECT_FALSE(musicMarker->enabled());

    GameObject* soundButton = engine->FindPath("Canvas/PopUpSettings/SoundButton");
    GameObject* musicButton = engine->FindPath("Canvas/PopUpSettings/MusicButton");
    ASSERT_NE(soundButton, nullptr);
    ASSERT_NE(musicButton, nullptr);
    soundButton->GetComponent<Button>()->click();
    musicButton->GetComponent<Button>()->click();
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_EQ(SoundManager::musicOn, 0);
    EXPECT_TRUE(soundMarker->enabled());
    EXPECT_TRUE(musicMarker->enabled());

    soundButton->GetComponent<Button>()->click();
    // The list covers all three clicks, yet holds only one button click: the sound was off after
    // the first click and came back with the third. The music stays off, so nothing starts it
    // again.
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"Stop_MenuMusic menuMusic stopped",
                                                      "Play_ButtonClick buttonClick played"}));
    EXPECT_FALSE(soundMarker->enabled());
}

}  // namespace
}  // namespace gh::test
