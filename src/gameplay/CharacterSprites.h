#pragma once
// CharacterSprites: the image slots of the customer figure, 43 references to Image components (not
// owned; they live on the figure's children). Left and right images of a pair are separate slots
// that a look fills with one picture.
//
// Scene form: the dresser's CharacterReferences field holds one <item> whose attributes are the
// slots, each an object path to an object with an Image (usually below the dresser's own object):
//
//     <field name="CharacterReferences"><item head="./AnimationHolder/Head" body="..." .../></field>
//
// A slot left out stays empty and is skipped when the figure is dressed (a scene fault, logged by
// the dresser). The record is also read and written as a map keyed by slot name (driver, clones).
#include <string>

#include "platform/scene/FieldTraits.h"
#include "platform/ui/Image.h"
#include "platform/core/Ref.h"

namespace gh {

struct CharacterSprites {
    Ref<Image> head;
    Ref<Image> body;
    Ref<Image> neck;
    Ref<Image> upperArmLeft;
    Ref<Image> upperArmRight;
    Ref<Image> lowerArmLeft;
    Ref<Image> lowerArmRight;
    Ref<Image> handLeft;
    Ref<Image> handLeft2;
    Ref<Image> handRight;
    Ref<Image> handRight2;
    Ref<Image> legRight;
    Ref<Image> legLeft;
    Ref<Image> EyeRightWhiteNormal;
    Ref<Image> EyeBallRightNormal;
    Ref<Image> EyeRightOutlineNormal;
    Ref<Image> EyeClosedRight1Normal;
    Ref<Image> EyeClosedRight2Normal;
    Ref<Image> EyeRightWhiteMad;
    Ref<Image> EyeBallRightMad;
    Ref<Image> EyeRightOutlineMad;
    Ref<Image> EyeBrowRightMad;
    Ref<Image> EyeBagRightMad;
    Ref<Image> EyeLeftWhiteNormal;
    Ref<Image> EyeBallLeftNormal;
    Ref<Image> EyeLeftOutlineNormal;
    Ref<Image> EyeClosedLeft1Normal;
    Ref<Image> EyeClosedLeft2Normal;
    Ref<Image> EyeLeftWhiteMad;
    Ref<Image> EyeBallLeftMad;
    Ref<Image> EyeLeftOutlineMad;
    Ref<Image> EyeBrowLeftMad;
    Ref<Image> EyeBagLeftMad;
    Ref<Image> mouthSad;
    Ref<Image> mouthNormal;
    Ref<Image> mouthMad;
    Ref<Image> mouthHappy;
    Ref<Image> nose;
    Ref<Image> shadowBig;
    Ref<Image> shadowSmallLeft;
    Ref<Image> shadowSmallRight;
    Ref<Image> downAccessory;
    Ref<Image> upAccessory;

    // The slots in the figure's order, by name (the scene and driver keys).
    static void describeImages(RecordBinder<CharacterSprites>& r) {
        r.field("head", &CharacterSprites::head);
        r.field("body", &CharacterSprites::body);
        r.field("neck", &CharacterSprites::neck);
        r.field("upperArmLeft", &CharacterSprites::upperArmLeft);
        r.field("upperArmRight", &CharacterSprites::upperArmRight);
        r.field("lowerArmLeft", &CharacterSprites::lowerArmLeft);
        r.field("lowerArmRight", &CharacterSprites::lowerArmRight);
        r.field("handLeft", &CharacterSprites::handLeft);
        r.field("handLeft2", &CharacterSprites::handLeft2);
        r.field("handRight", &CharacterSprites::handRight);
        r.field("handRight2", &CharacterSprites::handRight2);
        r.field("legRight", &CharacterSprites::legRight);
        r.field("legLeft", &CharacterSprites::legLeft);
        r.field("EyeRightWhiteNormal", &CharacterSprites::EyeRightWhiteNormal);
        r.field("EyeBallRightNormal", &CharacterSprites::EyeBallRightNormal);
        r.field("EyeRightOutlineNormal", &CharacterSprites::EyeRightOutlineNormal);
        r.field("EyeClosedRight1Normal", &CharacterSprites::EyeClosedRight1Normal);
        r.field("EyeClosedRight2Normal", &CharacterSprites::EyeClosedRight2Normal);
        r.field("EyeRightWhiteMad", &CharacterSprites::EyeRightWhiteMad);
        r.field("EyeBallRightMad", &CharacterSprites::EyeBallRightMad);
        r.field("EyeRightOutlineMad", &CharacterSprites::EyeRightOutlineMad);
        r.field("EyeBrowRightMad", &CharacterSprites::EyeBrowRightMad);
        r.field("EyeBagRightMad", &CharacterSprites::EyeBagRightMad);
        r.field("EyeLeftWhiteNormal", &CharacterSprites::EyeLeftWhiteNormal);
        r.field("EyeBallLeftNormal", &CharacterSprites::EyeBallLeftNormal);
        r.field("EyeLeftOutlineNormal", &CharacterSprites::EyeLeftOutlineNormal);
        r.field("EyeClosedLeft1Normal", &CharacterSprites::EyeClosedLeft1Normal);
        r.field("EyeClosedLeft2Normal", &CharacterSprites::EyeClosedLeft2Normal);
        r.field("EyeLeftWhiteMad", &CharacterSprites::EyeLeftWhiteMad);
        r.field("EyeBallLeftMad", &CharacterSprites::EyeBallLeftMad);
        r.field("EyeLeftOutlineMad", &CharacterSprites::EyeLeftOutlineMad);
        r.field("EyeBrowLeftMad", &CharacterSprites::EyeBrowLeftMad);
        r.field("EyeBagLeftMad", &CharacterSprites::EyeBagLeftMad);
        r.field("mouthSad", &CharacterSprites::mouthSad);
        r.field("mouthNormal", &CharacterSprites::mouthNormal);
        r.field("mouthMad", &CharacterSprites::mouthMad);
        r.field("mouthHappy", &CharacterSprites::mouthHappy);
        r.field("nose", &CharacterSprites::nose);
        r.field("shadowBig", &CharacterSprites::shadowBig);
        r.field("shadowSmallLeft", &CharacterSprites::shadowSmallLeft);
        r.field("shadowSmallRight", &CharacterSprites::shadowSmallRight);
        r.field("downAccessory", &CharacterSprites::downAccessory);
        r.field("upAccessory", &CharacterSprites::upAccessory);
    }
};

// The figure reads as a record, but scene data can only write a record as a list item, so the
// single-item list of the <item> form is taken as the record itself.
template <>
struct FieldTraits<CharacterSprites> {
    static const RecordBinder<CharacterSprites>& binder();
    static const char* name() { return "record"; }
    static Value toValue(const CharacterSprites& s);
    static bool fromValue(const Value& v, CharacterSprites& out, const FieldContext& ctx, std::string& err);
};

}  // namespace gh
