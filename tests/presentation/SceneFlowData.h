#pragma once
// A data folder for the scene-chain tests: the shipped intro, "Splash" and "LoadingGamePlayScene",
// with stand-ins for "MainScene" and "GamePlay" (an empty scene holding one object named after it),
// so that where the chain goes is seen by the scene's name alone whatever the real menus and
// gameplay scenes hold. Everything else is the shipped data. Made once per test program.
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TestEngine.h"

namespace gh::test {

inline const std::filesystem::path& sceneFlowDataDir() {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        fs::path d = makeTempDir("scene-flow-data");
        const fs::path data = fs::path(GH_SOURCE_DIR) / "data";
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), d / e.path().filename());
        fs::create_directories(d / "scenes");
        for (const char* shipped : {"Intro", "Splash", "LoadingGamePlayScene"})
            fs::create_symlink(data / "scenes" / (std::string(shipped) + ".xml"), d / "scenes" / (std::string(shipped) + ".xml"));
        for (const char* standIn : {"MainScene", "GamePlay"})
            std::ofstream(d / "scenes" / (std::string(standIn) + ".xml"))
                << "<scene name=\"" << standIn << "\"><object name=\"" << standIn << "StandIn\"/></scene>\n";
        return d;
    }();
    return dir;
}

}  // namespace gh::test
