/*
 * Packs images into square texture pages and hands out slots that say where each one lies. add()
 * either gives a large image its own texture or asks place() for room, which tries the existing
 * pages through findRoom() before making a new page. Live counts per page and per shelf rise in
 * place() and fall in release(), and they decide when a shelf restarts or a page is destroyed.
 * Each slot must therefore be released once: a second release would take away a count that belongs
 * to another entry.
 */
#include "platform/sdl/TextureAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace gh {
namespace {

constexpr int kShelfStep = 16;  // shelf heights are rounded up to this, so similar heights share

SDL_Texture* makeTexture(SDL_Renderer* r, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// The image with its edge pixels repeated once all round.
std::vector<std::uint8_t> extruded(int w, int h, const std::uint8_t* rgba) {
    const int W = w + 2, H = h + 2;
    std::vector<std::uint8_t> out(static_cast<size_t>(W) * H * 4);
    for (int y = 0; y < H; ++y) {
        // Clamping maps the outer ring onto the nearest edge pixel: for h = 3, rows 0 to 4 read
        // source rows 0, 0, 1, 2, 2.
        const int sy = std::clamp(y - 1, 0, h - 1);
        for (int x = 0; x < W; ++x) {
            const int sx = std::clamp(x - 1, 0, w - 1);
            std::memcpy(&out[(static_cast<size_t>(y) * W + x) * 4], &rgba[(static_cast<size_t>(sy) * w + sx) * 4], 4);
        }
    }
    return out;
}

}  // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSize) : renderer_(renderer), pageSize_(pageSize) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        if (info.max_texture_width > 0) pageSize_ = std::min(pageSize_, info.max_texture_width);
        if (info.max_texture_height > 0) pageSize_ = std::min(pageSize_, info.max_texture_height);
    }
    // Applied last, so a tiny requested size still leaves a page that can hold entries.
    pageSize_ = std::max(pageSize_, 64);
}

TextureAtlas::~TextureAtlas() {
    for (auto& [id, p] : pages_) SDL_DestroyTexture(p.texture);
}

SDL_Texture* TextureAtlas::newPageTexture() {
    SDL_Texture* t = makeTexture(renderer_, pageSize_, pageSize_);
    if (!t) return nullptr;
    // Static textures start undefined; the transparent outer border relies on zeros. They go up in
    // bands of rows from one small buffer instead of a whole page of zeros (16 MiB at 2048²).
    constexpr int kBandRows = 64;
    const int band = std::min(kBandRows, pageSize_);
    const std::vector<std::uint8_t> zeros(static_cast<size_t>(pageSize_) * band * 4, 0);
    for (int y = 0; y < pageSize_; y += band) {
        // The last band is cut to the rows that remain, since the page height need not be a
        // multiple of the band.
        const SDL_Rect r{0, y, pageSize_, std::min(band, pageSize_ - y)};
        SDL_UpdateTexture(t, &r, zeros.data(), pageSize_ * 4);
    }
    return t;
}

// Finds room and reserves it at once by advancing the shelf's `x` or the page's `nextY`. Sizes and
// positions include the border. On -1 nothing has changed, so the caller can go on to the next
// page.
int TextureAtlas::findRoom(Page& page, int w, int h, int& x, int& y) const {
    for (size_t i = 0; i < page.shelves.size(); ++i) {
        Shelf& s = page.shelves[i];
        // A much taller shelf would waste its height on this entry; leave it for tall ones.
        if (s.height >= h && s.height < h + 2 * kShelfStep && s.x + w <= pageSize_) {
            x = s.x;
            y = s.y;
            s.x += w;
            return static_cast<int>(i);
        }
    }
    // Rounds up to the shelf step, so 20 becomes 32. The cap matters for an entry nearly as tall
    // as a page whose size is not a multiple of the step.
    const int shelfH = std::min(pageSize_, (h + kShelfStep - 1) / kShelfStep * kShelfStep);
    if (page.nextY + shelfH > pageSize_) return -1;
    page.shelves.push_back({page.nextY, shelfH, w, 0});
    x = 0;
    y = page.nextY;
    page.nextY += shelfH;
    return static_cast<int>(page.shelves.size()) - 1;
}

// Takes the image size without border, reserves it with border and returns the inner position. A
// 30 x 20 image reserves 34 x 24; the first on a page lands at (2, 2) and a second one of the same
// size at (36, 2).
std::optional<TextureAtlas::Slot> TextureAtlas::place(int w, int h) {
    const int W = w + 2 * kBorder, H = h + 2 * kBorder;
    int x = 0, y = 0;
    auto taken = [&](Page& page, int id, int shelf) {
        ++page.live;
        ++page.shelves[shelf].live;
        return Slot{page.texture, x + kBorder, y + kBorder, w, h, pageSize_, pageSize_, id, shelf};
    };
    for (auto& [id, page] : pages_)
        if (const int shelf = findRoom(page, W, H, x, y); shelf >= 0) return taken(page, id, shelf);
    SDL_Texture* t = newPageTexture();
    if (!t) return std::nullopt;
    // Page numbers are not reused, so a number from a destroyed page cannot match a newer one.
    const int id = nextPage_++;
    Page& page = pages_[id];
    page.texture = t;
    const int shelf = findRoom(page, W, H, x, y);
    if (shelf < 0) return std::nullopt;
    return taken(page, id, shelf);
}

std::optional<TextureAtlas::Slot> TextureAtlas::add(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return std::nullopt;
    // The border has to fit on the page too, which matters when the renderer's limit has made
    // pages smaller than kMaxEntry.
    if (width > kMaxEntry || height > kMaxEntry || width + 2 * kBorder > pageSize_ || height + 2 * kBorder > pageSize_) {
        SDL_Texture* t = makeTexture(renderer_, width, height);
        if (!t) return std::nullopt;
        SDL_UpdateTexture(t, nullptr, rgba, width * 4);
        ++own_;
        return Slot{t, 0, 0, width, height, width, height, -1};
    }
    auto slot = place(width, height);
    if (!slot) return std::nullopt;
    const std::vector<std::uint8_t> pixels = extruded(width, height, rgba);
    // The upload begins one pixel before the image to include the repeated edge; the outermost
    // border pixel is left untouched.
    const SDL_Rect r{slot->x - 1, slot->y - 1, width + 2, height + 2};
    SDL_UpdateTexture(slot->texture, &r, pixels.data(), (width + 2) * 4);
    return slot;
}

void TextureAtlas::release(const Slot& slot) {
    if (!slot.texture) return;
    if (slot.page < 0) {
        SDL_DestroyTexture(slot.texture);
        --own_;
        return;
    }
    auto it = pages_.find(slot.page);
    if (it == pages_.end()) return;
    Page& page = it->second;
    // Checked before the shelf, because destroying the page removes its shelves as well.
    if (--page.live <= 0) {
        SDL_DestroyTexture(page.texture);
        pages_.erase(it);
        return;
    }
    if (slot.shelf < 0 || slot.shelf >= static_cast<int>(page.shelves.size())) return;
    Shelf& shelf = page.shelves[slot.shelf];
    // An empty shelf starts over. Stale pixels left between new entries are never sampled: filtering
    // reaches at most the repeated edge pixels each entry brings along.
    if (--shelf.live <= 0) {
        shelf.live = 0;
        shelf.x = 0;
    }
}

}  // namespace gh
