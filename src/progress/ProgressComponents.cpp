/*
 * Makes GlobalVariables available to scenes under its string name.
 */
#include "progress/ProgressComponents.h"

#include "platform/scene/Binder.h"
#include "progress/GlobalVariables.h"

namespace gh {

void registerProgressComponents() { registerComponent<GlobalVariables>("GlobalVariables"); }

}  // namespace gh
