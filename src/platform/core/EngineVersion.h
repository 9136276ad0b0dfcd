#pragma once
// The engine's version text ("0.1"): content built for one engine version (downloaded promotion
// archives) is published per version.
#include <string_view>

namespace gh {

inline constexpr std::string_view kEngineVersion = GH_ENGINE_VERSION;

}  // namespace gh
