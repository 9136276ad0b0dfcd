/*
 * Sizes a top-level canvas so that its rectangle covers the screen, and converts between canvas
 * units and pixels. The scale factor is worked out afresh from the device's screen size on each
 * call, and the fitting and both conversions use that one function, so they agree. Fitting
 * overwrites the object's anchors, size, rotation, scale and position, so values set there by hand
 * do not last.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Binder.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"

namespace gh {

void Canvas::describe(Binder<Canvas>& b) {
    b.field("referenceWidth", &Canvas::referenceWidth);
    b.field("referenceHeight", &Canvas::referenceHeight);
    b.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    b.field("screenMatchMode", &Canvas::screenMatchMode);
    b.field("sortingOrder", &Canvas::sortingOrder);
    b.op("Fit", &Canvas::fit);
}

float Canvas::scaleFor(float screenW, float screenH, float refW, float refH, float match) {
    if (screenW <= 0 || screenH <= 0 || refW <= 0 || refH <= 0) return 1.f;
    float m = std::clamp(match, 0.f, 1.f);
    // In log space opposite ratios cancel: twice the reference width and half the reference height
    // give 1 and -1, so match 0.5 yields 2^0 = 1, where a plain average of the ratios would give
    // 1.25.
    float logW = std::log2(screenW / refW);
    float logH = std::log2(screenH / refH);
    return std::exp2(lerp(logW, logH, m));
}

float Canvas::scaleFactor() const {
    if (!Engine::exists()) return 1.f;
    const Device& d = engine().device();
    const float w = static_cast<float>(d.screenWidth()), h = static_cast<float>(d.screenHeight());
    // Sizes of zero or less fall through to scaleFor(), which answers 1.
    if (screenMatchMode == "Expand" && w > 0 && h > 0 && referenceWidth > 0 && referenceHeight > 0)
        return std::min(w / referenceWidth, h / referenceHeight);
    return scaleFor(w, h, referenceWidth, referenceHeight, matchWidthOrHeight);
}

Vec2 Canvas::canvasToScreen(Vec2 canvasUnits) const { return canvasUnits * scaleFactor(); }

Vec2 Canvas::screenToCanvas(Vec2 px) const {
    float s = scaleFactor();
    return {px.x / s, px.y / s};
}

bool Canvas::isTopLevel() const {
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::of(const GameObject& obj) {
    Canvas* found = nullptr;
    // The walk goes on to the root instead of stopping at the first canvas, so the outermost one
    // wins.
    for (const GameObject* o = &obj; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void Canvas::fit() {
    if (!Engine::exists() || !isTopLevel()) return;
    const Device& d = engine().device();
    const float w = static_cast<float>(d.screenWidth()), h = static_cast<float>(d.screenHeight());
    const float s = scaleFactor();
    GameObject& o = gameObject();
    o.rect.anchorMin = o.rect.anchorMax = o.rect.pivot = {0.5f, 0.5f};
    // A 3840x1080 screen in Expand mode with a 1920x1080 reference has s = min(2, 1) = 1 and a
    // rectangle of 3840x1080 units.
    o.rect.sizeDelta = {w / s, h / s};
    o.rotation = 0.f;
    // Scale s in world space: divide out whatever scale the parent chain adds.
    float parentScaleX = 1.f, parentScaleY = 1.f;
    if (const GameObject* p = o.parent()) {
        Affine2 m = p->localToWorld();
        parentScaleX = std::hypot(m.a, m.b);
        parentScaleY = std::hypot(m.c, m.d);
        // A parent flattened to zero scale would otherwise cause a division by zero below.
        if (parentScaleX <= 0) parentScaleX = 1.f;
        if (parentScaleY <= 0) parentScaleY = 1.f;
    }
    o.localScale = {s / parentScaleX, s / parentScaleY, 1.f};
    // The pivot sits at the screen centre, which puts the bottom-left corner on pixel (0, 0).
    o.setWorldPosition({w / 2, h / 2, o.worldPosition().z});
}

}  // namespace gh
