#pragma once
// Text: a label drawn inside its object's rectangle.
//
//   text           the label; rich-text markup (<color=…>, <b>, <i>, <size=…>, see RichText.h) when
//                  richText is set, shown literally otherwise
//   fontSize       canvas units (drawn at fontSize × the object's world scale, in pixels)
//   color          colour of the text outside <color> tags
//   alignment      UpperLeft … LowerRight (TextAlign of DrawList.h)
//   bold           the whole label in bold
//   outlineColor, outlineWidth   an outline around the glyphs; width in canvas units, 0 = none
//   grows          the label has room to grow: drawn larger under the larger-text setting (LargerText.h)
//   raycastTarget  the label catches pointer presses (off by default: labels on buttons let the
//                  press through to the button's image)
#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/scene/FieldTraits.h"
#include "platform/core/Math.h"

namespace gh {

template <class T>
class Binder;

template <>
struct FieldTraits<TextAlign> {
    static const char* name() { return "textAlign"; }
    static Value toValue(TextAlign a);
    static bool fromValue(const Value& v, TextAlign& out, const FieldContext&, std::string& err);
};

class Text final : public Component {
public:
    static void describe(Binder<Text>& b);

    std::string text;
    float fontSize = 36.f;
    Color color;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool richText = true;
    bool bold = false;
    Color outlineColor{0.f, 0.f, 0.f, 1.f};
    float outlineWidth = 0.f;
    bool raycastTarget = false;
    bool grows = false;

    // The font size drawn (canvas units): fontSize, grown when the label grows and larger text is on.
    float drawnFontSize() const;

    bool isDrawn() const { return isActiveAndEnabled(); }

    // Scene operation for animation events and bindings.
    void SetText(std::string t) { text = std::move(t); }
};

}  // namespace gh
