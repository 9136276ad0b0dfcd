/*
 * Runs the more-games button: it opens the offerwall and steps through the app icons. Start loads
 * the promotion data if needed, copies the app list and looks up the canvas, its menu manager and
 * the offerwall. Opening goes through the manager, so another open view is closed first.
 */
#include "promotion/CrosspromotionMoreGames.h"

#include "platform/core/Log.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionMenu.h"

namespace gh {

void CrosspromotionMoreGames::describe(Binder<CrosspromotionMoreGames>& b) {
    b.field("Icon", &CrosspromotionMoreGames::Icon);
    b.field("numberOfApps", &CrosspromotionMoreGames::numberOfApps);
    b.field("currentAppIndex", &CrosspromotionMoreGames::currentAppIndex);
    b.field("promoCanvas", &CrosspromotionMoreGames::promoCanvas);
    b.field("offerwall", &CrosspromotionMoreGames::offerwall);
    b.op("ShowPromotionOfferwall", &CrosspromotionMoreGames::ShowPromotionOfferwall);
    b.op("ClosePromotionOfferwall", &CrosspromotionMoreGames::ClosePromotionOfferwall);
    b.op("ChangeMoreGamesIcon", &CrosspromotionMoreGames::ChangeMoreGamesIcon);
}

void CrosspromotionMoreGames::Start() {
    if (Crosspromotion::promotionOn() && !Crosspromotion::crossPromoLoaded) Crosspromotion::Instance()->LoadPromotion();
    // Asked again after the load, so the decision rests on the state the load left. The code below
    // relies on promotionOn to mean that the instance and its data exist.
    if (!Crosspromotion::promotionOn()) {
        gameObject().SetActive(false);
        return;
    }
    apps = Crosspromotion::Instance()->promotionData->apps();
    numberOfApps = static_cast<int>(apps.size());
    if (GameObject* first = gameObject().childAtOrNull(0))
        if (Button* button = first->GetComponent<Button>()) button->addListener([this] { ShowPromotionOfferwall(); });

    GameObject* canvas = engine().Find("CanvasPromotion");
    if (!canvas) {
        logger().error("Crosspromotion error. Ne postoji na sceni objekat koji se zove CanvasPromotion");
        gameObject().SetActive(false);
        return;
    }
    promoCanvas.reset(canvas->GetComponent<CrosspromotionMenuManager>());
    // A missing manager is logged but leaves the button visible; ShowPromotionOfferwall then
    // ignores the click.
    if (!promoCanvas)
        logger().error("Crosspromotion error. Objekat sa imenom CanvasPromotion nema na sebi CrosspromotionMenuManager komponentu");
    // The child's name is spelled with a capital P, unlike the class names here.
    offerwall.reset(canvas->childNamed("CrossPromotionOfferwall"));
    if (!offerwall) gameObject().SetActive(false);
}

void CrosspromotionMoreGames::ShowPromotionOfferwall() {
    if (Crosspromotion::promotionOn() && promoCanvas && offerwall) promoCanvas->ShowMenu(offerwall.get());
}

void CrosspromotionMoreGames::ClosePromotionOfferwall() {
    // Closes without the manager, whose currentMenu goes on naming the offerwall. ShowMenu copes
    // with that by testing whether the view is active.
    if (!offerwall) return;
    if (auto* menu = offerwall->GetComponent<CrosspromotionMenu>()) menu->setIsOpen(false);
    offerwall->SetActive(false);
}

void CrosspromotionMoreGames::ChangeMoreGamesIcon() {
    if (numberOfApps < 1) return;
    // Wraps around at the end and treats a negative index as not started: with 3 apps, the initial
    // -1 leads to 0, 1, 2 and then 0 again.
    currentAppIndex = (currentAppIndex < 0 || currentAppIndex >= numberOfApps - 1) ? 0 : currentAppIndex + 1;
    if (Icon) Icon->SetSprite(apps[static_cast<std::size_t>(currentAppIndex)].appIcon);
}

}  // namespace gh
