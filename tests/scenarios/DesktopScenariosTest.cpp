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

}  // namespace
}  // namespace gh::test
