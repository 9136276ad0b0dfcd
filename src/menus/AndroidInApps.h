#pragma once
// AndroidInApps: the game's side of the store purchases. One per run: it sits in the first scene,
// renames its object to "AndroidInApps" (the host addresses its messages by that name) and survives
// every scene load.
//
// The host's three messages (formats in platform/local/StoreBilling.h):
//   OnInAppLoad        code "0" and flag "1": purchases are possible (canBuyInApp). Any other code:
//                      billing did not answer, so the purchases owned according to the preference
//                      store ("RemoveAds", "DoubleCoins" holding their markers) are applied.
//   PriceForAllInApps  kept for the run (fullMsgInAppsPrices) and applied by SetPriceForInApps at every
//                      entry to "MainScene" and "GamePlay", and at once when one of them is showing.
//   InAppBought        status "0" grants the product, "-1005" (the player cancelled) is only logged,
//                      any other status shows the purchase-failure dialog; in every case the shop's
//                      back button is made clickable again.
//
// What a purchase grants: the four coin packs 500 / 1500 / 5000 / 10000 coins (paid through
// GlobalVariables::addCoins, shown on every shop coin display, open or not, and on the scene's other
// coin displays; the coin sound); "remove_ads" sets removeAds, stores its marker, hides the banner
// (without disallowing it) and greys and disables the remove-ads button; "special_offer" closes the
// double-coins offer, sets doubleCoins and stores its marker.
//
// Robustness (a host is outside the game, so what it says is checked):
//   - a message with fewer fields than its format (a state without code, a result without status, a
//     price entry without owned) is logged with the message and ignored (a price list keeps its
//     complete entries);
//   - a result grants only for a purchase this run asked for and has not been answered yet: a result
//     for a product never asked for is logged and grants nothing, and the same result delivered twice
//     pays once.
//
// Units: coins. The class-wide fields live for the process; the references are scene objects looked
// up at the moment of use (a missing one is a scene fault, and that step is skipped).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;
class GameObject;

class AndroidInApps final : public Component {
public:
    static void describe(Binder<AndroidInApps>& b);

    static constexpr const char* kObjectName = "AndroidInApps";
    static constexpr const char* kRemoveAds = "remove_ads";
    static constexpr const char* kSpecialOffer = "special_offer";
    static constexpr const char* kCompleted = "0";
    static constexpr const char* kCancelled = "-1005";
    static constexpr const char* kFailureTitle = "InApp Currently Not Available";
    static constexpr const char* kFailureText =
        "This InApp purchase is not available at this moment. Thank you for understanding.";

    // The registered instance; when none is registered, the first one in the loaded scenes (cached).
    static AndroidInApps* Instance();

    static std::string fullMsgInAppsPrices;  // last price list from the host ("" before any)
    static bool canBuyInApp;                 // the host reported that purchases are possible
    Color Siva{0.60784f, 0.60784f, 0.60784f, 1.f};  // tint of an owned remove-ads button

    // Asks the host to buy `ID`; with purchases impossible, the failure dialog instead.
    void BuyInApp(std::string ID);
    void OnInAppLoad(std::string msg);
    void PriceForAllInApps(std::string msg);
    void InAppBought(std::string msg);
    // Writes the kept price list into the current scene's shop and greys an owned remove-ads button.
    void SetPriceForInApps();
    // The purchase-failure dialog over the current scene.
    void CantBuyPopUp();

    // Coins a coin pack grants; 0 for any other id.
    static int coinsOfPack(std::string_view productId);
    // The shop's path below "Canvas" in `scene`, ending in "BGShopContent/".
    static std::string shopPrefix(std::string_view scene);
    // Purchases asked for and not yet answered, by product id.
    int pendingFor(const std::string& productId) const;

private:
    void Awake() override;
    void Start() override;

    void grant(const std::string& productId);
    void grantCoins(int coins);
    void grantRemoveAds();
    void grantDoubleCoins();
    void applyPriceEntry(GameObject& canvas, const std::string& prefix, const std::string& scene,
                         const std::vector<std::string>& fields);
    void greyRemoveAdsButton(GameObject& canvas, const std::string& prefix);
    void enableShopBackButton();
    bool takePending(const std::string& productId);

    std::map<std::string, int> pending_;  // product id → requests still waiting for their result
    static Ref<AndroidInApps> instance_;
};

}  // namespace gh
