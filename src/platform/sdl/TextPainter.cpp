/*
 * Turns one label into an RGBA image. paint() splits the markup into runs, gives each run a style
 * and cuts its text into word, space and newline tokens. Layout then wraps the tokens into lines
 * of pieces whose positions are relative to their line. Once the lines are known, paint() stacks
 * them, sizes the image and blends the glyphs in, outlines before fills. Styles are passed around
 * as indexes into one list, where 0 is the label's own style and run n (from 0) has index n + 1.
 */
#include "platform/sdl/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/core/RichText.h"

namespace gh {
namespace {

struct Style {
    FontStyle font;
    int pixels = 0;
    Rgba color;
};

enum class TokenKind { Word, Space, Newline };

// A stretch of text that wrapping never splits. `style` indexes the style list built in paint(),
// and a Newline token has empty text.
struct Token {
    TokenKind kind;
    std::string text;
    int style;
};

// Consecutive text of one style on one line, drawn in one call.
struct Piece {
    std::string text;
    int style = 0;
    int x = 0, width = 0;
};

// `skip` is the distance from this line's top to the next one's, `top` is the offset within the
// block and is filled in by paint(), and `descent` is kept as a positive number.
struct Line {
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, descent = 0, skip = 0;
    int top = 0;
};

// Rounds to the nearest whole pixel and keeps the result within the sizes FontLibrary accepts, so
// a zero or huge size still gives a usable number.
int toPixels(float size) { return std::clamp(static_cast<int>(std::lround(size)), FontLibrary::kMinPixels, FontLibrary::kMaxPixels); }

// Plain text becomes a single run with no overrides, so paint() handles both kinds of label alike.
// An empty plain label gives no runs, which paint() turns into no image.
std::vector<TextRun> runsOf(const DrawText& t) {
    if (t.richText) return parseRichText(t.markup);
    if (t.markup.empty()) return {};
    TextRun r;
    r.text = t.markup;
    return {r};
}

// Appends to `out`, so successive runs build one token list. "ab  c\n" becomes the word "ab", a
// space token of two blanks, the word "c" and a newline. A run boundary also ends a token.
void tokenize(const std::string& text, int style, std::vector<Token>& out) {
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            out.push_back({TokenKind::Newline, {}, style});
            ++i;
            continue;
        }
        const bool space = c == ' ' || c == '\t';
        size_t j = i;
        while (j < text.size() && text[j] != '\n' && ((text[j] == ' ' || text[j] == '\t') == space)) ++j;
        out.push_back({space ? TokenKind::Space : TokenKind::Word, text.substr(i, j - i), style});
        i = j;
    }
}

// A missing font, empty text or a measuring error counts as zero width, so such text takes no room
// in the layout.
int measure(TTF_Font* f, const std::string& text) {
    int w = 0, h = 0;
    if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Straight-alpha "over": `coverage` (0..255) of `color` onto the image at (x, y).
void composite(TextImage& img, const SDL_Surface* glyphs, int x, int y, const Rgba& color) {
    const auto* fmt = glyphs->format;
    for (int gy = 0; gy < glyphs->h; ++gy) {
        const int iy = y + gy;
        if (iy < 0 || iy >= img.height) continue;
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyphs->pixels) + gy * glyphs->pitch);
        for (int gx = 0; gx < glyphs->w; ++gx) {
            const int ix = x + gx;
            if (ix < 0 || ix >= img.width) continue;
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[gx], fmt, &r, &g, &b, &a);
            // The glyphs are rendered in white, so just their alpha matters here: it is the
            // coverage, and it is scaled by the colour's own alpha.
            const float sa = color.a * (a / 255.f);
            // Skipping empty pixels also keeps `oa` above zero for the division below.
            if (sa <= 0) continue;
            std::uint8_t* d = &img.rgba[(static_cast<size_t>(iy) * img.width + ix) * 4];
            const float da = d[3] / 255.f;
            const float oa = sa + da * (1 - sa);
            const float src[3] = {color.r, color.g, color.b};
            for (int k = 0; k < 3; ++k) {
                const float dc = d[k] / 255.f;
                // Straight alpha needs the weighted sum divided by the resulting alpha. Red at
                // alpha 0.5 over opaque black gives oa = 0.5 + 1 * 0.5 = 1 and a red channel of
                // 0.5, stored as 128.
                const float oc = (src[k] * sa + dc * da * (1 - sa)) / oa;
                d[k] = static_cast<std::uint8_t>(std::clamp(oc, 0.f, 1.f) * 255.f + 0.5f);
            }
            d[3] = static_cast<std::uint8_t>(std::clamp(oa, 0.f, 1.f) * 255.f + 0.5f);
        }
    }
}

// Blank text is skipped because it has no visible pixels; its width was already counted in the
// layout. A failed rendering leaves the image as it was.
void drawPiece(TextImage& img, TTF_Font* f, const std::string& text, int x, int y, const Rgba& color) {
    if (!f || text.find_first_not_of(" \t") == std::string::npos) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    if (SDL_LockSurface(s) == 0) {
        composite(img, s, x, y, color);
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
}

// Breaks tokens into lines and measures them. It keeps its own copy of the styles but refers to
// the caller's FontLibrary, which must outlive it.
class Layout {
public:
    Layout(FontLibrary& fonts, std::vector<Style> styles) : fonts_(fonts), styles_(std::move(styles)) {}

    TTF_Font* font(int style, int outline = 0) {
        const Style& s = styles_[style];
        return fonts_.font(s.font, s.pixels, outline);
    }
    const Style& style(int i) const { return styles_[i]; }

    // Greedy word wrap; a `wrapWidth` of 0 turns wrapping off. The working line points into
    // `tokens`, so that vector must not change during the call. The final finish() runs
    // unconditionally, so "a\n" gives two lines, the second one empty.
    std::vector<Line> lines(const std::vector<Token>& tokens, int wrapWidth) {
        std::vector<Line> out;
        std::vector<std::pair<const Token*, int>> line;  // token and its width
        int width = 0;
        bool hasWord = false, afterWrap = false;
        // Closes the current line. Trailing spaces are dropped at a wrap so that they do not shift
        // right-aligned or centred text, but they are kept before an explicit line break.
        auto finish = [&](bool wrapped) {
            if (wrapped)
                while (!line.empty() && line.back().first->kind == TokenKind::Space) line.pop_back();
            out.push_back(build(line));
            line.clear();
            width = 0;
            hasWord = false;
            afterWrap = wrapped;
        };
        for (const Token& t : tokens) {
            if (t.kind == TokenKind::Newline) {
                finish(false);
                continue;
            }
            const int w = measure(font(t.style), t.text);
            // Without a word on the line yet there is no wrap, so a word wider than the box stays
            // whole and overflows. Spaces never cause a wrap themselves.
            if (t.kind == TokenKind::Word && wrapWidth > 0 && hasWord && width + w > wrapWidth) finish(true);
            // A wrapped line starts at its first word; after an explicit line break spaces count.
            if (t.kind == TokenKind::Space && afterWrap && line.empty()) continue;
            line.emplace_back(&t, w);
            width += w;
            hasWord = hasWord || t.kind == TokenKind::Word;
        }
        finish(false);
        return out;
    }

private:
    Line build(const std::vector<std::pair<const Token*, int>>& tokens) {
        Line line;
        for (const auto& [t, w] : tokens) {
            // Neighbouring tokens of one style are joined, so a line in a single style becomes one
            // piece and one draw call.
            if (!line.pieces.empty() && line.pieces.back().style == t->style) line.pieces.back().text += t->text;
            else line.pieces.push_back({t->text, t->style, 0, 0});
        }
        int x = 0;
        for (Piece& p : line.pieces) {
            p.x = x;
            // Measured again after joining, because kerning can make the joined text differ in
            // width from the sum of its tokens.
            p.width = measure(font(p.style), p.text);
            x += p.width;
        }
        line.width = x;
        // An empty line keeps the height of the label's own font.
        std::vector<int> used;
        for (const Piece& p : line.pieces) used.push_back(p.style);
        if (used.empty()) used.push_back(0);
        for (int s : used) {
            TTF_Font* f = font(s);
            if (!f) continue;
            line.ascent = std::max(line.ascent, TTF_FontAscent(f));
            // SDL_ttf reports the descent as a negative number below the baseline, hence the sign
            // change.
            line.descent = std::max(line.descent, -TTF_FontDescent(f));
            line.skip = std::max(line.skip, TTF_FontLineSkip(f));
        }
        // Guards against fonts whose line skip is smaller than their glyph height, which would
        // make lines overlap.
        line.skip = std::max(line.skip, line.ascent + line.descent);
        return line;
    }

    FontLibrary& fonts_;
    std::vector<Style> styles_;
};

}  // namespace

std::optional<TextImage> TextPainter::paint(const DrawText& t, float markupScale) {
    if (!fonts_.usable()) return std::nullopt;
    const std::vector<TextRun> runs = runsOf(t);
    if (runs.empty()) return std::nullopt;

    // Style 0 is the label's own; the label's alpha is left to the renderer.
    std::vector<Style> styles{{{t.bold, false}, toPixels(t.fontSize), {t.color.r, t.color.g, t.color.b, 1.f}}};
    std::vector<Token> tokens;
    for (const TextRun& r : runs) {
        Style s;
        s.font = {t.bold || r.bold, r.italic};
        // A size from the markup is in canvas units and needs the scale, whereas the label's own
        // size is used as it is.
        s.pixels = r.size ? toPixels(static_cast<float>(*r.size) * markupScale) : styles[0].pixels;
        s.color = r.color ? *r.color : styles[0].color;
        styles.push_back(s);
        tokenize(r.text, static_cast<int>(styles.size()) - 1, tokens);
    }

    Layout layout(fonts_, styles);
    if (!layout.font(0)) return std::nullopt;
    const float boxWidth = t.box.x1 - t.box.x0;
    // The slack keeps rounding from wrapping text that just fits: a box of 100 allows 101 pixels,
    // one of 100.6 allows 102. A box narrower than one pixel means no wrapping.
    const int wrap = boxWidth >= 1.f ? static_cast<int>(std::ceil(boxWidth + 0.5f)) : 0;
    std::vector<Line> lines = layout.lines(tokens, wrap);

    int blockW = 0, blockH = 0, maxPixels = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].top = blockH;
        blockW = std::max(blockW, lines[i].width);
        // The last line adds its glyph height instead of its skip, so no line gap is left below
        // the block.
        blockH += i + 1 < lines.size() ? lines[i].skip : lines[i].ascent + lines[i].descent;
    }
    for (const Style& s : styles) maxPixels = std::max(maxPixels, s.pixels);
    // Text made up of line breaks alone has height but no width, and gives no image.
    if (blockW <= 0 || blockH <= 0) return std::nullopt;

    const int outline = t.outline && t.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.outlineWidth))) : 0;
    TextImage img;
    // For example, an outline of 2 with a largest size of 24 gives 2 + 2 + 4 = 8 pixels on each
    // side.
    img.pad = outline + 2 + maxPixels / 6;  // italics and some glyphs reach past their advance
    img.blockWidth = blockW;
    img.blockHeight = blockH;
    img.width = blockW + 2 * img.pad;
    img.height = blockH + 2 * img.pad;
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);

    const bool right = t.align == TextAlign::UpperRight || t.align == TextAlign::MiddleRight || t.align == TextAlign::LowerRight;
    const bool centre = t.align == TextAlign::UpperCenter || t.align == TextAlign::MiddleCenter || t.align == TextAlign::LowerCenter;
    // Just the horizontal part of the alignment matters here, and it moves lines within the block:
    // a line of 50 in a block of 101, centred, starts at 25.
    auto lineLeft = [&](const Line& l) { return right ? blockW - l.width : centre ? (blockW - l.width) / 2 : 0; };

    // Every outline goes under every fill, so a neighbour's outline never covers a letter.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        for (const Line& l : lines) {
            const int baseline = img.pad + l.top + l.ascent;
            for (const Piece& p : l.pieces) {
                TTF_Font* f = layout.font(p.style);
                if (!f) continue;
                const int x = img.pad + lineLeft(l) + p.x;
                // Pieces of different sizes share the line's baseline, so each one's top is its
                // own ascent above it.
                const int y = baseline - TTF_FontAscent(f);
                if (pass == 0) {
                    const Color& oc = *t.outline;
                    // An outlined glyph surface is larger by the outline on every side, so it is
                    // shifted up and left to stay centred behind the fill.
                    drawPiece(img, layout.font(p.style, outline), p.text, x - outline, y - outline, {oc.r, oc.g, oc.b, oc.a});
                } else {
                    drawPiece(img, f, p.text, x, y, layout.style(p.style).color);
                }
            }
        }
    }
    return img;
}

}  // namespace gh
