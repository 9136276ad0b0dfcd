#pragma once
// Camera: marks the scene's main camera. The 2D interface is drawn in screen space; the camera only
// gives a depth (its object's z) that overlays place themselves in front of, and a clear colour.
#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace gh {

template <class T>
class Binder;

class Camera final : public Component {
public:
    static void describe(Binder<Camera>& b);
    Color background{0.1f, 0.1f, 0.12f, 1.f};
    // Returns the first active camera of the loaded scenes, null when there is none.
    static Camera* main();
};

}  // namespace gh
