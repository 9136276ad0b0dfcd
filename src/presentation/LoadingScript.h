#pragma once
// LoadingScript: the one-second bridge "LoadingGamePlayScene". When its scene starts it runs the
// sequence "LoadAdequateScene": one second of game time, then the scene that
// GlobalVariables::SceneToLoad names:
//   0        "MainScene"
//   1, 2, 3  "GamePlay" (career level, Time Attack, championship)
//   other    nothing: the bridge stays where it is
#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Sequence.h"

namespace gh {

template <class T>
class Binder;

class LoadingScript final : public Component {
public:
    static void describe(Binder<LoadingScript>& b);

    static constexpr double kBridgeSeconds = 1.0;

    // The scene a SceneToLoad value leads to from the bridge; empty for values outside 0..3.
    static std::string sceneFor(int sceneToLoad);

    Sequence LoadAdequateScene();

private:
    void Start() override;
};

}  // namespace gh
