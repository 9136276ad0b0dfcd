/*
 * Makes the promotion components known under their class names and ties the run's overrides to the
 * registry's reset.
 */
#include "promotion/PromotionComponents.h"

#include "platform/scene/Binder.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionInterstital.h"
#include "promotion/CrosspromotionMenu.h"
#include "promotion/CrosspromotionMenuManager.h"
#include "promotion/CrosspromotionMoreGames.h"
#include "promotion/CrosspromotionOfferwall.h"
#include "promotion/CrosspromotionOfferwallApp.h"
#include "promotion/PromotionDeployment.h"

namespace gh {

// The overrides live in a function-local static and would otherwise last as long as the program.
// The reset hook assigns an empty object, which clears all three optionals, so the next
// loadPromotionDeployment uses the file's values or the defaults.
void registerPromotionComponents() {
    registerComponent<Crosspromotion>("Crosspromotion");
    registerComponent<CrosspromotionMenu>("CrosspromotionMenu");
    registerComponent<CrosspromotionMenuManager>("CrosspromotionMenuManager");
    registerComponent<CrosspromotionInterstital>("CrosspromotionInterstital");
    registerComponent<CrosspromotionOfferwall>("CrosspromotionOfferwall");
    registerComponent<CrosspromotionOfferwallApp>("CrosspromotionOfferwallApp");
    registerComponent<CrosspromotionMoreGames>("CrosspromotionMoreGames");
    // A new process starts with the deployment settings alone.
    TypeRegistry::instance().addResetHook("PromotionOverrides", [] { promotionOverrides() = {}; });
}

}  // namespace gh
