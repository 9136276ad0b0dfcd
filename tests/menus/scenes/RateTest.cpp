// The rate pop-up on the shipped main menu: which return to the menu opens it by launch count, the
// stars lighting up to the one tapped and the store page opened, a second quick tap ignored, decline,
// and never again once answered; the store address from its deployment setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameComponents.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "menus/Rate.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/local/StoreAddress.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// Each test sets the launch count and the static fields by hand, loads MainScene, steps frames
// until the pop-up has had time to open, and then clicks the scene's own buttons. Results are read
// from the scene objects, from the device's list of opened addresses and from the preferences
// file. Preferences and static fields outlive a scene load, so the fixture clears both before a
// test and the launch table clears them again between its rows. The store address test needs no
// engine and works on settings text alone.
constexpr float kFrame = 1.f / 60;
const std::string kRate = "Canvas/PopUps/PopUpRate";
const std::string kStars = kRate + "/AnimationHolder/Body/ContentHolder/StarsHolder/";
const std::string kPage = "https://apps.store.example/store/apps/details?id=com.quillmere.griddlehouse.play";

class RateTest : public ::testing::Test {
protected:
    RateTest() {
        registerGameComponents();
        resetClassFields();
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
        GlobalVariables::tutorialPassed = true;
    }
    // This body runs before eng is destroyed, so the shared store is reset while the engine that
    // supplied its directory still exists.
    ~RateTest() override { prefs().reset(); }

    // A return to the main menu (not the run's first entry) on launch `launch`.
    void returnToMenu(int launch, int rated = 0) {
        prefs().SetInt("appStartedNumber", launch);
        // A zero writes nothing, so an answer stored earlier in the same test survives a second
        // call; the decline test depends on that.
        if (rated) prefs().SetInt("alreadyRated", rated);
        GlobalVariables::numberOfStart = 1;
        MenuManager::mainSceneLoadCount = 1;
        ASSERT_TRUE(eng->loadSceneNow("MainScene"));
        eng.frames(2, kFrame);
    }
    // Adding 0.5 rounds to the nearest frame, so a product a hair under a whole number does not
    // lose one: 1.3 s gives 78 frames.
    void seconds(double s) { eng.frames(static_cast<int>(s * 60 + 0.5), kFrame); }
    GameObject* obj(const std::string& path) { return eng->FindPath(path); }
    bool open() { return obj(kRate)->activeSelf(); }
    int lit() {
        int n = 0;
        // The background StarBG is there for all five; what counts as lit is the enabled Image of
        // the Star inside it.
        for (int i = 1; i <= 5; ++i)
            n += obj(kStars + "StarBG" + std::to_string(i) + "/Star" + std::to_string(i))->GetComponent<Image>()->enabled();
        return n;
    }
    void tapStar(int i) { obj(kStars + "StarBG" + std::to_string(i))->GetComponent<Button>()->click(); }
    // What the disk holds once this frame ends (progress is written at the end of its frame).
    int stored(const char* key) {
        prefs().saveIfRequested();
        // A second store reads the file afresh, so a value that is merely held in memory shows up
        // as -1, the same as a key never written.
        PreferenceStore disk;
        disk.open(eng.userDir() / "prefs.json");
        return disk.GetInt(key, -1);
    }

    TestEngine eng;
};

TEST_F(RateTest, ThePopUpOpensOnTheSixthLaunchesReturnAndRestartsTheCount) {
    struct Case {
        int launch;
        int rated;
        bool opens;
        int counterAfter;
    };
    // Launch 8 opens as well as 6, so the rule is a minimum and not an exact match. A row that
    // opens sets the counter to 0; the others, rated ones included, leave it alone.
    for (const Case& c : {Case{1, 0, false, 1}, Case{2, 0, false, 2}, Case{5, 0, false, 5}, Case{6, 0, true, 0},
                          Case{8, 0, true, 0}, Case{6, 1, false, 6}, Case{3, 1, false, 3}}) {
        SCOPED_TRACE("launch " + std::to_string(c.launch) + (c.rated ? ", rated" : ""));
        prefs().DeleteAll();
        resetClassFields();  // a new process: nothing held from the case before
        // Set after the reset, as in the constructor, so the reset cannot undo it.
        GlobalVariables::tutorialPassed = true;
        returnToMenu(c.launch, c.rated);
        // Read two frames after loading, before the wait below: the count restarts on entering the
        // menu, not when the pop-up is seen.
        EXPECT_EQ(prefs().GetInt("appStartedNumber"), c.counterAfter);
        seconds(1.3);
        EXPECT_EQ(open(), c.opens);
    }
}

TEST_F(RateTest, TheFirstMenuEntryOfALaunchNeverOpensIt) {
    prefs().SetInt("appStartedNumber", 6);
    // The count of 6 would open the pop-up on a return, so numberOfStart at 0 is what holds it
    // back here.
    GlobalVariables::numberOfStart = 0;
    ASSERT_TRUE(eng->loadSceneNow("MainScene"));
    seconds(2);
    EXPECT_FALSE(open());
    EXPECT_EQ(prefs().GetInt("appStartedNumber"), 6) << "the counter is left as it is";
}

TEST_F(RateTest, TheThirdStarLightsThreeOpensTheStorePageAndClosesThePopUp) {
    returnToMenu(6);
    seconds(1.5);
    ASSERT_TRUE(open());
    EXPECT_EQ(lit(), 0);
    tapStar(3);
    // No frame has run since the tap, so the stars, the opened page and the stored answer all come
    // from the click itself.
    EXPECT_EQ(lit(), 3);
    EXPECT_EQ(eng->device().openedUrls(), std::vector<std::string>{kPage});
    EXPECT_EQ(stored("alreadyRated"), 1);
    seconds(0.45);
    EXPECT_TRUE(obj(kRate)->GetComponent<Menu>() != nullptr);
    // With the wait above this makes 0.65 s plus the hiding time since the tap, enough for the
    // delayed close to finish.
    seconds(0.1 + MenuManager::kHidePopUpSeconds + 0.1);
    EXPECT_FALSE(open());
    EXPECT_EQ(MenuManager::popupType, 1);
}

TEST_F(RateTest, OnlyTheFirstOfTwoQuickTapsCounts) {
    returnToMenu(6);
    seconds(1.5);
    tapStar(2);
    eng.frames(1, kFrame);
    // One frame after the first tap the pop-up is still closing, so the button can be clicked but
    // must change neither the stars nor the opened pages.
    tapStar(5);
    EXPECT_EQ(lit(), 2);
    EXPECT_EQ(eng->device().openedUrls().size(), 1u);
}

TEST_F(RateTest, DecliningIsStoredAndTheLaterSixthLaunchShowsNothing) {
    returnToMenu(6);
    seconds(1.5);
    obj(kRate + "/AnimationHolder/Body/ButtonNoThanks")->GetComponent<Button>()->click();
    EXPECT_EQ(stored("alreadyRated"), 1);
    EXPECT_TRUE(eng->device().openedUrls().empty());
    seconds(MenuManager::kHidePopUpSeconds + 0.1);
    EXPECT_FALSE(open());
    // The count is back at 6 and the rated argument is left out, so the stored answer alone keeps
    // the pop-up shut.
    returnToMenu(6);
    seconds(1.5);
    EXPECT_FALSE(open());
}

TEST_F(RateTest, TheCloseButtonOnlyClosesSoThePopUpComesBack) {
    returnToMenu(6);
    seconds(1.5);
    obj(kRate + "/AnimationHolder/Body/ButtonClose")->GetComponent<Button>()->click();
    seconds(MenuManager::kHidePopUpSeconds + 0.1);
    EXPECT_FALSE(open());
    // -1 means the key is absent from the file: closing is not an answer, and the next return at
    // count 6 asks again.
    EXPECT_EQ(stored("alreadyRated"), -1);
    returnToMenu(6);
    seconds(1.5);
    EXPECT_TRUE(open());
}

TEST(StoreAddress, TheSettingGivesTheHostAndABadOneFallsBack) {
    struct Case {
        const char* xml;
        const char* page;
        bool logged;
    };
    logger().clear();
    // The first two rows are accepted: a trailing slash on the host is dropped, and a missing
    // detailsPath takes the default path. The rest, with another scheme, a query in the host, a
    // wrong root element or broken XML, give the complete default address and a log line.
    for (const Case& c :
         {Case{"<store host=\"https://store.test/\" detailsPath=\"/apps/details\"/>", "https://store.test/apps/details?id=a.b", false},
          Case{"<store host=\"http://store.test\"/>", "http://store.test/store/apps/details?id=a.b", false},
          Case{"<store host=\"file:///etc\"/>", "https://apps.store.example/store/apps/details?id=a.b", true},
          Case{"<store host=\"https://x.test?y=1\"/>", "https://apps.store.example/store/apps/details?id=a.b", true},
          Case{"<shop/>", "https://apps.store.example/store/apps/details?id=a.b", true},
          Case{"<store", "https://apps.store.example/store/apps/details?id=a.b", true}}) {
        SCOPED_TRACE(c.xml);
        // Taken before parsing, so a line logged for an earlier row cannot count for this one.
        const std::int64_t cursor = logger().nextIndex();
        EXPECT_EQ(storePageAddress(parseStoreSettings(c.xml, "store.xml"), "a.b"), c.page);
        bool logged = false;
        for (const auto& line : logger().linesSince(cursor)) logged |= line.text.find("store.xml:") != std::string::npos;
        EXPECT_EQ(logged, c.logged);
    }
    EXPECT_EQ(storePageAddress(StoreSettings{}, "a&b=c"), "https://apps.store.example/store/apps/details?id=a%26b%3Dc")
        << "an id never adds query fields";
}

}  // namespace
}  // namespace gh::test
