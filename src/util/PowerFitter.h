#pragma once
// PowerFitter: scales its own object to the screen's shape relative to a reference canvas, so that
// something sized for the 16:9 reference keeps its proportion on other screens.
//
// Every frame, after Update (LateUpdate runs before the interface is drawn), the object's scale on
// all three axes becomes
//
//     (screen width / screen height) × defScaleValue / canvas height / canvas width / canvas scale x
//
// in float and in that order: screen size in pixels (engine().device()), the canvas object's
// rectangle size in canvas units, its local scale x. On the 1920 × 1080 reference with a
// 1920 × 1080 canvas of scale 1 and the default 10000 that is about 0.00857.
//
// Without a canvas, or with a zero in a divisor, the scale is left as it is and the fault is logged
// once for this component (a scale of infinity would only hide the object).
#include <optional>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Ref.h"

namespace gh {

template <class T>
class Binder;

class PowerFitter final : public Component {
public:
    static void describe(Binder<PowerFitter>& b);

    Ref<GameObject> canvas;          // the reference canvas object (scene reference; not owned)
    float defScaleValue = 10000.f;

    // The scale the formula gives now; empty when it cannot be computed (see above).
    std::optional<float> fittedScale() const;

private:
    void LateUpdate() override;

    bool reported_ = false;
};

}  // namespace gh
