// The menu controller's shop entry point: the shop buttons and the double-coins offer buy through it.
#include <string>

#include "menus/AndroidInApps.h"
#include "menus/MenuManager.h"
#include "platform/scene/Engine.h"

namespace gh {

void MenuManager::BuyInApp(std::string ID) {
    if (AndroidInApps* inApps = AndroidInApps::Instance()) inApps->BuyInApp(std::move(ID));
    else engine().sceneFault("MenuManager.BuyInApp", "no AndroidInApps in the run; '" + ID + "' not bought");
}

}  // namespace gh
