/*
 * Moves a keyboard focus over the buttons that a tap at their centre would reach, presses the
 * focused one and draws a ring around it. The focus is kept as a reference but checked again on
 * each use, so a button that gets covered, disabled or moved off the screen stops counting at
 * once. Each frame's update first drops a stale focus, then handles the movement keys, then the
 * press keys, so a press acts on the focus as just moved. Left, Right and Space give way to a key
 * shortcut that can press its own button.
 */
#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/KeyShortcut.h"

namespace gh {

namespace {

// Buttons whose centres lie within this many pixels of each other vertically share a reading row.
constexpr float kRowPixels = 24.f;
// A button off the direction's axis counts this many times its sideways distance.
constexpr float kSidewaysWeight = 2.f;
// Ring widths in pixels at 1080 lines (scaled with the screen height).
constexpr float kOuterWidth = 7.f, kInnerWidth = 4.f, kGap = 4.f;
constexpr Color kOuterColour{0.12f, 0.07f, 0.05f, 1.f};
constexpr Color kInnerColour{1.f, 0.93f, 0.35f, 1.f};

// An inactive object ends the descent, so nothing below it is collected. Parents come before their
// children.
void collect(GameObject& obj, std::vector<GameObject*>& out) {
    if (!obj.activeInHierarchy()) return;
    out.push_back(&obj);
    for (const auto& child : obj.children()) collect(*child, out);
}

std::vector<GameObject*> activeObjects(const Engine& engine) {
    std::vector<GameObject*> out;
    if (Scene* scene = engine.currentScene())
        for (const auto& root : scene->roots()) collect(*root, out);
    for (const auto& root : engine.persistentScene().roots()) collect(*root, out);
    return out;
}

// A finger can only reach a centre that is on the screen.
bool onScreen(Vec2 p) {
    const Device& d = engine().device();
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(d.screenWidth()) && p.y <= static_cast<float>(d.screenHeight());
}

// The cheap flags are tested first, since buttonAt() walks the interface for its hit test.
// Comparing its result with this very object rules out a button whose centre is covered by another
// target.
bool canPress(const Button* b) {
    if (!b || !b->isActiveAndEnabled() || !b->interactable) return false;
    const Vec2 c = b->gameObject().worldCenter();
    return onScreen(c) && buttonAt(c) == &b->gameObject();
}

PixelRect worldRect(const GameObject& obj) {
    const Affine2 m = obj.localToWorld();
    const Vec2 lo = obj.rectMinLocal(), hi = obj.rectMaxLocal();
    PixelRect r{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                std::numeric_limits<float>::lowest()};
    // All four corners are transformed, because under rotation the local minimum and maximum need
    // not stay the extremes. The result is the upright box around the turned rectangle.
    for (Vec2 c : {Vec2{lo.x, lo.y}, Vec2{hi.x, lo.y}, Vec2{hi.x, hi.y}, Vec2{lo.x, hi.y}}) {
        const Vec2 w = m.apply(c);
        r.x0 = std::min(r.x0, w.x);
        r.y0 = std::min(r.y0, w.y);
        r.x1 = std::max(r.x1, w.x);
        r.y1 = std::max(r.y1, w.y);
    }
    return r;
}

void frame(DrawList& list, PixelRect r, float width, Color colour) {
    auto bar = [&](float x0, float y0, float x1, float y1) {
        DrawQuad q;
        q.corners[0] = {x0, y0};
        q.corners[1] = {x1, y0};
        q.corners[2] = {x1, y1};
        q.corners[3] = {x0, y1};
        q.tint = colour;
        list.items.emplace_back(std::move(q));
    };
    bar(r.x0 - width, r.y0 - width, r.x1 + width, r.y0);  // bottom
    bar(r.x0 - width, r.y1, r.x1 + width, r.y1 + width);  // top
    // The side bars span only y0 to y1, since the bottom and top bars already fill the corners.
    bar(r.x0 - width, r.y0, r.x0, r.y1);                  // left
    bar(r.x1, r.y0, r.x1 + width, r.y1);                  // right
}

}  // namespace

std::vector<Button*> FocusNavigator::pressable() const {
    std::vector<Button*> out;
    for (GameObject* obj : activeObjects(engine_))
        if (Button* b = obj->GetComponent<Button>(); canPress(b)) out.push_back(b);
    std::stable_sort(out.begin(), out.end(), [](const Button* a, const Button* b) {
        const Vec2 ca = a->gameObject().worldCenter(), cb = b->gameObject().worldCenter();
        if (std::fabs(ca.y - cb.y) > kRowPixels) return ca.y > cb.y;  // y grows upwards: the top row first
        return ca.x < cb.x;
    });
    return out;
}

Button* FocusNavigator::focused() const {
    Button* b = focus_.get();
    return canPress(b) ? b : nullptr;
}

bool FocusNavigator::shortcutTakes(Key key) const {
    for (GameObject* obj : activeObjects(engine_)) {
        const KeyShortcut* shortcut = obj->GetComponent<KeyShortcut>();
        if (!shortcut || !shortcut->isActiveAndEnabled() || keyFromName(shortcut->key.name) != key) continue;
        // A shortcut whose button cannot be pressed now does not claim the key, which then stays
        // with the navigation.
        if (canPress(obj->GetComponent<Button>())) return true;
    }
    return false;
}

void FocusNavigator::moveInReadingOrder() {
    const std::vector<Button*> buttons = pressable();
    if (buttons.empty()) return;
    auto at = std::find(buttons.begin(), buttons.end(), focused());
    // Without a focus the search ends at end(), so both that case and the last button lead to the
    // first one.
    focus_ = Ref<Button>(at == buttons.end() || at + 1 == buttons.end() ? buttons.front() : *(at + 1));
}

void FocusNavigator::moveToward(Vec2 d) {
    const std::vector<Button*> buttons = pressable();
    if (buttons.empty()) return;
    Button* from = focused();
    if (!from) {
        focus_ = Ref<Button>(buttons.front());
        return;
    }
    const Vec2 c = from->gameObject().worldCenter();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : buttons) {
        if (b == from) continue;
        const Vec2 o = b->gameObject().worldCenter();
        // With d a unit axis vector, this is the distance in pixels along the arrow. Buttons level
        // with the focused one or behind it are skipped by the test below.
        const float along = (o.x - c.x) * d.x + (o.y - c.y) * d.y;
        if (along <= 1.f) continue;
        const float sideways = std::fabs((o.x - c.x) * d.y - (o.y - c.y) * d.x);
        // For the right arrow, a button 100 pixels right and 40 up scores 100 + 2 * 40 = 180, so
        // one 150 pixels straight to the right wins with 150.
        const float score = along + kSidewaysWeight * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    // When nothing lies in that direction, the focus stays where it is.
    if (best) focus_ = Ref<Button>(best);
}

void FocusNavigator::press() {
    if (Button* b = focused()) b->click();
}

void FocusNavigator::update() {
    const Input& in = engine_.input();
    // Clearing the reference keeps the focus from jumping back if the button becomes pressable
    // again later.
    if (focus_ && !focused()) focus_ = Ref<Button>();
    if (in.GetKeyDown(Key::Tab)) moveInReadingOrder();
    if (in.GetKeyDown(Key::Up)) moveToward({0.f, 1.f});
    if (in.GetKeyDown(Key::Down)) moveToward({0.f, -1.f});
    if (in.GetKeyDown(Key::Left) && !shortcutTakes(Key::Left)) moveToward({-1.f, 0.f});
    if (in.GetKeyDown(Key::Right) && !shortcutTakes(Key::Right)) moveToward({1.f, 0.f});
    // The else makes Enter and Space going down in the same frame press only once.
    if (in.GetKeyDown(Key::Enter)) press();
    else if (in.GetKeyDown(Key::Space) && !shortcutTakes(Key::Space)) press();
}

void FocusNavigator::appendRing(DrawList& list) const {
    const Button* b = focused();
    if (!b) return;
    const float scale = static_cast<float>(list.height) / 1080.f;
    PixelRect r = worldRect(b->gameObject());
    const float gap = kGap * scale;
    r = {r.x0 - gap, r.y0 - gap, r.x1 + gap, r.y1 + gap};
    // At 1080 lines the gap takes the first 4 pixels outside the button, the inner frame pixels 4
    // to 8 and the outer frame 8 to 15. At 2160 lines these widths double.
    frame(list, r, kInnerWidth * scale, kInnerColour);
    const float inner = kInnerWidth * scale;
    frame(list, {r.x0 - inner, r.y0 - inner, r.x1 + inner, r.y1 + inner}, kOuterWidth * scale, kOuterColour);
}

}  // namespace gh
