#pragma once
// Where the promotion server is: deployment settings from data/settings/promotion.xml.
//
//   <promotion>
//     <server base="https://promo.example.net/" connectivityCheck="https://promo.example.net/ping"/>
//     <store address="https://play.google.com/store/apps/details?id="/>
//     <limits connectTimeoutMs="5000" totalTimeoutMs="15000" maxAnswerBytes="8388608"/>
//   </promotion>
//
// With no server base (or one that is not an http(s) address ending in "/") the game never touches the
// network for promotion: the built-in copy is the promotion data. A missing or broken file is logged
// with file and line and gives these defaults. A run can override both addresses (the driver's flags);
// the override holds until reset.
#include <optional>
#include <string>

#include "platform/net/WebRequests.h"

namespace gh {

struct PromotionDeployment {
    std::string serverBase;
    std::string connectivityCheck;
    std::string storeAddress = "https://play.google.com/store/apps/details?id=";
    WebLimits limits;

    bool online() const { return !serverBase.empty(); }
};

PromotionDeployment loadPromotionDeployment();

struct PromotionOverrides {
    std::optional<std::string> serverBase;
    std::optional<std::string> connectivityCheck;
    std::optional<WebLimits> limits;
};
PromotionOverrides& promotionOverrides();

}  // namespace gh
