/*
 * Raises an overlay when the app is paused and drops it after the return, either by a delayed call
 * or when SetShowFakeLoading is told to. Both ways down end in RemoveFakeLoading, so the overlay
 * and fakeLoadingCurrentlyActive go off together. StartInterstitial reads that flag before showing
 * its ad, so the delayed ad request has to come while the overlay is still up.
 */
#include "ads/FakeLoading.h"

#include <cmath>

#include "ads/StartInterstitial.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace gh {

bool FakeLoading::showFakeLoading = false;
bool FakeLoading::fakeLoadingCurrentlyActive = false;
int FakeLoading::fakeLoadingRemovalTimer = 8;
Ref<FakeLoading> FakeLoading::instance_;

void FakeLoading::describe(Binder<FakeLoading>& b) {
    b.classField("showFakeLoading", &FakeLoading::showFakeLoading);
    b.classField("fakeLoadingCurrentlyActive", &FakeLoading::fakeLoadingCurrentlyActive);
    b.classField("fakeLoadingRemovalTimer", &FakeLoading::fakeLoadingRemovalTimer);
    b.op("SetShowFakeLoading", &FakeLoading::SetShowFakeLoading);
    b.op("ActivateFakeLoading", &FakeLoading::ActivateFakeLoading);
    b.op("RemoveFakeLoading", &FakeLoading::RemoveFakeLoading);
    b.op("ShowDelayedInterstitial", &FakeLoading::ShowDelayedInterstitial);
}

FakeLoading* FakeLoading::Instance() {
    if (!instance_) instance_.reset(engine().FindObjectOfType<FakeLoading>());
    return instance_.get();
}

void FakeLoading::Awake() {
    engine().DontDestroyOnLoad(gameObject());
    if (!instance_) instance_.reset(this);
}

void FakeLoading::OnEnable() {
    sceneHandler_ = engine().addSceneLoadedHandler([ref = Ref<FakeLoading>(this)](const std::string&) {
        if (FakeLoading* self = ref.get()) self->placeInFrontOfCamera();
    });
}

void FakeLoading::OnDisable() {
    if (sceneHandler_) engine().removeSceneLoadedHandler(sceneHandler_);
    sceneHandler_ = 0;
}

void FakeLoading::placeInFrontOfCamera() {
    GameObject* overlay = gameObject().childAtOrNull(0);
    Camera* camera = Camera::main();
    if (!overlay || !camera) return;
    const float z = camera->gameObject().worldPosition().z + 1.f;
    GameObject* first = overlay->childAtOrNull(0);
    // Only the first part's depth is tested. With the camera at z -10 the target is -9, and a
    // first part already there leaves both alone.
    if (!first || first->worldPosition().z == z) return;
    for (int i = 0; i < 2; ++i) {
        GameObject* part = overlay->childAtOrNull(i);
        // A part drawn by a canvas is kept in front by the canvas' sorting order, and its place is
        // its layout: moving it to the world origin would only push it off the screen's middle.
        if (part && !Canvas::of(*part)) part->setWorldPosition({0.f, 0.f, z});
    }
}

bool FakeLoading::overlayShown() const {
    GameObject* overlay = gameObject().childAtOrNull(0);
    return overlay && overlay->activeSelf();
}

void FakeLoading::ActivateFakeLoading(bool active) {
    if (GameObject* overlay = gameObject().childAtOrNull(0)) overlay->SetActive(active);
}

void FakeLoading::OnApplicationPause(bool paused) {
    if (!showFakeLoading || StartInterstitial::appStart) return;
    if (paused) {
        // A removal left from an earlier return would cut the next cover short: due at 8 s, with a
        // second return at 5 s, it would fire after only 3 s.
        CancelInvoke("RemoveFakeLoading");
        ActivateFakeLoading(true);
        fakeLoadingCurrentlyActive = true;
    } else {
        // With the defaults the ad is asked for at 2 s and the overlay drops at 8 s. A timer under
        // 2 would clear the flag first, and the ad request would be refused.
        Invoke("RemoveFakeLoading", fakeLoadingRemovalTimer);
        Invoke("ShowDelayedInterstitial", kDelayedInterstitialSeconds);
    }
}

void FakeLoading::ShowDelayedInterstitial() {
    if (StartInterstitial* s = StartInterstitial::Instance()) s->ShowStartInterstitial();
}

void FakeLoading::RemoveFakeLoading() {
    fakeLoadingCurrentlyActive = false;
    ActivateFakeLoading(false);
}

void FakeLoading::SetShowFakeLoading(std::string message) {
    if (!showFakeLoading) showFakeLoading = true;
    if (!overlayShown()) return;
    // The timer set on the return must go first: with "12" arriving 1 s after it, the overlay
    // would otherwise drop at 8 s instead of 13.
    CancelInvoke("RemoveFakeLoading");
    if (message.empty()) {
        RemoveFakeLoading();
        return;
    }
    // Text that is no number becomes -1 and so shares the branch for negative values; "0" passes
    // and is scheduled.
    const double seconds = readDouble(message).value_or(-1.0);
    if (!std::isfinite(seconds) || seconds < 0) {
        // A programmer's message: the overlay must not stay up for it.
        logger().error("FakeLoading.SetShowFakeLoading: '" + message + "' is not a number of seconds; the overlay goes now");
        RemoveFakeLoading();
        return;
    }
    Invoke("RemoveFakeLoading", seconds);
}

}  // namespace gh
