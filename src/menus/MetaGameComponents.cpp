/*
 * Ties three component classes to the names that by-name lookups use; "Rate" must match the string
 * in NamedServices.cpp.
 */
#include "menus/MetaGameComponents.h"

#include "menus/AndroidInApps.h"
#include "menus/DailyRewards.h"
#include "menus/Rate.h"
#include "platform/scene/Binder.h"

namespace gh {

void registerMetaGameComponents() {
    registerComponent<AndroidInApps>("AndroidInApps");
    registerComponent<DailyRewards>("DailyRewards");
    registerComponent<Rate>("Rate");
}

}  // namespace gh
