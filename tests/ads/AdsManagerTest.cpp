// AdsManager over the local networks with scripted fill and latency: what shows when, who pays, and
// where the banner puts the headers.
#include <gtest/gtest.h>

#include "ads/AdsTestScene.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/ui/Canvas.h"
#include "progress/GlobalVariables.h"

namespace gh::test {
namespace {

using Showing = LocalAdService::Showing;

class AdsManagerTest : public AdsWorld {};

TEST_F(AdsManagerTest, AnInterstitialAskedForWithNothingLoadedStartsALoadAndTheNextAskShowsIt) {
    startNetworks({0, 1}, {0, 1});
    enterScene();
    seconds(1.5);  // every first load came back empty
    EXPECT_EQ(service->report().interstitialsLoaded, 0);
    service->setFill(LocalAdService::Network::Primary, 1);

    ads().ShowInterstitial();
    EXPECT_EQ(showing(), Showing::None);
    EXPECT_EQ(service->report().interstitialsLoading, 1) << "the ask reloads the interstitial";
    seconds(1.1);
    EXPECT_EQ(showing(), Showing::None) << "a load never shows by itself";
    ads().ShowInterstitial();
    EXPECT_EQ(showing(), Showing::Interstitial);
    EXPECT_EQ(service->showingApp().id, "pancake_peak");
}

TEST_F(AdsManagerTest, AShownInterstitialPausesTheAppClosesOnlyAfterItsCloseTimeAndLoadsTheNextOne) {
    startNetworks({1, 1}, {1, 1});
    enterScene();
    seconds(1.5);
    const auto cursor = logger().nextIndex();
    ads().ShowInterstitial();
    frames(1);
    EXPECT_TRUE(eng()->paused()) << "the ad covers the app";
    EXPECT_GE(logIndex("HandleAdOpened event received", cursor), 0);

    eng()->input().queueKeyDown(Key::Back);  // too early: the close button is not there yet
    frames(1);
    EXPECT_EQ(showing(), Showing::Interstitial);
    EXPECT_FALSE(service->close());
    seconds(3.0);
    EXPECT_TRUE(service->canClose());
    eng()->input().queueKeyDown(Key::Back);
    frames(2);
    EXPECT_EQ(showing(), Showing::None);
    EXPECT_FALSE(eng()->paused());
    EXPECT_GE(logIndex("HandleAdClosed event received", cursor), 0);
    EXPECT_EQ(service->report().interstitialsLoading, 1) << "the closed handler loads the next one at once";
}

// Which network's video shows, by what each has loaded.
TEST_F(AdsManagerTest, TheVideoNetworkIsTriedFirstThenThePrimaryNetworkThenNothing) {
    struct Case {
        double primaryFill, videoFill;
        Showing shown;
        AdsManager::VideoOutcome outcome;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1, 1, Showing::NetworkVideo, AdsManager::VideoOutcome::Showing},
             {0, 1, Showing::NetworkVideo, AdsManager::VideoOutcome::Showing},
             {1, 0, Showing::PrimaryVideo, AdsManager::VideoOutcome::Showing},
             {0, 0, Showing::None, AdsManager::VideoOutcome::Unavailable},
         }) {
        SCOPED_TRACE(testing::Message() << "primary fill " << c.primaryFill << ", video fill " << c.videoFill);
        freshRun();
        startNetworks({c.primaryFill, 1}, {c.videoFill, 1});
        enterScene();
        seconds(1.5);
        EXPECT_EQ(ads().isVideoAvaiable(), c.shown != Showing::None);
        ads().ShowVideoReward();
        EXPECT_EQ(showing(), c.shown);
        EXPECT_EQ(AdsManager::videoOutcome, static_cast<int>(c.outcome));
        EXPECT_TRUE(menus().paid.empty());
    }
}

// A video seen to its end pays 100 coins once; skipped or failed it pays nothing, on either network.
TEST_F(AdsManagerTest, OnlyAVideoWatchedToTheEndPaysAndItPaysOnce) {
    enum class Act { Watch, RunOut, Skip, Fail };
    struct Case {
        const char* name;
        bool videoNetwork;
        Act act;
        std::vector<int> paid;
        AdsManager::VideoOutcome outcome;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"video network, watched", true, Act::Watch, {100}, AdsManager::VideoOutcome::Rewarded},
             {"video network, ran its 15 s", true, Act::RunOut, {100}, AdsManager::VideoOutcome::Rewarded},
             {"video network, skipped", true, Act::Skip, {}, AdsManager::VideoOutcome::Skipped},
             {"video network, failed", true, Act::Fail, {}, AdsManager::VideoOutcome::Failed},
             {"primary, watched", false, Act::Watch, {100}, AdsManager::VideoOutcome::Rewarded},
             {"primary, skipped", false, Act::Skip, {}, AdsManager::VideoOutcome::Skipped},
         }) {
        SCOPED_TRACE(c.name);
        freshRun();
        startNetworks({1, 1}, {c.videoNetwork ? 1.0 : 0.0, 1});
        enterScene();
        seconds(1.5);
        ads().ShowVideoReward();
        ASSERT_EQ(showing(), c.videoNetwork ? Showing::NetworkVideo : Showing::PrimaryVideo);
        switch (c.act) {
            case Act::Watch: seconds(1); EXPECT_TRUE(service->watchToEnd()); break;
            case Act::RunOut: seconds(15.1); break;
            case Act::Skip:
                seconds(4.9);
                EXPECT_FALSE(service->skip()) << "no skipping in the first five seconds";
                seconds(0.2);
                EXPECT_TRUE(service->skip());
                break;
            case Act::Fail: EXPECT_TRUE(service->failToShow()); break;
        }
        seconds(2);
        EXPECT_EQ(showing(), Showing::None);
        EXPECT_FALSE(eng()->paused());
        EXPECT_EQ(menus().paid, c.paid);
        EXPECT_EQ(AdsManager::videoOutcome, static_cast<int>(c.outcome));
        EXPECT_FALSE(AdsManager::rewardPlayer);
    }
}

TEST_F(AdsManagerTest, ThePrimaryNetworksRewardedEventPaysBeforeItsClosedEvent) {
    startNetworks({1, 1}, {0, 1});
    enterScene();
    seconds(1.5);
    const auto cursor = logger().nextIndex();
    ads().ShowVideoReward();
    seconds(1);
    service->watchToEnd();
    frames(2);
    const auto rewarded = logIndex("HandleRewardBasedVideoRewarded event received for 100 coins", cursor);
    const auto closed = logIndex("HandleRewardBasedVideoClosed event received", cursor);
    ASSERT_GE(rewarded, 0);
    ASSERT_GE(closed, 0);
    EXPECT_LT(rewarded, closed);
    EXPECT_EQ(menus().paid, std::vector<int>{100});
    EXPECT_TRUE(service->report().primaryVideoLoading) << "the closed handler reloads the video";
}

TEST_F(AdsManagerTest, ABannerThatLoadsWhileDisallowedStaysHiddenUntilItIsAllowedAgain) {
    startNetworks({1, 1}, {1, 1});
    enterScene();
    ads().HideBanner(true);
    seconds(1.5);  // the banner loads meanwhile
    EXPECT_TRUE(ads().bannerLoaded);
    EXPECT_FALSE(service->bannerVisible());
    EXPECT_EQ(AdsManager::bannerHeight, 0.f);
    EXPECT_EQ(menus().headerOffset, 0.f);

    ads().ShowBanner(false);
    EXPECT_FALSE(service->bannerVisible()) << "false only shows where the banner is allowed";
    ads().ShowBanner(true);
    EXPECT_TRUE(service->bannerVisible());
    // 1920 x 1080 is phone-shaped: 411 dp high, so a 50 dp banner of 1080 / 411 px each.
    EXPECT_EQ(AdsManager::bannerHeight, 131.f);
    EXPECT_EQ(menus().headerOffset, -131.f);

    ads().HideBanner(false);
    EXPECT_EQ(AdsManager::bannerHeight, 0.f);
    EXPECT_EQ(menus().headerOffset, 0.f);
    EXPECT_TRUE(AdsManager::allowBannerShowing);
}

// A window turned upright while the banner shows: the banner is measured again for the new screen
// and the menus move for it; a hidden banner is left hidden.
TEST_F(AdsManagerTest, AShownBannerIsMeasuredAgainWhenTheScreenChanges) {
    startNetworks({1, 1}, {1, 1});
    enterScene();
    seconds(1.5);
    ads().ShowBanner(true);
    ASSERT_EQ(AdsManager::bannerHeight, 131.f);
    eng()->device().setScreenSize(1080, 1920);
    frames(1);
    // 731 dp high: a 90 dp banner of 1080 / 411 px each, 236.5 px; the test canvas' blended scale is 1.
    EXPECT_EQ(AdsManager::bannerHeight, 236.f);
    EXPECT_EQ(menus().headerOffset, -236.f);

    ads().HideBanner(false);
    eng()->device().setScreenSize(1920, 1080);
    frames(1);
    EXPECT_EQ(AdsManager::bannerHeight, 0.f);
    EXPECT_EQ(menus().headerOffset, 0.f);
    EXPECT_FALSE(service->bannerVisible());
}

TEST_F(AdsManagerTest, ShowingTheBannerBeforeAnyHasLoadedPutsTheHeadersBackAtZero) {
    startNetworks({0, 1}, {1, 1});
    enterScene();
    AdsManager::bannerHeight = 131.f;
    menus().headerOffset = -131.f;
    ads().ShowBanner(false);
    EXPECT_EQ(AdsManager::bannerHeight, 0.f);
    EXPECT_EQ(menus().headerOffset, 0.f);
    seconds(1.5);  // and one that fails to load hides it
    EXPECT_FALSE(ads().bannerLoaded);
    EXPECT_FALSE(service->bannerVisible());
}

// Device pixels over the canvas' own scale, truncated: a canvas that follows the height, the
// default blend, and the menus' "Expand" canvas, which follows the width on a screen narrower than
// 16:9 (4:3, an upright phone), where the reference height's ratio would fall far short.
TEST_F(AdsManagerTest, TheBannerHeightInCanvasUnitsIsThePixelsOverTheCanvasScaleTruncated) {
    struct Case {
        const char* mode;
        float match;
        int screenWidth, screenHeight;
        float pixels, units;
    };
    startNetworks({1, 1}, {1, 1});
    enterScene(false);
    Canvas* canvas = eng()->Find("Canvas")->GetComponent<Canvas>();
    for (const Case& c : std::initializer_list<Case>{
             {"MatchWidthOrHeight", 1, 1920, 1080, 119.9f, 119},  // 119.9 becomes 119
             {"MatchWidthOrHeight", 1, 1920, 1440, 121.5f, 91},   // 0.75 x 121.5 = 91.125
             {"MatchWidthOrHeight", 0.5f, 1920, 2400, 150, 100},  // scale 1.49: 100.6
             {"Expand", 0.5f, 1920, 1080, 131.387f, 131},         // 16:9: the height's ratio
             {"Expand", 0.5f, 2400, 1080, 131.387f, 131},         // 20:9: the height's ratio
             {"Expand", 0.5f, 1440, 1080, 100, 133},              // 4:3: the width's, 1920 / 1440
             {"Expand", 0.5f, 1080, 1920, 236.496f, 420},         // 9:16: 1920 / 1080 x 236.5 = 420.4
         }) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.screenWidth << "x" << c.screenHeight);
        canvas->screenMatchMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        eng()->device().setScreenSize(c.screenWidth, c.screenHeight);
        EXPECT_EQ(ads().GetRealHeightFromPix(c.pixels), c.units);
    }
}

TEST_F(AdsManagerTest, TheSmartBannerIsFiftyOrNinetyDeviceIndependentPixelsHighByTheScreen) {
    struct Case {
        int w, h;
        float pixels;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1920, 1080, 131.387f},  // phone, 411 dp high: 50 dp
             {2400, 1080, 131.387f},  // 20:9 phone
             {1440, 1080, 121.5f},    // 4:3 tablet, 800 dp high: 90 dp at 1.35 px/dp
             {2048, 1536, 172.8f},    // tablet
             {1080, 1920, 236.496f},  // phone upright: 731 dp high, 90 dp
         }) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_NEAR(LocalAdService::smartBannerPixels(c.w, c.h), c.pixels, 0.01f);
    }
}

// Beyond what the networks decide: bought ad removal and a running level's clock.
TEST_F(AdsManagerTest, AfterTheRemoveAdsPurchaseNoInterstitialOrBannerEverShows) {
    startNetworks({1, 1}, {1, 1});
    GlobalVariables::removeAds = true;
    enterScene();
    seconds(1.5);
    ads().ShowBanner(true);
    EXPECT_FALSE(service->bannerVisible());
    EXPECT_EQ(AdsManager::bannerHeight, 0.f);
    ads().ShowInterstitial();
    EXPECT_EQ(showing(), Showing::None);
    ads().ShowVideoReward();  // the player asked for this one
    EXPECT_EQ(showing(), Showing::NetworkVideo);
}

TEST_F(AdsManagerTest, NoFullScreenAdOpensWhileALevelsClockRuns) {
    startNetworks({1, 1}, {1, 1});
    enterScene();
    seconds(1.5);
    bool clockRuns = true;
    AdsManager::fullScreenBlocked = [&] { return clockRuns; };
    ads().ShowInterstitial();
    ads().ShowVideoReward();
    EXPECT_EQ(showing(), Showing::None);
    EXPECT_EQ(AdsManager::videoOutcome, static_cast<int>(AdsManager::VideoOutcome::Unavailable));
    EXPECT_TRUE(menus().paid.empty());
    clockRuns = false;
    ads().ShowInterstitial();
    EXPECT_EQ(showing(), Showing::Interstitial);
}

}  // namespace
}  // namespace gh::test
