#include "app/Registration.h"

#include "ads/AdsComponents.h"
#include "gameplay/CharacterComponents.h"
#include "gameplay/CustomerComponents.h"
#include "gameplay/GameplayComponents.h"
#include "menus/MenuComponents.h"
#include "menus/MetaGameComponents.h"
#include "platform/local/BillingSheet.h"
#include "platform/anim/AnimationComponents.h"
#include "platform/scene/EngineComponents.h"
#include "platform/ui/UiComponents.h"
#include "presentation/AnimEventComponents.h"
#include "presentation/FlowComponents.h"
#include "presentation/GalleryComponents.h"
#include "promotion/PromotionComponents.h"
#include "sound/SoundComponents.h"
#include "progress/LevelComponents.h"
#include "progress/ProgressComponents.h"
#include "util/UtilComponents.h"

namespace gh {

void registerAllComponents() {
    // The engine's own types. The interface and animation ones are named on their own as well: nearly
    // every scene is made of them, and every registration is idempotent.
    registerEngineComponents();
    registerUiComponents();
    registerAnimationComponents();
    // The game's, subsystem by subsystem.
    registerUtilComponents();
    registerProgressComponents();
    registerLevelComponents();
    registerCharacterComponents();
    registerCustomerComponents();
    registerGameplayComponents();
    registerMenuComponents();
    registerMetaGameComponents();
    registerLocalBillingComponents();
    registerSoundComponents();
    registerAdsComponents();
    registerAnimEventComponents();
    registerFlowComponents();
    registerGalleryComponents();
    registerPromotionComponents();
}

}  // namespace gh
