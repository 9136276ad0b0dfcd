#pragma once
// The promotion's part of the driver: the run's promotion server flags, and the list of the web
// requests the game made.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace gh {

struct AppOptions;

// --promotion-server and --promotion-check become this run's promotion addresses.
void applyPromotionFlags(const AppOptions& options);

// {"cmd":"webRequests"} → {"requests":[{"address":…,"result":…},…]}, oldest first, every request of
// the run (cache hits of the archive cache included).
bool driverWebRequests(const nlohmann::ordered_json& cmd, nlohmann::ordered_json& answer, std::string& error);

}  // namespace gh
