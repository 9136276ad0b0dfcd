#include "menus/BannerRoom.h"

#include <algorithm>

#include "menus/MainScenePaths.h"
#include "platform/scene/Engine.h"

namespace gh {

namespace paths = scenepaths;

BannerRoom::Rest BannerRoom::rest(GameObject* object) {
    if (!object) return {};
    Rest r;
    r.object.reset(object);
    r.position = object->anchoredPosition();
    r.scale = object->localScale;
    return r;
}

void BannerRoom::find(GameObject& canvas) {
    // Parts of the look, not of the contract: a scene without one has nothing there to move.
    auto below = [&](const char* path) { return engine().FindBelow(canvas, path); };
    hanging_.clear();
    board_.clear();
    ribbon_ = rest(below(paths::kLevelChooserRibbon));
    if (ribbon_.object) hanging_.push_back(ribbon_);
    for (const char* path : {paths::kTitleCorner, paths::kLevelChooserTitle})
        if (GameObject* o = below(path)) hanging_.push_back(rest(o));
    for (const char* path : {paths::kLevelChooserBoard, paths::kLevelChooserScroll})
        if (GameObject* o = below(path)) board_.push_back(rest(o));
}

namespace {

// The parent's height at the part's anchor, in the parent's units.
float anchorY(const GameObject& o) {
    const GameObject* p = o.parent();
    if (!p) return 0.f;
    const float lo = p->rectMinLocal().y, hi = p->rectMaxLocal().y;
    return lo + o.rect.anchorMin.y * (hi - lo);
}

}  // namespace

float BannerRoom::bottomOf(const GameObject& o, Vec2 position, Vec3 scale) {
    return anchorY(o) + position.y - o.rect.pivot.y * o.rect.sizeDelta.y * scale.y;
}

float BannerRoom::topOf(const GameObject& o, Vec2 position, Vec3 scale) {
    return anchorY(o) + position.y + (1.f - o.rect.pivot.y) * o.rect.sizeDelta.y * scale.y;
}

void BannerRoom::make(float height) {
    for (const Rest& part : hanging_)
        if (part.object) part.object->setAnchoredPosition({part.position.x, part.position.y - height});
    fitBoard(height);
}

void BannerRoom::fitBoard(float height) {
    if (board_.empty() || !board_.front().object || !ribbon_.object) return;
    const Rest& board = board_.front();
    const float bottom = bottomOf(*board.object, board.position, board.scale);
    const float top = topOf(*board.object, board.position, board.scale);
    const float ribbonAtRest = bottomOf(*ribbon_.object, ribbon_.position, ribbon_.scale);
    // The board ends under the moved ribbon with the gap the scene leaves between them.
    const float end = ribbonAtRest - height - std::max(0.f, ribbonAtRest - top);
    float share = 1.f;
    if (top > end && top > bottom) share = std::clamp((end - bottom) / (top - bottom), 0.f, 1.f);
    for (const Rest& part : board_) {
        if (!part.object) continue;
        // Scaled about the board's bottom edge: the part's pivot keeps its share of the way up.
        const float pivot = anchorY(*part.object) + part.position.y;
        part.object->setAnchoredPosition({part.position.x, part.position.y - (pivot - bottom) * (1.f - share)});
        part.object->localScale = {part.scale.x * share, part.scale.y * share, part.scale.z};
    }
}

}  // namespace gh
