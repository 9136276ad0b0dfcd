// The menu controller's promotion hooks: the more-games button and the promotion views' exit buttons
// hide and show the banner, the promotion buttons go away while promotion is off, and a return to the
// main menu can bring the promotion interstitial.
#include "menus/MenuManager.h"

#include "ads/AdsManager.h"
#include "menus/MainScenePaths.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionInterstital.h"
#include "promotion/CrosspromotionMenuManager.h"

namespace gh {

namespace {
namespace paths = scenepaths;

// The banner around the promotion views; nothing in a run without the ad layer.
void showBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner(true);
}
void hideBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner(true);
}
}  // namespace

void MenuManager::setUpPromotionButtons() {
    constexpr const char* who = "MenuManager.Start";
    GameObject* promotionCanvas = engine().Find(paths::kPromotionCanvas);
    auto* views = promotionCanvas ? promotionCanvas->GetComponent<CrosspromotionMenuManager>() : nullptr;
    cpmm.reset(views);
    if (Crosspromotion::promotionOn()) {
        // The tap lands on the button's first child (the icon that opens the offerwall) when it covers
        // the button, so both take the handler.
        if (GameObject* more = engine().Find(paths::kMoreGamesButton, who))
            for (GameObject* target : {more, more->childAtOrNull(0)})
                if (Button* b = target ? target->GetComponent<Button>() : nullptr)
                    b->addListener(hideBanner);
        if (views)
            for (Button* exit : {views->exitOfferwall.get(), views->exitInterstitial.get()})
                if (exit) exit->addListener(showBanner);
    } else {
        if (GameObject* bg = engine().Find(paths::kPromotionButtonBackground, who)) bg->SetActive(false);
        if (GameObject* more = engine().Find(paths::kMoreGamesButton, who)) more->SetActive(false);
    }
}

void MenuManager::showPromotionInterstitial() {
    if (CrosspromotionInterstital* view = CrosspromotionInterstital::Instance()) view->ShowPromotionInterstital();
}

}  // namespace gh
