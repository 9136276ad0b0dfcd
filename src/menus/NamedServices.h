#pragma once
// The services the menus use from components they cannot name as types yet: the in-app store, the
// rate counter and the promotion (objects "AndroidInApps", "Crosspromotion", "CanvasPromotion" and
// the class-wide "Rate" fields). This is the one place that
// reaches them by object, type, field and operation name; each becomes a typed call when its
// component is part of the game, and the functions here go with it.
//
// A component that is not in the scene (or a type that is not registered) is no fault: the step is
// skipped, a read gives the stated neutral value.
#include <optional>
#include <string>

namespace gh {
class Button;
class Component;
}  // namespace gh

namespace gh::named {

// --- "AndroidInApps" ---
void setPricesForInApps();

// --- "Rate" (class-wide) ---
int rateStartCount();               // Rate.appStartedNumber; 0 when absent
void setRateStartCount(int count);  // sets Rate.appStartedNumber when the type is registered

// --- promotion ---
// The promotion data's master switch ("promotionActive" 1 or "On" on "Crosspromotion"); off when the
// promotion component is not in the run.
bool promotionActive();
// The promotion views' controller on "CanvasPromotion", or null.
Component* promotionMenus();
// The button a bound field of the promotion views' controller refers to ("exitOfferwall",
// "exitInterstitial"), or null.
Button* promotionButton(const Component* promotionMenus, const char* field);
// The promotion interstitial view "CanvasPromotion/CrosspromotionInterstital".
void showPromotionInterstitial();

}  // namespace gh::named
