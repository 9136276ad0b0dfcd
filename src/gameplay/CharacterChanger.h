#pragma once
// CharacterChanger: dresses the customer figure in one look variant. It sits on "CharacterHolder";
// the gameplay controller picks the customer's kind and one of the kind's three looks (kind k owns
// looks 3k to 3k + 2) and calls ChangeCharacter with the look number. The figure's moods are
// animation states that switch between the images filled here (normal and mad eyes, four mouths),
// so one look supplies every image the moods show.
//
// Configuration (scene data, both under their names):
//   ListOfCharacters      the looks: entry v is look variant v, 21 entries for the 7 kinds
//   CharacterReferences   the figure's 43 image slots (see CharacterSprites.h for the scene form)
// The component owns neither the pictures nor the images. It does nothing when its scene starts and
// keeps no state: the figure shows the last look until the next call.
#include <string>
#include <vector>

#include "gameplay/CharacterLook.h"
#include "gameplay/CharacterSprites.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;

class CharacterChanger final : public Component {
public:
    static void describe(Binder<CharacterChanger>& b);

    static constexpr int kLookVariants = 21;

    std::vector<CharacterLook> ListOfCharacters;
    CharacterSprites CharacterReferences;

    // Sets every figure image to its picture of look `number`, in the figure's slot order; both
    // images of a left/right pair get the same picture. A number without an entry in
    // ListOfCharacters is a configuration fault: logged, and the figure keeps its look. An empty
    // slot is skipped (logged once per slot and component).
    void ChangeCharacter(int number);

private:
    void reportMissingSlot(const char* slot);

    std::vector<std::string> reportedSlots_;
};

}  // namespace gh
