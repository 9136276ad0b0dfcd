// The start-up interstitial behind the intro's bar on the shipped intro scene, and the fake loading
// overlay around a trip to the background, over the local networks with scripted fill and latency.
#include <gtest/gtest.h>

#include "ads/AdsTestScene.h"
#include "support/GameComponents.h"
#include "ads/StartInterstitialIntro.h"
#include "platform/ui/Image.h"

namespace gh::test {
namespace {

using Showing = LocalAdService::Showing;

// Plays the shipped intro frame by frame against scripted ad networks and checks when the bar
// fills, when an ad shows and when the splash follows. enterIntro loads the scene and sets t0;
// elapsed, runTo and secondsUntilSceneChanges count from that moment, so t0 has to be set before
// they are used. throughTheIntroIntoTheMenus builds on them to reach a menu scene, from where the
// later tests send the game to the background or drive the fake loading overlay directly.
class StartInterstitialTest : public AdsWorld {
protected:
    // The shipped scenes name components of every subsystem.
    StartInterstitialTest() : AdsWorld(registerGameComponents) {}

    // The shipped intro with the start-up ad answering `latency` seconds after it is asked for (half a
    // second into the intro), with an ad or without.
    void enterIntro(double fill, double latency) {
        startNetworks({fill, latency}, {1, 1});
        ASSERT_TRUE(eng()->loadSceneNow("Intro"));
        AdOverlay::create();
        frames(1);
        t0 = eng()->time();
    }
    double elapsed() { return eng()->time() - t0; }
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost
    // one frame too many.
    void runTo(double s) {
        while (elapsed() < s - 1e-6) frames(1);
    }
    float bar() { return eng()->FindPath("Canvas/ProgressBar/Fill")->GetComponent<Image>()->fillAmount; }
    bool blackBackdrop() { return eng()->FindPath("Canvas/BlackBg")->GetComponent<Image>()->enabled(); }
    std::string scene() { return eng()->currentSceneName(); }
    // Runs until the scene changes; the seconds it took, or a huge number.
    double secondsUntilSceneChanges(double limit) {
        // The limit and the result both count from t0, not from the call: called 1.5 s into a
        // three-second intro, this gives 3.0. The 1e9 for a scene that stays makes a following
        // EXPECT_NEAR fail.
        const std::string from = scene();
        while (scene() == from && elapsed() < limit) frames(1);
        return scene() == from ? 1e9 : elapsed();
    }
    // Leaves the intro with its ad shown and closed, into a plain stand-in for the menus.
    // `nextFill`: the primary network's fill from the close on, so for the resume ad it loads next.
    void throughTheIntroIntoTheMenus(double nextFill = 1) {
        // The ad answers at 1.5 s and the fast fill takes about 0.9 s more, so the ad is up well
        // before the check at 3.0 s.
        enterIntro(1, 1);
        runTo(3.0);
        ASSERT_EQ(showing(), Showing::Interstitial);
        runTo(6.1);
        // Set before the close, since the close is what starts loading the next ad and that load
        // must meet the new fill.
        service->setFill(LocalAdService::Network::Primary, nextFill);
        ASSERT_TRUE(service->close());
        frames(3);
        ASSERT_EQ(scene(), "Splash");
        eng().load(R"(<scene name="Menus"><object name="Main Camera" z="-10"><Camera/></object></scene>)");
        frames(1);
    }
    bool overlayUp() { return fake().overlayShown(); }
    double t0 = 0;
};

TEST_F(StartInterstitialTest, AnAdLoadedThreeSecondsInFillsTheBarFastShowsOverBlackAndTheSplashFollowsItsClose) {
    enterIntro(1, 2.5);
    // The stops at 2.95 s and 3.05 s bracket the answer at 0.5 + 2.5 = 3.0 s: before it the bar
    // stands at 2.75 / 15 = 0.183, after it speedUp is set.
    runTo(2.95);
    EXPECT_NEAR(bar(), (2.95 - 0.2) / 15, 0.01) << "a linear 15-second bar while the ad loads";
    runTo(3.05);
    EXPECT_TRUE(StartInterstitialIntro::Instance()->speedUp);
    const float atAnswer = bar();
    int ticks = 0;
    while (showing() == Showing::None && ticks < 200) {
        frames(1);
        ++ticks;
    }
    EXPECT_LE(ticks, 60) << "about a second at 0.017 a tick";
    // The rest of the bar sets the least number of ticks: from 0.24 it is 0.76 / 0.017 = 44.7, cut
    // to 44.
    EXPECT_GE(ticks, static_cast<int>((1 - atAnswer) / 0.017f));
    EXPECT_EQ(bar(), 1.f);
    EXPECT_TRUE(blackBackdrop());
    EXPECT_EQ(showing(), Showing::Interstitial);
    runTo(9);
    EXPECT_EQ(scene(), "Intro") << "the intro waits for the ad";
    ASSERT_TRUE(service->close());
    frames(3);
    EXPECT_EQ(scene(), "Splash");
    EXPECT_FALSE(StartInterstitial::appStart);
    EXPECT_TRUE(FakeLoading::showFakeLoading);
    EXPECT_NE(AdsManager::Instance(), nullptr) << "the ad objects came along";
    EXPECT_NE(StartInterstitial::Instance(), nullptr);
}

TEST_F(StartInterstitialTest, TheIntroEndsWithoutAnAdWhenNoneAnswersFailsOrWasDroppedInTheBackground) {
    struct Case {
        const char* name;
        double fill, latency;
        double background;  // seconds into the intro of a trip to the background; 0: none
        double splashAfter, slack;
    };
    // The bar starts at 0.2 s, so 15 s of linear fill end at 15.2. A failure at 3.0 s leaves 0.813
    // to fill, 48 ticks or 0.8 s. In the last case the fill speeds up at 1.5 s and stays fast
    // after the ad is dropped.
    for (const Case& c : std::initializer_list<Case>{
             {"no network answers: the full 15 s", 1, 100, 0, 15.2, 0.05},
             {"it fails at 3 s: fast fill from 0.187, 48 ticks", 0, 2.5, 0, 3.82, 0.03},
             {"loaded, then dropped by a trip to the background", 1, 1, 1.6, 2.45, 0.1},
         }) {
        SCOPED_TRACE(c.name);
        // A case ends on the splash with appStart false, so the next one needs a new run to see a
        // start-up intro.
        freshRun();
        enterIntro(c.fill, c.latency);
        if (c.background > 0) {
            runTo(c.background);
            ASSERT_TRUE(StartInterstitial::Instance()->adLoaded);
            eng()->applicationPause(true);
            frames(1);
            eng()->applicationPause(false);
            EXPECT_FALSE(StartInterstitial::Instance()->adLoaded);
            EXPECT_FALSE(overlayUp()) << "no fake loading before the splash";
        }
        const double took = secondsUntilSceneChanges(20);
        EXPECT_EQ(scene(), "Splash");
        EXPECT_NEAR(took, c.splashAfter, c.slack);
        EXPECT_EQ(showing(), Showing::None);
        EXPECT_FALSE(StartInterstitial::appStart);
    }
}

TEST_F(StartInterstitialTest, ARunWithoutAdNetworksHasThePlainThreeSecondIntro) {
    ASSERT_TRUE(eng()->loadSceneNow("Intro"));
    frames(1);
    t0 = eng()->time();
    runTo(1.5);
    EXPECT_NEAR(bar(), 0.5f, 1e-3);
    EXPECT_NEAR(secondsUntilSceneChanges(5), 3.0, 0.02);
    EXPECT_EQ(scene(), "Splash");
}

TEST_F(StartInterstitialTest, BackFromTheBackgroundInTheMenusTheOverlayGoesWithTheResumeAdsCloseOrAfterEightSeconds) {
    struct Case {
        const char* name;
        double resumeFill;
        bool adShows;
        double overlayGoneAfter;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"the resume ad shows at 2 s and is closed at 5.5 s", 1, true, 5.5},
             {"no resume ad: the overlay's own 8 s", 0, false, 8.0},
         }) {
        SCOPED_TRACE(c.name);
        freshRun();
        throughTheIntroIntoTheMenus(c.resumeFill);
        seconds(1.5);  // the next start-up ad has answered

        eng()->applicationPause(true);
        frames(1);
        EXPECT_TRUE(overlayUp());
        EXPECT_TRUE(FakeLoading::fakeLoadingCurrentlyActive);
        eng()->applicationPause(false);
        const double back = eng()->time();
        // The stops at 1.9 s and 2.1 s after the return bracket the 2 s at which the resume ad is
        // due.
        seconds(1.9);
        EXPECT_EQ(showing(), Showing::None);
        seconds(0.2);
        EXPECT_EQ(showing(), c.adShows ? Showing::Interstitial : Showing::None);
        if (c.adShows) {
            while (eng()->time() - back < 5.5) frames(1);
            ASSERT_TRUE(service->close());
        }
        while (overlayUp() && eng()->time() - back < 10) frames(1);
        EXPECT_NEAR(eng()->time() - back, c.overlayGoneAfter, 0.1);
        EXPECT_FALSE(FakeLoading::fakeLoadingCurrentlyActive);
        seconds(3);
        EXPECT_EQ(showing(), Showing::None) << "no second resume ad follows";
    }
}

TEST_F(StartInterstitialTest, SetShowFakeLoadingWithANumberTakesTheOverlayDownAfterThatManySecondsOrOnlyArms) {
    throughTheIntroIntoTheMenus();
    // The intro leaves this flag true, so it is cleared first; otherwise the check below would
    // pass without the call doing anything.
    FakeLoading::showFakeLoading = false;
    fake().SetShowFakeLoading("3");
    EXPECT_TRUE(FakeLoading::showFakeLoading) << "with the overlay down it only arms";
    EXPECT_FALSE(fake().IsInvoking("RemoveFakeLoading"));

    fake().ActivateFakeLoading(true);
    // Set by hand to match the raised overlay, so that the later check for false shows the
    // takedown cleared it.
    FakeLoading::fakeLoadingCurrentlyActive = true;
    const double from = eng()->time();
    fake().SetShowFakeLoading("3");
    while (overlayUp() && eng()->time() - from < 5) frames(1);
    EXPECT_NEAR(eng()->time() - from, 3.0, 0.02);
    EXPECT_FALSE(FakeLoading::fakeLoadingCurrentlyActive);
}

TEST_F(StartInterstitialTest, AnAdsCloseTakesTheOverlayDownAtOnce) {
    throughTheIntroIntoTheMenus();
    fake().ActivateFakeLoading(true);
    FakeLoading::fakeLoadingCurrentlyActive = true;
    fake().SetShowFakeLoading("");
    // No frame runs between the call and this check, so the overlay must come down inside the
    // call, not by a timer.
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(FakeLoading::fakeLoadingCurrentlyActive);
}

}  // namespace
}  // namespace gh::test
