#include "menus/BannerRoom.h"

#include <algorithm>
#include <string>

#include "menus/MainScenePaths.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"

namespace gh {

namespace paths = scenepaths;

namespace {

// Heights in canvas units with every part at rest: the menus' panels scale and slide as they open
// and close (a closed one is scaled to nothing), so the chain's own positions are added up and the
// ancestors' scales, 1 at rest, are left out. The part's own scale counts.
float pivotHeight(const GameObject& o) {
    float y = 0.f;
    for (const GameObject* p = &o; p && p->parent() && !p->GetComponent<Canvas>(); p = p->parent()) y += p->localPosition().y;
    return y;
}

// A part's vertical extent, canvas units from the canvas' centre, y up.
struct Span {
    float bottom, top;
};

Span spanOf(const GameObject& o) {
    const float y = pivotHeight(o), scale = o.localScale.y;
    return {y + o.rectMinLocal().y * scale, y + o.rectMaxLocal().y * scale};
}

}  // namespace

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
    auto below = [&](const std::string& path) { return engine().FindBelow(canvas, path); };
    hanging_.clear();
    blocks_.clear();
    for (const char* path : {paths::kTitleCorner, paths::kLevelChooserRibbon, paths::kLevelChooserTitle})
        if (GameObject* o = below(path)) hanging_.push_back(rest(o));

    Block grid;
    grid.title.reset(below(paths::kLevelChooserRibbon));
    for (const char* path : {paths::kLevelChooserBoard, paths::kLevelChooserScroll})
        if (GameObject* o = below(path)) grid.parts.push_back(rest(o));
    blocks_.push_back(std::move(grid));

    for (const char* world : {"World1", "World2", "World3"}) {
        Block page;
        page.title.reset(below(paths::kWorldChooserTitle));
        const std::string at = std::string(paths::kWorldsHolder) + "/" + world + "/";
        for (const char* part : {"Card", "StarsHolder"})
            if (GameObject* o = below(at + part)) page.parts.push_back(rest(o));
        blocks_.push_back(std::move(page));
    }
}

void BannerRoom::make(float height) {
    for (const Rest& part : hanging_)
        if (part.object) part.object->setAnchoredPosition({part.position.x, part.position.y - height});
    for (const Block& block : blocks_) fit(block, height);
}

void BannerRoom::fit(const Block& block, float height) const {
    if (!block.title) return;
    std::vector<GameObject*> parts;
    for (const Rest& part : block.parts) {
        if (!part.object) continue;
        part.object->setAnchoredPosition(part.position);
        part.object->localScale = part.scale;
        parts.push_back(part.object.get());
    }
    if (parts.empty()) return;
    Span span = spanOf(*parts.front());
    for (GameObject* p : parts) {
        const Span s = spanOf(*p);
        span = {std::min(span.bottom, s.bottom), std::max(span.top, s.top)};
    }
    const float titleBottom = spanOf(*block.title).bottom;
    // The gap the scene leaves between the title and the block, with the title where it rests.
    const float gap = std::max(0.f, titleBottom + height - span.top);
    const float end = titleBottom - gap;
    if (span.top <= end || span.top <= span.bottom) return;
    const float share = std::clamp((end - span.bottom) / (span.top - span.bottom), 0.f, 1.f);
    for (const Rest& part : block.parts) {
        if (!part.object) continue;
        // Scaled about the block's bottom edge: the part's pivot keeps its share of the way up.
        const float move = (pivotHeight(*part.object) - span.bottom) * (1.f - share);
        part.object->setAnchoredPosition({part.position.x, part.position.y - move});
        part.object->localScale = {part.scale.x * share, part.scale.y * share, part.scale.z};
    }
}

}  // namespace gh
