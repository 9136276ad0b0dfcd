/*
 * Scales the curtain's animated height once per animator write: written_ keeps the last scaled
 * position, and finding it unchanged means the factor is already in it and must not be applied
 * again.
 */
#include "menus/CurtainTravel.h"

#include "platform/scene/Binder.h"
#include "platform/scene/GameObject.h"

namespace gh {

void CurtainTravel::describe(Binder<CurtainTravel>& b) { b.field("referenceHeight", &CurtainTravel::referenceHeight); }

float CurtainTravel::factor() const {
    const GameObject* parent = gameObject().parent();
    if (!parent || referenceHeight <= 0.f) return 1.f;
    const float height = parent->rectSize().y;
    // A parent 1440 high against 1080 gives 1.333, so an animated y of 900 becomes 1200.
    return height > 0.f ? height / referenceHeight : 1.f;
}

void CurtainTravel::LateUpdate() {
    GameObject& curtain = gameObject();
    const Vec2 p = curtain.anchoredPosition();
    if (written_ && p.x == written_->x && p.y == written_->y) return;  // not animated again since
    const Vec2 scaled{p.x, p.y * factor()};
    curtain.setAnchoredPosition(scaled);
    written_ = scaled;
}

}  // namespace gh
