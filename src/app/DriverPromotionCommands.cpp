/*
 * Copies the promotion addresses from the command line into the run's overrides and lists the web
 * client's request log.
 */
#include "app/DriverPromotionCommands.h"

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "platform/net/WebRequests.h"
#include "promotion/PromotionDeployment.h"

namespace gh {

void applyPromotionFlags(const AppOptions& options) {
    // An empty option leaves the override as it was, so each address can be given without the
    // other.
    if (!options.promotionServer.empty()) promotionOverrides().serverBase = options.promotionServer;
    if (!options.promotionCheck.empty()) promotionOverrides().connectivityCheck = options.promotionCheck;
}

bool driverWebRequests(const nlohmann::ordered_json&, nlohmann::ordered_json& answer, std::string&) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& e : webClient().log()) out.push_back({{"address", e.address}, {"result", e.result}});
    answer["requests"] = out;
    return true;
}

}  // namespace gh
