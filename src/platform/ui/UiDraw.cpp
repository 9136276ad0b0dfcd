#include "platform/ui/UiDraw.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/pictures/Pictures.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace gh {

namespace {

std::vector<Canvas*> topLevelCanvases(const Engine& e) {
    std::vector<Canvas*> out;
    e.forEachObject([&](GameObject& o) {
        if (o.destroyed()) return;
        Canvas* c = o.GetComponent<Canvas>();
        if (c && c->isActiveAndEnabled() && c->isTopLevel()) out.push_back(c);
    });
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::unordered_set<const GameObject*> viewports(const Engine& e) {
    std::unordered_set<const GameObject*> out;
    e.forEachObject([&](GameObject& o) {
        if (o.destroyed()) return;
        for (const auto& c : o.components())
            if (auto* s = dynamic_cast<const ScrollRect*>(c.get()); s && s->isActiveAndEnabled())
                out.insert(&s->viewportObject());
    });
    return out;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // An empty intersection stays a valid (zero-area) rectangle that contains nothing visible.
    if (r.x1 < r.x0) r.x1 = r.x0;
    if (r.y1 < r.y0) r.y1 = r.y0;
    return r;
}

void walk(GameObject& o, const Canvas* canvas, const std::optional<PixelRect>& clip,
          const std::unordered_set<const GameObject*>& clippers, const std::function<void(const UiNode&)>& visit) {
    if (o.destroyed() || !o.activeSelf()) return;
    if (const Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    visit(UiNode{&o, canvas, clip});
    std::optional<PixelRect> childClip = clip;
    if (clippers.count(&o)) childClip = clip ? intersect(*clip, pixelBounds(o)) : pixelBounds(o);
    // Index loop: a visitor must not change the tree, but children are looked up afresh anyway.
    for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], canvas, childClip, clippers, visit);
}

DrawQuad imageQuad(const Engine& e, const Image& img, const std::optional<PixelRect>& clip) {
    const GameObject& o = img.gameObject();
    Vec2 mn = o.rectMinLocal(), mx = o.rectMaxLocal();
    if (img.preserveAspect && !img.sprite.empty()) {
        auto natural = e.pictures().naturalSize(img.sprite.name);
        float w = mx.x - mn.x, h = mx.y - mn.y;
        if (natural && natural->width > 0 && natural->height > 0 && w > 0 && h > 0) {
            float aspect = static_cast<float>(natural->width) / static_cast<float>(natural->height);
            if (w / h > aspect) {
                float nw = h * aspect;
                mn.x += (w - nw) * o.rect.pivot.x;
                mx.x = mn.x + nw;
            } else {
                float nh = w / aspect;
                mn.y += (h - nh) * o.rect.pivot.y;
                mx.y = mn.y + nh;
            }
        }
    }
    Affine2 m = o.localToWorld();
    DrawQuad q;
    q.picture = img.sprite.name;
    q.corners[0] = m.apply(mn);
    q.corners[1] = m.apply({mx.x, mn.y});
    q.corners[2] = m.apply(mx);
    q.corners[3] = m.apply({mn.x, mx.y});
    q.tint = img.drawTint();
    q.fill = img.fillMethod;
    q.fillAmount = img.fillAmount;
    q.fillOrigin = img.fillOrigin;
    q.fillClockwise = img.fillClockwise;
    q.clip = clip;
    return q;
}

DrawText textItem(const Text& t, const std::optional<PixelRect>& clip) {
    const GameObject& o = t.gameObject();
    Affine2 m = o.localToWorld();
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    Vec2 mn = o.rectMinLocal(), mx = o.rectMaxLocal();
    Vec2 centre = m.apply({(mn.x + mx.x) / 2, (mn.y + mx.y) / 2});
    float hw = (mx.x - mn.x) * sx / 2, hh = (mx.y - mn.y) * sy / 2;
    DrawText d;
    d.markup = t.text;
    d.richText = t.richText;
    d.box = {centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh};
    d.fontSize = t.drawnFontSize() * sy;
    d.color = t.color;
    d.align = t.alignment;
    d.bold = t.bold;
    if (t.outlineWidth > 0) {
        d.outline = t.outlineColor;
        d.outlineWidth = t.outlineWidth * sy;
    }
    d.rotation = std::atan2(m.b, m.a) * 180.f / 3.14159265358979f;
    d.clip = clip;
    return d;
}

void particleQuads(const ParticleEmitter& pe, const std::optional<PixelRect>& clip, std::vector<DrawItem>& out) {
    Affine2 m = pe.gameObject().localToWorld();
    for (const auto& p : pe.particles()) {
        float h = pe.sizeOf(p) / 2;
        DrawQuad q;
        q.picture = pe.sprite.name;
        q.corners[0] = m.apply({p.position.x - h, p.position.y - h});
        q.corners[1] = m.apply({p.position.x + h, p.position.y - h});
        q.corners[2] = m.apply({p.position.x + h, p.position.y + h});
        q.corners[3] = m.apply({p.position.x - h, p.position.y + h});
        q.tint = pe.colorOf(p);
        q.clip = clip;
        out.emplace_back(std::move(q));
    }
}

}  // namespace

std::array<Vec2, 4> worldCorners(const GameObject& obj) {
    Affine2 m = obj.localToWorld();
    Vec2 mn = obj.rectMinLocal(), mx = obj.rectMaxLocal();
    return {m.apply(mn), m.apply({mx.x, mn.y}), m.apply(mx), m.apply({mn.x, mx.y})};
}

PixelRect pixelBounds(const GameObject& obj) {
    auto c = worldCorners(obj);
    PixelRect r{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec2& p : c) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    }
    return r;
}

bool rectContains(const GameObject& obj, Vec2 px) {
    Affine2 m = obj.localToWorld();
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;  // collapsed to a line or a point
    Vec2 local = m.inverse().apply(px);
    Vec2 mn = obj.rectMinLocal(), mx = obj.rectMaxLocal();
    const float eps = 1e-3f;
    return local.x >= std::min(mn.x, mx.x) - eps && local.x <= std::max(mn.x, mx.x) + eps &&
           local.y >= std::min(mn.y, mx.y) - eps && local.y <= std::max(mn.y, mx.y) + eps;
}

void forEachUiNode(const Engine& e, const std::function<void(const UiNode&)>& visit) {
    auto clippers = viewports(e);
    for (Canvas* c : topLevelCanvases(e)) walk(c->gameObject(), c, std::nullopt, clippers, visit);
}

DrawList buildDrawList(const Engine& e) {
    DrawList list;
    list.width = e.device().screenWidth();
    list.height = e.device().screenHeight();
    if (const Camera* cam = e.FindObjectOfType<Camera>()) list.clear = cam->background;
    forEachUiNode(e, [&](const UiNode& n) {
        for (const auto& comp : n.object->components()) {
            if (auto* img = dynamic_cast<const Image*>(comp.get())) {
                if (img->isDrawn()) list.items.emplace_back(imageQuad(e, *img, n.clip));
            } else if (auto* t = dynamic_cast<const Text*>(comp.get())) {
                if (t->isDrawn() && !t->text.empty()) list.items.emplace_back(textItem(*t, n.clip));
            } else if (auto* pe = dynamic_cast<const ParticleEmitter*>(comp.get())) {
                if (pe->isActiveAndEnabled()) particleQuads(*pe, n.clip, list.items);
            }
        }
    });
    return list;
}

}  // namespace gh
