#include "platform/sdl/FontMatch.h"

#include <filesystem>

namespace gh {

namespace {

// The faces packed with the page, where Debian's fonts-dejavu-core keeps them (the node build reads
// the same files from the machine). DejaVu has no italic in that package: italic is synthesised.
constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

// Every family is answered with DejaVu Sans, as fontconfig substitutes a family it does not have.
std::optional<FontMatch> matchFont(const std::string&, FontStyle style) {
    std::error_code ec;
    if (style.bold && std::filesystem::is_regular_file(kBold, ec)) return FontMatch{kBold, {kFamily}, true, false};
    if (std::filesystem::is_regular_file(kRegular, ec)) return FontMatch{kRegular, {kFamily}, false, false};
    return std::nullopt;
}

}  // namespace gh
