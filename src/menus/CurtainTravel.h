#pragma once
// CurtainTravel: makes a loading curtain's animated rise a share of the screen's height. The
// curtain's animation (data/anim/Curtain.xml, LoadingMenu.xml) gives its heights in canvas units of
// the reference screen, referenceHeight tall (1080: 16:9 and wider); a window of another shape has a
// canvas of another height (1440 at 4:3, about 3413 at 9:16), where the raised curtain would stop
// short of the top and leave its lower edge showing. After the animator has written the curtain's
// position, the vertical part is scaled by (parent's height / referenceHeight), so the curtain rises
// by the same share of the screen at every shape, and its raised position clears the screen.
//
// Place it on the animated object, after the Animator when both are on the same object (LateUpdate
// runs in tree order, then in component order). A position the animator did not write again this
// frame (it is the one written here) is left alone.
#include <optional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;

class CurtainTravel final : public Component {
public:
    static void describe(Binder<CurtainTravel>& b);

    float referenceHeight = 1080.f;  // canvas units of the screen the animation's heights are for

    // The factor applied now: the parent's height over referenceHeight (1 without a parent or height).
    float factor() const;

private:
    void LateUpdate() override;

    std::optional<Vec2> written_;
};

}  // namespace gh
