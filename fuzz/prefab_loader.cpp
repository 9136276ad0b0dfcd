// The prefab loader on any text written as a prefab file, built by name as the game instantiates
// prefabs. Properties: no crash; a failure names the prefab file; a prefab built once builds again the
// same from the library's cache.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/Registration.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"

using namespace gh;
using namespace gh::fuzz;

namespace {

std::size_t objectsIn(const GameObject& o) {
    std::size_t n = 1;
    for (const auto& c : o.children()) n += objectsIn(*c);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    static const bool registered = [] {
        registerAllComponents();
        quietLog();
        return true;
    }();
    (void)registered;
    const fs::path dir = workDir() / "prefabs";
    fs::create_directories(dir);
    writeFile(dir / "Fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    Prefabs prefabs(dir);
    std::string outcomes[2];
    for (std::string& outcome : outcomes) {
        SceneLoadError error;
        auto tree = prefabs.build("Fuzz", error);
        if (tree) {
            outcome = tree->name() + " " + std::to_string(objectsIn(*tree));
        } else {
            FUZZ_CHECK(!error.message.empty(), "a failed build without a message");
            FUZZ_CHECK(!error.file.empty(), "a failed build without a file name");
            outcome = error.text();
        }
    }
    FUZZ_CHECK(outcomes[0] == outcomes[1], "the cached prefab builds differently");
    return 0;
}
