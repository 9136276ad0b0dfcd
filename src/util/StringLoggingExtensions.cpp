/*
 * Builds the tagged texts through one helper, wrap, which joins an opening tag, the message and a
 * closing tag.
 */
#include "util/StringLoggingExtensions.h"

namespace gh {

namespace {
std::string wrap(std::string_view open, std::string_view message, std::string_view close) {
    std::string out;
    // Sized up front, so the three appends need no further allocation.
    out.reserve(open.size() + message.size() + close.size());
    out.append(open).append(message).append(close);
    return out;
}
}  // namespace

std::string StringLoggingExtensions::Colored(std::string_view message, Colors color) {
    return Colored(message, colorName(color));
}

std::string StringLoggingExtensions::Colored(std::string_view message, std::string_view colour) {
    std::string open = "<color=";
    open.append(colour).append(">");
    return wrap(open, message, "</color>");
}

std::string StringLoggingExtensions::Sized(std::string_view message, int size) {
    // The opening tag is a temporary that lives until wrap returns, so the view on it stays valid;
    // size 12 gives "<size=12>".
    return wrap("<size=" + std::to_string(size) + ">", message, "</size>");
}

std::string StringLoggingExtensions::Bold(std::string_view message) { return wrap("<b>", message, "</b>"); }

std::string StringLoggingExtensions::Italics(std::string_view message) { return wrap("<i>", message, "</i>"); }

}  // namespace gh
