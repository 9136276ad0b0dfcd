#pragma once
// The pop-up panels of both interactive scenes live under "Canvas/PopUps" (scene contract). One place
// finds them, for the menu controller and for the code above it that opens panels through it.
#include <string_view>

#include "platform/scene/GameObject.h"

namespace gh {

// The panel (or any object) `path` below "Canvas/PopUps", inactive ones included; null when
// "Canvas/PopUps" or the panel is missing (each reported as a scene fault naming `caller`).
GameObject* popUpPanel(std::string_view path, std::string_view caller);

}  // namespace gh
