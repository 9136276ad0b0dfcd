#pragma once
// FontLibrary: finds the label font through fontconfig (FontMatch.h) and hands out SDL_ttf fonts by style, pixel
// size and outline width.
//
// The setting names a font family ("DejaVu Sans") or a font file (a path ending in .ttf, .otf or .ttc).
// An empty setting picks the first installed of a few rounded, friendly sans families, then DejaVu Sans.
// A family that is not installed falls back to whatever fontconfig offers for it (one warning naming
// the substitute); when no font file can be found or opened at all, one error is logged and fonts()
// gives nothing, so text is skipped and nothing else is affected.
//
// Bold and italic come from the family's own faces when fontconfig finds them, otherwise SDL_ttf
// synthesises them. Fonts are owned by the library and stay valid until it is destroyed; the least
// recently used ones are closed beyond kMaxOpenFonts, so callers must not keep a font across frames.
//
// Requires TTF_Init (the library takes and releases its own reference). Main thread only.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>

#include "platform/sdl/FontMatch.h"

typedef struct _TTF_Font TTF_Font;

namespace gh {

class FontLibrary {
public:
    static constexpr int kMaxOpenFonts = 48;
    static constexpr int kMinPixels = 1, kMaxPixels = 512;

    explicit FontLibrary(const std::string& setting);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when no font could be found: every font() call gives null.
    bool usable() const { return usable_; }
    // The family (or file) in use, for logs.
    const std::string& description() const { return description_; }

    // A font of `pixels` em size (clamped to kMinPixels..kMaxPixels), drawn with an outline of
    // `outline` pixels when > 0. Null when the library is not usable or the file cannot be opened.
    TTF_Font* font(FontStyle style, int pixels, int outline = 0);

private:
    struct Face {
        std::string file;
        int synthetic = 0;  // TTF_STYLE_* bits SDL_ttf adds because the file lacks them
    };
    using Key = std::tuple<FontStyle, int, int>;
    struct Open {
        TTF_Font* font = nullptr;
        std::list<Key>::iterator lru;
    };

    void resolveFamily(const std::string& setting);
    void resolveFile(const std::string& path);

    bool usable_ = false;
    bool ttfStarted_ = false;
    std::string description_;
    std::map<FontStyle, Face> faces_;
    std::map<Key, Open> open_;
    std::list<Key> lru_;  // most recent first
    std::map<std::string, bool> reportedFailures_;
};

}  // namespace gh
