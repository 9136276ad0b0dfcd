/*
 * Converts text alignments to and from scene data, exposes the label's fields to the binder and
 * works out the font size to draw. Alignments are written as names but read from either a name or
 * a number.
 */
#include "platform/ui/Text.h"
#include "platform/ui/LargerText.h"

#include <array>

#include "platform/scene/Binder.h"

namespace gh {

namespace {
// The position in this table is the numeric value of the TextAlign, in both directions, so the
// order here must match the enum's.
constexpr std::array<const char*, 9> kAlignNames{"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                                 "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
}

Value FieldTraits<TextAlign>::toValue(TextAlign a) { return Value(kAlignNames[static_cast<size_t>(a)]); }

bool FieldTraits<TextAlign>::fromValue(const Value& v, TextAlign& out, const FieldContext&, std::string& err) {
    // Integers 0 to 8 are accepted; the range check keeps a later toValue from indexing past the
    // table.
    if (v.isInt() && v.asInt() >= 0 && v.asInt() < static_cast<std::int64_t>(kAlignNames.size())) {
        out = static_cast<TextAlign>(v.asInt());
        return true;
    }
    for (size_t i = 0; i < kAlignNames.size(); ++i)
        if (v.isString() && v.asString() == kAlignNames[i]) {
            out = static_cast<TextAlign>(i);
            return true;
        }
    err = "not a text alignment (UpperLeft … LowerRight): " + v.describe();
    return false;
}

void Text::describe(Binder<Text>& b) {
    b.field("text", &Text::text);
    b.field("fontSize", &Text::fontSize);
    b.field("grows", &Text::grows);
    b.field("color", &Text::color);
    b.field("alignment", &Text::alignment);
    b.field("richText", &Text::richText);
    b.field("bold", &Text::bold);
    b.field("outlineColor", &Text::outlineColor);
    b.field("outlineWidth", &Text::outlineWidth);
    b.field("raycastTarget", &Text::raycastTarget);
    b.op("SetText", &Text::SetText);
}

// Worked out on each call, so a change of the setting shows at once and fontSize stays untouched:
// 36 becomes about 41.4.
float Text::drawnFontSize() const { return grows && largerText() ? fontSize * kLargerTextScale : fontSize; }

}  // namespace gh
