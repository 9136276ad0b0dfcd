/*
 * Shows the local ad service's state on screen and passes taps back to it. Awake wires the close
 * and skip buttons, and Update ticks the service and then calls show, which copies the current
 * state into the prefab's objects. No ad state is stored here: the running service is looked up
 * afresh on every use, so with no service both the banner and the full-screen part are hidden.
 */
#include "platform/local/AdOverlay.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/local/AdLocalNetworks.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gh {

void AdOverlay::describe(Binder<AdOverlay>&) {}

void registerAdOverlayComponent() { registerComponent<AdOverlay>("AdOverlay"); }

GameObject* AdOverlay::create() {
    GameObject* root = engine().InstantiatePrefab("local/AdOverlay", nullptr);
    if (!root) {
        logger().error("AdOverlay: data/prefabs/local/AdOverlay.xml cannot be built; ads will not be seen");
        return nullptr;
    }
    engine().DontDestroyOnLoad(*root);
    return root;
}

GameObject* AdOverlay::part(const char* path) const { return engine().FindBelow(gameObject(), path); }

GameObject* AdOverlay::kept(Ref<GameObject>& ref, const char* path) const {
    // While the reference is empty the path is searched again, so a failed look-up is retried on
    // the next call.
    if (!ref) ref.reset(part(path));
    return ref.get();
}

void AdOverlay::Awake() {
    // The listeners capture nothing and ask for the running service at the moment of the tap, so
    // they hold no pointer that could outlive it.
    if (GameObject* close = part("FullScreen/CloseButton"))
        if (auto* b = close->GetComponent<Button>()) b->addListener([] {
                if (LocalAdService* s = LocalAdService::running()) s->close();
            });
    if (GameObject* skip = part("FullScreen/SkipButton"))
        if (auto* b = skip->GetComponent<Button>()) b->addListener([] {
                if (LocalAdService* s = LocalAdService::running()) s->skip();
            });
    show();
}

void AdOverlay::Update() {
    // The tick comes first so that show draws the state it leaves behind; the other order would
    // lag one frame.
    if (LocalAdService* s = LocalAdService::running()) s->tick();
    show();
}

namespace {

void setActive(GameObject* o, bool on) {
    // Accepts null for a part the prefab lacks, and skips the call when nothing changes, since
    // show runs every frame.
    if (o && o->activeSelf() != on) o->SetActive(on);
}

void setText(GameObject* o, const std::string& text) {
    if (!o) return;
    if (auto* t = o->GetComponent<Text>()) t->text = text;
}

}  // namespace

void AdOverlay::show() {
    LocalAdService* s = LocalAdService::running();
    const Device& device = engine().device();
    auto* canvas = gameObject().GetComponent<Canvas>();

    GameObject* banner = kept(banner_, "Banner");
    const bool bannerOn = s && s->bannerVisible();
    setActive(banner, bannerOn);
    if (bannerOn && banner && canvas) {
        // The service gives the height in pixels but sizeDelta is in canvas units: 100 pixels at
        // scale factor 2 become 50 units. The lower bound keeps a zero scale from dividing.
        const float units = s->bannerPixels() / std::max(0.001f, canvas->scaleFactor());
        banner->rect.sizeDelta.y = units;
        setText(part("Banner/Title"), s->bannerApp().name + "  -  play free on your phone!");
        if (GameObject* icon = part("Banner/Icon"))
            if (auto* img = icon->GetComponent<Image>()) img->sprite.name = "promo/" + s->bannerApp().id + "/icon";
    }

    GameObject* full = kept(full_, "FullScreen");
    // A missing service reads as None, so s is not null past the return below.
    const auto kind = s ? s->showing() : LocalAdService::Showing::None;
    setActive(full, kind != LocalAdService::Showing::None);
    if (kind == LocalAdService::Showing::None) return;
    const bool video = kind != LocalAdService::Showing::Interstitial;
    const bool landscape = device.screenWidth() >= device.screenHeight();
    if (GameObject* cover = part("FullScreen/Cover")) {
        if (auto* img = cover->GetComponent<Image>())
            img->sprite.name = "promo/" + s->showingApp().id + (landscape ? "/cover_landscape" : "/cover_portrait");
        // The picture fitted whole into the screen, so the name lands on the picture's ribbon.
        const Vec2 screen = full->rectSize();
        const Vec2 picture = landscape ? Vec2{1280.f, 720.f} : Vec2{720.f, 1280.f};
        // The smaller ratio wins: a 1920 x 1200 area gives min(1.5, 1.67) = 1.5, so the cover
        // becomes 1920 x 1080.
        const float fit = std::min(screen.x / picture.x, screen.y / picture.y);
        cover->rect.sizeDelta = {picture.x * fit, picture.y * fit};
        if (GameObject* name = part("FullScreen/Cover/Name")) {
            // Anchors are fractions of the cover, so they hold at any fit; the font size does not
            // follow by itself and is scaled below, 60 to 90 at fit 1.5.
            name->rect.anchorMin = landscape ? Vec2{0.547f, 0.417f} : Vec2{0.097f, 0.156f};
            name->rect.anchorMax = landscape ? Vec2{0.969f, 0.583f} : Vec2{0.903f, 0.25f};
            if (auto* t = name->GetComponent<Text>()) {
                t->text = s->showingApp().name;
                t->fontSize = 60.f * fit;
            }
        }
    }
    setText(part("FullScreen/AdTag/Text"), video ? "Ad - " + s->showingApp().name + " - rewarded video"
                                                 : "Ad - " + s->showingApp().name);
    setActive(part("FullScreen/CloseButton"), s->canClose());
    setActive(part("FullScreen/SkipButton"), s->canSkip());
    setActive(part("FullScreen/Countdown"), video);
    if (video) {
        // The cast drops the fraction: 4.9 seconds left shows as 4.
        const int left = static_cast<int>(s->videoSecondsLeft());
        setText(part("FullScreen/Countdown/Text"), "Reward in " + std::to_string(left) + " s");
    }
}

}  // namespace gh
