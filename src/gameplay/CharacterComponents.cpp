/*
 * Ties the name "CharacterParser" to the class that reads the table.
 */
#include "gameplay/CharacterComponents.h"

#include "platform/scene/Binder.h"
#include "gameplay/CharacterParser.h"

namespace gh {

void registerCharacterComponents() { registerComponent<CharacterParser>("CharacterParser"); }

}  // namespace gh
