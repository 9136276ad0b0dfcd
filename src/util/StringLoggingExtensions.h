#pragma once
// StringLoggingExtensions: rich-text decorations for log lines. Each function wraps the message in one
// markup tag and returns a new text; nothing is escaped or checked, so a caller can nest them
// (Bold(Colored(name, Colors::lime))). The results are diagnostics for the engine log only; nothing
// shown to the player is built with them.
#include <string>
#include <string_view>

#include "util/Colors.h"

namespace gh {

struct StringLoggingExtensions {
    // "<color=NAME>message</color>" with the colour's name ("darkblue").
    static std::string Colored(std::string_view message, Colors color);
    // "<color=COLOUR>message</color>" with the colour text unchanged ("#ff8800", "orange").
    static std::string Colored(std::string_view message, std::string_view colour);
    // "<size=N>message</size>" with N in decimal, a minus sign included when negative.
    static std::string Sized(std::string_view message, int size);
    // "<b>message</b>"
    static std::string Bold(std::string_view message);
    // "<i>message</i>"
    static std::string Italics(std::string_view message);
};

}  // namespace gh
