#pragma once
// The game's own sound library (data/sounds/sounds.xml), parsed: the recipes every sound test checks
// against, so a test covers what the game ships and not a copy of it.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

namespace gh::test {

inline const std::string kShippedSoundsFile = GH_SOURCE_DIR "/data/sounds/sounds.xml";

inline std::vector<SoundDefinition> shippedSounds() {
    std::ifstream in(kShippedSoundsFile);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    return parseSoundLibrary(text.str(), "sounds.xml", errors);
}

}  // namespace gh::test
