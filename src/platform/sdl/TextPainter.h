#pragma once
// TextPainter: lays a label out (rich-text runs, word wrap at the box width, line alignment) and draws
// it into straight RGBA pixels with SDL_ttf, outline first and fill on top, so that a renderer turns
// the result into one texture and draws an unchanged label with a single copy per frame.
//
// The label's own alpha is not baked in (the renderer applies it when drawing, so a fading label does
// not need new pixels every frame); run colours keep their own alpha.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DrawList.h"
#include "platform/sdl/FontLibrary.h"

namespace gh {

// A drawn label. The laid-out block (every line) is blockWidth x blockHeight pixels and starts `pad`
// pixels in from the image's left and top edges; the margin holds outlines and glyph overhangs.
struct TextImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, straight alpha
    int pad = 0;
    int blockWidth = 0, blockHeight = 0;
};

class TextPainter {
public:
    // `fonts` must outlive the painter.
    explicit TextPainter(FontLibrary& fonts) : fonts_(fonts) {}

    // `markupScale`: pixels per unit of <size=N> in the markup (the canvas scale). Nothing for an empty
    // label, or when no font is usable.
    std::optional<TextImage> paint(const DrawText& text, float markupScale);

private:
    FontLibrary& fonts_;
};

}  // namespace gh
