// The scene loader on any text, with the shipped prefabs and every game component registered.
// Properties: no crash, no hang on nesting; a failed load names the file in its error; loading the
// same text again gives the same outcome (the prefab cache changes nothing).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "app/Registration.h"
#include "platform/scene/SceneLoader.h"

using namespace gh;
using namespace gh::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    static Engine* engine = [] {
        registerAllComponents();
        return makeEngine({}).release();
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string outcomes[2];
    for (std::string& outcome : outcomes) {
        SceneLoadError error;
        auto scene = loadSceneText(text, "Fuzz.xml", engine->prefabs(), error);
        if (scene) {
            outcome = "scene " + scene->name() + " " + std::to_string(scene->roots().size());
        } else {
            FUZZ_CHECK(!error.message.empty(), "a failed load without a message");
            FUZZ_CHECK(error.file == "Fuzz.xml" || error.file.size() > 4, "a failed load without a file name");
            outcome = error.text();
        }
    }
    FUZZ_CHECK(outcomes[0] == outcomes[1], "the same text loads differently the second time");
    return 0;
}
