#pragma once

namespace gh {

// Registers the meta-game's component types: AndroidInApps, DailyRewards, Rate.
void registerMetaGameComponents();

}  // namespace gh
