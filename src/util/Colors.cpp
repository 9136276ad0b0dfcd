/*
 * Turns a Colors value into its tag text by using the enumerator's number as a table index.
 */
#include "util/Colors.h"

#include <array>

namespace gh {

namespace {
// Index = enumerator value; keep in the enumeration's order.
constexpr std::array<std::string_view, kColorsCount> kNames{
    "aqua",   "black",  "blue",   "brown",  "cyan",  "darkblue", "fuchsia", "green", "grey",  "lightblue", "lime",
    "magenta", "maroon", "navy",  "olive",  "purple", "red",     "silver",  "teal",  "white", "yellow",
};
}  // namespace

std::string_view colorName(Colors color) {
    auto i = static_cast<int>(color);
    // Checked before indexing: -1 and 21 both give an empty view.
    if (i < 0 || i >= kColorsCount) return {};
    return kNames[static_cast<std::size_t>(i)];
}

}  // namespace gh
