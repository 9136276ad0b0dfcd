#pragma once
// One level played by a modelled player on the headless game, in this process: a fresh engine over
// the shipped scenes, the game's way into the level (the progress fields, the "GamePlay" scene, the
// start pop-up's button) and then the player's taps on the real buttons until the level's result is
// shown. The engine is one per process, so one run at a time.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Profile.h"

namespace gh::balance {

enum class Mode { Career, TimeAttack, Championship };
const char* modeName(Mode mode);

struct RunSpec {
    Mode mode = Mode::Career;
    int world = 1;        // 1, 2, 3 (career)
    int level = 1;        // 1..60 (career)
    Profile profile;
    std::uint64_t seed = 1;
};

struct RunResult {
    RunSpec spec;
    bool finished = false;   // the result showed within the time allowed
    int goal = 0;            // career
    int score = 0;           // what the result pop-up was decided on
    bool won = false;        // career: the win pop-up showed
    int stars = 0;           // career: stars the win pop-up shows
    int served = 0;          // orders served
    int lost = 0;            // customers who left unserved
    int taps = 0;            // every tap of the player
    int wrongTaps = 0;
    int tipsTapped = 0;
    int tipsEarned = 0;      // what the tips paid
    int place = -1;          // championship: 1..3
    int prize = 0;           // championship: coins won
    double gameSeconds = 0;  // game time from the start button to the result
    int errorsLogged = 0;
    // Faults the run watches for.
    int scoreAtTimeUp = -1;            // the score when the clock showed 00:00
    int scoreAfterResult = -1;         // the score two seconds after the result showed
    bool buttonsOpenAfterTimeUp = false;  // an item button took taps after 00:00
    bool tapChangedScoreAfterTimeUp = false;
};

// Where the engine finds the game: the data folder and an optional overlay over its Resources (a
// level table to try instead of the shipped one).
struct GameFiles {
    std::filesystem::path dataDir;
    std::filesystem::path resourcesOverlay;
    std::filesystem::path userDir;  // scratch folder for the run's files
};

RunResult runLevel(const RunSpec& spec, const GameFiles& files);

}  // namespace gh::balance
