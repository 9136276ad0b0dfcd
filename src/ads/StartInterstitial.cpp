/*
 * Creates one interstitial shortly after Start, hooks its events, and reuses that object for each
 * later load. The events carry the flow: while appStart is set they drive StartInterstitialIntro,
 * and afterwards a close takes down FakeLoading's overlay. appStart is cleared by the intro, not
 * here, and adLoaded is what the intro reads to choose between showing the ad and moving on.
 */
#include "ads/StartInterstitial.h"

#include "ads/AdsManager.h"
#include "ads/FakeLoading.h"
#include "ads/StartInterstitialIntro.h"
#include "platform/core/Log.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "progress/GlobalVariables.h"

namespace gh {

bool StartInterstitial::appStart = true;
Ref<StartInterstitial> StartInterstitial::instance_;

void StartInterstitial::describe(Binder<StartInterstitial>& b) {
    b.classField("appStart", &StartInterstitial::appStart);
    b.field("adLoaded", &StartInterstitial::adLoaded);
    b.op("ShowStartInterstitial", &StartInterstitial::ShowStartInterstitial);
    b.sequence("LoadStartInterstitial", &StartInterstitial::LoadStartInterstitial);
}

StartInterstitial* StartInterstitial::Instance() {
    if (!instance_) instance_.reset(engine().FindObjectOfType<StartInterstitial>());
    return instance_.get();
}

void StartInterstitial::Awake() {
    engine().DontDestroyOnLoad(gameObject());
    if (!instance_) instance_.reset(this);
}

void StartInterstitial::Start() { StartSequence("LoadStartInterstitial"); }

Sequence StartInterstitial::LoadStartInterstitial() {
    co_await wait(kLoadDelaySeconds);
    PrimaryAdNetwork* network = AdNetworks::primary();
    AdsManager* ads = AdsManager::Instance();
    // Leaves startInterstitial null, which loadFresh and ShowStartInterstitial test for.
    if (!network || !ads) co_return;  // a run without ads: the intro has its plain bar
    network->initialize(ads->adNetworkAppID);
    startInterstitial = network->createInterstitial(ads->startInterstitalAdUnitId);
    // Hooked up before load, so an answer that comes at once still finds its handlers.
    subscribe();
    if (GlobalVariables::removeAds) {
        // Nothing to wait for: the bar completes at once, as for an ad that failed to load.
        logger().debug("START INTERSTITIAL AD FAILED TO LOAD");
        if (appStart)
            if (StartInterstitialIntro* intro = StartInterstitialIntro::Instance()) intro->SpeedUp();
        co_return;
    }
    startInterstitial->load(network->buildRequest());
}

void StartInterstitial::subscribe() {
    InterstitialEvents& e = startInterstitial->events;
    e.loaded = [this] {
        logger().debug("START INTERSTITIAL AD LOADED: ");
        adLoaded = true;
        if (appStart)
            if (StartInterstitialIntro* intro = StartInterstitialIntro::Instance()) intro->SpeedUp();
    };
    // A failure ends the wait just as a load does; adLoaded is not set, so the full bar goes on
    // without an ad.
    e.failedToLoad = [](const std::string&) {
        logger().debug("START INTERSTITIAL AD FAILED TO LOAD");
        if (appStart)
            if (StartInterstitialIntro* intro = StartInterstitialIntro::Instance()) intro->SpeedUp();
    };
    e.opening = [] { logger().debug("START INTERSTITIAL AD OPENED"); };
    e.closed = [this] {
        logger().debug("START INTERSTITIAL AD CLOSED!!");
        adLoaded = false;
        // Read before the intro is called, since EnableFakeLoadingAndLoadSplash clears appStart;
        // the next close then takes the other branch.
        if (appStart) {
            logger().debug("APP START TU JE CLOSED");
            if (StartInterstitialIntro* intro = StartInterstitialIntro::Instance()) intro->EnableFakeLoadingAndLoadSplash();
        } else {
            logger().debug("POSLE KASNIJE");
            if (FakeLoading* f = FakeLoading::Instance()) f->SetShowFakeLoading("");
        }
        loadFresh();
    };
}

void StartInterstitial::loadFresh() {
    if (startInterstitial && AdNetworks::primary() && !GlobalVariables::removeAds)
        startInterstitial->load(AdNetworks::primary()->buildRequest());
}

void StartInterstitial::ShowStartInterstitial() {
    // Either flag is enough: the intro calls while appStart is set and no overlay is up, while the
    // delayed call after a return needs the overlay. If the overlay went at 1 s, the request at 2
    // s ends here.
    if (!FakeLoading::fakeLoadingCurrentlyActive && !appStart) return;
    if (GlobalVariables::removeAds) return;
    // An unset callback counts as not blocked.
    if (AdsManager::fullScreenBlocked && AdsManager::fullScreenBlocked()) return;
    logger().debug("START INTERSTITIAL PUSHTEN");
    if (startInterstitial) startInterstitial->show();
}

}  // namespace gh
