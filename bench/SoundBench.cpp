// The sound library's render: the whole library wanted, as a scene that names every sound wants it,
// then every clip taken (the workers and the caller render together), and every entry rendered one
// after the other on one thread.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/audio/Synth.h"

namespace gh {
namespace {

const std::string kLibrary = GH_SOURCE_DIR "/data/sounds/sounds.xml";

void BM_SoundLibraryAtStartUp(benchmark::State& state) {
    for (auto _ : state) {
        setSoundLibraryFile(kLibrary);  // forgets the clips rendered before
        const std::vector<std::string> names = soundLibraryNames();
        for (const std::string& name : names) soundLibraryWant(name);
        for (const std::string& name : names) benchmark::DoNotOptimize(soundLibraryClip(name));
    }
}
BENCHMARK(BM_SoundLibraryAtStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EverySoundOnOneThread(benchmark::State& state) {
    std::ifstream in(kLibrary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    const std::vector<SoundDefinition> sounds = parseSoundLibrary(text.str(), "sounds.xml", errors);
    double seconds = 0;
    for (auto _ : state) {
        seconds = 0;
        for (const SoundDefinition& d : sounds) {
            AudioClipPtr clip = std::holds_alternative<SoundParams>(d.definition)
                                    ? renderSound(d.name, std::get<SoundParams>(d.definition))
                                    : renderMusic(d.name, std::get<MusicPattern>(d.definition));
            seconds += clip->length();
            benchmark::DoNotOptimize(clip);
        }
    }
    state.counters["clip_seconds"] = seconds;
}
BENCHMARK(BM_EverySoundOnOneThread)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gh
