// The game as a desktop player meets it, through the real binary on the shipped data.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/DriverProcess.h"

namespace gh::test {
namespace {

const fs::path kShippedData = fs::path(GH_SOURCE_DIR) / "data";
constexpr const char* kMessage = "/Canvas/PopUps/PopUpMessage";
constexpr const char* kMessageText = "/Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";
constexpr const char* kMessageOk = "/Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ButtonOk";

Json ok(DriverProcess& game, const Json& cmd) {
    Json a = game.send(cmd);
    EXPECT_TRUE(a.is_object() && a.value("ok", false)) << cmd.dump() << " → " << a.dump();
    return a.is_object() ? a : Json::object();
}

bool shown(DriverProcess& game, const std::string& path) {
    return ok(game, {{"cmd", "get"}, {"path", path}}).value("activeInHierarchy", false);
}

// A save that cannot be read is kept aside by the store; the player is told so on the main menu, once,
// with the file's name and folder, and the Back key is the title's again once the message is closed.
TEST(DesktopScenarios, AnUnreadableSaveIsToldOnceWithWhereItWasKept) {
    const fs::path user = uniqueTempDir("brokensave");
    std::ofstream(user / "prefs.json") << "{ this is not a save";
    {
        DriverProcess game(user, {"--seed", "7"}, "MainScene", kShippedData);
        ok(game, {{"cmd", "advance"}, {"seconds", 1.5}});
        ASSERT_TRUE(shown(game, kMessage)) << "no message about the save";
        std::string kept;
        for (const auto& e : fs::directory_iterator(user))
            if (e.path().filename().string().rfind("prefs.json.broken-", 0) == 0) kept = e.path().filename().string();
        ASSERT_FALSE(kept.empty()) << "the broken save was not kept aside";
        const Json text = ok(game, {{"cmd", "field"}, {"path", kMessageText}, {"component", "Text"}, {"name", "text"}});
        const std::string said = text.value("value", "");
        EXPECT_NE(said.find(kept), std::string::npos) << said;
        EXPECT_NE(said.find(user.string()), std::string::npos) << said;

        ok(game, {{"cmd", "tap"}, {"path", kMessageOk}});
        ok(game, {{"cmd", "advance"}, {"seconds", 2.0}});
        EXPECT_FALSE(shown(game, kMessage));
        EXPECT_EQ(ok(game, {{"cmd", "static"}, {"class", "MenuManager"}, {"name", "popupType"}}).value("value", 0), 1);

        ok(game, {{"cmd", "loadScene"}, {"name", "MainScene"}});
        ok(game, {{"cmd", "advance"}, {"seconds", 1.5}});
        EXPECT_FALSE(shown(game, kMessage)) << "told a second time";
        game.send(Json{{"cmd", "quit"}});
    }
    fs::remove_all(user);
    fs::remove(user.string() + ".stderr");
}


Json field(DriverProcess& game, const char* name) {
    return ok(game, {{"cmd", "field"}, {"path", "LevelGenerator"}, {"component", "LevelGenerator"}, {"name", name}})
        .value("value", Json());
}

// While the tips lesson of the first level shows, the slots under its veil take neither a key nor a
// tap: the level stands still until the player collects the tip or presses the lesson's button.
TEST(DesktopScenarios, TheTipsLessonKeepsKeysAndTapsFromTheSlotsBelowIt) {
    const fs::path user = uniqueTempDir("tipslesson");
    {
        DriverProcess game(user, {"--seed", "7"}, "Intro", kShippedData);
        for (const Json& c : {Json{{"cmd", "static"}, {"class", "GlobalVariables"}, {"name", "tutorialPassed"}, {"set", false}},
                              Json{{"cmd", "static"}, {"class", "GlobalVariables"}, {"name", "GameplayMode"}, {"set", 1}},
                              Json{{"cmd", "static"}, {"class", "GlobalVariables"}, {"name", "currentLevel"}, {"set", 1}},
                              Json{{"cmd", "loadScene"}, {"name", "GamePlay"}}, Json{{"cmd", "advance"}, {"seconds", 2.5}},
                              Json{{"cmd", "tap"}, {"path", "Canvas/PopUps/PopUpGoal/AnimationHolder/Body/ButtonStart"}},
                              Json{{"cmd", "advance"}, {"seconds", 3}}})
            ok(game, c);
        // Serve the first order until its tip brings the lesson.
        bool lesson = false;
        for (int step = 0; step < 400 && !(lesson = shown(game, "TipsTutorialHolder/Veil")); ++step) {
            const Json burger = field(game, "ingredientsList");
            const int next = field(game, "currentIndexOfIngredient").get<int>();
            if (field(game, "mainFoodFoodChecked") != true && next < static_cast<int>(burger.size()))
                ok(game, {{"cmd", "tap"}, {"path", "IngredientsHolder/#" + std::to_string(burger[next].get<int>() - 1) + "/#0"}});
            else
                ok(game, {{"cmd", "advance"}, {"frames", 5}});
        }
        ASSERT_TRUE(lesson) << "the tips lesson never showed";
        ok(game, {{"cmd", "advance"}, {"seconds", 1.5}});
        const Json before = field(game, "currentIndexOfIngredient");
        ok(game, {{"cmd", "key"}, {"key", "1"}, {"action", "press"}});
        ok(game, {{"cmd", "advance"}, {"frames", 3}});
        EXPECT_EQ(field(game, "currentIndexOfIngredient"), before) << "key 1 reached the bun slot under the lesson";
        const Json tap = ok(game, {{"cmd", "tap"}, {"path", "IngredientsHolder/#0/#0"}});
        EXPECT_TRUE(tap.value("button", Json()).is_null()) << tap.dump();
        EXPECT_EQ(field(game, "currentIndexOfIngredient"), before);
        game.send(Json{{"cmd", "quit"}});
    }
    fs::remove_all(user);
    fs::remove(user.string() + ".stderr");
}

// --- keyboard-only play ---------------------------------------------------------------------------------

// A player with only a keyboard: every press below is a key (Tab to move the focus, Enter to press it,
// and the slots' own keys); the driver is only read from, never tapped.
class KeyboardPlayer {
public:
    explicit KeyboardPlayer(DriverProcess& game) : game_(game) {}

    void key(const std::string& k) {
        ok(game_, {{"cmd", "key"}, {"key", k}, {"action", "press"}});
        ok(game_, {{"cmd", "advance"}, {"frames", 1}});
    }
    std::string focus() {
        const Json p = ok(game_, {{"cmd", "focus"}}).value("path", Json());
        return p.is_string() ? p.get<std::string>() : "";
    }
    // Tabs the focus onto the button whose path ends with `target` and presses it with Enter; false
    // when no number of Tabs reaches it.
    bool press(const std::string& target) {
        for (int tab = 0; tab < kMostTabs; ++tab) {
            const std::string f = focus();
            if (f.size() >= target.size() && f.compare(f.size() - target.size(), target.size(), target) == 0) {
                key("enter");
                return true;
            }
            key("tab");
        }
        return false;
    }
    // The key printed on the slot button under `slot` ("IngredientsHolder/#3/#0").
    std::string slotKey(const std::string& slot) {
        const Json k = ok(game_, {{"cmd", "field"}, {"path", slot}, {"component", "KeyShortcut"}, {"name", "key"}}).value("value", Json());
        return k.is_string() ? k.get<std::string>() : "";
    }
    // One serving move by key: the next layer the order needs, else its side food. False when the
    // order needs nothing now.
    bool serve() {
        const Json burger = field(game_, "ingredientsList");
        const int next = field(game_, "currentIndexOfIngredient").get<int>();
        std::string slot;
        if (field(game_, "mainFoodFoodChecked") != true && next < static_cast<int>(burger.size()))
            slot = "IngredientsHolder/#" + std::to_string(burger[next].get<int>() - 1) + "/#0";
        else if (const Json sides = field(game_, "sideFoodOrders"); field(game_, "sideFoodChecked") != true && !sides.empty())
            slot = "SideFoodsHolder/#" + std::to_string(sides[0].get<int>() - 1) + "/#0";
        if (slot.empty()) return false;
        const std::string k = slotKey(slot);
        EXPECT_FALSE(k.empty()) << slot << " has no key";
        if (k.empty()) return false;
        std::string lower = k;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        key(lower);
        return true;
    }

    // From the goal pop-up to the win pop-up, answering every pop-up on the way with keys: true when
    // the level was won.
    bool playLevel() {
        for (int budget = (90 + 30) * 60; budget > 0;) {
            if (shown(game_, kWin)) return true;
            if (shown(game_, kLose)) return false;
            // A pop-up answered goes on showing while it leaves: wait for it instead of pressing again.
            if (shown(game_, kGoal)) {
                settle();
                if (shown(game_, kGoal) && press("PopUpGoal/AnimationHolder/Body/ButtonStart")) ++goalsStarted;
                settle();
                continue;
            }
            if (shown(game_, "TipsTutorialHolder/Card")) {
                settle();
                if (shown(game_, "TipsTutorialHolder/Card") && press("TipsTutorialHolder/Card/ButtonContinue")) ++lessonsEnded;
                settle();
                continue;
            }
            if (ok(game_, {{"cmd", "static"}, {"class", "LevelGenerator"}, {"name", "gameActive"}}).value("value", false) && serve()) {
                --budget;
                continue;
            }
            ok(game_, {{"cmd", "advance"}, {"frames", 5}});
            budget -= 5;
        }
        ADD_FAILURE() << "the level never ended";
        return false;
    }

    int goalsStarted = 0;  // goal pop-ups answered with Enter
    int lessonsEnded = 0;  // tips lessons ended with Enter

    static constexpr const char* kGoal = "/Canvas/PopUps/PopUpGoal";
    static constexpr const char* kWin = "/Canvas/PopUps/WinMenu";
    static constexpr const char* kLose = "/Canvas/PopUps/LoseMenu";

private:
    static constexpr int kMostTabs = 60;
    // A pop-up's arrival or departure.
    void settle() { ok(game_, {{"cmd", "advance"}, {"seconds", 1.0}}); }
    DriverProcess& game_;
};

// From the very first start to a won second level and back to the level grid, with keys only.
TEST(DesktopScenarios, AKeyboardPlayerGoesFromTheFirstStartToAWonSecondLevelAndBackToTheGrid) {
    const fs::path user = uniqueTempDir("keyboard");
    {
        DriverProcess game(user, {"--seed", "7"}, "", kShippedData);
        KeyboardPlayer player(game);
        auto scene = [&] { return ok(game, {{"cmd", "scene"}}).value("name", ""); };
        auto reach = [&](const std::string& name, double seconds) {
            for (int f = 0; f < seconds * 60 && scene() != name; f += 10) ok(game, {{"cmd", "advance"}, {"frames", 10}});
            return scene() == name;
        };
        ASSERT_TRUE(reach("MainScene", 20.0)) << scene();
        ok(game, {{"cmd", "advance"}, {"seconds", 1.0}});
        ASSERT_TRUE(player.press("ButtonPlay")) << "Play takes no key";
        ASSERT_TRUE(reach("GamePlay", 10.0)) << scene();
        ASSERT_TRUE(player.playLevel()) << "the tutorial level was lost";
        EXPECT_EQ(player.goalsStarted, 1) << "the goal pop-up was not started by key";
        EXPECT_EQ(player.lessonsEnded, 1) << "the tips lesson was not ended by key";

        ok(game, {{"cmd", "advance"}, {"seconds", 2.0}});  // the win pop-up's arrival
        ASSERT_TRUE(player.press("ButtonsHolder/ButtonNext")) << "the win pop-up's next button takes no key";
        for (int f = 0; f < 600; f += 10) {
            ok(game, {{"cmd", "advance"}, {"frames", 10}});
            if (shown(game, KeyboardPlayer::kGoal)) break;
            if (shown(game, "/Canvas/PopUps/PopUpUnlocked")) {
                ok(game, {{"cmd", "advance"}, {"seconds", 1.0}});
                EXPECT_TRUE(player.press("PopUpUnlocked/AnimationHolder/Body/ButtonContinue")) << "the unlock pop-up takes no key";
            }
        }
        EXPECT_EQ(ok(game, {{"cmd", "static"}, {"class", "GlobalVariables"}, {"name", "currentLevel"}}).value("value", 0), 2);
        ASSERT_TRUE(player.playLevel()) << "level 2 was lost";
        EXPECT_EQ(player.goalsStarted, 2);

        ok(game, {{"cmd", "advance"}, {"seconds", 2.0}});
        ASSERT_TRUE(player.press("ButtonsHolder/ButtonHome")) << "the win pop-up's home button takes no key";
        ASSERT_TRUE(reach("MainScene", 15.0)) << scene();
        ok(game, {{"cmd", "advance"}, {"seconds", 1.0}});
        // A returning player is greeted by the promotion interstitial; the Back key closes it.
        const char* interstitial = "/CanvasPromotion/CrosspromotionInterstital";
        for (int f = 0; f < 120 && !shown(game, interstitial); f += 10) ok(game, {{"cmd", "advance"}, {"frames", 10}});
        if (shown(game, interstitial)) {
            player.key("back");
            ok(game, {{"cmd", "advance"}, {"seconds", 1.0}});
        }
        EXPECT_FALSE(shown(game, interstitial)) << "Back does not close the promotion interstitial";
        ASSERT_TRUE(player.press("ButtonPlay"));
        ok(game, {{"cmd", "advance"}, {"seconds", 1.5}});
        ASSERT_TRUE(player.press("ButtonGo")) << "the world chooser's go button takes no key";
        ok(game, {{"cmd", "advance"}, {"seconds", 1.0}});
        EXPECT_TRUE(shown(game, "/Canvas/Menus/LevelChooserMenu")) << "the level grid is not open";
        game.send(Json{{"cmd", "quit"}});
    }
    fs::remove_all(user);
    fs::remove(user.string() + ".stderr");
}

}  // namespace
}  // namespace gh::test
