#pragma once
// Shared by the fuzz targets: a private temporary folder per process, whole-file helpers, a check
// that aborts with a message (so the fuzzer keeps the input), and a quiet engine over the shipped
// data with a resources overlay the target fills.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"

namespace gh::fuzz {

namespace fs = std::filesystem;

// A property the input broke: the fuzzer reports the input as a crash.
#define FUZZ_CHECK(cond, what)                                                        \
    do {                                                                              \
        if (!(cond)) {                                                                \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                             \
        }                                                                             \
    } while (0)

inline const fs::path& workDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("gh-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("gh-fuzz-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void quietLog() {
    logger().setEcho(false);
    logger().setEnabled(true);
}

// An engine over the shipped data whose resources are overlaid by `overlay`; class-wide fields reset.
inline std::unique_ptr<Engine> makeEngine(const fs::path& overlay) {
    quietLog();
    logger().clear();
    resetClassFields();
    EngineConfig cfg;
    cfg.dataDir = GH_SOURCE_DIR "/data";
    cfg.resourcesOverlay = overlay;
    cfg.userDir = workDir() / "user";
    fs::create_directories(cfg.userDir);
    return std::make_unique<Engine>(cfg);
}

}  // namespace gh::fuzz
