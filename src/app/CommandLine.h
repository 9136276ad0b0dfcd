#pragma once
// The game's command line: what the player or a test asked for, read once at start-up.
//
// Every flag takes its value either as the next argument ("--seed 7") or after '=' ("--seed=7").
// Parsing never exits the process and never throws; it says what was wrong in one line so that main
// can print it and exit with code 2.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"

namespace gh {

struct AppOptions {
    bool headless = false;          // --headless (also implied by --drive and --script)
    bool drive = false;             // --drive: commands on stdin
    std::filesystem::path script;   // --script FILE: commands from a file (empty: none)
    std::filesystem::path dataDir;  // --data-dir: preference store and caches (empty: XDG data home)
    std::optional<std::uint64_t> seed;
    std::string scene;              // --scene: first scene (empty: the build's first scene)
    std::optional<DateTime> clock;  // --clock: fake local clock from this moment
    std::filesystem::path resources;  // --resources: folder laid over data/Resources for this run
    int windowWidth = 0, windowHeight = 0;  // --window WxH in pixels (0: the back end's default)
    bool fullscreen = false;
    bool adsOff = false;            // --ads off: no ad networks this run
    std::optional<double> adFill;   // --ads on|FILL: the fill of both networks (else the settings')
    bool logStderr = false;         // --log-stderr: echo log lines to stderr in driver runs
    bool logDebug = false;          // --log-debug: the window's terminal also shows debug lines
    bool help = false;              // --help / -h
    std::string promotionServer;    // --promotion-server: the promotion server's base address
    std::string promotionCheck;     // --promotion-check: the promotion connectivity-check address
    bool version = false;           // --version
};

enum class ParseOutcome { Run, Help, Version, Error };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    AppOptions options;
    std::string error;  // one line, set when outcome is Error
};

// Reads argv[1..argc). Checks values (numbers, sizes, dates) and that --resources names an existing
// folder and --script an existing file.
ParseResult parseCommandLine(const std::vector<std::string>& args);
ParseResult parseCommandLine(int argc, const char* const* argv);

// The --help text, one flag a line.
std::string usageText();
// The --version text: the game's name and version, one line.
std::string versionText();

}  // namespace gh
