/*
 * Builds a fontconfig pattern from the family and style, takes the single best match and copies
 * its file, family names and actual traits into a FontMatch.
 */
#include "platform/sdl/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace gh {

std::optional<FontMatch> matchFont(const std::string& family, FontStyle style) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitution passes must run before FcFontMatch, which expects a pattern completed by
    // the configuration and defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;

    FontMatch m;
    FcChar8* text = nullptr;
    // The returned text belongs to the found pattern, so it is copied before that is destroyed.
    if (FcPatternGetString(found, FC_FILE, 0, &text) == FcResultMatch && text)
        m.file = reinterpret_cast<const char*>(text);
    for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &text) == FcResultMatch; ++i)
        m.families.emplace_back(reinterpret_cast<const char*>(text));
    // These defaults stand when the font reports no weight or slant, making it count as regular
    // and upright.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    m.bold = weight >= FC_WEIGHT_DEMIBOLD;
    m.italic = slant != FC_SLANT_ROMAN;
    FcPatternDestroy(found);
    if (m.file.empty() || !std::filesystem::exists(m.file)) return std::nullopt;
    return m;
}

}  // namespace gh
