#pragma once
// FakeLoading: an overlay that looks like a loading screen. It covers the game while the app is in
// the background and right after it returns, gives the resume interstitial (StartInterstitial) two
// seconds to appear, and goes when any full-screen ad closes (SetShowFakeLoading with the empty text)
// or fakeLoadingRemovalTimer seconds after the return. Survives every scene load.
//
// The overlay is child 0 of the component's object; its children 0 and 1 are the visual parts, put in
// front of the main camera (x 0, y 0, z camera + 1) after every scene load.
//
// Timers are delayed calls of this component, by name: "RemoveFakeLoading" (the only one ever
// cancelled) and "ShowDelayedInterstitial". Units: seconds of game time.
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;

class FakeLoading final : public Component {
public:
    static void describe(Binder<FakeLoading>& b);
    static constexpr double kDelayedInterstitialSeconds = 2.0;

    static FakeLoading* Instance();

    static bool showFakeLoading;             // the feature is armed (after the start-up phase)
    static bool fakeLoadingCurrentlyActive;  // the overlay is up
    static int fakeLoadingRemovalTimer;      // seconds after a return that the overlay drops by itself

    // Arms the feature; takes the overlay down now (empty message) or after the number of seconds
    // the message holds as a decimal number. With the overlay down it only arms.
    void SetShowFakeLoading(std::string message);
    // Shows or hides the overlay without touching any flag.
    void ActivateFakeLoading(bool active);
    // The two timers.
    void RemoveFakeLoading();
    void ShowDelayedInterstitial();

    bool overlayShown() const;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void placeInFrontOfCamera();

    static Ref<FakeLoading> instance_;
    int sceneHandler_ = 0;
};

}  // namespace gh
