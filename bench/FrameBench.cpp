// One frame of the interface: building the draw list of a loaded scene, and drawing it with the
// software renderer once its pictures and labels are cached (the steady state of a running game).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiDraw.h"
#include "platform/sdl/DrawListCompare.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/CountingAllocator.h"

namespace gh {
namespace {

// An engine on the shipped data with a scene loaded and run for a second, its user folder (and
// picture cache) in a temporary folder.
class LoadedScene {
public:
    explicit LoadedScene(const std::string& scene) {
        userDir_ = std::filesystem::temp_directory_path() / ("gh-bench-" + std::to_string(::getpid()));
        EngineConfig config = EngineConfig::defaults();
        config.dataDir = GH_SOURCE_DIR "/data";
        config.userDir = userDir_;
        logger().setEcho(false);
        engine_ = std::make_unique<Engine>(config);
        registerAllComponents();
        loaded_ = engine_->loadSceneNow(scene);
        for (int i = 0; loaded_ && i < 60; ++i) engine_->runFrame(1.f / 60);
    }
    ~LoadedScene() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(userDir_, ec);
    }
    bool loaded() const { return loaded_; }
    Engine& engine() { return *engine_; }

private:
    std::filesystem::path userDir_;
    std::unique_ptr<Engine> engine_;
    bool loaded_ = false;
};

void BM_BuildDrawList(benchmark::State& state, const char* scene) {
    LoadedScene s(scene);
    if (!s.loaded()) return state.SkipWithError("the scene does not load");
    // Built as the desktop game builds it: over the list of an earlier frame.
    DrawList list;
    buildDrawList(s.engine(), list);
    const std::uint64_t allocations = test::allocationCount();
    for (auto _ : state) {
        buildDrawList(s.engine(), list);
        benchmark::DoNotOptimize(list);
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["allocs/frame"] =
        static_cast<double>(test::allocationCount() - allocations) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_BuildDrawList, GamePlay, "GamePlay")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildDrawList, Gallery, "Gallery")->Unit(benchmark::kMicrosecond);

// What the desktop back end spends on a frame that shows what the last one did: the list built over
// the frame before last, its hash, and the field-by-field compare with the list on screen.
void BM_UnchangedFrame(benchmark::State& state, const char* scene) {
    LoadedScene s(scene);
    if (!s.loaded()) return state.SkipWithError("the scene does not load");
    DrawList shown, next;
    buildDrawList(s.engine(), shown);
    buildDrawList(s.engine(), next);
    const std::uint64_t shownHash = drawListHash(shown);
    bool same = true;
    for (auto _ : state) {
        buildDrawList(s.engine(), next);
        same = drawListHash(next) == shownHash && sameDrawList(next, shown);
        benchmark::DoNotOptimize(same);
    }
    if (!same) state.SkipWithError("the frames differ");
    state.counters["items"] = static_cast<double>(next.items.size());
}
BENCHMARK_CAPTURE(BM_UnchangedFrame, GamePlay, "GamePlay")->Unit(benchmark::kMicrosecond);

void BM_DrawFrameInSoftware(benchmark::State& state, const char* scene) {
    LoadedScene s(scene);
    if (!s.loaded()) return state.SkipWithError("the scene does not load");
    const DrawList list = buildDrawList(s.engine());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return state.SkipWithError("no software renderer");
    {
        SdlRenderer painter(renderer, s.engine().pictures(), "");
        painter.draw(list);  // rasterises and paints once; the frames below reuse it
        for (auto _ : state) {
            painter.draw(list);
            SDL_RenderFlush(renderer);
        }
        state.counters["atlas_pages"] = painter.stats().atlasPages;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK_CAPTURE(BM_DrawFrameInSoftware, GamePlay, "GamePlay")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawFrameInSoftware, Gallery, "Gallery")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gh
