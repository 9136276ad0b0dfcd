#pragma once
// A fresh engine with the engine, interface and utility components registered, for the utility tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/EngineComponents.h"
#include "platform/ui/UiComponents.h"
#include "support/TestEngine.h"
#include "util/UtilComponents.h"

namespace gh::test {

class UtilSceneTest : public ::testing::Test {
protected:
    UtilSceneTest() {
        registerEngineComponents();
        registerUiComponents();
        registerUtilComponents();
    }
    Scene& load(const std::string& objects) { return engine.load("<scene name=\"t\">" + objects + "</scene>"); }
    GameObject& object(const std::string& path) {
        GameObject* o = engine->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        static GameObject none("none");
        return o ? *o : none;
    }

    TestEngine engine;
};

}  // namespace gh::test
