#pragma once
// The driver's "ads" command (docs/driver.md, "Ads"): sets each local ad network's fill and latency,
// reads what each has loaded and what shows, and acts on a showing ad (close, watch, skip, fail).
#include <string>

#include <nlohmann/json.hpp>

namespace gh {

bool driverAdsCommand(const nlohmann::ordered_json& cmd, nlohmann::ordered_json& answer, std::string& error);

}  // namespace gh
