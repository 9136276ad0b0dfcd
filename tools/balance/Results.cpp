/*
 * Turns runs and the closing sweep record into single-line JSON objects and reads them back. The
 * "kind" key tells the two apart, and the keys written must match those the reader asks for, some
 * of which differ from the field names. A bad line costs only itself: the reader goes on and
 * returns what it could read.
 */
#include "Results.h"

#include <istream>
#include <nlohmann/json.hpp>

namespace gh::balance {

namespace {
// Any name but these two becomes Career, so an unknown mode raises no error.
Mode modeFromName(const std::string& name) {
    if (name == "timeattack") return Mode::TimeAttack;
    if (name == "championship") return Mode::Championship;
    return Mode::Career;
}
}  // namespace

std::string toJsonLine(const RunResult& r) {
    nlohmann::json j{
        {"kind", "run"},
        {"mode", modeName(r.spec.mode)},
        {"world", r.spec.world},
        {"level", r.spec.level},
        {"profile", r.spec.profile.name},
        {"seed", r.spec.seed},
        {"finished", r.finished},
        {"goal", r.goal},
        {"score", r.score},
        {"won", r.won},
        {"stars", r.stars},
        {"served", r.served},
        {"lost", r.lost},
        {"taps", r.taps},
        {"wrongTaps", r.wrongTaps},
        {"tipsTapped", r.tipsTapped},
        {"tipsEarned", r.tipsEarned},
        {"place", r.place},
        {"prize", r.prize},
        {"gameSeconds", r.gameSeconds},
        {"errors", r.errorsLogged},
        {"scoreAtTimeUp", r.scoreAtTimeUp},
        {"scoreAfterResult", r.scoreAfterResult},
        {"buttonsOpenAfterTimeUp", r.buttonsOpenAfterTimeUp},
        {"scoreChangedAfterTimeUp", r.tapChangedScoreAfterTimeUp},
    };
    return j.dump();
}

std::string toJsonLine(const SweepInfo& s) {
    return nlohmann::json{{"kind", "sweep"}, {"runs", s.runs}, {"workers", s.workers}, {"seconds", s.seconds},
                          {"table", s.table}}
        .dump();
}

// Writes error only while it is empty, so the first bad line is the one reported; pass in an empty
// string.
ResultFile readResults(std::istream& in, std::string& error) {
    ResultFile out;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines count too, so the number matches the line in the file.
        ++number;
        if (line.empty()) continue;
        // With exceptions off, broken text gives a discarded value, which is not an object, so one
        // test catches both it and valid JSON of another type.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) {
            if (error.empty()) error = "line " + std::to_string(number) + ": not a JSON object";
            continue;
        }
        try {
            if (j.value("kind", "") == "sweep") {
                out.sweep = SweepInfo{j.at("runs").get<int>(), j.at("workers").get<int>(),
                                      j.at("seconds").get<double>(), j.value("table", "")};
                continue;
            }
            RunResult r;
            r.spec.mode = modeFromName(j.at("mode").get<std::string>());
            r.spec.world = j.at("world").get<int>();
            r.spec.level = j.at("level").get<int>();
            // The line holds only the profile's name, so its times and rates keep the struct's
            // defaults here; take them from the named profiles instead.
            r.spec.profile.name = j.at("profile").get<std::string>();
            r.spec.seed = j.at("seed").get<std::uint64_t>();
            r.finished = j.at("finished").get<bool>();
            r.goal = j.at("goal").get<int>();
            r.score = j.at("score").get<int>();
            r.won = j.at("won").get<bool>();
            r.stars = j.at("stars").get<int>();
            // From here on a missing key takes the default, while at() for the fields above
            // throws. A key with the wrong type throws in both cases.
            r.served = j.value("served", 0);
            r.lost = j.value("lost", 0);
            r.taps = j.value("taps", 0);
            r.wrongTaps = j.value("wrongTaps", 0);
            r.tipsTapped = j.value("tipsTapped", 0);
            r.tipsEarned = j.value("tipsEarned", 0);
            r.place = j.value("place", -1);
            r.prize = j.value("prize", 0);
            r.gameSeconds = j.value("gameSeconds", 0.0);
            r.errorsLogged = j.value("errors", 0);
            r.scoreAtTimeUp = j.value("scoreAtTimeUp", -1);
            r.scoreAfterResult = j.value("scoreAfterResult", -1);
            r.buttonsOpenAfterTimeUp = j.value("buttonsOpenAfterTimeUp", false);
            r.tapChangedScoreAfterTimeUp = j.value("scoreChangedAfterTimeUp", false);
            // Reached only when every field was read, so a line that throws adds no half-filled
            // run.
            out.runs.push_back(std::move(r));
        } catch (const nlohmann::json::exception& e) {
            if (error.empty()) error = "line " + std::to_string(number) + ": " + e.what();
        }
    }
    return out;
}

}  // namespace gh::balance
