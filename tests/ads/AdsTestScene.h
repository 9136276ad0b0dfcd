#pragma once
// A small world for the ad layer: the local ad networks with scripted fill and latency, their overlay,
// and a scene holding AdsManager, FakeLoading and a "Canvas" whose menu stand-in records what the ad
// layer asks of the menus (coins paid, header offsets). Frames are stepped by hand at 60 a second.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/BannerHeightReceiver.h"
#include "ads/FakeLoading.h"
#include "ads/RewardReceiver.h"
#include "ads/StartInterstitial.h"
#include "ads/AdsComponents.h"
#include "platform/anim/AnimationComponents.h"
#include "platform/scene/EngineComponents.h"
#include "platform/ui/UiComponents.h"
#include "progress/LevelComponents.h"
#include "progress/ProgressComponents.h"
#include "sound/SoundComponents.h"
#include "util/UtilComponents.h"
#include "platform/local/AdLocalNetworks.h"
#include "platform/local/AdOverlay.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TestEngine.h"

namespace gh::test {

// The component types of the ad layer and the layers below it: what an ads test's scene may name.
inline void registerAdsLayerComponents() {
    registerEngineComponents();
    registerUiComponents();
    registerAnimationComponents();
    registerUtilComponents();
    registerSoundComponents();
    registerProgressComponents();
    registerLevelComponents();
    registerAdsComponents();
}

// What the menu controller does for the ad layer, recorded.
class MenusStandIn final : public Component, public RewardReceiver, public BannerHeightReceiver {
public:
    static void describe(Binder<MenusStandIn>&) {}
    void AddCoins(int ammount) override { paid.push_back(ammount); }
    void RegulateBannerHeight() override { headerOffset = -AdsManager::bannerHeight; }
    std::vector<int> paid;
    float headerOffset = 0;
};

constexpr float kStep = 1.f / 60;

inline const char* kAdsTestScene = R"(<scene name="AdsTest">
  <object name="Main Camera" z="-10"><Camera/></object>
  <object name="Canvas">
    <Canvas referenceWidth="1920" referenceHeight="1080" matchWidthOrHeight="0.5"/>
    <MenusStandIn/>
  </object>
  <object name="Ads"><AdsManager/></object>
  <object name="FakeLoading">
    <FakeLoading/>
    <object name="Overlay" active="false"><object name="PartA"/><object name="PartB"/></object>
  </object>
</scene>)";

struct Behaviour {
    double fill = 1, latency = 1;
};

class AdsWorld : public ::testing::Test {
protected:
    // `registerTypes` registers what the test's scenes name: the ad layer and below by default; the
    // tests on the shipped scenes register the whole game.
    explicit AdsWorld(void (*registerTypes)() = registerAdsLayerComponents) : registerTypes_(registerTypes) { freshRun(); }
    ~AdsWorld() override {
        AdsManager::fullScreenBlocked = nullptr;
        prefs().reset();
    }

    // A new process: a fresh engine (no survivors), class-wide fields at their defaults, no networks.
    void freshRun() {
        engine_.reset();
        service.reset();
        prefs().reset();
        engine_ = std::make_unique<TestEngine>();
        registerTypes_();
        registerComponent<MenusStandIn>("MenusStandIn");
        resetClassFields();
        AdsManager::fullScreenBlocked = nullptr;
        prefs().open(eng().userDir() / "prefs.json");
    }
    TestEngine& eng() { return *engine_; }

    // The networks of this run; the overlay is made with the first scene.
    void startNetworks(Behaviour primary, Behaviour video) {
        AdSettings s;
        s.primary = {primary.fill, primary.latency};
        s.video = {video.fill, video.latency};
        s.houseAds = {{"pancake_peak", "Pancake Peak"}, {"sushi_sprint", "Sushi Sprint"}};
        service = std::make_unique<LocalAdService>(s);
    }
    // The small scene, the overlay, and the ad stack started (Initialize) as the splash starts it.
    void enterScene(bool initialize = true) {
        eng().load(kAdsTestScene);
        if (service) AdOverlay::create();
        frames(1);
        if (initialize) ads().Initialize();
    }
    void frames(int n) { eng().frames(n, kStep); }
    void seconds(double s) { frames(static_cast<int>(std::ceil(s * 60 - 1e-6))); }

    AdsManager& ads() { return *AdsManager::Instance(); }
    MenusStandIn& menus() { return *eng()->Find("Canvas")->GetComponent<MenusStandIn>(); }
    FakeLoading& fake() { return *FakeLoading::Instance(); }
    LocalAdService::Showing showing() const { return service ? service->showing() : LocalAdService::Showing::None; }

    // Index of the first log line equal to `text` from `from` on; -1 when there is none.
    static std::int64_t logIndex(const std::string& text, std::int64_t from = 0) {
        for (const auto& l : logger().linesSince(from))
            if (l.text == text) return l.index;
        return -1;
    }

    // Declared before the service: the service goes first, and the scene's ad objects it made outlive it.
    void (*registerTypes_)();
    std::unique_ptr<TestEngine> engine_;
    std::unique_ptr<LocalAdService> service;
};

}  // namespace gh::test
