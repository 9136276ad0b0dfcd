#pragma once
// Colors: the colour names that log decorations write into rich-text colour tags. The enumerator's
// name is the colour text, verbatim ("darkblue", not a hex code), so a label renderer or the terminal
// echo of the log reads it as a named colour.
#include <string_view>

namespace gh {

enum class Colors {
    aqua,
    black,
    blue,
    brown,
    cyan,
    darkblue,
    fuchsia,
    green,
    grey,
    lightblue,
    lime,
    magenta,
    maroon,
    navy,
    olive,
    purple,
    red,
    silver,
    teal,
    white,
    yellow,
};

inline constexpr int kColorsCount = 21;

// The colour's name as written in a colour tag. The view points to static storage. A value outside
// the enumeration (a cast mistake) gives "".
std::string_view colorName(Colors color);

}  // namespace gh
