/*
 * Registers the three components of the opening and loading scenes under the names by which scene
 * data refers to them.
 */
#include "presentation/FlowComponents.h"

#include "platform/scene/Binder.h"
#include "presentation/IntroLoading.h"
#include "presentation/LoadingScript.h"
#include "presentation/SplashScene.h"

namespace gh {

void registerFlowComponents() {
    registerComponent<IntroLoading>("IntroLoading");
    registerComponent<SplashScene>("SplashScene");
    registerComponent<LoadingScript>("LoadingScript");
}

}  // namespace gh
