/*
 * Ties each advertising component type to the text name it is registered under, spelled like its
 * class, and then has the local ad overlay register its own component.
 */
#include "ads/AdsComponents.h"

#include "ads/AdsManager.h"
#include "ads/FakeLoading.h"
#include "ads/GetCoinsOffer.h"
#include "ads/StartInterstitial.h"
#include "ads/StartInterstitialIntro.h"
#include "platform/local/AdOverlay.h"
#include "platform/scene/Binder.h"

namespace gh {

void registerAdsComponents() {
    registerComponent<AdsManager>("AdsManager");
    registerComponent<StartInterstitial>("StartInterstitial");
    registerComponent<StartInterstitialIntro>("StartInterstitialIntro");
    registerComponent<FakeLoading>("FakeLoading");
    registerComponent<GetCoinsOffer>("GetCoinsOffer");
    registerAdOverlayComponent();
}

}  // namespace gh
