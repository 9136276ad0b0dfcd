// The meta-game as a player meets it, through the real binary on the shipped data and taps only:
// buying a coin pack through the local store's purchase sheet, cancelling one, buying remove-ads and
// finding it owned after a restart, the daily reward of consecutive launches, and the rate pop-up of
// the sixth launch opening the store page. Each run starts at the first scene with a seeded user
// folder; every wait is bounded.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/DriverProcess.h"
#include "platform/storage/PreferenceStore.h"
#include "progress/StarRecord.h"

namespace gh::test {
namespace {

// Plays the game in a child process and checks it from outside. Each test seeds a preference file
// in a fresh folder, starts a Launch on it, then alternates taps on widget paths with queries for
// texts, flags, static fields and billing state. Launch turns each of these into one JSON command
// and its JSON answer, and moves game time by explicit advance commands. What was saved is read
// from the preference file itself, so memory and disk are checked apart. The folder belongs to the
// fixture and outlives a Launch, which lets a second one find what the first stored.
const fs::path kShippedData = fs::path(GH_SOURCE_DIR) / "data";
const std::string kShop = "/Canvas/Menus/ShopHolder";
const std::string kShopContent = "/Canvas/Menus/ShopHolder/AnimationHolder/ShopPartHolder/BGShopContent/";
const std::string kShopCoins = "/Canvas/Menus/ShopHolder/AnimationHolder/HeaderHolder/CoinHolder/CoinShopText";
const std::string kShopButton = "/Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonShop";
const std::string kDaily = "/Canvas/PopUps/DailyReward";
const std::string kRate = "/Canvas/PopUps/PopUpRate";

// A user folder with a returning player's progress (tutorial done), plus any extra keys.
fs::path seededUser(int coins, const std::function<void(PreferenceStore&)>& extra = {}) {
    const fs::path dir = uniqueTempDir("meta");
    PreferenceStore store;
    EXPECT_TRUE(store.open(dir / "prefs.json"));
    store.SetInt("coins", coins);
    store.SetInt("tutorialPassed", 1);
    store.SetString("AllLevels", StarRecord::build(StarRecord::initialWorld(), StarRecord::initialWorld(),
                                                   StarRecord::initialWorld()));
    // Runs after the defaults and before Save, so an extra key can override a default and goes out
    // in the same write.
    if (extra) extra(store);
    EXPECT_TRUE(store.Save());
    return dir;
}

// What the run stored, read from its file as the next launch would.
PreferenceStore storedIn(const fs::path& user) {
    PreferenceStore store;
    store.open(user / "prefs.json");
    return store;
}

// One launch of the game on `user`, from the first scene to the title menu.
class Launch {
public:
    // The seed is passed with or without a clock, so the random draws repeat from run to run. An
    // empty clock leaves the option out altogether instead of passing an empty value. The empty
    // third argument names no start scene.
    Launch(const fs::path& user, const std::string& clock = "")
        : game_(user, clock.empty() ? std::vector<std::string>{"--seed", "7"}
                                    : std::vector<std::string>{"--seed", "7", "--clock", clock},
                "", kShippedData) {}
    // Leaving a scope ends the process, so a test can close one launch with a block and start the
    // next on the same folder.
    ~Launch() { quit(); }

    void quit() {
        if (done_) return;
        // Set before the command goes out, so an explicit quit followed by the destructor's sends
        // it only once.
        done_ = true;
        game_.send(Json{{"cmd", "quit"}});
        game_.finish();
    }
    Json send(const Json& cmd) {
        const Json answer = game_.send(cmd);
        // An answer without an "ok" key counts as failed too. The failure is non-fatal and yields
        // an empty object, so the callers' value() lookups fall back to their defaults and the
        // test runs on.
        if (!answer.is_object() || !answer.value("ok", false)) {
            ADD_FAILURE() << cmd.dump() << " → " << answer.dump();
            return Json::object();
        }
        return answer;
    }
    std::string scene() { return send({{"cmd", "scene"}}).value("name", ""); }
    Json get(const std::string& path) { return send({{"cmd", "get"}, {"path", path}}); }
    bool shown(const std::string& path) { return get(path).value("activeInHierarchy", false); }
    std::string text(const std::string& path) {
        // Fetched as Json first because value() with a string default throws when the key is
        // present but null. A missing, null or non-string text all become an empty string.
        const Json t = get(path).value("text", Json());
        return t.is_string() ? t.get<std::string>() : "";
    }
    // Returns raw Json because the fields differ in type: coins is compared with a number,
    // removeAds with a boolean.
    Json staticField(const std::string& cls, const std::string& name) {
        return send({{"cmd", "static"}, {"class", cls}, {"name", name}}).value("value", Json());
    }
    Json billing() { return send({{"cmd", "billing"}}).value("billing", Json::object()); }
    void seconds(double s) { send({{"cmd", "advance"}, {"seconds", s}}); }
    void frames(int n) { send({{"cmd", "advance"}, {"frames", n}}); }
    // A tap at the object's centre; the path (from the roots) of the button the tap reached.
    std::string tap(const std::string& path) {
        // The answer is null when no button took the tap, which becomes an empty string. Button
        // paths come back without the leading slash; adding it makes the result comparable with
        // the path constants above. The single frame gives the game a turn to act on the tap
        // before the next query.
        const Json hit = send({{"cmd", "tap"}, {"path", path}}).value("button", Json());
        frames(1);
        return hit.is_string() ? "/" + hit.get<std::string>() : "";
    }
    // Steps 6 frames at a time, counting 60 to the second: a limit of 16 s gives 960 frames, or
    // 160 checks and a last one after the loop. The condition is tested before the first step, so
    // one that already holds costs no game time.
    bool until(const std::function<bool()>& done, double maxSeconds) {
        for (int f = 0; f < static_cast<int>(maxSeconds * 60); f += 6) {
            if (done()) return true;
            frames(6);
        }
        return done();
    }
    void toTitleMenu() {
        // A failed ASSERT returns from this helper only; the calling test is marked failed but
        // continues.
        ASSERT_TRUE(until([&] { return scene() == "MainScene"; }, 16.0)) << "stuck in " << scene();
        seconds(1.0);
    }
    void openShop() {
        EXPECT_EQ(tap(kShopButton), "/Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonShop");
        seconds(1.0);
        ASSERT_TRUE(shown(kShop));
    }

private:
    DriverProcess game_;
    bool done_ = false;
};

// Each test fills in user itself. A Launch is local to the test body, so its process has ended
// before this destructor deletes the folder and the .stderr file beside it. The error_code
// overloads keep a failed deletion from throwing out of the destructor.
class MetaGameScenario : public ::testing::Test {
protected:
    ~MetaGameScenario() override {
        std::error_code ec;
        fs::remove_all(user, ec);
        fs::remove(user.string() + ".stderr", ec);
    }
    fs::path user;
};

// Starting from 40 coins, the pack must give 40 + 500 = 540 in three places: the shop's label, the
// static field and the preference file.
TEST_F(MetaGameScenario, BuyingTheSmallPackThroughTheSheetAddsFiveHundredCoinsShownAndStored) {
    user = seededUser(40);
    Launch run(user);
    run.toTitleMenu();
    run.openShop();
    EXPECT_EQ(run.text(kShopContent + "InnApp1Button/InnApp1Button/NumberMoney"), "0,99 €");
    EXPECT_EQ(run.text(kShopContent + "RemoveAdsButton/RemoveAdsButton/NumberMoney"), "2,99 €");
    EXPECT_EQ(run.text(kShopCoins), "40");
    run.tap(kShopContent + "InnApp1Button");
    // The billing answer holds an object under "sheet" while a purchase sheet is open and null
    // once it has closed.
    const Json sheet = run.billing().value("sheet", Json());
    ASSERT_TRUE(sheet.is_object()) << "the purchase sheet opened";
    EXPECT_EQ(sheet.value("product", ""), "small_pack_of_coins");
    EXPECT_EQ(run.text("/BillingSheet/Panel/Price"), "0,99 €");
    EXPECT_EQ(run.tap("/BillingSheet/Panel/Buy"), "/BillingSheet/Panel/Buy") << "the sheet lies over the game";
    EXPECT_TRUE(run.billing().value("sheet", Json()).is_null());
    EXPECT_EQ(run.text(kShopCoins), "540");
    EXPECT_EQ(run.staticField("GlobalVariables", "coins"), 540);
    // Read while the game is still running, so the purchase itself has to save the coins; a save
    // made only at quit would fail here.
    EXPECT_EQ(storedIn(user).GetInt("coins"), 540);
}

TEST_F(MetaGameScenario, ACancelledPurchaseChangesNothing) {
    user = seededUser(40);
    Launch run(user);
    run.toTitleMenu();
    run.openShop();
    run.tap(kShopContent + "InnApp2Button");
    ASSERT_TRUE(run.billing().value("sheet", Json()).is_object());
    // A tap on the game under the sheet is taken by the sheet's veil.
    EXPECT_NE(run.tap(kShopContent + "InnApp3Button"), kShopContent + "InnApp3Button");
    run.tap("/BillingSheet/Panel/Cancel");
    run.seconds(1.0);
    EXPECT_TRUE(run.billing().value("sheet", Json()).is_null());
    EXPECT_EQ(run.text(kShopCoins), "40");
    EXPECT_EQ(storedIn(user).GetInt("coins"), 40);
    EXPECT_FALSE(run.shown("/Canvas/PopUps/PopUpMessage")) << "a cancel is no failure";
    // Two pack buttons were tapped, but only the first may count as a purchase request.
    EXPECT_EQ(run.billing().value("requests", Json::array()).size(), 1u) << "the tap under the sheet bought nothing";
}

// The inner block ends the first process before the second starts, so ownership can reach the
// second launch only through what was stored.
TEST_F(MetaGameScenario, RemoveAdsBoughtStaysOwnedAfterARestart) {
    user = seededUser(0);
    {
        Launch run(user);
        run.toTitleMenu();
        run.openShop();
        run.tap(kShopContent + "RemoveAdsButton");
        run.tap("/BillingSheet/Panel/Buy");
        EXPECT_EQ(run.staticField("GlobalVariables", "removeAds"), true);
        // The fallback is true, so a missing "interactable" key fails the check instead of passing
        // for a disabled button.
        EXPECT_EQ(run.get(kShopContent + "RemoveAdsButton").value("interactable", true), false);
    }
    EXPECT_EQ(storedIn(user).GetInt("RemoveAds"), 52617);
    Launch again(user);
    again.toTitleMenu();
    EXPECT_EQ(again.staticField("GlobalVariables", "removeAds"), true);
    const Json owned = again.billing().value("owned", Json::array());
    // Comparing the whole array also rules out a second owned product or a duplicate entry.
    EXPECT_EQ(owned, Json::array({"remove_ads"}));
    again.openShop();
    EXPECT_EQ(again.get(kShopContent + "RemoveAdsButton").value("interactable", true), false) << "greyed and disabled";
    EXPECT_EQ(again.get(kShopContent + "RemoveAdsButton/RemoveAdsButton/Body").value("color", ""), "#9b9b9bff");
    again.tap(kShopContent + "RemoveAdsButton");
    EXPECT_TRUE(again.billing().value("sheet", Json()).is_null()) << "an owned remove-ads cannot be bought again";
}

// The clock option sets each launch's date. The second launch comes exactly 24 hours after the
// first, the third 35 hours after the second, and the latter must still count as the next day. The
// first visit pays nothing, then 100 and 200 are collected, so the store goes from 0 to 100 to
// 300.
TEST_F(MetaGameScenario, ConsecutiveLaunchesCollectTheFirstAndTheSecondDaysReward) {
    user = seededUser(0);
    {
        Launch day0(user, "2026-03-10T09:00:00");
        day0.toTitleMenu();
        EXPECT_FALSE(day0.shown(kDaily)) << "no earlier visit";
    }
    {
        Launch day1(user, "2026-03-11T09:00:00");
        day1.toTitleMenu();
        ASSERT_TRUE(day1.shown(kDaily));
        day1.tap(kDaily + "/AnimationHolder/Body/ButtonCollect");
        day1.seconds(2.0);
        EXPECT_EQ(storedIn(user).GetInt("coins"), 100);
    }
    Launch day2(user, "2026-03-12T20:00:00");
    day2.toTitleMenu();
    ASSERT_TRUE(day2.shown(kDaily));
    EXPECT_EQ(day2.staticField("DailyRewards", "LevelReward"), 2);
    EXPECT_EQ(day2.get(kDaily + "/AnimationHolder/Body/DaysHolder/Day2").value("animator", Json::object()).value("state", ""),
              "DailyRewardDay");
    day2.tap(kDaily + "/AnimationHolder/Body/ButtonCollect");
    day2.seconds(2.0);
    EXPECT_EQ(day2.text(kDaily + "/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text"), "200");
    EXPECT_EQ(storedIn(user).GetInt("coins"), 300);
    EXPECT_EQ(day2.tap("/Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonShop"),
              "/Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonShop")
        << "the panel that left takes no taps";
}

// The store is seeded with 5 earlier starts, so this launch is the sixth.
TEST_F(MetaGameScenario, TheSixthLaunchesMenuReturnOpensTheRatePopUpAndFiveStarsOpenTheStorePage) {
    user = seededUser(0, [](PreferenceStore& s) { s.SetInt("appStartedNumber", 5); });
    Launch run(user);
    run.toTitleMenu();
    EXPECT_FALSE(run.shown(kRate)) << "not on the launch's first menu entry";
    run.send({{"cmd", "loadScene"}, {"name", "MainScene"}});  // back to the menu, as from a level
    // The two waits bracket the delay: at 1.0 s after the return the pop-up must still be hidden,
    // at 1.5 s it must be there.
    run.seconds(1.0);
    EXPECT_FALSE(run.shown(kRate));
    run.seconds(0.5);
    ASSERT_TRUE(run.shown(kRate)) << "1.2 s after the return";
    run.seconds(0.5);
    // This answer is dropped on purpose; the list read after the tap must hold the store page and
    // nothing else.
    run.send({{"cmd", "urls"}});
    run.tap(kRate + "/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG5");
    const Json urls = run.send({{"cmd", "urls"}}).value("urls", Json::array());
    EXPECT_EQ(urls, Json::array({"https://apps.store.example/store/apps/details?id=com.quillmere.griddlehouse.play"}));
    EXPECT_TRUE(run.get(kRate + "/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG5/Star5").value("enabled", false));
    run.seconds(2.0);
    EXPECT_FALSE(run.shown(kRate));
    EXPECT_EQ(storedIn(user).GetInt("alreadyRated"), 1);
}

}  // namespace
}  // namespace gh::test
