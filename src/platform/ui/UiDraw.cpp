#include "platform/ui/UiDraw.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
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

// What one walk over the interface needs besides the tree, kept per thread between frames so that a
// frame's walk allocates nothing once it has seen as many canvases and scroll views.
struct WalkScratch {
    std::vector<const Canvas*> canvases;
    std::vector<const GameObject*> clippers;  // the viewports of active scroll views (a handful)
    std::vector<std::string> spareText;       // label strings of list items that became quads
};

WalkScratch& scratch() {
    thread_local WalkScratch s;
    return s;
}

// The thread's scratch while no walk runs on it; a walk started from inside a visitor gets its own.
class ScratchUse {
public:
    ScratchUse() : nested_(inUse()) { inUse() = true; }
    ~ScratchUse() {
        if (!nested_) inUse() = false;
    }
    ScratchUse(const ScratchUse&) = delete;
    ScratchUse& operator=(const ScratchUse&) = delete;
    WalkScratch& get() { return nested_ ? own_ : scratch(); }

private:
    static bool& inUse() {
        thread_local bool used = false;
        return used;
    }
    bool nested_;
    WalkScratch own_;
};

// What a component is to the walk. Canvas, ScrollRect, Image, Text and ParticleEmitter are final, so
// the dynamic type decides; it is resolved once per type (comparing type_info objects compares their
// names) and kept by the address of the type's type_info, which stays the same for the process.
enum class Kind : unsigned char { Unknown, Other, Canvas, ScrollRect, Image, Text, Particles };

Kind resolveKind(const std::type_info& t) {
    if (t == typeid(Canvas)) return Kind::Canvas;
    if (t == typeid(ScrollRect)) return Kind::ScrollRect;
    if (t == typeid(Image)) return Kind::Image;
    if (t == typeid(Text)) return Kind::Text;
    if (t == typeid(ParticleEmitter)) return Kind::Particles;
    return Kind::Other;
}

Kind kindOf(const Component& c) {
    struct Entry {
        const std::type_info* type = nullptr;
        Kind kind = Kind::Unknown;
    };
    constexpr std::size_t kSlots = 512;  // open addressing; far more than the game's component types
    thread_local std::array<Entry, kSlots> table{};
    const std::type_info& t = typeid(c);
    std::size_t i = (reinterpret_cast<std::uintptr_t>(&t) >> 4) % kSlots;
    for (std::size_t probes = 0; probes < kSlots; ++probes, i = (i + 1) % kSlots) {
        if (table[i].type == &t) return table[i].kind;
        if (!table[i].type) {
            table[i] = {&t, resolveKind(t)};
            return table[i].kind;
        }
    }
    return resolveKind(t);
}

template <class T>
constexpr Kind kindFor() {
    if constexpr (std::is_same_v<T, Canvas>) return Kind::Canvas;
    else if constexpr (std::is_same_v<T, ScrollRect>) return Kind::ScrollRect;
    else if constexpr (std::is_same_v<T, Image>) return Kind::Image;
    else if constexpr (std::is_same_v<T, Text>) return Kind::Text;
    else return Kind::Particles;
}

template <class T>
const T* as(const Component& c) {
    static_assert(std::is_final_v<T>, "the walk finds its types by their dynamic type");
    return kindOf(c) == kindFor<T>() ? static_cast<const T*>(&c) : nullptr;
}

void findCanvasesAndClippers(const Engine& e, WalkScratch& s) {
    s.canvases.clear();
    s.clippers.clear();
    e.forEachObject([&](GameObject& o) {
        if (o.destroyed()) return;
        bool canvasSeen = false;  // the object's first canvas is the one that counts
        for (const auto& comp : o.components()) {
            if (const auto* c = as<Canvas>(*comp)) {
                if (!canvasSeen && c->isActiveAndEnabled() && c->isTopLevel()) s.canvases.push_back(c);
                canvasSeen = true;
            } else if (const auto* sr = as<ScrollRect>(*comp); sr && sr->isActiveAndEnabled()) {
                s.clippers.push_back(&sr->viewportObject());
            }
        }
    });
    // By sortingOrder, equal orders as found. An insertion sort: a frame has a handful of canvases,
    // and std::stable_sort takes a buffer from the heap.
    for (size_t i = 1; i < s.canvases.size(); ++i)
        for (size_t j = i; j > 0 && s.canvases[j]->sortingOrder < s.canvases[j - 1]->sortingOrder; --j)
            std::swap(s.canvases[j], s.canvases[j - 1]);
}

bool clips(const WalkScratch& s, const GameObject& o) {
    return std::find(s.clippers.begin(), s.clippers.end(), &o) != s.clippers.end();
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // An empty intersection stays a valid (zero-area) rectangle that contains nothing visible.
    if (r.x1 < r.x0) r.x1 = r.x0;
    if (r.y1 < r.y0) r.y1 = r.y0;
    return r;
}

const Canvas* canvasOn(const GameObject& o) {
    for (const auto& comp : o.components())
        if (const auto* c = as<Canvas>(*comp)) return c;
    return nullptr;
}

template <class Visit>
void walk(GameObject& o, const Canvas* canvas, const std::optional<PixelRect>& clip, const WalkScratch& s, Visit& visit) {
    if (o.destroyed() || !o.activeSelf()) return;
    if (const Canvas* nested = canvasOn(o); nested && !nested->enabled()) return;
    visit(UiNode{&o, canvas, clip});
    std::optional<PixelRect> childClip = clip;
    if (clips(s, o)) childClip = clip ? intersect(*clip, pixelBounds(o)) : pixelBounds(o);
    // Index loop: a visitor must not change the tree, but children are looked up afresh anyway.
    for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], canvas, childClip, s, visit);
}

template <class Visit>
void walkInterface(const Engine& e, WalkScratch& s, Visit& visit) {
    findCanvasesAndClippers(e, s);
    for (const Canvas* c : s.canvases) walk(c->gameObject(), c, std::nullopt, s, visit);
}

// Writes a frame's items over the items of the list's last frame: an item of the same kind is
// overwritten in place, so a label's string keeps its buffer; a label string whose item becomes a
// quad is kept as a spare for the next new label.
class ItemWriter {
public:
    ItemWriter(std::vector<DrawItem>& items, std::vector<std::string>& spare) : items_(items), spare_(spare) {}
    ItemWriter(const ItemWriter&) = delete;
    ItemWriter& operator=(const ItemWriter&) = delete;

    DrawQuad& quad() {
        if (used_ < items_.size()) {
            DrawItem& item = items_[used_++];
            if (auto* q = std::get_if<DrawQuad>(&item)) return *q;
            keep(std::get<DrawText>(item));
            return item.emplace<DrawQuad>();
        }
        ++used_;
        return std::get<DrawQuad>(items_.emplace_back(std::in_place_type<DrawQuad>));
    }

    DrawText& text() {
        DrawText* t = nullptr;
        if (used_ < items_.size()) {
            DrawItem& item = items_[used_++];
            if (auto* old = std::get_if<DrawText>(&item)) return *old;
            t = &item.emplace<DrawText>();
        } else {
            ++used_;
            t = &std::get<DrawText>(items_.emplace_back(std::in_place_type<DrawText>));
        }
        if (!spare_.empty()) {
            t->markup = std::move(spare_.back());
            spare_.pop_back();
        }
        return *t;
    }

    // Drops the items the last frame had beyond this one's.
    void finish() {
        for (size_t i = used_; i < items_.size(); ++i)
            if (auto* t = std::get_if<DrawText>(&items_[i])) keep(*t);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(used_), items_.end());
    }

private:
    void keep(DrawText& t) {
        if (t.markup.capacity() > std::string().capacity()) spare_.push_back(std::move(t.markup));
    }

    std::vector<DrawItem>& items_;
    std::vector<std::string>& spare_;
    size_t used_ = 0;
};

void imageQuad(const Engine& e, const Image& img, const std::optional<PixelRect>& clip, DrawQuad& q) {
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
    q.picture = img.sprite.picture();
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
}

void textItem(const Text& t, const std::optional<PixelRect>& clip, DrawText& d) {
    const GameObject& o = t.gameObject();
    Affine2 m = o.localToWorld();
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    Vec2 mn = o.rectMinLocal(), mx = o.rectMaxLocal();
    Vec2 centre = m.apply({(mn.x + mx.x) / 2, (mn.y + mx.y) / 2});
    float hw = (mx.x - mn.x) * sx / 2, hh = (mx.y - mn.y) * sy / 2;
    d.markup.assign(t.text);
    d.richText = t.richText;
    d.box = {centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh};
    d.fontSize = t.drawnFontSize() * sy;
    d.color = t.color;
    d.align = t.alignment;
    d.bold = t.bold;
    d.outline.reset();
    d.outlineWidth = 0;
    if (t.outlineWidth > 0) {
        d.outline = t.outlineColor;
        d.outlineWidth = t.outlineWidth * sy;
    }
    d.rotation = std::atan2(m.b, m.a) * 180.f / 3.14159265358979f;
    d.clip = clip;
}

void particleQuads(const ParticleEmitter& pe, const std::optional<PixelRect>& clip, ItemWriter& out) {
    Affine2 m = pe.gameObject().localToWorld();
    const PictureId picture = pe.sprite.picture();
    for (const auto& p : pe.particles()) {
        float h = pe.sizeOf(p) / 2;
        DrawQuad& q = out.quad();
        q.picture = picture;
        q.corners[0] = m.apply({p.position.x - h, p.position.y - h});
        q.corners[1] = m.apply({p.position.x + h, p.position.y - h});
        q.corners[2] = m.apply({p.position.x + h, p.position.y + h});
        q.corners[3] = m.apply({p.position.x - h, p.position.y + h});
        q.tint = pe.colorOf(p);
        q.fill = FillMethod::None;
        q.fillAmount = 1.f;
        q.fillOrigin = 0;
        q.fillClockwise = true;
        q.clip = clip;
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
    ScratchUse use;
    walkInterface(e, use.get(), visit);
}

void buildDrawList(const Engine& e, DrawList& list) {
    list.width = e.device().screenWidth();
    list.height = e.device().screenHeight();
    list.clear = Color{0.f, 0.f, 0.f, 1.f};
    if (const Camera* cam = e.FindObjectOfType<Camera>()) list.clear = cam->background;
    ScratchUse use;
    ItemWriter out(list.items, use.get().spareText);
    auto visit = [&](const UiNode& n) {
        for (const auto& comp : n.object->components()) {
            if (const auto* img = as<Image>(*comp)) {
                if (img->isDrawn()) imageQuad(e, *img, n.clip, out.quad());
            } else if (const auto* t = as<Text>(*comp)) {
                if (t->isDrawn() && !t->text.empty()) textItem(*t, n.clip, out.text());
            } else if (const auto* pe = as<ParticleEmitter>(*comp)) {
                if (pe->isActiveAndEnabled()) particleQuads(*pe, n.clip, out);
            }
        }
    };
    walkInterface(e, use.get(), visit);
    out.finish();
}

DrawList buildDrawList(const Engine& e) {
    DrawList list;
    buildDrawList(e, list);
    return list;
}

}  // namespace gh
