/*
 * Simulates two ad networks with one queue of delayed closures. Ad objects pass load and show on
 * to the service, which settles the outcome at once, queues the answer and delivers it from tick()
 * in a later frame. Both networks share the single showing_ record, so a second full-screen ad is
 * refused until finishShowing clears it. Closures carry an ad's id instead of its pointer and look
 * it up in ads_, where ad objects enroll themselves, so the answer to a destroyed ad is dropped.
 */
#include "platform/local/AdLocalNetworks.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/scene/Engine.h"

namespace gh {

namespace {

LocalAdService* gRunning = nullptr;

constexpr const char* kNoFill = "No fill";
constexpr const char* kRewardType = "coins";
constexpr double kRewardAmount = 100;

// The local device model for the smart banner: a phone-shaped screen (long side at least 1.6 times
// the short one) is 411 device-independent pixels across its short side, a tablet-shaped one 800.
constexpr double kPhoneShortSideDp = 411;
constexpr double kTabletShortSideDp = 800;
constexpr double kTallScreenDp = 720;  // above this screen height the banner is 90 dp, else 50 dp

}  // namespace

// --- the ad objects -----------------------------------------------------------------------------------------

struct LocalAdService::Ad {
    explicit Ad(LocalAdService& s) : service(s), serviceAlive(s.alive_) {
        // Ids start at 1 and are not reused, unlike addresses, so a queued closure cannot mistake
        // a new ad for a destroyed one. 0 is free to mean no ad.
        static std::uint64_t next = 1;
        id = next++;
        // The derived part is not built yet, so enroll may only store the address.
        service.enroll(*this);
    }
    // An ad object may outlive the service (its owner lives in the scene); then it is inert.
    virtual ~Ad() {
        if (!serviceAlive.expired()) service.withdraw(*this);
    }
    bool live() const { return !serviceAlive.expired(); }
    virtual void answered(bool filled) = 0;
    virtual void opened() {}
    virtual void closed(bool /*watched*/) {}

    // Use only while live() is true; the reference dangles once the service is gone.
    LocalAdService& service;
    std::weak_ptr<char> serviceAlive;
    std::uint64_t id = 0;
    bool loaded = false;
    bool loading = false;
};

class LocalAdService::Interstitial final : public InterstitialAd, public Ad {
public:
    Interstitial(LocalAdService& s, std::string unit) : Ad(s), unit_(std::move(unit)) {}
    void load(const AdRequest&) override {
        if (live()) service.requestLoad(*this, Network::Primary);
    }
    bool isLoaded() const override { return loaded; }
    void show() override {
        if (live()) service.present(*this, Showing::Interstitial);
    }
    // An owner may leave handlers unset, and calling an empty std::function throws, hence the test
    // before each call.
    void answered(bool filled) override {
        if (filled) {
            if (events.loaded) events.loaded();
        } else if (events.failedToLoad) {
            events.failedToLoad(kNoFill);
        }
    }
    void opened() override {
        if (events.opening) events.opening();
    }
    void closed(bool) override {
        if (events.closed) events.closed();
    }

private:
    std::string unit_;
};

class LocalAdService::RewardedVideo final : public RewardedVideoAd, public Ad {
public:
    explicit RewardedVideo(LocalAdService& s) : Ad(s) {}
    void load(const AdRequest&, const std::string&) override {
        if (live()) service.requestLoad(*this, Network::Primary);
    }
    bool isLoaded() const override { return loaded; }
    void show() override {
        if (live()) service.present(*this, Showing::PrimaryVideo);
    }
    void answered(bool filled) override {
        if (filled) {
            if (events.loaded) events.loaded();
        } else if (events.failedToLoad) {
            events.failedToLoad(kNoFill);
        }
    }
    void opened() override {
        if (events.opening) events.opening();
        if (events.started) events.started();
    }
    void closed(bool watched) override {
        // A skipped or failed video arrives with watched false and gets closed alone.
        if (watched && events.rewarded) events.rewarded(kRewardType, kRewardAmount);
        if (events.closed) events.closed();
    }
};

class LocalAdService::Banner final : public BannerView, public Ad {
public:
    explicit Banner(LocalAdService& s) : Ad(s) {}
    void load(const AdRequest&) override {
        if (live()) service.requestLoad(*this, Network::Primary);
    }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    float heightInPixels() const override {
        const Device& d = engine().device();
        return smartBannerPixels(d.screenWidth(), d.screenHeight());
    }
    void answered(bool filled) override {
        if (filled) {
            if (events.loaded) events.loaded();
        } else if (events.failedToLoad) {
            events.failedToLoad(kNoFill);
        }
    }
    // Kept apart from loaded, so show() may come before the load is answered; bannerVisible()
    // wants both.
    bool visible = false;
    int app = 0;
};

// The video network's one placement.
class LocalAdService::Video final : public VideoAdNetwork {
public:
    // Its handlers are empty because this network reports no load events: callers poll isReady(),
    // and the outcome of a show travels through showing_.result.
    struct Placement final : Ad {
        explicit Placement(LocalAdService& s) : Ad(s) {}
        void answered(bool) override {}
        void closed(bool) override {}
    };
    explicit Video(LocalAdService& s) : service_(s), placement(s) {}
    void initialize(const std::string&) override {
        initialised = true;
        // Safe to repeat: a held ad is kept and a load under way is not doubled. finishShowing
        // calls this again to fetch the next video.
        if (!placement.loaded) service_.requestLoad(placement, Network::Video);
    }
    bool isReady(const std::string&) const override { return initialised && placement.loaded; }
    void show(const std::string&, std::function<void(VideoShowResult)> result) override {
        if (!isReady({}) || service_.showing() != Showing::None) {
            // Asked while not ready: the result still comes, in a later frame.
            service_.later(0, [result] {
                if (result) result(VideoShowResult::Failed);
            });
            return;
        }
        // Stored before present(), which sets the other fields one by one and leaves this one
        // alone. The test above has already ruled out present() refusing.
        service_.showing_.result = std::move(result);
        service_.present(placement, Showing::NetworkVideo);
    }

    LocalAdService& service_;
    Placement placement;
    bool initialised = false;
};

class LocalAdService::Primary final : public PrimaryAdNetwork {
public:
    explicit Primary(LocalAdService& s) : service_(s), video_(s) {}
    // Only noted for report(); loads are answered whether or not this was called.
    void initialize(const std::string&) override { initialised = true; }
    std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unit) override {
        return std::make_unique<Interstitial>(service_, unit);
    }
    RewardedVideoAd& rewardedVideo() override { return video_; }
    std::unique_ptr<BannerView> createBanner(const std::string&, AdSize, AdPosition) override {
        auto b = std::make_unique<Banner>(service_);
        // The caller owns the banner, and this pointer only observes it. A second banner takes
        // over the tracking while the older one stays enrolled for its load answers.
        banner = b.get();
        return b;
    }
    AdRequest buildRequest() override { return AdRequest{++requests_}; }

    LocalAdService& service_;
    RewardedVideo video_;
    Banner* banner = nullptr;  // the newest banner (cleared when it goes)
    bool initialised = false;

private:
    int requests_ = 0;
};

// --- the service --------------------------------------------------------------------------------------------

LocalAdService::LocalAdService(AdSettings settings)
    : settings_(std::move(settings)), alive_(std::make_shared<char>(0)) {
    // At least one app is needed, because app indexes are taken modulo the size of this list.
    if (settings_.houseAds.empty()) settings_.houseAds.push_back({"pancake_peak", "Pancake Peak"});
    // The ad objects made here copy alive_ and enroll in ads_, so both members must exist before
    // the networks do.
    primary_ = std::make_unique<Primary>(*this);
    video_ = std::make_unique<Video>(*this);
    assert(!gRunning && "one local ad service per run");
    gRunning = this;
    AdNetworks::install(primary_.get(), video_.get());
}

LocalAdService::~LocalAdService() {
    takeKeys(false);
    // From here on ad objects count as not live, so those destroyed below, or later by the scene,
    // no longer call back into the service.
    alive_.reset();
    AdNetworks::install(nullptr, nullptr);
    gRunning = nullptr;
    pending_.clear();
    video_.reset();
    primary_.reset();
}

LocalAdService* LocalAdService::running() { return gRunning; }
PrimaryAdNetwork& LocalAdService::primary() { return *primary_; }
VideoAdNetwork& LocalAdService::video() { return *video_; }

void LocalAdService::setFill(Network n, double fill) {
    (n == Network::Primary ? settings_.primary : settings_.video).fill = std::clamp(fill, 0.0, 1.0);
    // Starts the share afresh: after setting 0.5 the next request fails and the one after it
    // fills.
    credit_[static_cast<int>(n)] = 0;
}

void LocalAdService::setLatency(Network n, double seconds) {
    (n == Network::Primary ? settings_.primary : settings_.video).latency = std::max(0.0, seconds);
}

const AdNetworkBehaviour& LocalAdService::behaviour(Network n) const {
    return n == Network::Primary ? settings_.primary : settings_.video;
}

double LocalAdService::now() const { return Engine::exists() ? engine().time() : 0; }

void LocalAdService::later(double seconds, std::function<void()> fire) {
    // The frame is kept beside the time so that a delay of 0 still waits: asked in frame 120, it
    // fires in frame 121 at the earliest. Without an engine the frame stays 0 and nothing falls
    // due.
    const std::uint64_t frame = Engine::exists() ? engine().frameCount() : 0;
    pending_.push_back({now() + seconds, frame, std::move(fire)});
}

void LocalAdService::tick() {
    // A video that has run its length ends before deliveries. Its closing event is stamped with
    // this frame, so it goes out in a later one.
    if (showing_.kind == Showing::NetworkVideo || showing_.kind == Showing::PrimaryVideo)
        if (showingSeconds() >= settings_.videoLength) watchToEnd();
    const double t = now();
    const std::uint64_t frame = Engine::exists() ? engine().frameCount() : 0;
    // Events due now, in the order they were asked for; an event may ask for more (for the next tick).
    std::vector<Pending> due;
    // Due events are moved out before any fires, since a handler that calls later() grows pending_
    // and would invalidate this iterator.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->at <= t + 1e-9 && frame > it->afterFrame) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) p.fire();
}

// Each request adds the fill to a running credit, and a full 1 buys an ad. With 0.4 the credit
// goes 0.4, 0.8, 1.2 (fills, leaving 0.2), 0.6, 1.0 (fills).
bool LocalAdService::drawFill(Network n) {
    double& credit = credit_[static_cast<int>(n)];
    credit += behaviour(n).fill;
    // The tolerance absorbs rounding: ten additions of 0.1 give slightly less than 1.
    if (credit >= 1.0 - 1e-9) {
        credit -= 1.0;
        return true;
    }
    return false;
}

void LocalAdService::enroll(Ad& ad) { ads_.push_back(&ad); }
void LocalAdService::withdraw(Ad& ad) {
    std::erase(ads_, &ad);
    if (showing_.ad == &ad) showing_.ad = nullptr;
    if (primary_ && static_cast<Ad*>(primary_->banner) == &ad) primary_->banner = nullptr;
}

void LocalAdService::requestLoad(Ad& ad, Network n) {
    if (ad.loading) return;  // the answer under way covers this request too
    ad.loading = true;
    // Drawn when asked, not when delivered, so a later setFill does not change this answer.
    const bool filled = drawFill(n);
    const std::uint64_t id = ad.id;
    later(behaviour(n).latency, [this, id, filled] {
        auto it = std::find_if(ads_.begin(), ads_.end(), [id](const Ad* a) { return a->id == id; });
        if (it == ads_.end()) return;
        Ad& a = **it;
        // Both flags are settled before answered() runs, so a handler may show the ad or load
        // again right away.
        a.loading = false;
        a.loaded = filled;
        // Banners and full-screen ads advance the same counter, so they take turns through one
        // list of apps.
        if (filled && primary_->banner == &a) primary_->banner->app = nextApp_++ % static_cast<int>(settings_.houseAds.size());
        a.answered(filled);
    });
}

void LocalAdService::present(Ad& ad, Showing kind) {
    if (!ad.loaded || showing_.kind != Showing::None) return;
    // One load serves one show; the owner must load again for the next.
    ad.loaded = false;
    showing_.kind = kind;
    showing_.ad = &ad;
    // Close and skip times count from here, not from the opened event a frame later.
    showing_.shownAt = now();
    showing_.app = nextApp_++ % static_cast<int>(settings_.houseAds.size());
    takeKeys(true);
    const std::uint64_t id = ad.id;
    later(0, [this, id] {
        if (Engine::exists()) engine().applicationPause(true);
        // The loop ends straight after the handler, which may create or destroy ads and so change
        // ads_.
        for (Ad* a : ads_)
            if (a->id == id) {
                a->opened();
                break;
            }
    });
}

// Common end of every showing. What the closure needs is copied out first, because the record is
// cleared at once to let another ad be presented. That ad's pause is queued behind this resume, so
// the app sees them in order.
void LocalAdService::finishShowing(bool watched, VideoShowResult result) {
    const Showing kind = showing_.kind;
    Ad* ad = showing_.ad;
    const std::uint64_t id = ad ? ad->id : 0;
    auto callback = std::move(showing_.result);
    showing_ = Current{};
    takeKeys(false);
    later(0, [this, id, kind, watched, result, callback] {
        if (Engine::exists()) engine().applicationPause(false);
        if (kind == Showing::NetworkVideo) {
            if (callback) callback(result);
            video_->initialize(settings_.videoGameId);  // the next video starts loading
            return;
        }
        for (Ad* a : ads_)
            if (a->id == id) {
                a->closed(watched);
                break;
            }
    });
}

void LocalAdService::takeKeys(bool on) {
    if (!Engine::exists()) {
        keyFilter_ = 0;
        return;
    }
    // Removing the old filter first keeps at most one installed by this service; 0 means none.
    if (keyFilter_) engine().input().removeKeyFilter(keyFilter_);
    keyFilter_ = 0;
    if (!on) return;
    keyFilter_ = engine().input().addKeyFilter([this](Key key, bool down) {
        // Only the press acts. At most one branch applies, as canClose() is for interstitials and
        // canSkip() for videos; a press too early is swallowed without effect.
        if (down && key == Key::Back) {
            if (canClose()) close();
            else if (canSkip()) skip();
        }
        return true;  // the ad covers the game: no key reaches it
    });
}

// With nothing showing the index is 0, which gives the first app.
const HouseAdApp& LocalAdService::showingApp() const { return settings_.houseAds[showing_.app]; }

double LocalAdService::showingSeconds() const { return showing_.kind == Showing::None ? 0 : now() - showing_.shownAt; }

bool LocalAdService::canClose() const {
    return showing_.kind == Showing::Interstitial && showingSeconds() + 1e-9 >= settings_.closeAfter;
}

bool LocalAdService::canSkip() const {
    return (showing_.kind == Showing::PrimaryVideo || showing_.kind == Showing::NetworkVideo) &&
           showingSeconds() + 1e-9 >= settings_.skipAfter;
}

double LocalAdService::videoSecondsLeft() const {
    if (showing_.kind != Showing::PrimaryVideo && showing_.kind != Showing::NetworkVideo) return 0;
    // A 15-second video shown for 4.2 seconds has 10.8 left and reads 11. The tolerance keeps an
    // exact 10 from reading 11.
    return std::max(0.0, std::ceil(settings_.videoLength - showingSeconds() - 1e-9));
}

bool LocalAdService::close() {
    if (!canClose()) return false;
    // The result is ignored for an interstitial; only a network video's callback receives it.
    finishShowing(false, VideoShowResult::Finished);
    return true;
}

bool LocalAdService::watchToEnd() {
    if (showing_.kind != Showing::PrimaryVideo && showing_.kind != Showing::NetworkVideo) return false;
    // Watched true is what pays a primary video, while a network video's owner learns it from
    // Finished.
    finishShowing(true, VideoShowResult::Finished);
    return true;
}

bool LocalAdService::skip() {
    if (!canSkip()) return false;
    finishShowing(false, VideoShowResult::Skipped);
    return true;
}

bool LocalAdService::failToShow() {
    if (showing_.kind == Showing::None) return false;
    // Needs no minimum time. An interstitial or primary video sees a plain closed event.
    finishShowing(false, VideoShowResult::Failed);
    return true;
}

LocalAdService::Report LocalAdService::report() const {
    Report r;
    for (const Ad* a : ads_) {
        // ads_ mixes all kinds of ad, so the cast picks out the interstitials; each flag adds 0 or
        // 1.
        if (dynamic_cast<const Interstitial*>(a)) {
            r.interstitialsLoaded += a->loaded;
            r.interstitialsLoading += a->loading;
        }
    }
    r.primaryVideoLoaded = primary_->video_.loaded;
    r.primaryVideoLoading = primary_->video_.loading;
    r.networkVideoReady = video_->isReady({});
    r.networkVideoLoading = video_->placement.loading;
    r.networkVideoInitialised = video_->initialised;
    r.primaryInitialised = primary_->initialised;
    if (const Banner* b = primary_->banner) {
        r.bannerLoaded = b->loaded;
        r.bannerLoading = b->loading;
        r.bannerShown = bannerVisible();
        r.bannerPixels = bannerPixels();
    }
    return r;
}

bool LocalAdService::bannerVisible() const {
    const Banner* b = primary_->banner;
    if (!b) return false;
    return std::find(ads_.begin(), ads_.end(), static_cast<const Ad*>(b)) != ads_.end() && b->visible && b->loaded;
}

float LocalAdService::bannerPixels() const {
    if (!Engine::exists()) return 0;
    return smartBannerPixels(engine().device().screenWidth(), engine().device().screenHeight());
}

// Falls back to the first app when there is no banner.
const HouseAdApp& LocalAdService::bannerApp() const {
    const int app = primary_->banner ? primary_->banner->app : 0;
    return settings_.houseAds[static_cast<size_t>(app) % settings_.houseAds.size()];
}

float LocalAdService::smartBannerPixels(int screenWidth, int screenHeight) {
    const int shortSide = std::min(screenWidth, screenHeight), longSide = std::max(screenWidth, screenHeight);
    // Also keeps the density below from being 0 and dividing by it.
    if (shortSide <= 0) return 0;
    const bool phone = longSide >= 1.6 * shortSide;
    // A 1080 x 1920 screen is a phone of density 2.63 and 731 dp high, so the banner is 90 dp,
    // about 236 pixels. Turned to 1920 x 1080 it is 411 dp high and gets 50 dp, about 131 pixels.
    const double density = shortSide / (phone ? kPhoneShortSideDp : kTabletShortSideDp);
    const double heightDp = screenHeight / density;
    return static_cast<float>((heightDp > kTallScreenDp ? 90.0 : 50.0) * density);
}

}  // namespace gh
