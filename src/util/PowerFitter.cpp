/*
 * Recomputes the object's scale from the screen and the canvas on each LateUpdate. fittedScale
 * gives the value or nothing, and LateUpdate either writes it to the three axes or reports the
 * fault. The result never depends on the previous scale, so nothing accumulates from frame to
 * frame.
 */
#include "util/PowerFitter.h"

#include "platform/scene/Binder.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"

namespace gh {

void PowerFitter::describe(Binder<PowerFitter>& b) {
    b.field("canvas", &PowerFitter::canvas);
    b.field("defScaleValue", &PowerFitter::defScaleValue);
}

std::optional<float> PowerFitter::fittedScale() const {
    if (!canvas) return std::nullopt;
    const Device& device = engine().device();
    // Cast before dividing: in int, 1920 / 1080 would be 1 and the screen's shape would be lost.
    const float width = static_cast<float>(device.screenWidth());
    const float height = static_cast<float>(device.screenHeight());
    const Vec2 size = canvas->rectSize();
    const float canvasScale = canvas->localScale.x;
    if (height == 0.f || size.x == 0.f || size.y == 0.f || canvasScale == 0.f) return std::nullopt;
    return width / height * defScaleValue / size.y / size.x / canvasScale;
}

void PowerFitter::LateUpdate() {
    const std::optional<float> s = fittedScale();
    if (!s) {
        // reported_ is never cleared, so a fault that returns after a good frame stays silent.
        if (!reported_)
            engine().sceneFault("PowerFitter on '" + gameObject().path() + "'",
                                canvas ? "canvas '" + canvas->path() + "' has a zero size or scale, or the screen a zero height"
                                       : std::string("no canvas set"));
        reported_ = true;
        return;
    }
    gameObject().localScale = {*s, *s, *s};
}

}  // namespace gh
