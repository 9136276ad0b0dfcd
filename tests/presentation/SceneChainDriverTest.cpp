// The scene chain in the real binary, driven headless from its first scene: the intro, "Splash" with
// its app-start count, "MainScene", and the bridge into play and back home. "MainScene" and
// "GamePlay" are the stand-ins of SceneFlowData.h; the frame-exact boundaries are checked in
// SceneFlowTest.cpp, so these steps keep a few frames of slack either side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneFlowData.h"
#include "support/DriverProcess.h"

namespace gh::test {
namespace {

TEST(SceneChainDriver, TheBinaryGoesFromTheIntroThroughTheSplashToTheMenusAndOverTheBridge) {
    const std::vector<std::string> commands{
        R"({"cmd":"scene"})",
        R"({"cmd":"advance","seconds":2.9})",
        R"({"cmd":"scene"})",
        R"({"cmd":"advance","seconds":0.2})",
        R"({"cmd":"scene"})",
        R"({"cmd":"prefs"})",
        R"({"cmd":"advance","seconds":5.8})",
        R"({"cmd":"scene"})",
        R"({"cmd":"advance","seconds":0.3})",
        R"({"cmd":"scene"})",
        R"({"cmd":"static","class":"GlobalVariables","name":"SceneToLoad","set":1})",
        R"({"cmd":"loadScene","name":"LoadingGamePlayScene"})",
        R"({"cmd":"advance","seconds":0.9})",
        R"({"cmd":"scene"})",
        R"({"cmd":"advance","seconds":0.2})",
        R"({"cmd":"scene"})",
        R"({"cmd":"static","class":"GlobalVariables","name":"SceneToLoad","set":0})",
        R"({"cmd":"loadScene","name":"LoadingGamePlayScene"})",
        R"({"cmd":"advance","seconds":1.1})",
        R"({"cmd":"scene"})",
        R"({"cmd":"quit"})",
    };
    std::string input;
    for (const auto& c : commands) input += c + "\n";
    const fs::path user = uniqueTempDir("scene-chain");
    ProcessResult run = runBinary({"--headless", "--drive", "--ads", "off", "--data-dir", user.string()},
                                  {{"GH_DATA_DIR", sceneFlowDataDir().string()}}, {}, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Json> a = parseAnswers(run.out);
    ASSERT_EQ(a.size(), commands.size()) << run.out << run.err;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].value("ok", false)) << commands[i] << " → " << a[i].dump();

    auto sceneAt = [&](size_t i) { return a[i].value("name", std::string()); };
    EXPECT_EQ(sceneAt(0), "Intro");
    EXPECT_EQ(sceneAt(2), "Intro");
    EXPECT_EQ(sceneAt(4), "Splash");
    const Json survivors = a[4]["survivors"];
    EXPECT_NE(std::find(survivors.begin(), survivors.end(), "GlobalVariables"), survivors.end()) << survivors.dump();
    EXPECT_NE(std::find(survivors.begin(), survivors.end(), "SoundManager"), survivors.end()) << survivors.dump();
    EXPECT_EQ(a[5]["prefs"]["appStartedNumber"], (Json{{"type", "int"}, {"value", 1}}));
    EXPECT_EQ(sceneAt(7), "Splash");
    EXPECT_EQ(sceneAt(9), "MainScene");
    EXPECT_EQ(sceneAt(13), "LoadingGamePlayScene");
    EXPECT_EQ(sceneAt(15), "GamePlay");
    EXPECT_EQ(sceneAt(19), "MainScene");
    fs::remove_all(user);
}

}  // namespace
}  // namespace gh::test
