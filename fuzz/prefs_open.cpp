// The preference store's open on any bytes. Properties: open never throws or crashes; a file it
// reads saves and reads back to the same entries (and the saved file reads back byte-identical after
// a second save); a file it refuses is set aside with its bytes intact and the store starts empty.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "platform/storage/PreferenceStore.h"

using namespace gh;
using namespace gh::fuzz;

namespace {

bool sameEntries(const PreferenceStore& a, const PreferenceStore& b) {
    if (a.entries().size() != b.entries().size()) return false;
    for (const auto& [k, e] : a.entries()) {
        const PreferenceStore::Entry* o = b.find(k);
        if (!o || o->type != e.type) return false;
        switch (e.type) {
            case PreferenceStore::Type::Int:
                if (o->i != e.i) return false;
                break;
            case PreferenceStore::Type::Float:
                // Bit-exact, NaN included.
                if (std::memcmp(&o->f, &e.f, sizeof e.f) != 0) return false;
                break;
            case PreferenceStore::Type::Text:
                if (o->s != e.s) return false;
                break;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quietLog();
    const fs::path dir = workDir() / "prefs";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    writeFile(file, bytes);

    PreferenceStore store;
    const bool read = store.open(file);
    if (!read) {
        // Set aside intact under file.broken-<time>, nothing left under the store's name.
        FUZZ_CHECK(store.entries().empty(), "a refused file leaves entries");
        FUZZ_CHECK(!fs::exists(file), "a refused file is still under its name");
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            FUZZ_CHECK(e.path().filename().string().rfind("prefs.json.broken-", 0) == 0, "an unexpected file");
            FUZZ_CHECK(readFile(e.path()) == bytes, "the set-aside file differs from what was refused");
            ++aside;
        }
        FUZZ_CHECK(aside == 1, "a refused file is set aside exactly once");
        return 0;
    }
    // A read file round-trips: save it (as the game writes it), read it again, same entries.
    store.SetInt("__fuzz_touch__", 1);
    store.DeleteKey("__fuzz_touch__");
    FUZZ_CHECK(store.Save(), "the read store cannot be saved");
    const std::string first = readFile(file);
    PreferenceStore again;
    FUZZ_CHECK(again.open(file), "the saved file cannot be read back");
    FUZZ_CHECK(sameEntries(store, again), "the saved file reads back to other entries");
    again.SetInt("__fuzz_touch__", 1);
    again.DeleteKey("__fuzz_touch__");
    FUZZ_CHECK(again.Save(), "the read-back store cannot be saved");
    FUZZ_CHECK(readFile(file) == first, "a second save writes other bytes");
    return 0;
}
