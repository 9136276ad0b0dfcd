#pragma once
// StartInterstitial: the start-up and resume interstitial of the primary ad network. It lives in the
// intro scene and survives every scene load. Half a second after its scene starts it initialises the
// network with AdsManager's adNetworkAppID and loads the ad for startInterstitalAdUnitId; after each
// close it loads a fresh one for the next resume.
//
// appStart is set while the app is in its start-up phase (the intro); the intro's bar
// (StartInterstitialIntro) hears from here when the ad answers, and the chain goes on to "Splash"
// when the shown ad closes.
#include <memory>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/local/AdNetwork.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;

class StartInterstitial final : public Component {
public:
    static void describe(Binder<StartInterstitial>& b);
    static constexpr double kLoadDelaySeconds = 0.5;

    static StartInterstitial* Instance();

    static bool appStart;
    bool adLoaded = false;

    // Shows the ad while the overlay is up or the app is starting; otherwise nothing. Never while
    // ads are removed or a level's clock runs.
    void ShowStartInterstitial();
    Sequence LoadStartInterstitial();

private:
    void Awake() override;
    void Start() override;
    void subscribe();
    void loadFresh();

    static Ref<StartInterstitial> instance_;
    std::unique_ptr<InterstitialAd> startInterstitial;
};

}  // namespace gh
