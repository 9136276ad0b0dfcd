/*
 * Fills the offerwall with tiles for the other apps and lets the player page through one featured
 * app. Start does the setup in order: load the data, drop the running app from the copied list,
 * split the rest into two rows, add the listeners and feature the first choice. After that the
 * arrows move currentFeaturedIndex, and feature copies that app's picture, texts and bundle into
 * the view. The store button reads the bundle set last.
 */
#include "promotion/CrosspromotionOfferwall.h"

#include "platform/core/Log.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionMenu.h"
#include "promotion/CrosspromotionMenuManager.h"
#include "promotion/CrosspromotionOfferwallApp.h"
#include "promotion/StoreLink.h"

namespace gh {

namespace {
constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};
constexpr Color kGray{0.5f, 0.5f, 0.5f, 1.f};

// Tints the button's image as well as switching the button, so a disabled arrow also looks
// disabled. A null button is ignored.
void setState(Button* button, bool interactive) {
    if (!button) return;
    button->interactable = interactive;
    if (Image* image = button->gameObject().GetComponent<Image>()) image->color = interactive ? kWhite : kGray;
}
}  // namespace

void CrosspromotionOfferwall::describe(Binder<CrosspromotionOfferwall>& b) {
    b.field("ContentUp", &CrosspromotionOfferwall::ContentUp);
    b.field("ContentDown", &CrosspromotionOfferwall::ContentDown);
    b.field("Next", &CrosspromotionOfferwall::Next);
    b.field("Previous", &CrosspromotionOfferwall::Previous);
    b.field("PromoApp", &CrosspromotionOfferwall::PromoApp);
    b.field("ExitOfferwall", &CrosspromotionOfferwall::ExitOfferwall);
    b.field("appPrefab", &CrosspromotionOfferwall::appPrefab);
    b.field("cover", &CrosspromotionOfferwall::cover);
    b.field("appName", &CrosspromotionOfferwall::appName);
    b.field("coverName", &CrosspromotionOfferwall::coverName);
    b.field("appIcon", &CrosspromotionOfferwall::appIcon);
    b.field("bundle", &CrosspromotionOfferwall::bundle);
    b.field("referral", &CrosspromotionOfferwall::referral);
    b.field("numberOfApps", &CrosspromotionOfferwall::numberOfApps);
    b.field("currentFeaturedIndex", &CrosspromotionOfferwall::currentFeaturedIndex);
    b.field("firstRowNumberOfApps", &CrosspromotionOfferwall::firstRowNumberOfApps);
    b.field("secondRowNumberOfApps", &CrosspromotionOfferwall::secondRowNumberOfApps);
    b.op("ShowPromotionOfferwall", &CrosspromotionOfferwall::ShowPromotionOfferwall);
    b.op("ClosePromotionOfferwall", &CrosspromotionOfferwall::ClosePromotionOfferwall);
    b.op("NextApp", &CrosspromotionOfferwall::NextApp);
    b.op("PreviousApp", &CrosspromotionOfferwall::PreviousApp);
    b.op("OpenFeaturedApp", &CrosspromotionOfferwall::OpenFeaturedApp);
}

void CrosspromotionOfferwall::Start() {
    if (!Crosspromotion::crossPromoLoaded)
        if (Crosspromotion* promotion = Crosspromotion::Instance()) promotion->LoadPromotion();
    // With promotion off, no tiles are built and no listeners are added.
    if (!Crosspromotion::promotionOn()) return;
    referral += Crosspromotion::appID + "&amp;utm_medium=OfferwallPromoApp";
    if (PromoApp) PromoApp->addListener([this] { OpenFeaturedApp(); });

    apps = Crosspromotion::Instance()->promotionData->apps();
    // Runs from the back because erase moves later entries down; those have already been checked,
    // so none is skipped.
    for (int i = static_cast<int>(apps.size()) - 1; i >= 0; --i)
        if (apps[static_cast<std::size_t>(i)].appBundle == Crosspromotion::appID)
            apps.erase(apps.begin() + i);
    numberOfApps = static_cast<int>(apps.size());
    // Integer division gives the odd app to the second row: 5 apps split into 2 and 3. The second
    // row therefore starts at list index 2.
    firstRowNumberOfApps = numberOfApps / 2;
    secondRowNumberOfApps = numberOfApps - firstRowNumberOfApps;
    buildRow(ContentUp.get(), 0, firstRowNumberOfApps);
    buildRow(ContentDown.get(), firstRowNumberOfApps, secondRowNumberOfApps);

    if (ExitOfferwall) ExitOfferwall->addListener([this] { ClosePromotionOfferwall(); });
    if (Next) Next->addListener([this] { NextApp(); });
    if (Previous) Previous->addListener([this] { PreviousApp(); });

    if (numberOfApps == 0) {
        // Nothing to feature: both arrows stay inert.
        setState(Previous.get(), false);
        setState(Next.get(), false);
        return;
    }
    // The index is a bound field and may hold a value that does not fit the list, so it is
    // corrected before feature uses it.
    if (currentFeaturedIndex < 0 || currentFeaturedIndex > numberOfApps - 1) currentFeaturedIndex = 0;
    feature(currentFeaturedIndex);
    if (currentFeaturedIndex == 0) setState(Previous.get(), false);
    else if (currentFeaturedIndex == numberOfApps - 1) setState(Next.get(), false);
}

// Clones the template for the apps from index first to first + count - 1; that range must lie
// within apps.
void CrosspromotionOfferwall::buildRow(GameObject* row, int first, int count) {
    if (!row || !appPrefab) {
        // An empty row needs neither container nor template, so their absence is reported just
        // when there are tiles to place.
        if (count > 0) engine().sceneFault("CrosspromotionOfferwall", "no row container or tile template");
        return;
    }
    const Vec2 origin = appPrefab->anchoredPosition();
    for (int i = 0; i < count; ++i) {
        const AppPromotion& app = apps[static_cast<std::size_t>(first + i)];
        GameObject* tile = engine().Instantiate(*appPrefab, row);
        // A failed clone leaves a gap, as positions depend on i and not on the tiles made so far.
        if (!tile) continue;
        tile->localScale = {1.f, 1.f, 1.f};
        tile->rotation = 0.f;
        // With 3 tiles and the template at x = 0, the tiles stand at -912.5, -547.5 and -182.5.
        // The row's shift of 547.5 at the end brings them to -365, 0 and 365.
        tile->setAnchoredPosition({origin.x - (static_cast<float>(count - i) - 0.5f) * kTileWidth, origin.y});
        tile->setName(app.appName);
        if (GameObject* icon = tile->childNamed("Icon"))
            if (Image* image = icon->GetComponent<Image>()) image->SetSprite(app.appIcon);
        if (auto* component = tile->GetComponent<CrosspromotionOfferwallApp>()) {
            // The tile reads its bundle when clicked, so it can be set at any time before that.
            component->setBundle(app.appBundle);
            if (component->appName) component->appName->SetText(app.appName);
        }
        // Switched on last, because the template is inactive and the tile should appear already
        // filled.
        tile->SetActive(true);
    }
    row->setAnchoredPosition({static_cast<float>(count) * kTileWidth / 2.f, 0.f});
}

// Needs an index within apps. It uses the landscape picture whatever the screen's shape, unlike
// the interstitial.
void CrosspromotionOfferwall::feature(int index) {
    const AppPromotion& app = apps[static_cast<std::size_t>(index)];
    if (cover) cover->SetSprite(app.appInterstitialLandscape);
    if (appName) appName->SetText(app.appName);
    if (coverName) coverName->SetText(app.appName);
    if (appIcon) appIcon->SetSprite(app.appIcon);
    bundle = app.appBundle;
}

void CrosspromotionOfferwall::NextApp() {
    // Moves on while a later app exists; a click at the end keeps the featured app.
    if (currentFeaturedIndex < numberOfApps - 1) feature(++currentFeaturedIndex);
    // With 4 apps, arriving at index 1 enables Previous and arriving at index 3 disables Next.
    if (currentFeaturedIndex == 1) setState(Previous.get(), true);
    else if (currentFeaturedIndex == numberOfApps - 1) setState(Next.get(), false);
}

void CrosspromotionOfferwall::PreviousApp() {
    // Tested before the step back, since afterwards the index no longer marks the last app. With 4
    // apps, leaving index 3 enables Next again.
    if (currentFeaturedIndex == numberOfApps - 1) setState(Next.get(), true);
    if (currentFeaturedIndex > 0) feature(--currentFeaturedIndex);
    if (currentFeaturedIndex == 0) setState(Previous.get(), false);
}

void CrosspromotionOfferwall::OpenFeaturedApp() { openStoreLink(bundle, referral); }

void CrosspromotionOfferwall::ClosePromotionOfferwall() {
    if (auto* menu = gameObject().GetComponent<CrosspromotionMenu>()) menu->setIsOpen(false);
    gameObject().SetActive(false);
}

// Opens through the manager on the direct parent, so a view already open there is closed; without
// such a manager nothing happens.
void CrosspromotionOfferwall::ShowPromotionOfferwall() {
    if (!Crosspromotion::promotionOn()) return;
    GameObject* parent = gameObject().parent();
    if (auto* manager = parent ? parent->GetComponent<CrosspromotionMenuManager>() : nullptr)
        manager->ShowMenu(&gameObject());
}

}  // namespace gh
