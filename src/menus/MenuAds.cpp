// The menu controller's ad wrappers: what the scenes' buttons and the menus' own steps ask of the
// ad layer (AdsManager), and the header bars (with the parts of the menus that hang from the top
// edge, BannerRoom.h) moved below the banner.
#include "ads/AdsManager.h"
#include "menus/MenuManager.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "progress/GlobalVariables.h"

namespace gh {

void MenuManager::ShowInterstitial() {
    if (GlobalVariables::removeAds) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

void MenuManager::ShowVideoReward(int) {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowVideoReward();
}

void MenuManager::VideoRewardAvailable(int) {
    if (AdsManager* ads = AdsManager::Instance()) ads->IsVideoRewardAvailable();
}

void MenuManager::ShowBanner(int) {
    if (GlobalVariables::removeAds) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner(false);
}

void MenuManager::BannerSet() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    if (GlobalVariables::removeAds) ads->HideBanner(false);
    else ads->ShowBanner(false);
}

void MenuManager::RegulateBannerHeight() {
    const float h = AdsManager::bannerHeight;
    for (const Ref<GameObject>& header : {worldSelectHeader, levelSelectHeader, shopHeader})
        if (header) header->setAnchoredPosition({0.f, -h});
    // Measured on the canvas as it fits the screen now (a resized window is fitted at the frame's end).
    if (auto* canvas = gameObject().GetComponent<Canvas>()) canvas->fit();
    bannerRoom_.make(h);
}

void MenuManager::OpenPrivacyPolicy() {
    AdsManager* ads = AdsManager::Instance();
    if (ads && !ads->privacyPolicyLink.empty()) engine().device().OpenURL(ads->privacyPolicyLink);
}

}  // namespace gh
