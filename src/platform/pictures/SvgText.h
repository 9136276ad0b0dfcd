#pragma once
// Text helpers for SVG pictures and their templates: hashing, picture names, "{{token}}" marks and
// the few things read from or changed in an SVG's text (the root tag's viewBox, ids, nesting one
// picture inside another). They work on the text alone; nothing here parses XML.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gh::svg {

// FNV-1a over the bytes of text, continuing from h.
std::uint64_t fnv1a(std::string_view text, std::uint64_t h = 1469598103934665603ull);

// v as sixteen lower-case hex digits.
std::string hex64(std::uint64_t v);

// A picture name: letters, digits, '_', '-' and '/', no empty path part.
bool validName(std::string_view name);

// The whitespace-separated words of text.
std::vector<std::string> splitWords(std::string_view text);

// Calls onToken(name) for every "{{name}}" in text and copies the rest through; onToken returns the
// replacement. Marks that are not well-formed tokens are copied as they are.
template <class F>
std::string replaceTokens(std::string_view text, F&& onToken) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) break;
        std::size_t close = text.find("}}", open + 2);
        if (close == std::string_view::npos) break;
        std::string_view id = text.substr(open + 2, close - open - 2);
        bool wellFormed = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
        out.append(text.substr(pos, open - pos));
        if (wellFormed)
            out += onToken(std::string(id));
        else
            out.append(text.substr(open, close + 2 - open));
        pos = close + 2;
    }
    out.append(text.substr(pos));
    return out;
}

// The names of every well-formed "{{name}}" in text, in order.
std::vector<std::string> tokensIn(std::string_view text);

// The root <svg ...> start tag: [begin of "<svg", one past its ">"), or nothing when there is none.
std::optional<std::pair<std::size_t, std::size_t>> rootTag(std::string_view svg);

// The value of attribute name in a start tag, or nothing when the tag does not have it.
std::optional<std::string> attribute(std::string_view tag, std::string_view name);

struct ViewBox {
    double x = 0, y = 0, w = 0, h = 0;
};

// The root tag's viewBox (or its width and height), or nothing when neither is usable.
std::optional<ViewBox> readViewBox(std::string_view svg);

// Gives every id in an embedded picture a prefix so it cannot clash with the host's ids.
std::string prefixIds(std::string_view content, const std::string& prefix);

// The picture as a nested <svg> element that fills the viewport of its parent element; fit is an
// SVG preserveAspectRatio value ("xMidYMid meet" keeps it whole, "... slice" fills and crops).
// Nothing when the picture has no usable root <svg>.
std::optional<std::string> nestedSvg(std::string_view svg, const std::string& idPrefix, std::string_view fit);

}  // namespace gh::svg
