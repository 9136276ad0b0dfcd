// The promotion through the real binary against a promotion server on 127.0.0.1: the offerwall opened
// from the more-games button shows the server's apps after a scene change, and a tile opens its store
// page.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/DriverProcess.h"
#include "promotion/PromotionTestSupport.h"

namespace gh::test {
namespace {

// Runs the game against a local HTTP server that holds a small promotion: a ping, a path file, a
// version and a zipped settings bundle. The test steps frames until the four requests have
// finished and checks their order and results. It then opens the offerwall twice, before and after
// a scene load, because the fetched apps show only from the next scene on. Last, it taps one tile
// and compares the address the game opens.
const fs::path kShippedData = fs::path(GH_SOURCE_DIR) / "data";
const std::string kMoreGames = "Canvas/Menus/MainMenu/AnimationHolder/BottomLeft/ButtonScriptMoreGames/Icon";
const std::string kOfferwall = "CanvasPromotion/CrossPromotionOfferwall";
const std::string kInterstitial = "CanvasPromotion/CrosspromotionInterstital";

// The game process is a local of the test, so it is gone before the server member is destroyed and
// before the user folder is deleted.
class PromotionScenario : public ::testing::Test {
protected:
    PromotionScenario() {
        server.set("/ping", "ok");
        // The documents form a chain: this file points to the promo/ directory, and the version
        // and the settings lie below that under the platform's own directory. The base address
        // already ends in a slash, so paths are appended without one.
        server.set("/" + kDirectory + "AssetbundlesPath.xml", "<root><path>" + server.base() + "promo/</path></root>");
        server.set("/promo/" + kPlatformDir + "Version.xml", "<Version PromotionVersion=\"2\"/>");
        server.set("/promo/" + kPlatformDir + "crosspromotionsettings",
                   zipOf(serverEntries({"Server Zero", "Server One", "Server Two"})));
    }
    ~PromotionScenario() override {
        fs::remove_all(user);
        fs::remove(user.string() + ".stderr");
    }

    Json send(DriverProcess& game, const Json& cmd) {
        const Json answer = game.send(cmd);
        EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << cmd.dump() << " → " << answer.dump();
        // Unlike a failed command that gave no object, an answer with "ok" false is recorded as a
        // failure and still returned, so its other keys stay readable.
        return answer.is_object() ? answer : Json::object();
    }
    Json offerwallField(DriverProcess& game, const char* name) {
        return send(game, {{"cmd", "field"}, {"path", kOfferwall}, {"component", "CrosspromotionOfferwall"}, {"name", name}})
            .value("value", Json());
    }
    bool shown(DriverProcess& game, const std::string& path) {
        return send(game, {{"cmd", "get"}, {"path", path}}).value("activeInHierarchy", false);
    }
    // The title menu at the front, the promotion interstitial closed if a return brought it.
    void toTheTitle(DriverProcess& game) {
        send(game, {{"cmd", "advance"}, {"seconds", 1.5}});
        // Whether the interstitial appears depends on how the menu was entered, so the exit button
        // is tapped only when it is showing.
        if (shown(game, kInterstitial)) send(game, {{"cmd", "tap"}, {"path", kInterstitial + "/Body/ExitButton"}});
        send(game, {{"cmd", "advance"}, {"seconds", 0.5}});
    }
    void openOfferwall(DriverProcess& game) {
        const Json tap = send(game, {{"cmd", "tap"}, {"path", kMoreGames}});
        // The path constant has no leading slash, which is the form the driver reports, so both
        // compare directly.
        EXPECT_EQ(tap.value("button", Json()), kMoreGames) << "the more-games tap reaches its button";
        send(game, {{"cmd", "advance"}, {"frames", 2}});
        EXPECT_TRUE(shown(game, kOfferwall));
    }

    LocalHttpServer server;
    fs::path user = uniqueTempDir("promo-user");
};

TEST_F(PromotionScenario, TheOfferwallShowsTheServersAppsAfterASceneChangeAndATileOpensItsStorePage) {
    DriverProcess game(user, {"--seed", "7", "--promotion-server", server.base(), "--promotion-check", server.base() + "ping"},
                       "MainScene", kShippedData);
    // The requests run on their own threads while the frames go on.
    Json requests;
    // Frames and real time both have to pass: each round steps 3 frames and sleeps 10 ms, so the
    // limit is 600 frames and at least 2 s of waiting. The loop ends early once the fourth request
    // is listed and no longer pending.
    for (int i = 0; i < 200; ++i) {
        send(game, {{"cmd", "advance"}, {"frames", 3}});
        requests = send(game, {{"cmd", "webRequests"}}).value("requests", Json::array());
        if (requests.size() == 4 && requests.back().value("result", "") != "pending") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(requests.size(), 4u) << requests.dump();
    const std::string dir = server.base() + "promo/" + kPlatformDir;
    const Json expected = Json::array({Json{{"address", server.base() + "ping"}, {"result", "200"}},
                                       Json{{"address", server.base() + kDirectory + "AssetbundlesPath.xml"}, {"result", "200"}},
                                       Json{{"address", dir + "Version.xml"}, {"result", "200"}},
                                       Json{{"address", dir + "crosspromotionsettings"}, {"result", "200"}}});
    // One comparison covers the order, the addresses and the results, so a request sent out of
    // turn fails as well.
    EXPECT_EQ(requests, expected);

    toTheTitle(game);
    openOfferwall(game);
    EXPECT_EQ(offerwallField(game, "numberOfApps"), 6) << "the built-in copy while the scene that fetched runs";

    // Loading the same scene again is enough to replace the 6 built-in apps with the server's 3.
    send(game, {{"cmd", "loadScene"}, {"name", "MainScene"}});
    toTheTitle(game);
    openOfferwall(game);
    EXPECT_EQ(offerwallField(game, "numberOfApps"), 3);
    // Tiles carry the app's name from the settings, so finding this path also shows that the
    // server's entries built the list.
    const std::string tile = kOfferwall + "/Body/Apps/ContentDown/Server Two";
    EXPECT_TRUE(shown(game, tile));
    // Asked once before the tap and ignored, so that the list read afterwards concerns the tap
    // alone.
    send(game, {{"cmd", "urls"}});
    const Json tap = send(game, {{"cmd", "tap"}, {"path", tile}});
    EXPECT_EQ(tap.value("button", Json()), tile);
    const Json urls = send(game, {{"cmd", "urls"}}).value("urls", Json::array());
    EXPECT_EQ(urls, Json::array({"https://play.google.com/store/apps/details?id=com.quillmere.server2.play"
                                 "&amp;referrer=utm_source=com.quillmere.griddlehouse.play&amp;utm_medium=Offerwall"}));
    // Still the 4 requests from the start: the second scene load fetched nothing again.
    EXPECT_EQ(server.requests().size(), 4u) << "the server copy stays for the run";
    send(game, {{"cmd", "quit"}});
    game.finish();
}

}  // namespace
}  // namespace gh::test
