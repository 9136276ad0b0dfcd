/*
 * Reads and writes an image's fill settings as scene values, works out its draw tint and changes
 * its sprite by name. The value readers report failure through their return value and an error
 * text, and SetSprite() logs that text with the object's path.
 */
#include "platform/ui/Image.h"

#include <array>

#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"

namespace gh {

namespace {
// Indexed by the enumerator's number, so the order must match FillMethod.
constexpr std::array<const char*, 4> kFillNames{"None", "Horizontal", "Vertical", "Radial360"};
}

bool FieldTraits<Fraction>::fromValue(const Value& v, Fraction& out, const FieldContext& ctx, std::string& err) {
    float f = 0;
    if (!FieldTraits<float>::fromValue(v, f, ctx, err)) return false;
    // Assigning through Fraction clamps the number, so 1.5 is stored as 1. A failed read leaves
    // `out` untouched.
    out = f;
    return true;
}

Value FieldTraits<FillMethod>::toValue(FillMethod m) { return Value(kFillNames[static_cast<size_t>(m)]); }

bool FieldTraits<FillMethod>::fromValue(const Value& v, FillMethod& out, const FieldContext&, std::string& err) {
    // The range check comes before the cast: 0 to 3 are accepted, while 4 matches no name either
    // and ends in the error.
    if (v.isInt() && v.asInt() >= 0 && v.asInt() < static_cast<std::int64_t>(kFillNames.size())) {
        out = static_cast<FillMethod>(v.asInt());
        return true;
    }
    for (size_t i = 0; i < kFillNames.size(); ++i)
        if (v.isString() && v.asString() == kFillNames[i]) {
            out = static_cast<FillMethod>(i);
            return true;
        }
    err = "not a fill method (None, Horizontal, Vertical, Radial360): " + v.describe();
    return false;
}

void Image::describe(Binder<Image>& b) {
    b.field("sprite", &Image::sprite);
    b.field("color", &Image::color);
    b.field("fillMethod", &Image::fillMethod);
    b.field("fillAmount", &Image::fillAmount);
    b.field("fillOrigin", &Image::fillOrigin);
    b.field("fillClockwise", &Image::fillClockwise);
    b.field("raycastTarget", &Image::raycastTarget);
    b.field("preserveAspect", &Image::preserveAspect);
    b.op("SetFillAmount", &Image::SetFillAmount);
    b.op("SetSprite", &Image::SetSprite);
}

Color Image::drawTint() const {
    Color c = color;
    // A disabled Button leaves the colour alone. With an enabled one, alpha 0.5 under a tint of
    // alpha 0.5 draws at 0.25.
    if (const Button* button = gameObject().GetComponent<Button>(); button && button->enabled()) {
        Color t = button->stateTint();
        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
    }
    return c;
}

void Image::SetSprite(std::string name) {
    // Reading into a local keeps the current sprite when the name is rejected.
    Sprite s;
    std::string err;
    if (!FieldTraits<Sprite>::fromValue(Value(name), s, FieldContext{}, err)) {
        logger().error("Image '" + gameObject().path() + "': " + err);
        return;
    }
    sprite = std::move(s);
}

}  // namespace gh
