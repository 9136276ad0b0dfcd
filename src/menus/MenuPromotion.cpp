// The menu controller's promotion hooks: the more-games button and the promotion views' exit buttons
// hide and show the banner, the promotion buttons go away while promotion is off, and a return to the
// main menu can bring the promotion interstitial.
#include "menus/MenuManager.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "promotion/Crosspromotion.h"
#include "promotion/CrosspromotionInterstital.h"
#include "promotion/CrosspromotionMenuManager.h"

namespace gh {

namespace {
// The ad orchestrator is reached by name: it may be missing from a run.
void banner(const char* op) {
    if (GameObject* ads = engine().Find("AdsManager")) engine().callOnObject(*ads, op, Value(true));
}
}  // namespace

void MenuManager::setUpPromotionButtons() {
    constexpr const char* who = "MenuManager.Start";
    GameObject* promotionCanvas = engine().Find("CanvasPromotion");
    auto* views = promotionCanvas ? promotionCanvas->GetComponent<CrosspromotionMenuManager>() : nullptr;
    cpmm.reset(views);
    if (Crosspromotion::promotionOn()) {
        // The tap lands on the button's first child (the icon that opens the offerwall) when it covers
        // the button, so both take the handler.
        if (GameObject* more = engine().Find("ButtonScriptMoreGames", who))
            for (GameObject* target : {more, more->childAtOrNull(0)})
                if (Button* b = target ? target->GetComponent<Button>() : nullptr)
                    b->addListener([] { banner("HideBanner"); });
        if (views)
            for (Button* exit : {views->exitOfferwall.get(), views->exitInterstitial.get()})
                if (exit) exit->addListener([] { banner("ShowBanner"); });
    } else {
        if (GameObject* bg = engine().Find("CrossPromotionButtonBG", who)) bg->SetActive(false);
        if (GameObject* more = engine().Find("ButtonScriptMoreGames", who)) more->SetActive(false);
    }
}

void MenuManager::showPromotionInterstitial() {
    if (CrosspromotionInterstital* view = CrosspromotionInterstital::Instance()) view->ShowPromotionInterstital();
}

}  // namespace gh
