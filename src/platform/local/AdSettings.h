#pragma once
// Deployment settings of the ad networks, read from data/settings/ads.xml: the ids the game passes
// to the networks, the privacy-policy address, and how the local networks behave (fill and latency
// of each, the house ads' timing and apps). A missing or bad file, or a bad value, is logged with
// file and line and the defaults below stand.
#include <filesystem>
#include <string>
#include <vector>

namespace gh {

struct AdNetworkBehaviour {
    double fill = 1.0;      // share of load requests that get an ad, 0..1
    double latency = 1.5;   // seconds of game time a load takes, >= 0
};

struct HouseAdApp {
    std::string id;    // folder under data/art/promo/
    std::string name;  // shown on the ad
};

struct AdSettings {
    std::string appId = "local-app-1";
    std::string interstitialUnit = "local-interstitial-1";
    std::string startInterstitialUnit = "local-start-interstitial-1";
    std::string videoUnit = "local-rewarded-1";
    std::string bannerUnit = "local-banner-1";
    std::string videoGameId = "local-game-1";
    std::string videoPlacementId = "local-rewarded-video";
    std::string privacyAddress;
    AdNetworkBehaviour primary;
    AdNetworkBehaviour video{1.0, 2.0};
    double closeAfter = 3.0;    // seconds before an interstitial can be closed
    double videoLength = 15.0;  // seconds of a rewarded video
    double skipAfter = 5.0;     // seconds before a video can be skipped
    std::vector<HouseAdApp> houseAds{{"pancake_peak", "Pancake Peak"}};

    // Reads `file`; what it cannot read keeps its default (and is logged).
    static AdSettings read(const std::filesystem::path& file);
    // Parses the text of a settings file; `fileName` names it in the log.
    static AdSettings parse(const std::string& text, const std::string& fileName);
};

}  // namespace gh
