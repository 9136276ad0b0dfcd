// The game as a desktop player meets it, through the real binary on the shipped data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/DriverProcess.h"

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

}  // namespace
}  // namespace gh::test
