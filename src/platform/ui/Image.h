#pragma once
// Image: draws a picture (or a plain colour) over its object's rectangle.
//
//   sprite          picture name; empty draws the rectangle in `color`
//   color           tint multiplied with the picture (and with a Button's state tint on the same object)
//   fillMethod      None | Horizontal | Vertical | Radial360: how much of the picture is shown
//   fillAmount      0..1, kept in range however it is written
//   fillOrigin      Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom,
//                   1 right, 2 top, 3 left
//   fillClockwise   direction of the radial fill
//   raycastTarget   the image catches pointer presses (see EventSystem.h)
//   preserveAspect  the picture keeps its natural aspect ratio inside the rectangle, placed by the pivot
//
// The component's enabled flag is "the image is drawn"; a disabled image catches no presses either.
#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/scene/FieldTraits.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

namespace gh {

template <class T>
class Binder;

// A float that stays within 0..1 whatever is assigned to it (NaN becomes 0).
class Fraction {
public:
    Fraction(float v = 0.f) : v_(clamp01(v)) {}
    operator float() const { return v_; }
    Fraction& operator+=(float d) { return *this = Fraction(v_ + d); }
    Fraction& operator-=(float d) { return *this = Fraction(v_ - d); }

private:
    static float clamp01(float v) { return v >= 1.f ? 1.f : v >= 0.f ? v : 0.f; }
    float v_;
};

template <>
struct FieldTraits<Fraction> {
    static const char* name() { return "fraction"; }
    static Value toValue(Fraction f) { return Value(static_cast<float>(f)); }
    static bool fromValue(const Value& v, Fraction& out, const FieldContext& ctx, std::string& err);
};

template <>
struct FieldTraits<FillMethod> {
    static const char* name() { return "fillMethod"; }
    static Value toValue(FillMethod m);
    static bool fromValue(const Value& v, FillMethod& out, const FieldContext&, std::string& err);
};

class Image final : public Component {
public:
    static void describe(Binder<Image>& b);

    Sprite sprite;
    Color color;
    FillMethod fillMethod = FillMethod::None;
    Fraction fillAmount{1.f};
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool raycastTarget = true;
    bool preserveAspect = false;

    // Drawn: active in the tree and enabled.
    bool isDrawn() const { return isActiveAndEnabled(); }
    // The tint the image is drawn with: color times the state tint of an enabled Button on the same
    // object.
    Color drawTint() const;

    // Scene operations for animation events and bindings.
    void SetFillAmount(float amount) { fillAmount = amount; }
    void SetSprite(std::string name);
};

}  // namespace gh
