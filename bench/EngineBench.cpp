// The headless frame and the scene load: the engine's own cost, with the heap allocations each makes
// (counted by the counting allocator linked into this program, tests/support/CountingAllocator.cpp).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "support/CountingAllocator.h"

namespace gh {
namespace {

class BenchEngine {
public:
    BenchEngine() {
        userDir_ = std::filesystem::temp_directory_path() / ("gh-engine-bench-" + std::to_string(::getpid()));
        EngineConfig config = EngineConfig::defaults();
        config.dataDir = GH_SOURCE_DIR "/data";
        config.userDir = userDir_;
        logger().setEcho(false);
        engine_ = std::make_unique<Engine>(config);
        registerAllComponents();
    }
    ~BenchEngine() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(userDir_, ec);
    }
    Engine& operator*() { return *engine_; }
    Engine* operator->() { return engine_.get(); }

private:
    std::filesystem::path userDir_;
    std::unique_ptr<Engine> engine_;
};

// The sound library renders what the Intro named on worker threads; the figures start once it is
// done, so its allocations and cores are not counted as the frames' or the loads'.
void awaitSounds() {
    for (const std::string& name : soundLibraryNames()) soundLibraryClip(name);
}

// One steady frame of a loaded scene (after 5 s of it), no drawing: what the headless game pays.
void BM_HeadlessFrame(benchmark::State& state, const char* scene) {
    BenchEngine e;
    if (!e->loadSceneNow("Intro") || !e->loadSceneNow(scene)) return state.SkipWithError("the scene does not load");
    awaitSounds();
    for (int i = 0; i < 300; ++i) e->runFrame(1.f / 60);
    test::AllocationWindow allocs;
    for (auto _ : state) e->runFrame(1.f / 60);
    state.counters["allocs/frame"] = static_cast<double>(allocs.count()) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_HeadlessFrame, MainScene, "MainScene")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HeadlessFrame, GamePlay, "GamePlay")->Unit(benchmark::kMicrosecond);

// Loading a scene from its file (prefabs cached after the first load, as in a running game).
void BM_LoadScene(benchmark::State& state, const char* scene) {
    BenchEngine e;
    if (!e->loadSceneNow("Intro") || !e->loadSceneNow(scene)) return state.SkipWithError("the scene does not load");
    awaitSounds();
    test::AllocationWindow allocs;
    for (auto _ : state) e->loadSceneNow(scene);
    state.counters["allocs/load"] = static_cast<double>(allocs.count()) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_LoadScene, GamePlay, "GamePlay")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadScene, MainScene, "MainScene")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gh
