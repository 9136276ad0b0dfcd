#pragma once
// CharacterStruct: one row of the characters table (see CharacterParser), row k = customer kind k.
// A plain value record; readers copy it out of the table.
//
// This is the table row only. The look variants' pictures are a separate record of the customer
// figure's dresser.
#include <string>

#include "platform/scene/FieldTraits.h"

namespace gh {

struct CharacterStruct {
    std::string characterName;  // name of the customer kind
    int maxTip = 0;             // the tip (points) this kind leaves when served
    int patience = 0;           // carried along; no rule reads it (the patience timer fixes the wait)

    static void describeRecord(RecordBinder<CharacterStruct>& r) {
        r.field("characterName", &CharacterStruct::characterName);
        r.field("maxTip", &CharacterStruct::maxTip);
        r.field("patience", &CharacterStruct::patience);
    }

    bool operator==(const CharacterStruct&) const = default;
};

}  // namespace gh
