/*
 * Waits a moment in the bridge scene, then moves to the scene chosen by a global number, or stays
 * when the number has no scene.
 */
#include "presentation/LoadingScript.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "progress/GlobalVariables.h"

namespace gh {

void LoadingScript::describe(Binder<LoadingScript>& b) {
    b.sequence("LoadAdequateScene", &LoadingScript::LoadAdequateScene);
}

std::string LoadingScript::sceneFor(int sceneToLoad) {
    switch (sceneToLoad) {
        case 0: return "MainScene";
        case 1:
        case 2:
        case 3: return "GamePlay";
        // The empty name tells LoadAdequateScene to stay.
        default: return {};
    }
}

void LoadingScript::Start() { StartSequence("LoadAdequateScene"); }

Sequence LoadingScript::LoadAdequateScene() {
    co_await wait(kBridgeSeconds);
    // Read after the wait, so a value set while the bridge shows still counts.
    const std::string next = sceneFor(GlobalVariables::SceneToLoad);
    if (next.empty()) {
        logger().debug("LoadingScript: SceneToLoad " + std::to_string(GlobalVariables::SceneToLoad) +
                       " leads nowhere; staying in the bridge");
        co_return;
    }
    engine().LoadScene(next);
}

}  // namespace gh
