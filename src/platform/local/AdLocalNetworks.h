#pragma once
// The local ad networks: stand-ins for the primary and the video ad network on a machine without
// either. A load is answered after the network's latency (seconds of game time, and never in the
// frame it was asked), and gets an ad by the network's fill: the share of requests that fill, spread
// evenly (a fill of 0.5 fills every second request), so a run is repeatable. A shown ad is a house ad
// for one of the studio's other apps, taken in turn from the settings, drawn over the game by the
// overlay (AdOverlay.h):
//   - an interstitial, which the player closes once its close button shows (closeAfter seconds);
//   - a rewarded video of videoLength seconds, which pays when watched to the end and can be
//     skipped after skipAfter seconds (a skip pays nothing).
// While a full-screen ad shows, the app gets the pause notification and every key goes to the ad
// (Back closes an interstitial that can be closed, skips a video that can be skipped); when it goes,
// the resume notification. The banner is a strip at the top, as wide as the screen and 50 or 90
// device-independent pixels high by the screen's height (a smart banner).
//
// One service per run (the app owns it); it installs its two networks in AdNetworks while it lives.
// tick() delivers what is due; the overlay calls it every frame. Frame-loop thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/local/AdNetwork.h"
#include "platform/local/AdSettings.h"

namespace gh {

class LocalAdService {
public:
    enum class Network { Primary, Video };
    enum class Showing { None, Interstitial, PrimaryVideo, NetworkVideo };

    explicit LocalAdService(AdSettings settings);
    ~LocalAdService();
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    // The service of this run, or null.
    static LocalAdService* running();

    PrimaryAdNetwork& primary();
    VideoAdNetwork& video();
    const AdSettings& settings() const { return settings_; }

    // Scripted behaviour for the rest of the run (loads already under way keep theirs).
    void setFill(Network n, double fill);
    void setLatency(Network n, double seconds);
    const AdNetworkBehaviour& behaviour(Network n) const;

    // Delivers the events that are due. Called once a frame.
    void tick();

    // --- what shows now ---
    Showing showing() const { return showing_.kind; }
    const HouseAdApp& showingApp() const;
    double showingSeconds() const;        // since it appeared
    bool canClose() const;                // an interstitial whose close button shows
    bool canSkip() const;                 // a video past its skip time
    double videoSecondsLeft() const;      // a video's countdown, whole seconds rounded up
    // Acts on the showing ad; false (and nothing happens) when it does not apply.
    bool close();        // an interstitial, once it can be closed
    bool watchToEnd();   // a video: runs it to its end (it pays)
    bool skip();         // a video, once it can be skipped
    bool failToShow();   // any full-screen ad: it goes without paying (a video reports Failed)

    // --- what is loaded ---
    struct Report {
        int interstitialsLoaded = 0;      // primary interstitial objects holding an ad
        int interstitialsLoading = 0;
        bool primaryVideoLoaded = false, primaryVideoLoading = false;
        bool networkVideoReady = false, networkVideoLoading = false, networkVideoInitialised = false;
        bool bannerLoaded = false, bannerLoading = false, bannerShown = false;
        float bannerPixels = 0;
        bool primaryInitialised = false;
    };
    Report report() const;
    // The banner strip: shown, and its height in device pixels on the current screen.
    bool bannerVisible() const;
    float bannerPixels() const;
    const HouseAdApp& bannerApp() const;

    // Smart banner height in device pixels for a screen of w x h pixels (see the .cpp for the
    // local device model).
    static float smartBannerPixels(int screenWidth, int screenHeight);

    // --- used by the ad objects ---
    struct Ad;
    void requestLoad(Ad& ad, Network n);
    void present(Ad& ad, Showing kind);
    void enroll(Ad& ad);
    void withdraw(Ad& ad);

private:
    struct Pending {
        double at;
        std::uint64_t afterFrame;
        std::function<void()> fire;
    };
    struct Current {
        Showing kind = Showing::None;
        Ad* ad = nullptr;
        double shownAt = 0;
        int app = 0;
        std::function<void(VideoShowResult)> result;  // the video network's callback
    };
    class Primary;
    class Video;
    class Interstitial;
    class RewardedVideo;
    class Banner;

    void later(double seconds, std::function<void()> fire);
    bool drawFill(Network n);
    void finishShowing(bool watched, VideoShowResult result);
    void takeKeys(bool on);
    double now() const;

    AdSettings settings_;
    std::shared_ptr<char> alive_;  // watched by the ad objects
    std::unique_ptr<Primary> primary_;
    std::unique_ptr<Video> video_;
    std::vector<Ad*> ads_;
    std::vector<Pending> pending_;
    double credit_[2] = {0, 0};
    Current showing_;
    int nextApp_ = 0;
    int keyFilter_ = 0;
};

}  // namespace gh
