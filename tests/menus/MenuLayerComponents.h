#pragma once
// The component types the menus and the layers below them register: what a menus test's scene may name.
#include "ads/AdsComponents.h"
#include "promotion/PromotionComponents.h"
#include "menus/MenuComponents.h"
#include "menus/MetaGameComponents.h"
#include "platform/anim/AnimationComponents.h"
#include "platform/scene/EngineComponents.h"
#include "platform/ui/UiComponents.h"
#include "progress/LevelComponents.h"
#include "progress/ProgressComponents.h"
#include "sound/SoundComponents.h"
#include "util/UtilComponents.h"

namespace gh::test {

inline void registerMenuLayerComponents() {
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
}

}  // namespace gh::test
