/*
 * Drives the ads through the networks' events. A sequence spread over several frames creates the
 * video, interstitial and banner objects, subscribes to each and then loads it. After that the
 * event handlers do the work: they load the next ad after a close, pay for a watched video, and
 * show or hide the banner. The result of a video is kept in videoOutcome and the banner's size in
 * bannerHeight, both shared by the whole class. Menus are reached only through interfaces looked
 * up on the "Canvas" object.
 */
#include "ads/AdsManager.h"

#include <cmath>
#include <sstream>

#include "ads/BannerHeightReceiver.h"
#include "ads/FakeLoading.h"
#include "ads/RewardReceiver.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/local/AdSettings.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "progress/GlobalVariables.h"

namespace gh {

// These belong to the class, not to one component, so they can be read without a manager and keep
// their values when one is destroyed.
float AdsManager::bannerHeight = 0.f;
bool AdsManager::allowBannerShowing = true;
bool AdsManager::rewardPlayer = false;
int AdsManager::videoOutcome = 0;
std::function<bool()> AdsManager::fullScreenBlocked;
Ref<AdsManager> AdsManager::instance_;

namespace {

constexpr const char* kWho = "AdsManager";

// A number as a log line shows it: 150, 0.8, 119.
std::string formatAmount(double v) {
    // Default stream formatting keeps six significant digits and drops trailing zeros, where
    // std::to_string would give 0.800000 for 0.8.
    std::ostringstream out;
    out << v;
    return out.str();
}

// Searches the components of "Canvas" for the first that implements T, or gives null when the
// object or such a component is absent. It looks again on every call, so no pointer is kept across
// a scene change.
template <class T>
T* onCanvas() {
    GameObject* canvas = engine().Find("Canvas");
    if (!canvas) return nullptr;
    for (const auto& c : canvas->components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

}  // namespace

void AdsManager::describe(Binder<AdsManager>& b) {
    b.field("privacyPolicyLink", &AdsManager::privacyPolicyLink);
    b.field("adNetworkAppID", &AdsManager::adNetworkAppID);
    b.field("interstitalAdUnitId", &AdsManager::interstitalAdUnitId);
    b.field("startInterstitalAdUnitId", &AdsManager::startInterstitalAdUnitId);
    b.field("videoAdUnitId", &AdsManager::videoAdUnitId);
    b.field("bannerAdUnitId", &AdsManager::bannerAdUnitId);
    b.field("videoNetworkGameId", &AdsManager::videoNetworkGameId);
    b.field("videoNetworkPlacementId", &AdsManager::videoNetworkPlacementId);
    b.field("bannerLoaded", &AdsManager::bannerLoaded);
    b.classField("bannerHeight", &AdsManager::bannerHeight);
    b.classField("allowBannerShowing", &AdsManager::allowBannerShowing);
    b.classField("rewardPlayer", &AdsManager::rewardPlayer);
    b.classField("videoOutcome", &AdsManager::videoOutcome);
    b.op("Initialize", &AdsManager::Initialize);
    // Initialize starts the sequence by this name, so the two texts must stay the same.
    b.sequence("InitializeAds", &AdsManager::InitializeAds);
    b.op("ShowInterstitial", &AdsManager::ShowInterstitial);
    b.op("ShowVideoReward", &AdsManager::ShowVideoReward);
    b.op("IsVideoRewardAvailable", &AdsManager::IsVideoRewardAvailable);
    b.op("ShowBanner", &AdsManager::ShowBanner);
    b.op("HideBanner", &AdsManager::HideBanner);
    b.op("LoadBanner", &AdsManager::LoadBanner);
    b.op("RefreshUIBannerHeight", &AdsManager::RefreshUIBannerHeight);
    b.op("VideoRewarded", &AdsManager::VideoRewarded);
}

AdsManager* AdsManager::Instance() {
    // The search runs only while no manager is remembered; its result is kept for later calls.
    if (!instance_) instance_.reset(engine().FindObjectOfType<AdsManager>());
    return instance_.get();
}

// --- creation -----------------------------------------------------------------------------------------------

void AdsManager::Awake() {
    gameObject().setName("AdsManager");
    engine().DontDestroyOnLoad(gameObject());
    // A manager already remembered is not replaced by one that wakes later.
    if (!instance_) instance_.reset(this);
    takeDeploymentSettings();
}

void AdsManager::takeDeploymentSettings() {
    const AdSettings s = AdSettings::read(engine().dataPath("settings/ads.xml"));
    // Only an empty field is filled, so a text set on the component wins: a field holding "a"
    // stays "a" whatever the settings file says.
    auto take = [](std::string& field, const std::string& value) {
        if (field.empty()) field = value;
    };
    take(privacyPolicyLink, s.privacyAddress);
    take(adNetworkAppID, s.appId);
    take(interstitalAdUnitId, s.interstitialUnit);
    take(startInterstitalAdUnitId, s.startInterstitialUnit);
    take(videoAdUnitId, s.videoUnit);
    take(bannerAdUnitId, s.bannerUnit);
    take(videoNetworkGameId, s.videoGameId);
    take(videoNetworkPlacementId, s.videoPlacementId);
}

void AdsManager::Initialize() { StartSequence("InitializeAds"); }

// Each step waits for the end of a frame. The networks are fetched again after every wait, since a
// pointer taken before it may no longer hold.
Sequence AdsManager::InitializeAds() {
    co_await endOfFrame();
    PrimaryAdNetwork* primary = AdNetworks::primary();
    VideoAdNetwork* video = AdNetworks::video();
    // Without both networks the flag stays false, so a later Initialize can still succeed. Once it
    // is set, another run ends here.
    if (!primary || !video || initialised_) co_return;
    // Set before the next wait, so a second sequence started meanwhile cannot create the ads
    // twice.
    initialised_ = true;

    rewardedVideoAd = &primary->rewardedVideo();
    // Handlers are attached before load, so an event raised during the load is not missed. The
    // interstitial and banner follow the same order.
    subscribeVideo();
    videoRequest = primary->buildRequest();
    rewardedVideoAd->load(videoRequest, videoAdUnitId);
    co_await endOfFrame();

    if (AdNetworks::video()) AdNetworks::video()->initialize(videoNetworkGameId);
    co_await endOfFrame();

    // Leaving here keeps the interstitial and banner null, which the methods using them check for.
    if (!AdNetworks::primary()) co_return;
    interstitialAd = AdNetworks::primary()->createInterstitial(interstitalAdUnitId);
    subscribeInterstitial();
    interstitialRequest = AdNetworks::primary()->buildRequest();
    interstitialAd->load(interstitialRequest);
    co_await endOfFrame();

    if (!AdNetworks::primary()) co_return;
    banner = AdNetworks::primary()->createBanner(bannerAdUnitId, AdSize::SmartBanner, AdPosition::Top);
    subscribeBanner();
    bannerRequest = AdNetworks::primary()->buildRequest();
    co_await endOfFrame();

    LoadBanner();
}

void AdsManager::Update() {
    // A height of 0 means no banner takes up room, so there is nothing to measure again.
    if (bannerHeight <= 0.f || !banner) return;
    const Device& d = engine().device();
    // ShowBanner stores the new screen size along with the height, so this runs once for each
    // change and not every frame. Passing false keeps a ban on the banner in force.
    if (d.screenWidth() != measuredWidth_ || d.screenHeight() != measuredHeight_) ShowBanner(false);
}

void AdsManager::OnDisable() {
    // The app ends: the banner goes with it.
    if (banner) banner->hide();
    // With the banner gone and bannerLoaded false, a later ShowBanner takes the branch that sets
    // the height to 0.
    banner.reset();
    bannerLoaded = false;
}

void AdsManager::OnDestroy() { dropVideoHandlers(); }

// The video handlers capture this, so they must be removed before the component dies. The address
// is compared first: if the network is gone or has another video object, the old pointer is not
// dereferenced, only forgotten.
void AdsManager::dropVideoHandlers() {
    // The shared video object belongs to the network and outlives this component.
    if (rewardedVideoAd && AdNetworks::primary() && &AdNetworks::primary()->rewardedVideo() == rewardedVideoAd)
        rewardedVideoAd->events = {};
    rewardedVideoAd = nullptr;
}

// --- the guards ---------------------------------------------------------------------------------------------

bool AdsManager::mayShowFullScreen() const { return !(fullScreenBlocked && fullScreenBlocked()); }

// Called when an interstitial or video closes and when the video network reports its result,
// whatever that was.
void AdsManager::showFakeLoadingCleared() {
    if (FakeLoading* f = FakeLoading::Instance()) f->SetShowFakeLoading("");
}

// --- interstitial -------------------------------------------------------------------------------------------

void AdsManager::ShowInterstitial() {
    // A refused call stops before the load request as well as before the show.
    if (GlobalVariables::removeAds || !mayShowFullScreen()) return;
    ShowPrimaryInterstitial();
}

void AdsManager::ShowPrimaryInterstitial() {
    if (!interstitialAd) return;
    // A call that finds nothing loaded shows nothing and asks for a load, so a later call can
    // succeed. The failedToLoad handler only logs, which makes this the retry after a failed load.
    if (interstitialAd->isLoaded()) interstitialAd->show();
    else interstitialAd->load(interstitialRequest);
}

void AdsManager::subscribeInterstitial() {
    InterstitialEvents& e = interstitialAd->events;
    e.loaded = [] { logger().debug("HandleAdLoaded event received"); };
    e.failedToLoad = [](const std::string& message) {
        logger().debug("HandleFailedToReceiveAd event received with message: " + message);
    };
    e.opening = [] { logger().debug("HandleAdOpened event received"); };
    e.closed = [this] {
        logger().debug("HandleAdClosed event received");
        // The next interstitial is requested as soon as this one closes.
        if (interstitialAd) interstitialAd->load(interstitialRequest);
        showFakeLoadingCleared();
    };
    e.leftApplication = [] { logger().debug("HandleAdLeftApplication event received"); };
}

// --- rewarded video -----------------------------------------------------------------------------------------

void AdsManager::ShowVideoReward() {
    // Tries the video network first and the primary network second. Every path sets videoOutcome,
    // so a result left from an earlier video is not taken for this one.
    rewardPlayer = false;
    if (!mayShowFullScreen()) {
        videoOutcome = static_cast<int>(VideoOutcome::Unavailable);
        return;
    }
    VideoAdNetwork* video = AdNetworks::video();
    if (video && video->isReady(videoNetworkPlacementId)) {
        ShowVideoNetworkVideo();
    } else if (rewardedVideoAd && rewardedVideoAd->isLoaded()) {
        ShowPrimaryVideo();
    } else {
        videoOutcome = static_cast<int>(VideoOutcome::Unavailable);
    }
}

void AdsManager::ShowVideoNetworkVideo() {
    // Set before show, so that a result delivered from inside the call is not overwritten with
    // Showing.
    videoOutcome = static_cast<int>(VideoOutcome::Showing);
    // The callback holds a Ref instead of this because the result may arrive after the component
    // is gone; it is then ignored.
    AdNetworks::video()->show(videoNetworkPlacementId, [ref = Ref<AdsManager>(this)](VideoShowResult r) {
        if (AdsManager* self = ref.get()) self->HandleVideoNetworkShowResult(r);
    });
}

void AdsManager::ShowPrimaryVideo() {
    // The closed handler tests for Showing to tell an unrewarded close, so this must be set before
    // the video opens.
    videoOutcome = static_cast<int>(VideoOutcome::Showing);
    rewardedVideoAd->show();
}

bool AdsManager::isVideoAvaiable() {
    logger().debug("isVideoAvailable");
    return videoReady();
}

// Asks the networks in the same order as ShowVideoReward but leaves out fullScreenBlocked, so true
// does not promise that a video may open now.
bool AdsManager::videoReady() const {
    VideoAdNetwork* video = AdNetworks::video();
    if (video && video->isReady(videoNetworkPlacementId)) return true;
    return rewardedVideoAd && rewardedVideoAd->isLoaded();
}

void AdsManager::IsVideoRewardAvailable() {
    logger().debug(isVideoAvaiable() ? "Video reward is available!" : "Video reward is not available!");
}

void AdsManager::HandleVideoNetworkShowResult(VideoShowResult result) {
    switch (result) {
        case VideoShowResult::Failed:
            logger().error("Video failed to show");
            videoOutcome = static_cast<int>(VideoOutcome::Failed);
            break;
        case VideoShowResult::Skipped:
            logger().warning("Video was skipped - Do NOT reward the player");
            videoOutcome = static_cast<int>(VideoOutcome::Skipped);
            break;
        case VideoShowResult::Finished:
            logger().debug("Video completed - Offer a reward to the player");
            // True only while VideoRewarded runs, which clears it after paying.
            rewardPlayer = true;
            VideoRewarded();
            if (AdNetworks::video()) AdNetworks::video()->initialize(videoNetworkGameId);
            break;
    }
    showFakeLoadingCleared();
}

void AdsManager::subscribeVideo() {
    RewardedVideoEvents& e = rewardedVideoAd->events;
    e.loaded = [] { logger().debug("HandleRewardBasedVideoLoaded event received"); };
    e.failedToLoad = [](const std::string& message) {
        logger().debug("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    };
    e.opening = [] { logger().debug("HandleRewardBasedVideoOpened event received"); };
    e.started = [] { logger().debug("HandleRewardBasedVideoStarted event received"); };
    e.closed = [this] {
        logger().debug("HandleRewardBasedVideoClosed event received");
        // A close without the reward event is a video the player left early: nothing is paid.
        if (videoOutcome == static_cast<int>(VideoOutcome::Showing)) videoOutcome = static_cast<int>(VideoOutcome::Skipped);
        if (rewardedVideoAd) rewardedVideoAd->load(videoRequest, videoAdUnitId);
        showFakeLoadingCleared();
    };
    e.rewarded = [this](const std::string& type, double amount) {
        logger().debug("HandleRewardBasedVideoRewarded event received for " + formatAmount(amount) + " " + type);
        rewardPlayer = true;
        VideoRewarded();
    };
    e.leftApplication = [] { logger().debug("HandleRewardBasedVideoLeftApplication event received"); };
}

// Pays 100 coins on each call without testing rewardPlayer, so it must be called once for each
// finished video.
void AdsManager::VideoRewarded() {
    if (RewardReceiver* receiver = onCanvas<RewardReceiver>()) receiver->AddCoins(kVideoReward);
    else engine().sceneFault(kWho, "'Canvas' has no menu controller to pay the video reward");
    videoOutcome = static_cast<int>(VideoOutcome::Rewarded);
    rewardPlayer = false;
}

// --- banner -------------------------------------------------------------------------------------------------

void AdsManager::subscribeBanner() {
    BannerEvents& e = banner->events;
    e.loaded = [this] {
        logger().debug("HandleAdLoaded event received");
        // Set before ShowBanner, which reads it. Passing false means a banner that arrives late
        // does not undo an earlier HideBanner(true).
        bannerLoaded = true;
        ShowBanner(false);
    };
    e.failedToLoad = [this](const std::string& message) {
        logger().debug("HandleFailedToReceiveAd event received with message: " + message);
        bannerLoaded = false;
        // Passing false leaves the permission as it was, so a later successful load can show the
        // banner.
        HideBanner(false);
    };
}

void AdsManager::LoadBanner() {
    if (banner) banner->load(bannerRequest);
}

// Passing true lifts a ban; false shows the banner only if none is in force. Under a ban the
// height is left alone, and the menus are told in either case.
void AdsManager::ShowBanner(bool shouldAllowBanner) {
    if (shouldAllowBanner) allowBannerShowing = true;
    if (allowBannerShowing) {
        if (bannerLoaded && banner && !GlobalVariables::removeAds) {
            bannerHeight = GetRealHeightFromPix(banner->heightInPixels());
            // Stored together with the height, so Update can tell when the measurement no longer
            // fits the screen.
            measuredWidth_ = engine().device().screenWidth();
            measuredHeight_ = engine().device().screenHeight();
            banner->show();
        } else {
            bannerHeight = 0.f;
        }
    }
    RefreshUIBannerHeight();
}

// After HideBanner(true), ShowBanner(false) shows nothing until ShowBanner(true) is called.
// HideBanner(false) hides the banner only for now.
void AdsManager::HideBanner(bool shouldDisallowBanner) {
    if (shouldDisallowBanner) allowBannerShowing = false;
    if (banner) banner->hide();
    bannerHeight = 0.f;
    RefreshUIBannerHeight();
}

// The height is not passed along, so bannerHeight must be set before this call.
void AdsManager::RefreshUIBannerHeight() {
    if (BannerHeightReceiver* menus = onCanvas<BannerHeightReceiver>()) menus->RegulateBannerHeight();
}

float AdsManager::GetRealHeightFromPix(float pix) {
    const int screen = engine().device().screenHeight();
    logger().debug("Banner height: " + formatAmount(pix));
    logger().debug("Banner Screen height: " + std::to_string(screen));
    GameObject* canvasObject = engine().Find("Canvas", kWho);
    Canvas* canvas = canvasObject ? canvasObject->GetComponent<Canvas>() : nullptr;
    if (!canvas) {
        // Either way the result is 0, so the menus leave no room for the banner.
        if (canvasObject) engine().sceneFault(kWho, "'Canvas' has no canvas scaler for the banner height");
        return 0.f;
    }
    // Canvas units per device pixel. A canvas that follows the screen's height has referenceHeight
    // / screen height; one that keeps its whole reference rectangle ("Expand", as the menus' is) follows
    // the width on a screen narrower than the reference shape (4:3, an upright phone), so the ratio
    // is the canvas' own scale, whatever the mode.
    const float scale = canvas->scaleFactor();
    // A scale of 0 gives a ratio and height of 0 instead of a division by zero.
    const float ratio = scale > 0.f ? 1.f / scale : 0.f;
    logger().debug("Banner Screen height ratio: " + formatAmount(ratio));
    // Fractions are cut, not rounded: at scale 1.25 the ratio is 0.8, and 149 pixels give 119.2,
    // so 119 units.
    const float result = std::trunc(ratio * pix);
    logger().debug("Banner height new: " + formatAmount(result));
    return result;
}

}  // namespace gh
