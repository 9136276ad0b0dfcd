#pragma once
// Rich-text markup of text labels and log lines.
//
// Recognised tags (case-insensitive names, nested freely):
//   <color=VALUE>…</color>   VALUE: a colour name (see colorByName), #RGB, #RGBA, #RRGGBB or #RRGGBBAA,
//                            optionally in double quotes
//   <b>…</b>  <i>…</i>        bold, italics
//   <size=N>…</size>          N: font size in points, decimal digits only (1..9999)
//
// Leniency, as label renderers usually behave: a tag that is malformed or unknown, and a closing tag
// that does not close the innermost open tag, is shown literally; tags still open at the end of the
// text run to the end. Nothing here throws or allocates beyond the returned values.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

// Linear 0..1 components, straight (not premultiplied) alpha.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// One stretch of visible text with a single style. `color` and `size` are empty where the label's own
// colour and size apply.
struct TextRun {
    std::string text;
    std::optional<Rgba> color;
    bool bold = false;
    bool italic = false;
    std::optional<int> size;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits markup into styled runs in reading order. Runs are never empty; neighbouring runs of equal
// style are merged. Empty markup gives no runs.
std::vector<TextRun> parseRichText(std::string_view markup);

// The visible text: markup with every recognised tag removed (literal tags kept).
std::string stripRichText(std::string_view markup);

// A colour from its name or hex form. Names (case-insensitive): aqua, black, blue, brown, cyan, darkblue,
// fuchsia, green, grey (also gray), lightblue, lime, magenta, maroon, navy, olive, orange, purple, red,
// silver, teal, white, yellow. Hex: #RGB, #RGBA, #RRGGBB, #RRGGBBAA. Anything else gives nothing.
std::optional<Rgba> colorByName(std::string_view nameOrHex);

// The markup as terminal text: colours as 24-bit ANSI foreground colours (alpha ignored), bold and
// italics as SGR 1 and 3, size dropped. Styled stretches end with a reset, so the result never leaves
// the terminal styled; plain markup comes back unchanged.
std::string richTextToAnsi(std::string_view markup);

}  // namespace gh
