#pragma once
// CharacterLook: the pictures of one look variant of a customer (look v belongs to customer kind
// v / 3). A plain value record, configured in the scene as one <item> per look in the dresser's
// ListOfCharacters field, with one attribute per picture:
//
//     <item head="customers/look04/head" body="customers/look04/body" ... upAccessory="..."/>
//
// A picture left out stays empty (the figure image then draws its plain colour).
//
// This is the appearance record of the dresser (CharacterChanger); the characters-table row is the
// separate CharacterStruct.
#include "platform/scene/FieldTraits.h"
#include "platform/ui/Sprite.h"

namespace gh {

struct CharacterLook {
    Sprite head;
    Sprite body;
    Sprite upperArm;
    Sprite lowerArm;
    Sprite neck;
    Sprite fist1;  // closed hand
    Sprite fist2;  // open, waving hand
    Sprite leg;
    Sprite eyeOutlineNormal;
    Sprite eyeWhiteNormal;
    Sprite eyeOutlineMad;
    Sprite eyeWhiteMad;
    Sprite eyeLidOpen;
    Sprite eyeLidClosed;
    Sprite mouthSad;
    Sprite mouthNormal;
    Sprite mouthMad;
    Sprite mouthHappy;
    Sprite eyeBall;
    Sprite eyeBag;
    Sprite eyeBrown;  // the frowning brow of the mad face
    Sprite nose;
    Sprite whiteCircle;  // soft disc the figure tints for its shadows
    Sprite downAccessory;
    Sprite upAccessory;

    static void describeRecord(RecordBinder<CharacterLook>& r) {
        r.field("head", &CharacterLook::head);
        r.field("body", &CharacterLook::body);
        r.field("upperArm", &CharacterLook::upperArm);
        r.field("lowerArm", &CharacterLook::lowerArm);
        r.field("neck", &CharacterLook::neck);
        r.field("fist1", &CharacterLook::fist1);
        r.field("fist2", &CharacterLook::fist2);
        r.field("leg", &CharacterLook::leg);
        r.field("eyeOutlineNormal", &CharacterLook::eyeOutlineNormal);
        r.field("eyeWhiteNormal", &CharacterLook::eyeWhiteNormal);
        r.field("eyeOutlineMad", &CharacterLook::eyeOutlineMad);
        r.field("eyeWhiteMad", &CharacterLook::eyeWhiteMad);
        r.field("eyeLidOpen", &CharacterLook::eyeLidOpen);
        r.field("eyeLidClosed", &CharacterLook::eyeLidClosed);
        r.field("mouthSad", &CharacterLook::mouthSad);
        r.field("mouthNormal", &CharacterLook::mouthNormal);
        r.field("mouthMad", &CharacterLook::mouthMad);
        r.field("mouthHappy", &CharacterLook::mouthHappy);
        r.field("eyeBall", &CharacterLook::eyeBall);
        r.field("eyeBag", &CharacterLook::eyeBag);
        r.field("eyeBrown", &CharacterLook::eyeBrown);
        r.field("nose", &CharacterLook::nose);
        r.field("whiteCircle", &CharacterLook::whiteCircle);
        r.field("downAccessory", &CharacterLook::downAccessory);
        r.field("upAccessory", &CharacterLook::upAccessory);
    }

    bool operator==(const CharacterLook&) const = default;
};

}  // namespace gh
