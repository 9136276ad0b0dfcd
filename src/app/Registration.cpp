#include "app/Registration.h"

#include "platform/EngineComponents.h"
#include "platform/UiComponents.h"
#include "presentation/PresentationComponents.h"
#include "progress/ProgressComponents.h"
#include "util/UtilComponents.h"

namespace gh {

void registerAllComponents() {
    registerEngineComponents();
    // Named on its own as well: the interface types are what nearly every scene is made of, and both
    // registrations are idempotent.
    registerUiComponents();
    registerUtilComponents();
    registerProgressComponents();
    registerPresentationComponents();
}

}  // namespace gh
