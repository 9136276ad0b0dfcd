/*
 * Ties each utility component type to the name scene data uses, so renaming a string breaks scenes
 * that use it.
 */
#include "util/UtilComponents.h"

#include "platform/scene/Binder.h"
#include "util/FPS_Counter.h"
#include "util/PowerFitter.h"
#include "util/SetSortingLayer.h"

namespace gh {

void registerUtilComponents() {
    registerComponent<PowerFitter>("PowerFitter");
    registerComponent<SetSortingLayer>("SetSortingLayer");
    registerComponent<FPS_Counter>("FPS_Counter");
}

}  // namespace gh
