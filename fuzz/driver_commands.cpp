// The driver's command handling in process, on the shipped main scene: each input is a few command
// lines. Properties: every line gets exactly one answer, a one-line JSON object with a boolean "ok",
// an error text whenever ok is false, and a scalar "id" echoed as sent. Commands that would leave the
// sandbox or stall a run are kept small first: screenshots and quits are dropped, advances cut to a
// few frames and screens to small sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Driver.h"
#include "platform/device/Device.h"
#include "platform/headless/HeadlessBackend.h"

using namespace gh;
using namespace gh::fuzz;
using json = nlohmann::json;

namespace {

struct Session {
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessBackend> backend;
    std::unique_ptr<Driver> driver;
};

Session& session() {
    static Session* s = [] {
        ::setenv("GH_DATA_DIR", GH_SOURCE_DIR "/data", 1);
        quietLog();
        AppOptions o;
        o.headless = o.drive = true;
        o.dataDir = workDir() / "driver-user";
        o.scene = "MainScene";
        o.seed = 7;
        auto* made = new Session;
        made->app = std::make_unique<App>(o);
        std::string error;
        if (!made->app->start(480, 270, error)) {
            std::fprintf(stderr, "driver fuzz: the game does not start: %s\n", error.c_str());
            std::abort();
        }
        made->backend = std::make_unique<HeadlessBackend>(made->app->engine());
        made->driver = std::make_unique<Driver>(made->app->engine(), *made->backend);
        return made;
    }();
    return *s;
}

// Null: drop the line. Otherwise the line to send, made small where it would stall the run.
std::optional<std::string> tamed(const std::string& line) {
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("cmd") || !j["cmd"].is_string()) return line;
    const std::string cmd = j["cmd"];
    if (cmd == "screenshot" || cmd == "quit") return std::nullopt;
    if (cmd == "app" && j.value("event", json()) == "quit") return std::nullopt;
    bool changed = false;
    auto cap = [&](const char* key, double most) {
        if (j.contains(key) && j[key].is_number() && j[key].get<double>() > most) {
            j[key] = most;
            changed = true;
        }
    };
    if (cmd == "advance") {
        cap("frames", 30);
        cap("seconds", 0.5);
    }
    if (cmd == "screen") {
        cap("width", 640);
        cap("height", 640);
    }
    return changed ? j.dump() : line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    Session& s = session();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    int lines = 0;
    while (std::getline(in, line) && lines++ < 16) {
        if (Driver::isSkipped(line)) continue;
        const std::optional<std::string> sent = tamed(line);
        if (!sent) continue;
        const std::string answer = s.driver->handle(*sent);
        FUZZ_CHECK(answer.find('\n') == std::string::npos, "an answer of more than one line");
        const json a = json::parse(answer, nullptr, false);
        FUZZ_CHECK(!a.is_discarded() && a.is_object(), "an answer that is no JSON object");
        FUZZ_CHECK(a.contains("ok") && a["ok"].is_boolean(), "an answer without a boolean ok");
        if (!a["ok"].get<bool>())
            FUZZ_CHECK(a.contains("error") && a["error"].is_string() && !a["error"].get<std::string>().empty(),
                       "a refusal without an error text");
        const json sentJson = json::parse(*sent, nullptr, false);
        if (!sentJson.is_discarded() && sentJson.is_object() && sentJson.contains("id") &&
            (sentJson["id"].is_string() || sentJson["id"].is_number_integer()))
            FUZZ_CHECK(a.contains("id") && a["id"] == sentJson["id"], "the id is not echoed");
        FUZZ_CHECK(!s.driver->quitRequested(), "a session ended by a command that was dropped");
    }
    return 0;
}
