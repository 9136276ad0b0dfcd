#pragma once
// StoreBilling: the host's store-billing bridge as the game sees it. The game asks for a purchase by
// product id; everything else comes back as platform messages to the scene object "AndroidInApps":
//   "OnInAppLoad"        "flag#code"   code "0": billing answered; then flag "1": purchases possible
//   "PriceForAllInApps"  "id#price#owned!id#price#owned..."   owned is "true" for an owned product
//   "InAppBought"        "id#status"   status "0" completed, "-1005" cancelled by the player
//
// One bridge is installed per run by the app (a phone's host activity, or the local host of this
// folder); none is installed in tests that do not need one. Frame loop thread only.
#include <string>

namespace gh {

class StoreBilling {
public:
    virtual ~StoreBilling() = default;
    // Hands the purchase of `productId` to the host. False when the host cannot take the request
    // (the call into the host failed); the answer, if any, arrives later as "InAppBought".
    virtual bool BuyInApp(const std::string& productId) = 0;
};

// The installed bridge, or null. The installer keeps it alive and removes it before it goes.
StoreBilling* storeBilling();
void setStoreBilling(StoreBilling* bridge);

}  // namespace gh
