/*
 * Pairs six component classes with the type names by which scene data asks for them; each string
 * equals its class name, and changing one breaks the scenes that use it.
 */
#include "menus/MenuComponents.h"

#include "menus/BackKeyCap.h"
#include "menus/ComfortSettings.h"
#include "menus/CurtainTravel.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "menus/Timer.h"
#include "platform/scene/Binder.h"

namespace gh {

void registerMenuComponents() {
    registerComponent<BackKeyCap>("BackKeyCap");
    registerComponent<Menu>("Menu");
    registerComponent<ComfortSettings>("ComfortSettings");
    registerComponent<CurtainTravel>("CurtainTravel");
    registerComponent<MenuManager>("MenuManager");
    registerComponent<Timer>("Timer");
}

}  // namespace gh
