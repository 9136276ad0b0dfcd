#pragma once
// AdsManager: the one component that talks to the two ad networks (platform/local/AdNetwork.h). It
// starts them, keeps one interstitial, one rewarded video and one banner loaded, shows them when asked,
// pays the fixed reward for a watched video through the scene's RewardReceiver ("Canvas"), and keeps
// the banner's height in canvas units for the menus' headers (BannerHeightReceiver on "Canvas").
//
// Created in the first scene; it renames its object "AdsManager" and survives every scene load. The
// settings are texts on the component; an empty one takes the deployment value of
// data/settings/ads.xml. A run without ad networks finds nothing loaded, ever.
//
// Beyond the networks' rules it refuses, for the player's sake: any ad while the remove-ads purchase
// is owned (GlobalVariables::removeAds) except the rewarded video the player asks for, and any
// full-screen ad while fullScreenBlocked() says a level's clock runs. A rewarded video that cannot be
// shown or fails costs nothing; videoOutcome says what became of the last one, for the player's line.
//
// Units: bannerHeight in canvas units of "Canvas" (device pixels over the canvas' scale factor, in
// whatever mode the canvas scales); GetRealHeightFromPix takes device pixels.
#include <functional>
#include <memory>
#include <string>

#include "ads/BannerControl.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/local/AdNetwork.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;

class AdsManager final : public Component, public BannerControl {
public:
    static void describe(Binder<AdsManager>& b);
    static constexpr int kVideoReward = 100;  // coins for every watched video

    // What became of the last rewarded video the player asked for.
    enum class VideoOutcome { None = 0, Showing = 1, Rewarded = 2, Skipped = 3, Failed = 4, Unavailable = 5 };

    // The registered manager, or the first one in the loaded scenes; null when there is none.
    static AdsManager* Instance();

    // --- settings (texts; any may be empty) ---
    std::string privacyPolicyLink;
    std::string adNetworkAppID;
    std::string interstitalAdUnitId;
    std::string startInterstitalAdUnitId;
    std::string videoAdUnitId;
    std::string bannerAdUnitId;
    std::string videoNetworkGameId;
    std::string videoNetworkPlacementId;

    // --- state ---
    bool bannerLoaded = false;
    static float bannerHeight;         // canvas units; 0 while hidden
    static bool allowBannerShowing;
    static bool rewardPlayer;
    static int videoOutcome;           // a VideoOutcome
    // True while a full-screen ad must not open (the app sets it: a level's clock runs). Unset: never.
    static std::function<bool()> fullScreenBlocked;

    // --- operations ---
    void Initialize();
    Sequence InitializeAds();
    void ShowInterstitial();
    void ShowVideoReward();
    void IsVideoRewardAvailable();
    bool isVideoAvaiable();
    // The same question without its log line, for a panel that asks every frame.
    bool videoReady() const;
    void ShowBanner(bool shouldAllowBanner) override;
    void HideBanner(bool shouldDisallowBanner) override;
    void LoadBanner();
    void RefreshUIBannerHeight();
    float GetRealHeightFromPix(float pix);
    void VideoRewarded();

private:
    void Awake() override;
    // A shown banner measured for another screen (the window resized or turned) is measured again,
    // and the menus make room for it again.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void takeDeploymentSettings();
    bool mayShowFullScreen() const;
    void ShowPrimaryInterstitial();
    void ShowVideoNetworkVideo();
    void ShowPrimaryVideo();
    void HandleVideoNetworkShowResult(VideoShowResult result);
    void subscribeVideo();
    void subscribeInterstitial();
    void subscribeBanner();
    void dropVideoHandlers();
    void showFakeLoadingCleared();

    static Ref<AdsManager> instance_;
    std::unique_ptr<InterstitialAd> interstitialAd;
    AdRequest interstitialRequest;
    RewardedVideoAd* rewardedVideoAd = nullptr;  // the network's shared object
    AdRequest videoRequest;
    std::unique_ptr<BannerView> banner;
    AdRequest bannerRequest;
    bool initialised_ = false;
    int measuredWidth_ = 0, measuredHeight_ = 0;  // the screen bannerHeight was measured for
};

}  // namespace gh
