#pragma once
// A fresh engine for one test: temporary user folder, class-wide fields reset, and a data folder: the
// game's own by default, engineFixtureDir() for tests that build their scenes from text.
// An optional resources overlay folder lays files over data/Resources (an empty file there stands
// for a missing resource); the caller owns that folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

namespace gh::test {

inline std::filesystem::path makeTempDir(const std::string& tag) {
    auto base = std::filesystem::temp_directory_path() / ("gh-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(reinterpret_cast<std::uintptr_t>(&tag)));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
}

// A data folder with one picture and nothing else (tests/fixtures/engine).
inline std::filesystem::path engineFixtureDir() { return GH_SOURCE_DIR "/tests/fixtures/engine"; }

class TestEngine {
public:
    explicit TestEngine(std::filesystem::path dataDir = GH_SOURCE_DIR "/data",
                        std::filesystem::path resourcesOverlay = {}) {
        userDir_ = makeTempDir("user");
        EngineConfig cfg;
        cfg.dataDir = std::move(dataDir);
        cfg.resourcesOverlay = std::move(resourcesOverlay);
        cfg.userDir = userDir_;
        logger().setEcho(false);
        logger().clear();
        logger().setEnabled(true);
        resetClassFields();
        engine_ = std::make_unique<Engine>(cfg);
    }
    ~TestEngine() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(userDir_, ec);
    }
    Engine& operator*() { return *engine_; }
    Engine* operator->() { return engine_.get(); }

    // Builds a scene from XML text and makes it current; fails the test on a load error.
    Scene& load(const std::string& xml) {
        SceneLoadError err;
        auto scene = loadSceneText(xml, "test.xml", engine_->prefabs(), err);
        EXPECT_TRUE(scene) << err.text();
        if (!scene) scene = std::make_unique<Scene>("broken");
        return engine_->replaceScene(std::move(scene));
    }
    void frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) engine_->runFrame(dt);
    }
    const std::filesystem::path& userDir() const { return userDir_; }

private:
    std::filesystem::path userDir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace gh::test
