#pragma once
// Every component type of the engine and of each game subsystem, for tests that load the shipped
// scenes (they name components of every subsystem). Only programs linked to the whole game include it.
#include "gameplay/CharacterComponents.h"
#include "gameplay/CustomerComponents.h"
#include "gameplay/GameplayComponents.h"
#include "ads/AdsComponents.h"
#include "promotion/PromotionComponents.h"
#include "menus/MenuComponents.h"
#include "menus/MetaGameComponents.h"
#include "platform/anim/AnimationComponents.h"
#include "platform/scene/EngineComponents.h"
#include "platform/ui/UiComponents.h"
#include "presentation/AnimEventComponents.h"
#include "presentation/FlowComponents.h"
#include "presentation/GalleryComponents.h"
#include "progress/LevelComponents.h"
#include "progress/ProgressComponents.h"
#include "sound/SoundComponents.h"
#include "util/UtilComponents.h"

namespace gh::test {

inline void registerGameComponents() {
    registerEngineComponents();
    registerUiComponents();
    registerAnimationComponents();
    registerUtilComponents();
    registerSoundComponents();
    registerProgressComponents();
    registerLevelComponents();
    registerAdsComponents();
    registerPromotionComponents();
    registerMenuComponents();
    registerMetaGameComponents();
    registerCharacterComponents();
    registerCustomerComponents();
    registerGameplayComponents();
    registerAnimEventComponents();
    registerFlowComponents();
    registerGalleryComponents();
}

}  // namespace gh::test
