#pragma once
// The two ad networks as the game sees them: the primary network (interstitials, one shared
// rewarded-video object, a banner) and the video network (rewarded videos only).
//
// Contract every implementation keeps:
//   - every event arrives on the frame-loop thread, in a frame after the call that caused it, and no
//     call blocks a frame;
//   - each load request is answered by exactly one of loaded or failed-to-load;
//   - a shown interstitial or video is followed by closed (after rewarded, when the player watched
//     enough); a video-network show ends with one result;
//   - a full-screen ad sends the app the pause notification while it covers the game and the resume
//     notification when it goes, as a phone does.
//
// Handlers are plain callbacks set by the owner of an ad object; an owner that goes away clears the
// handlers of objects it does not own (the shared rewarded video) before it does.
//
// Which networks a run has is chosen at start-up (src/app); AdNetworks holds them. A run without ads
// has none, and game code then finds every ad missing.
#include <functional>
#include <memory>
#include <string>

namespace gh {

// An ad request: empty, built once and reused for every later load.
struct AdRequest {
    int serial = 0;  // which buildRequest() made it; only for logs
};

enum class AdSize { SmartBanner };  // full screen width, height by screen height
enum class AdPosition { Top };

struct InterstitialEvents {
    std::function<void()> loaded, opening, closed, leftApplication;
    std::function<void(const std::string& message)> failedToLoad;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    InterstitialEvents events;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded ad; does nothing when none is loaded.
    virtual void show() = 0;
};

struct RewardedVideoEvents {
    std::function<void()> loaded, opening, started, closed, leftApplication;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void(const std::string& rewardType, double amount)> rewarded;
};

class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    RewardedVideoEvents events;
    virtual void load(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    BannerEvents events;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Device pixels of the banner on the current screen.
    virtual float heightInPixels() const = 0;
};

class PrimaryAdNetwork {
public:
    virtual ~PrimaryAdNetwork() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    // The one rewarded-video object of the app; owned by the network.
    virtual RewardedVideoAd& rewardedVideo() = 0;
    virtual std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    virtual AdRequest buildRequest() = 0;
};

enum class VideoShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class VideoAdNetwork {
public:
    virtual ~VideoAdNetwork() = default;
    virtual void initialize(const std::string& gameId) = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    virtual void show(const std::string& placementId, std::function<void(VideoShowResult)> result) = 0;
};

// The networks of this run (not owned; the app keeps them alive for the whole run). Null when the
// run has no ads.
class AdNetworks {
public:
    static PrimaryAdNetwork* primary();
    static VideoAdNetwork* video();
    static void install(PrimaryAdNetwork* primary, VideoAdNetwork* video);
};

}  // namespace gh
