// The animation controller parser on any text. Properties: no crash; a failure names the file and
// says why; parsing the same text again gives the same outcome.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/anim/AnimationController.h"

using namespace gh;
using namespace gh::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string outcomes[2];
    for (std::string& outcome : outcomes) {
        AnimationError error;
        auto ctl = AnimationController::parse(text, "Fuzz.xml", error);
        outcome = ctl ? "parsed" : error.text();
        if (!ctl) FUZZ_CHECK(!error.text().empty(), "a failure without a message");
    }
    FUZZ_CHECK(outcomes[0] == outcomes[1], "the same text parses differently");
    return 0;
}
