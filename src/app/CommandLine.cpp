/*
 * Turns the argument list into an AppOptions, or into one line saying what was wrong with it. A
 * single table of flags drives both the parser and the help text: each entry carries a function
 * that checks its value and stores it in the options, returning an error text or "". The parser
 * finds the entry for an argument, works out where its value comes from, applies it and stops at
 * the first error. Help, version and the checks across flags are decided after the whole list has
 * been read.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "platform/core/NumberText.h"

namespace gh {

namespace {

// One row of kFlags. An empty valueName decides more than the help text: the parser then refuses
// "=value" and does not consume the next argument.
struct FlagSpec {
    std::string_view name;
    std::string_view valueName;  // empty: the flag takes no value
    std::string_view help;
    // Applies the value; returns an error text ("" when fine).
    std::string (*apply)(AppOptions& o, const std::string& value);
};

// from_chars takes neither a sign nor spaces for an unsigned number, and the end check catches
// leftovers: "12x" stops at the x and is refused. A number of 2^64 or more is refused through ec.
std::string applySeed(AppOptions& o, const std::string& v) {
    std::uint64_t seed = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        return "--seed: not a non-negative whole number: '" + v + "'";
    o.seed = seed;
    return "";
}

// "off": the run has no ad networks; "on": both always fill; a number 0..1: both fill that share.
std::string applyAds(AppOptions& o, const std::string& v) {
    if (v == "off") {
        o.adsOff = true;
        return "";
    }
    if (v == "on") {
        o.adFill = 1.0;
        return "";
    }
    const auto fill = readDouble(v);
    if (!fill || *fill < 0 || *fill > 1) return "--ads: expected off, on or a fill between 0 and 1: '" + v + "'";
    o.adFill = *fill;
    return "";
}

std::string applyClock(AppOptions& o, const std::string& v) {
    auto t = parseDateTime(v);
    if (!t) return "--clock: not a local date-time: '" + v + "' (expected YYYY-MM-DDTHH:MM:SS, e.g. 2026-12-23T10:00:00)";
    o.clock = *t;
    return "";
}

// The whole text must be a number from 1 to 16384. `out` may be written even when the answer is
// false ("0" stores 0), so callers pass a local and copy it on success.
bool parseDimension(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out >= 1 && out <= 16384;
}

std::string applyWindow(AppOptions& o, const std::string& v) {
    // "1280x720" splits at index 4 into "1280" and "720". With "1280x720x2" the second part is
    // "720x2", which parseDimension refuses because of the leftover text.
    auto x = v.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string::npos || !parseDimension(std::string_view(v).substr(0, x), w) ||
        !parseDimension(std::string_view(v).substr(x + 1), h))
        return "--window: expected WIDTHxHEIGHT in pixels (1..16384), e.g. 1280x720, not '" + v + "'";
    o.windowWidth = w;
    o.windowHeight = h;
    return "";
}

std::string applyScene(AppOptions& o, const std::string& v) {
    if (v.empty()) return "--scene: the scene name is empty";
    o.scene = v;
    return "";
}

std::string applyDataDir(AppOptions& o, const std::string& v) {
    if (v.empty()) return "--data-dir: the folder name is empty";
    o.dataDir = v;
    return "";
}

std::string applyResources(AppOptions& o, const std::string& v) {
    // The error_code overload reports a missing or unreadable path as false instead of throwing,
    // which keeps the parser's promise not to throw for it.
    std::error_code ec;
    if (v.empty() || !std::filesystem::is_directory(v, ec)) return "--resources: not a folder: '" + v + "'";
    o.resources = v;
    return "";
}

std::string applyScript(AppOptions& o, const std::string& v) {
    std::error_code ec;
    if (v.empty() || !std::filesystem::is_regular_file(v, ec)) return "--script: no such file: '" + v + "'";
    o.script = v;
    o.headless = true;
    return "";
}

std::string applyPromotionServer(AppOptions& o, const std::string& v) {
    // rfind with position 0 can match only at the start, so it is a prefix test. v.back() below is
    // reached only when a prefix matched, hence never on an empty string.
    const bool web = v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
    if (!web || v.back() != '/') return "--promotion-server: not an http(s) address ending in '/': '" + v + "'";
    o.promotionServer = v;
    return "";
}

std::string applyPromotionCheck(AppOptions& o, const std::string& v) {
    if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
        return "--promotion-check: not an http(s) address: '" + v + "'";
    o.promotionCheck = v;
    return "";
}

// The order here is the order of the --help text. Entries that imply --headless set it themselves,
// so checkCombination sees the final state.
const FlagSpec kFlags[] = {
    {"--headless", "", "run without a window on the fixed-step back end (for tests and the driver)",
     [](AppOptions& o, const std::string&) { o.headless = true; return std::string(); }},
    {"--drive", "", "read driver commands (one JSON object a line) on stdin; implies --headless",
     [](AppOptions& o, const std::string&) { o.drive = o.headless = true; return std::string(); }},
    {"--script", "FILE", "run the driver commands of FILE, then end; implies --headless", applyScript},
    {"--data-dir", "DIR", "keep the saved progress and caches in DIR (default: XDG data home/griddlehouse)",
     applyDataDir},
    {"--seed", "N", "seed the random source with N for a reproducible run", applySeed},
    {"--ads", "MODE", "ad networks: off (none), on (always fill) or the fill of both, 0..1", applyAds},
    {"--scene", "NAME", "start in scene NAME instead of the first scene", applyScene},
    {"--clock", "DATETIME", "set the local clock, e.g. 2026-12-23T10:00:00; it then runs with game time", applyClock},
    {"--resources", "DIR", "lay the folder DIR over data/Resources for this run", applyResources},
    {"--window", "WxH", "window size in pixels, e.g. 1280x720", applyWindow},
    {"--fullscreen", "", "start in full screen",
     [](AppOptions& o, const std::string&) { o.fullscreen = true; return std::string(); }},
    {"--log-stderr", "", "in driver runs, also echo log lines to stderr",
     [](AppOptions& o, const std::string&) { o.logStderr = true; return std::string(); }},
    {"--promotion-server", "URL", "fetch the promotion data from the server at URL (ending in /) in this run",
     applyPromotionServer},
    {"--promotion-check", "URL", "use URL as the promotion's connectivity check in this run", applyPromotionCheck},
    {"--log-debug", "", "also show debug lines on the terminal of a windowed run",
     [](AppOptions& o, const std::string&) { o.logDebug = true; return std::string(); }},
    {"--version", "", "print the game's version and exit",
     [](AppOptions& o, const std::string&) { o.version = true; return std::string(); }},
    {"--help", "", "show this help",
     [](AppOptions& o, const std::string&) { o.help = true; return std::string(); }},
};

// Gives a pointer into the static table, or null for an unknown name. "-h" is the one short form
// and is mapped to its long name here, not listed in the help.
const FlagSpec* findFlag(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const auto& f : kFlags)
        if (f.name == name) return &f;
    return nullptr;
}

// Flags that only mean something with a window.
std::string checkCombination(const AppOptions& o) {
    if (o.headless && o.fullscreen) return "--fullscreen has no meaning with --headless";
    // applyWindow stores nothing below 1, so a width above 0 means that --window was given.
    if (o.headless && o.windowWidth > 0) return "--window has no meaning with --headless";
    return "";
}

}  // namespace

// When a flag is repeated, its function runs again on the same options, so for "--seed 1 --seed 2"
// the seed is 2.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    auto fail = [&](std::string message) {
        r.outcome = ParseOutcome::Error;
        r.error = std::move(message);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg, value;
        bool inlineValue = false;
        // Only arguments starting with "--" are split, and at the first '=', so "--scene=a=b"
        // gives the value "a=b". inlineValue keeps "--scene=" (an empty value, refused by
        // applyScene) apart from "--scene" (value in the next argument).
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const FlagSpec* flag = findFlag(name);
        if (!flag) {
            if (arg.empty() || arg[0] != '-') return fail("unexpected argument '" + arg + "' (see --help)");
            return fail("unknown flag '" + name + "' (see --help)");
        }
        if (flag->valueName.empty()) {
            if (inlineValue) return fail(std::string(flag->name) + " takes no value");
        } else if (!inlineValue) {
            if (i + 1 >= args.size())
                return fail(std::string(flag->name) + " needs a value: " + std::string(flag->name) + " " +
                            std::string(flag->valueName));
            // The next argument is taken as it stands, even if it starts with '-', and ++i keeps
            // the loop from reading it again as a flag.
            value = args[++i];
        }
        if (std::string err = flag->apply(r.options, value); !err.empty()) return fail(err);
    }
    // Comes after the loop, so a bad flag anywhere wins over --help, and before checkCombination,
    // so --help still works beside flags that do not go together.
    if (r.options.help) {
        r.outcome = ParseOutcome::Help;
        return r;
    }
    if (r.options.version) {
        r.outcome = ParseOutcome::Version;
        return r;
    }
    // Checked once all flags are in, so their order does not matter: "--fullscreen --script FILE"
    // is refused just like the reverse.
    if (std::string err = checkCombination(r.options); !err.empty()) return fail(err);
    return r;
}

// Starts at 1 because argv[0] is the program's name.
ParseResult parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

std::string usageText() {
    std::string out = "Usage: griddlehouse [flags]\n\nFlags:\n";
    for (const auto& f : kFlags) {
        std::string left = "  " + std::string(f.name);
        if (!f.valueName.empty()) left += " " + std::string(f.valueName);
        // The help column starts at 24. "  --seed N" has 10 characters and is padded; "
        // --promotion-server URL" has exactly 24, so it gets two spaces instead, or the help would
        // touch it.
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        out += left + std::string(f.help) + "\n";
    }
    out += "\nExit codes: 0 done, 1 could not start (no display, broken scene), 2 bad command line.\n";
    return out;
}

std::string versionText() { return std::string("griddlehouse ") + GH_VERSION + "\n"; }

}  // namespace gh
