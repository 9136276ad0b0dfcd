// Ads as a player meets them, in the real binary on the shipped data with the local ad networks
// always filling: the start-up interstitial behind the intro's bar, the banner pushing the menus'
// headers down, and rewarded videos from the title menu's free-coins button watched, skipped and
// failed. Taps go where a finger would; the ad acts come through the driver's "ads" command.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/DriverProcess.h"
#include "platform/storage/PreferenceStore.h"

namespace gh::test {
namespace {

const fs::path kShippedData = fs::path(GH_SOURCE_DIR) / "data";
constexpr const char* kFreeCoins = "/Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonGetCoins";
constexpr const char* kGetCoins = "/Canvas/PopUps/PopUpGetCoins";
constexpr const char* kWatch = "/Canvas/PopUps/PopUpGetCoins/AnimationHolder/Body/ButtonWatch";
constexpr const char* kStatus = "/Canvas/PopUps/PopUpGetCoins/AnimationHolder/Body/TextStatus/Line";
constexpr const char* kWorldHeader = "/Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/HeaderHolder";
constexpr const char* kLevelHeader = "/Canvas/Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/HeaderHolder";

class AdRun {
public:
    AdRun() : user_(seeded()), game_(user_, {"--ads", "on", "--seed", "7"}, "", kShippedData) {}
    ~AdRun() {
        game_.send(Json{{"cmd", "quit"}});
        game_.finish();
        fs::remove_all(user_);
        fs::remove(user_.string() + ".stderr");
    }

    Json send(const Json& cmd) {
        const Json a = game_.send(cmd);
        if (!a.is_object() || !a.value("ok", false)) ADD_FAILURE() << cmd.dump() << " → " << a.dump();
        return a.is_object() ? a : Json::object();
    }
    Json ads() { return send({{"cmd", "ads"}}); }
    std::string showing() { return ads()["showing"].value("kind", ""); }
    void act(const std::string& what) { send({{"cmd", "ads"}, {"act", what}}); }
    std::string scene() { return send({{"cmd", "scene"}}).value("name", ""); }
    void seconds(double s) { send({{"cmd", "advance"}, {"seconds", s}}); }
    Json get(const std::string& path) { return send({{"cmd", "get"}, {"path", path}}); }
    bool shown(const std::string& path) { return get(path).value("activeInHierarchy", false); }
    Json tap(const std::string& path) { return send({{"cmd", "tap"}, {"path", path}}); }
    int storedCoins() {
        const Json p = send({{"cmd", "prefs"}}).value("prefs", Json::object());
        return p.contains("coins") ? p["coins"].value("value", -1) : -1;
    }
    std::string status() { return get(kStatus).value("text", ""); }
    void backKey() {
        send({{"cmd", "key"}, {"key", "back"}, {"action", "down"}});
        send({{"cmd", "advance"}, {"frames", 1}});
        send({{"cmd", "key"}, {"key", "back"}, {"action", "up"}});
        send({{"cmd", "advance"}, {"frames", 1}});
    }
    bool until(const std::function<bool()>& done, double maxSeconds) {
        for (int f = 0; f < static_cast<int>(maxSeconds * 20); ++f) {
            if (done()) return true;
            send({{"cmd", "advance"}, {"frames", 3}});
        }
        return done();
    }

private:
    // A returning player with 250 coins past the tutorial.
    static fs::path seeded() {
        const fs::path dir = uniqueTempDir("ads");
        PreferenceStore store;
        EXPECT_TRUE(store.open(dir / "prefs.json"));
        store.SetInt("coins", 250);
        store.SetInt("tutorialPassed", 1);
        EXPECT_TRUE(store.Save());
        return dir;
    }
    fs::path user_;
    DriverProcess game_;
};

// Opens the free-coins panel from the title menu and taps its watch button once a video is ready.
void watchFromTheCoinsButton(AdRun& run) {
    if (!run.shown(kGetCoins)) {
        run.tap(kFreeCoins);
        ASSERT_TRUE(run.until([&] { return run.shown(kGetCoins); }, 2));
        run.seconds(1);
    }
    // The video network's next video (it is tried first; the primary network has one loaded too).
    ASSERT_TRUE(run.until([&] { return run.ads()["video"].value("ready", false); }, 5)) << "no video became ready";
    ASSERT_TRUE(run.get(kWatch).value("interactable", false));
    run.tap(kWatch);
    ASSERT_EQ(run.showing(), "networkVideo");
}

TEST(AdScenarios, TheStartUpAdTheBannerAndRewardedVideosWatchedSkippedAndFailed) {
    AdRun run;
    // The intro: the bar fills, the start-up ad shows over it; closing it brings the splash.
    ASSERT_EQ(run.scene(), "Intro");
    ASSERT_TRUE(run.until([&] { return run.showing() == "interstitial"; }, 6)) << run.ads().dump();
    EXPECT_FALSE(run.ads()["showing"].value("canClose", true));
    run.seconds(3.1);
    EXPECT_TRUE(run.ads()["showing"].value("canClose", false));
    run.act("close");
    ASSERT_TRUE(run.until([&] { return run.scene() == "Splash"; }, 1));

    // The menus: the banner is up and every chooser's header sits below it.
    ASSERT_TRUE(run.until([&] { return run.scene() == "MainScene"; }, 9));
    run.seconds(1.5);
    const Json banner = run.ads()["primary"]["banner"];
    EXPECT_TRUE(banner.value("shown", false)) << banner.dump();
    EXPECT_EQ(run.ads().value("bannerHeight", 0.0), 131.0);
    for (const char* header : {kWorldHeader, kLevelHeader})
        EXPECT_EQ(run.get(header)["anchoredPosition"], (Json::array({0.0, -131.0}))) << header;

    // A video watched to the end: 100 coins, stored at once, and the player told.
    const int before = run.storedCoins();
    ASSERT_EQ(before, 250);
    watchFromTheCoinsButton(run);
    run.seconds(2);
    run.act("watch");
    run.seconds(0.5);
    EXPECT_EQ(run.storedCoins(), before + 100);
    EXPECT_EQ(run.status(), "+100 coins! Thanks for watching.");

    // One skipped after its five seconds: nothing paid.
    watchFromTheCoinsButton(run);
    run.seconds(5.2);
    run.act("skip");
    run.seconds(0.5);
    EXPECT_EQ(run.storedCoins(), before + 100);
    EXPECT_EQ(run.status(), "Video skipped - no coins this time.");

    // One that fails to show: nothing lost, and the line says so.
    watchFromTheCoinsButton(run);
    run.act("fail");
    run.seconds(0.5);
    EXPECT_EQ(run.storedCoins(), before + 100);
    EXPECT_EQ(run.status(), "The video could not be shown. Nothing was spent.");
    EXPECT_EQ(run.showing(), "none");

    // The Back key closes the panel.
    run.backKey();
    ASSERT_TRUE(run.until([&] { return !run.shown(kGetCoins); }, 2));
    EXPECT_EQ(run.scene(), "MainScene");
}

TEST(AdScenarios, WithNoFillTheCoinsPanelSaysNoVideoIsReadyAndThePrivacyButtonStillOpensItsAddress) {
    const fs::path user = uniqueTempDir("ads-off");
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(user / "prefs.json"));
        store.SetInt("tutorialPassed", 1);
        ASSERT_TRUE(store.Save());
    }
    DriverProcess game(user, {"--ads", "0"}, "", kShippedData);
    auto send = [&](const Json& c) { return game.send(c); };
    send({{"cmd", "advance"}, {"seconds", 13}});
    ASSERT_EQ(send({{"cmd", "scene"}}).value("name", ""), "MainScene");
    EXPECT_FALSE(send({{"cmd", "ads"}})["primary"]["banner"].value("shown", true));
    send({{"cmd", "advance"}, {"seconds", 1}});
    send({{"cmd", "tap"}, {"path", kFreeCoins}});
    send({{"cmd", "advance"}, {"seconds", 1.5}});
    EXPECT_FALSE(send({{"cmd", "get"}, {"path", kWatch}}).value("interactable", true));
    EXPECT_EQ(send({{"cmd", "get"}, {"path", kStatus}}).value("text", ""), "No video is ready right now. Try again in a moment.");
    // The privacy button opens the deployment's privacy address, ads or none.
    send({{"cmd", "urls"}});
    send({{"cmd", "call"}, {"path", "Canvas"}, {"component", "MenuManager"}, {"op", "OpenPrivacyPolicy"}});
    EXPECT_EQ(send({{"cmd", "urls"}})["urls"], Json::array({"https://quillmere.example/griddlehouse/privacy"}));
    send({{"cmd", "quit"}});
    game.finish();
    fs::remove_all(user);
}

}  // namespace
}  // namespace gh::test
