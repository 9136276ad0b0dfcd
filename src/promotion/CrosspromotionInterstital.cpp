/*
 * Shows a randomly drawn app on the cover and sends a click on the cover to that app's store page.
 * Awake copies the app list from the promotion data, makes the first draw and adds the click
 * listener. Opening and closing go through the menu manager on the parent object, and closing
 * draws again, so the next showing already has its picture. The draw leaves its result in
 * bundleID, which the click reads.
 */
#include "promotion/CrosspromotionInterstital.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/pictures/Pictures.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionMenuManager.h"
#include "promotion/StoreLink.h"

namespace gh {

Ref<CrosspromotionInterstital> CrosspromotionInterstital::instance_;

namespace {
// Looks at the direct parent alone; under any other object the view can neither be opened nor
// closed through a manager.
CrosspromotionMenuManager* managerAbove(GameObject& view) {
    GameObject* parent = view.parent();
    return parent ? parent->GetComponent<CrosspromotionMenuManager>() : nullptr;
}
}  // namespace

void CrosspromotionInterstital::describe(Binder<CrosspromotionInterstital>& b) {
    b.classField("instance", &CrosspromotionInterstital::instance_);
    b.field("cover", &CrosspromotionInterstital::cover);
    b.field("exitButton", &CrosspromotionInterstital::exitButton);
    b.field("coverName", &CrosspromotionInterstital::coverName);
    b.field("numberOfApps", &CrosspromotionInterstital::numberOfApps);
    b.field("bundleID", &CrosspromotionInterstital::bundleID);
    b.field("referral", &CrosspromotionInterstital::referral);
    b.op("ShowPromotionInterstital", &CrosspromotionInterstital::ShowPromotionInterstital);
    b.op("ClosePromotionInterstital", &CrosspromotionInterstital::ClosePromotionInterstital);
}

CrosspromotionInterstital* CrosspromotionInterstital::Instance() {
    if (!instance_)
        if (GameObject* view = engine().FindPath("CanvasPromotion/CrosspromotionInterstital"))
            instance_.reset(view->GetComponent<CrosspromotionInterstital>());
    return instance_.get();
}

void CrosspromotionInterstital::Awake() {
    instance_.reset(this);
    // Measured before pickApp, because fitCover overwrites the cover's size. Measuring later would
    // take the previous picture's size for the frame.
    if (cover) coverBox_ = cover->gameObject().rectSize();
    if (!Crosspromotion::crossPromoLoaded)
        if (Crosspromotion* promotion = Crosspromotion::Instance()) promotion->LoadPromotion();
    if (Crosspromotion::promotionOn()) {
        apps = Crosspromotion::Instance()->promotionData->apps();
        numberOfApps = static_cast<int>(apps.size());
        pickApp();
    }
    referral += Crosspromotion::appID + "&amp;utm_medium=Interstital";
    // The listener reads bundleID at the moment of the click, so later draws need no new listener.
    if (Button* click = cover ? cover->gameObject().GetComponent<Button>() : nullptr)
        click->addListener([this] { openStoreLink(bundleID, referral); });
}

namespace {
bool holdsAnotherApp(const std::vector<AppPromotion>& list) {
    return std::any_of(list.begin(), list.end(), [](const AppPromotion& a) { return a.appBundle != Crosspromotion::appID; });
}
}  // namespace

bool CrosspromotionInterstital::canPick() const { return holdsAnotherApp(apps); }

void CrosspromotionInterstital::pickApp() {
    // Guards the loop below, which would never end if the running app were the sole entry. The
    // cleared bundleID makes openStoreLink return without opening anything.
    if (!canPick()) {
        bundleID.clear();
        return;
    }
    const Device& device = engine().device();
    const bool landscape = device.screenWidth() > device.screenHeight();
    const AppPromotion* drawn = nullptr;
    // Redraws until the app is not the running one. A rejected draw may set the cover for a
    // moment, but the accepted one replaces it before the loop ends.
    do {
        drawn = &apps[static_cast<std::size_t>(random().range(0, numberOfApps))];
        if (cover) cover->SetSprite(landscape ? drawn->appInterstitialLandscape : drawn->appInterstitialPortrait);
    } while (drawn->appBundle == Crosspromotion::appID);
    bundleID = drawn->appBundle;
    // Must follow SetSprite, since the fit looks up the size of the sprite now on the cover.
    fitCover();
    if (coverName) coverName->SetText(drawn->appName);
}

// The cover keeps its picture's proportions inside the frame the scene gave it, so the portrait
// picture of a tall screen is not stretched into a landscape frame.
void CrosspromotionInterstital::fitCover() {
    if (!cover || coverBox_.x <= 0 || coverBox_.y <= 0) return;
    const auto natural = engine().pictures().naturalSize(cover->sprite.name);
    if (!natural || natural->width <= 0 || natural->height <= 0) return;
    // The smaller ratio makes both sides fit: a 500 x 1000 picture in a 1000 x 500 frame gives
    // min(2, 0.5) = 0.5 and is shown at 250 x 500.
    const float scale = std::min(coverBox_.x / static_cast<float>(natural->width), coverBox_.y / static_cast<float>(natural->height));
    cover->gameObject().rect.sizeDelta = {static_cast<float>(natural->width) * scale, static_cast<float>(natural->height) * scale};
}

void CrosspromotionInterstital::ShowPromotionInterstital() {
    if (!Crosspromotion::promotionOn()) return;
    // A view that has never been shown has not copied the list yet; it will when it wakes.
    const bool awake = state() != State::Created;
    if (!holdsAnotherApp(awake ? apps : Crosspromotion::Instance()->promotionData->apps())) return;
    if (CrosspromotionMenuManager* manager = managerAbove(gameObject())) manager->ShowMenu(&gameObject());
}

void CrosspromotionInterstital::ClosePromotionInterstital() {
    if (CrosspromotionMenuManager* manager = managerAbove(gameObject())) manager->CloseMenu(&gameObject());
    // Drawn after the close, so the picture does not change while the view is still open.
    pickApp();
}

}  // namespace gh
