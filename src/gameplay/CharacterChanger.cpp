/*
 * Fills a customer figure by walking one constant table that pairs each figure image with the
 * picture of a look it shows. ChangeCharacter checks the look number, then goes through the table
 * in order and writes pictures into the images that CharacterReferences points to. An unset image
 * goes to reportMissingSlot, which remembers the slot name so that repeated calls report it once,
 * and the rest of the figure is still dressed.
 */
#include "gameplay/CharacterChanger.h"

#include <algorithm>
#include <array>

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"

namespace gh {

namespace {

// Which picture of a look each figure image shows, in the figure's slot order (the order the
// images are set in).
struct Dressing {
    // Used only in fault reports and as the key that reportMissingSlot remembers, so each row
    // needs its own name.
    const char* slot;
    // Pointers to members hold no object, so one constant table serves every component and every
    // look; ChangeCharacter supplies the two objects.
    Ref<Image> CharacterSprites::*image;
    Sprite CharacterLook::*picture;
};

// The stated size must match the number of rows. One row too many fails to compile, but one too
// few leaves a last row of null member pointers, which ChangeCharacter would then apply. The 43
// images draw on 25 pictures, so several rows name the same one: eyeBall fills four images and
// whiteCircle all three shadows.
constexpr std::array<Dressing, 43> kDressing = {{
    {"head", &CharacterSprites::head, &CharacterLook::head},
    {"body", &CharacterSprites::body, &CharacterLook::body},
    {"neck", &CharacterSprites::neck, &CharacterLook::neck},
    {"upperArmLeft", &CharacterSprites::upperArmLeft, &CharacterLook::upperArm},
    {"upperArmRight", &CharacterSprites::upperArmRight, &CharacterLook::upperArm},
    {"lowerArmLeft", &CharacterSprites::lowerArmLeft, &CharacterLook::lowerArm},
    {"lowerArmRight", &CharacterSprites::lowerArmRight, &CharacterLook::lowerArm},
    {"handLeft", &CharacterSprites::handLeft, &CharacterLook::fist1},
    {"handLeft2", &CharacterSprites::handLeft2, &CharacterLook::fist2},
    {"handRight", &CharacterSprites::handRight, &CharacterLook::fist1},
    {"handRight2", &CharacterSprites::handRight2, &CharacterLook::fist2},
    {"legRight", &CharacterSprites::legRight, &CharacterLook::leg},
    {"legLeft", &CharacterSprites::legLeft, &CharacterLook::leg},
    {"EyeRightWhiteNormal", &CharacterSprites::EyeRightWhiteNormal, &CharacterLook::eyeWhiteNormal},
    {"EyeBallRightNormal", &CharacterSprites::EyeBallRightNormal, &CharacterLook::eyeBall},
    {"EyeRightOutlineNormal", &CharacterSprites::EyeRightOutlineNormal, &CharacterLook::eyeOutlineNormal},
    {"EyeClosedRight1Normal", &CharacterSprites::EyeClosedRight1Normal, &CharacterLook::eyeLidOpen},
    {"EyeClosedRight2Normal", &CharacterSprites::EyeClosedRight2Normal, &CharacterLook::eyeLidClosed},
    {"EyeRightWhiteMad", &CharacterSprites::EyeRightWhiteMad, &CharacterLook::eyeWhiteMad},
    {"EyeBallRightMad", &CharacterSprites::EyeBallRightMad, &CharacterLook::eyeBall},
    {"EyeRightOutlineMad", &CharacterSprites::EyeRightOutlineMad, &CharacterLook::eyeOutlineMad},
    {"EyeBrowRightMad", &CharacterSprites::EyeBrowRightMad, &CharacterLook::eyeBrown},
    {"EyeBagRightMad", &CharacterSprites::EyeBagRightMad, &CharacterLook::eyeBag},
    {"EyeLeftWhiteNormal", &CharacterSprites::EyeLeftWhiteNormal, &CharacterLook::eyeWhiteNormal},
    {"EyeBallLeftNormal", &CharacterSprites::EyeBallLeftNormal, &CharacterLook::eyeBall},
    {"EyeLeftOutlineNormal", &CharacterSprites::EyeLeftOutlineNormal, &CharacterLook::eyeOutlineNormal},
    {"EyeClosedLeft1Normal", &CharacterSprites::EyeClosedLeft1Normal, &CharacterLook::eyeLidOpen},
    {"EyeClosedLeft2Normal", &CharacterSprites::EyeClosedLeft2Normal, &CharacterLook::eyeLidClosed},
    {"EyeLeftWhiteMad", &CharacterSprites::EyeLeftWhiteMad, &CharacterLook::eyeWhiteMad},
    {"EyeBallLeftMad", &CharacterSprites::EyeBallLeftMad, &CharacterLook::eyeBall},
    {"EyeLeftOutlineMad", &CharacterSprites::EyeLeftOutlineMad, &CharacterLook::eyeOutlineMad},
    {"EyeBrowLeftMad", &CharacterSprites::EyeBrowLeftMad, &CharacterLook::eyeBrown},
    {"EyeBagLeftMad", &CharacterSprites::EyeBagLeftMad, &CharacterLook::eyeBag},
    {"mouthSad", &CharacterSprites::mouthSad, &CharacterLook::mouthSad},
    {"mouthNormal", &CharacterSprites::mouthNormal, &CharacterLook::mouthNormal},
    {"mouthMad", &CharacterSprites::mouthMad, &CharacterLook::mouthMad},
    {"mouthHappy", &CharacterSprites::mouthHappy, &CharacterLook::mouthHappy},
    {"nose", &CharacterSprites::nose, &CharacterLook::nose},
    {"shadowBig", &CharacterSprites::shadowBig, &CharacterLook::whiteCircle},
    {"shadowSmallLeft", &CharacterSprites::shadowSmallLeft, &CharacterLook::whiteCircle},
    {"shadowSmallRight", &CharacterSprites::shadowSmallRight, &CharacterLook::whiteCircle},
    {"downAccessory", &CharacterSprites::downAccessory, &CharacterLook::downAccessory},
    {"upAccessory", &CharacterSprites::upAccessory, &CharacterLook::upAccessory},
}};

}  // namespace

// The strings are the names by which the operation and the two configured fields are bound, so
// renaming a C++ member must leave them as they are or existing scene data no longer matches.
void CharacterChanger::describe(Binder<CharacterChanger>& b) {
    b.op("ChangeCharacter", &CharacterChanger::ChangeCharacter);
    b.field("ListOfCharacters", &CharacterChanger::ListOfCharacters);
    b.field("CharacterReferences", &CharacterChanger::CharacterReferences);
}

void CharacterChanger::ChangeCharacter(int number) {
    // The bound is the configured list's real size, not kLookVariants, so a shorter list cannot be
    // overrun. With 21 entries, 20 is accepted while 21 and -1 are refused. The cast to int keeps
    // the comparison signed, and the check comes before any image is touched, so a refused number
    // never leaves a half-changed figure.
    if (number < 0 || number >= static_cast<int>(ListOfCharacters.size())) {
        logger().error("CharacterChanger on '" + gameObject().path() + "': look variant " + std::to_string(number) +
                       " has no entry in ListOfCharacters (" + std::to_string(ListOfCharacters.size()) +
                       " configured); the customer keeps the look shown");
        return;
    }
    const CharacterLook& look = ListOfCharacters[static_cast<std::size_t>(number)];
    for (const Dressing& d : kDressing) {
        // The image is looked up afresh on each call, so a reference set or cleared between two
        // calls is respected.
        Image* image = (CharacterReferences.*d.image).get();
        if (!image) {
            reportMissingSlot(d.slot);
            continue;
        }
        // The picture is assigned even when the look leaves it empty; otherwise a part of the
        // previous customer, such as an accessory, would stay on the new one.
        image->sprite = look.*d.picture;
    }
}

void CharacterChanger::reportMissingSlot(const char* slot) {
    // The list holds std::string, so the search compares the text of the name and not the pointer.
    // It is a member, so two figures lacking the same slot each report it.
    if (std::find(reportedSlots_.begin(), reportedSlots_.end(), slot) != reportedSlots_.end()) return;
    reportedSlots_.emplace_back(slot);
    engine().sceneFault("CharacterChanger.ChangeCharacter",
                        "'" + gameObject().path() + "': figure image '" + slot + "' of CharacterReferences is not set");
}

}  // namespace gh
