#pragma once
// FontMatch: the font file that the machine offers for a family in a style. On the desktop it asks
// fontconfig (FontMatchFontconfig.cpp); in the browser, which has no font service, it picks from the
// DejaVu Sans faces packed with the page (FontMatchBundled.cpp). Only the font library uses it.
#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace gh {

struct FontStyle {
    bool bold = false;
    bool italic = false;
    friend auto operator<=>(const FontStyle&, const FontStyle&) = default;
};

struct FontMatch {
    std::string file;                   // an existing font file
    std::vector<std::string> families;  // the families the file belongs to
    bool bold = false;                  // the face is bold (demibold or heavier) itself
    bool italic = false;                // the face is slanted itself
};

// The best match for `family` in `style`: that family when installed, otherwise a substitute (whose
// families then do not name the one asked for). Nothing when there is no scalable font at all.
std::optional<FontMatch> matchFont(const std::string& family, FontStyle style);

}  // namespace gh
