// Scene loads through the driver on the shipped data leave the game as the menus' own loads leave it:
// a level left by a driver load shows its start pop-up again the next time, and a name no scene has
// (nor any file could have) is refused with an answer while the session goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/DriverProcess.h"
#include "platform/storage/PreferenceStore.h"

namespace gh::test {
namespace {

const fs::path kShippedData = fs::path(GH_SOURCE_DIR) / "data";
constexpr const char* kGoalStart = "/Canvas/PopUps/PopUpGoal/AnimationHolder/Body/ButtonStart";

class DriverSceneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        user_ = uniqueTempDir("sceneload");
        PreferenceStore store;
        ASSERT_TRUE(store.open(user_ / "prefs.json"));
        store.SetInt("tutorialPassed", 1);
        ASSERT_TRUE(store.Save());
    }
    void TearDown() override {
        fs::remove_all(user_);
        fs::remove(user_.string() + ".stderr");
    }
    static bool shown(DriverProcess& d, const std::string& path) {
        return d.send(Json{{"cmd", "get"}, {"path", path}}).value("activeInHierarchy", false);
    }
    static bool until(DriverProcess& d, const std::string& path, double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            if (shown(d, path)) return true;
            d.send(R"({"cmd":"advance","frames":1})");
        }
        return shown(d, path);
    }
    static Json load(DriverProcess& d, const std::string& name) {
        return d.send(Json{{"cmd", "loadScene"}, {"name", name}});
    }
    fs::path user_;
};

TEST_F(DriverSceneLoad, ALevelLeftByADriverLoadShowsItsStartPopUpAgain) {
    DriverProcess d(user_, {"--seed", "3"}, "GamePlay", kShippedData);
    ASSERT_TRUE(until(d, kGoalStart, 8.0)) << "the first level shows no goal pop-up";
    for (const char* away : {"MainScene", "GamePlay"}) {
        SCOPED_TRACE(away);
        ASSERT_EQ(load(d, away).value("ok", false), true);
        if (std::string(away) != "GamePlay") {
            ASSERT_EQ(load(d, "GamePlay").value("ok", false), true);
        }
        EXPECT_TRUE(until(d, kGoalStart, 8.0)) << "the level after a driver load shows no goal pop-up";
        EXPECT_EQ(d.send(R"({"cmd":"static","class":"LevelGenerator","name":"gameActive"})")["value"], false);
    }
}

TEST_F(DriverSceneLoad, ANameNoSceneHasIsRefusedAndTheSceneStays) {
    DriverProcess d(user_, {"--seed", "3"}, "MainScene", kShippedData);
    for (const std::string& name : {std::string("NoSuchScene"), std::string(300, 'x'), std::string(5000, 'y')}) {
        SCOPED_TRACE(name.substr(0, 20));
        const Json a = load(d, name);
        EXPECT_EQ(a.value("ok", true), false) << a.dump();
        EXPECT_NE(a.value("error", "").find("couldn't be loaded"), std::string::npos) << a.dump();
        EXPECT_EQ(d.send(R"({"cmd":"scene"})").value("name", ""), "MainScene");
    }
}

}  // namespace
}  // namespace gh::test
