#pragma once
// SoundLog: a record of the game's sound operations in call order, each with what its source did.
// The sound layer records; the driver and tests read (and clear) it.
#include <string>
#include <vector>

namespace gh {

struct SoundEvent {
    std::string op;      // "Play_Coins"
    std::string source;  // "Coins"
    std::string action;  // "played", "stopped", "paused", "resumed", "nothing"
};

void recordSound(std::string op, std::string source, std::string action);
std::vector<SoundEvent> takeSoundEvents();
const std::vector<SoundEvent>& soundEvents();

}  // namespace gh
