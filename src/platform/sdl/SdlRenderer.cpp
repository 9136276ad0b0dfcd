#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#if !SDL_VERSION_ATLEAST(2, 0, 18)
#error "the renderer needs SDL 2.0.18 or later (SDL_RenderGeometry)"
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/pictures/Pictures.h"
#include "platform/sdl/FillShape.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/TextPainter.h"

namespace gh {
namespace {

constexpr float kReferenceWidth = 1920.f, kReferenceHeight = 1080.f;

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
SDL_Color sdlColor(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

bool near(float a, float b) { return std::abs(a - b) < 0.01f; }

// Corners that form an upright rectangle (possibly mirrored), so a plain copy can draw it.
bool axisAligned(const Vec2 c[4]) {
    return near(c[0].y, c[1].y) && near(c[3].y, c[2].y) && near(c[0].x, c[3].x) && near(c[1].x, c[2].x);
}

bool emptyRect(const PixelRect& r) { return !(r.x1 > r.x0) || !(r.y1 > r.y0); }

SDL_Rect source(const TextureAtlas::Slot& s) { return {s.x, s.y, s.width, s.height}; }

bool horizontalRight(TextAlign a) { return a == TextAlign::UpperRight || a == TextAlign::MiddleRight || a == TextAlign::LowerRight; }
bool horizontalCentre(TextAlign a) { return a == TextAlign::UpperCenter || a == TextAlign::MiddleCenter || a == TextAlign::LowerCenter; }
bool verticalUpper(TextAlign a) { return a == TextAlign::UpperLeft || a == TextAlign::UpperCenter || a == TextAlign::UpperRight; }
bool verticalLower(TextAlign a) { return a == TextAlign::LowerLeft || a == TextAlign::LowerCenter || a == TextAlign::LowerRight; }

}  // namespace

struct SdlRenderer::Scratch {
    TextKey textKey;
    std::vector<QuadPoint> shape;
    std::vector<SDL_Vertex> vertices;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, PictureLibrary& pictures, const std::string& font)
    : renderer_(renderer), pictures_(pictures), atlas_(renderer), fonts_(std::make_unique<FontLibrary>(font)),
      painter_(std::make_unique<TextPainter>(*fonts_)), scratch_(std::make_unique<Scratch>()) {
    SDL_assert(renderer_ && "SdlRenderer needs a renderer");
}

SdlRenderer::~SdlRenderer() = default;  // the atlas frees every texture

bool SdlRenderer::fontUsable() const { return fonts_->usable(); }

int SdlRenderer::rasterSize(float pixels) {
    if (!(pixels > 0)) return 1;
    const int p = static_cast<int>(std::ceil(std::min(pixels, 8192.f)));
    int pow2 = 1;
    while (pow2 < p) pow2 <<= 1;
    const int step = std::max(8, pow2 / 8);
    return std::min(8192, (p + step - 1) / step * step);
}

void SdlRenderer::draw(const DrawList& list) {
    ++frame_;
    stats_.picturesRasterised = 0;
    stats_.textsPainted = 0;
    height_ = list.height;
    // <size=N> is in canvas units. The list does not carry each label's scale, so this takes the
    // reference canvas scaled halfway between matching the width and the height (the canvas default).
    markupScale_ = std::sqrt(static_cast<float>(list.width) / kReferenceWidth * static_cast<float>(list.height) / kReferenceHeight);

    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    const SDL_Color clear = sdlColor(list.clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    for (const DrawItem& item : list.items) {
        if (const auto* q = std::get_if<DrawQuad>(&item)) drawQuad(*q);
        else drawText(std::get<DrawText>(item));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;

    // The library's copies are no longer needed once they are textures.
    if (stats_.picturesRasterised > 0) pictures_.releaseRasters();
    evictUnused();
    stats_.pictureTextures = static_cast<int>(pictureCache_.size());
    stats_.textTextures = static_cast<int>(textCache_.size());
    stats_.atlasPages = atlas_.pageCount();
    stats_.ownTextures = atlas_.ownTextureCount();
}

bool SdlRenderer::applyClip(const std::optional<PixelRect>& clip) {
    if (!clip) {
        if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
        clipOn_ = false;
        return true;
    }
    if (emptyRect(*clip)) return false;
    const PixelRect& c = *clip;
    if (clipOn_ && c.x0 == clip_.x0 && c.y0 == clip_.y0 && c.x1 == clip_.x1 && c.y1 == clip_.y1) return true;
    SDL_Rect r;
    r.x = static_cast<int>(std::lround(c.x0));
    r.y = static_cast<int>(std::lround(height_ - c.y1));
    r.w = static_cast<int>(std::lround(c.x1)) - r.x;
    r.h = static_cast<int>(std::lround(height_ - c.y0)) - r.y;
    if (r.w <= 0 || r.h <= 0) return false;
    SDL_RenderSetClipRect(renderer_, &r);
    clipOn_ = true;
    clip_ = c;
    return true;
}

const TextureAtlas::Slot* SdlRenderer::pictureSlot(PictureId picture, int width, int height) {
    // Raster sizes are at most 8192 (rasterSize), 16 bits each.
    const std::uint64_t key = static_cast<std::uint64_t>(picture.index()) << 32 |
                              static_cast<std::uint64_t>(width) << 16 | static_cast<std::uint64_t>(height);
    if (auto it = pictureCache_.find(key); it != pictureCache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.slot ? &*it->second.slot : nullptr;
    }
    const std::string& name = picture.name();
    Cached c;
    c.lastUsed = frame_;
    if (!pictures_.has(name)) {
        if (missing_.insert(name).second) logger().error("Renderer: picture '" + name + "' is not in the picture library");
    } else if (auto raster = pictures_.raster(name, width, height)) {
        c.slot = atlas_.add(raster->width, raster->height, raster->rgba.data());
        if (!c.slot) logger().error("Renderer: cannot make a texture for '" + name + "': " + SDL_GetError());
        ++stats_.picturesRasterised;
    } else {
        const auto errors = pictures_.lastErrors();
        logger().error("Renderer: cannot rasterise '" + name + "' at " + std::to_string(width) + "x" +
                       std::to_string(height) + (errors.empty() ? std::string() : ": " + errors.back()));
    }
    Cached& stored = pictureCache_.emplace(key, c).first->second;
    return stored.slot ? &*stored.slot : nullptr;
}

void SdlRenderer::drawQuad(const DrawQuad& q) {
    if (q.tint.a <= 0 || !applyClip(q.clip)) return;
    const float w = length(q.corners[1] - q.corners[0]);
    const float h = length(q.corners[3] - q.corners[0]);
    if (w < 0.5f || h < 0.5f) return;

    const TextureAtlas::Slot* slot = nullptr;
    if (!q.picture.empty()) {
        slot = pictureSlot(q.picture, rasterSize(w), rasterSize(h));
        if (!slot) return;
    }
    SDL_Texture* tex = slot ? slot->texture : nullptr;
    const SDL_Color tint = sdlColor(q.tint);
    const bool whole = q.fill == FillMethod::None || q.fillAmount >= 1.f;

    if (whole && axisAligned(q.corners)) {
        const float x0 = std::min(q.corners[0].x, q.corners[1].x), x1 = std::max(q.corners[0].x, q.corners[1].x);
        const float y0 = std::min(q.corners[0].y, q.corners[3].y), y1 = std::max(q.corners[0].y, q.corners[3].y);
        const SDL_FRect dst{x0, height_ - y1, x1 - x0, y1 - y0};
        if (!tex) {
            SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, tint.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        int flip = SDL_FLIP_NONE;
        if (q.corners[1].x < q.corners[0].x) flip |= SDL_FLIP_HORIZONTAL;
        if (q.corners[3].y < q.corners[0].y) flip |= SDL_FLIP_VERTICAL;
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, tint.a);
        const SDL_Rect src = source(*slot);
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    // Rotated, skewed or partly filled: triangles over the shown part, the tint in the vertices.
    std::vector<QuadPoint>& shape = scratch_->shape;
    fillTriangles(q.fill, q.fillAmount, q.fillOrigin, q.fillClockwise, shape);
    if (shape.empty()) return;
    std::vector<SDL_Vertex>& vertices = scratch_->vertices;
    vertices.clear();
    for (const QuadPoint& p : shape) {
        const Vec2 pos = quadPoint(q.corners, p);
        SDL_FPoint uv{p.u, 1.f - p.v};
        if (slot) {
            // Into the slot's part of the atlas page.
            uv.x = (slot->x + uv.x * slot->width) / slot->textureWidth;
            uv.y = (slot->y + uv.y * slot->height) / slot->textureHeight;
        }
        vertices.push_back({{pos.x, height_ - pos.y}, tint, uv});
    }
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(renderer_, tex, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

std::size_t SdlRenderer::TextKeyHash::operator()(const TextKey& k) const {
    std::size_t h = std::hash<std::string>()(k.markup);
    for (std::int32_t v : k.style) h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
    return h;
}

const SdlRenderer::Cached& SdlRenderer::textTexture(const DrawText& t, float markupScale) {
    // Everything that changes the pixels; the position and the label's alpha do not. Sizes as the
    // painter rounds them, so a label that grows smoothly is repainted per whole pixel. The key is
    // built in a kept one: a frame's lookups allocate nothing.
    const Color o = t.outline.value_or(Color{0, 0, 0, 0});
    TextKey& key = scratch_->textKey;
    key.markup.assign(t.markup);
    key.style = {t.richText ? 1 : 0,
                 t.bold ? 1 : 0,
                 static_cast<std::int32_t>(std::lround(t.fontSize)),
                 static_cast<std::int32_t>(channel(t.color.r)) << 16 | channel(t.color.g) << 8 | channel(t.color.b),
                 static_cast<std::int32_t>(t.align),
                 static_cast<std::int32_t>(std::ceil(t.box.x1 - t.box.x0)),
                 t.outline ? static_cast<std::int32_t>(std::lround(t.outlineWidth)) : 0,
                 channel(o.r),
                 channel(o.g),
                 channel(o.b),
                 channel(o.a),
                 t.outline ? 1 : 0,
                 static_cast<std::int32_t>(std::lround(markupScale * 1000))};
    if (auto it = textCache_.find(key); it != textCache_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    Cached c;
    c.lastUsed = frame_;
    if (auto img = painter_->paint(t, markupScale)) {
        c.slot = atlas_.add(img->width, img->height, img->rgba.data());
        c.pad = img->pad;
        c.blockWidth = img->blockWidth;
        c.blockHeight = img->blockHeight;
        ++stats_.textsPainted;
    }
    return textCache_.emplace(key, c).first->second;
}

void SdlRenderer::drawText(const DrawText& t) {
    if (t.color.a <= 0 || t.markup.empty() || !fonts_->usable() || !applyClip(t.clip)) return;
    const Cached& c = textTexture(t, markupScale_);
    if (!c.slot) return;
    const TextureAtlas::Slot& slot = *c.slot;

    // The block's top-left corner in y-up pixels, from the alignment inside the box.
    const PixelRect& b = t.box;
    float left = b.x0, top = b.y1;
    if (horizontalRight(t.align)) left = b.x1 - c.blockWidth;
    else if (horizontalCentre(t.align)) left = (b.x0 + b.x1 - c.blockWidth) / 2;
    if (verticalLower(t.align)) top = b.y0 + c.blockHeight;
    else if (!verticalUpper(t.align)) top = (b.y0 + b.y1 + c.blockHeight) / 2;

    SDL_FRect dst{left - c.pad, height_ - top - c.pad, static_cast<float>(slot.width), static_cast<float>(slot.height)};
    const SDL_Rect src = source(slot);
    SDL_SetTextureColorMod(slot.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(slot.texture, channel(t.color.a));
    if (std::abs(t.rotation) < 0.01f) {
        // Whole pixels keep glyph edges sharp.
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
        SDL_RenderCopyF(renderer_, slot.texture, &src, &dst);
        return;
    }
    const SDL_FPoint centre{(b.x0 + b.x1) / 2 - dst.x, height_ - (b.y0 + b.y1) / 2 - dst.y};
    SDL_RenderCopyExF(renderer_, slot.texture, &src, &dst, -t.rotation, &centre, SDL_FLIP_NONE);
}

void SdlRenderer::evictUnused() {
    auto sweep = [&](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.lastUsed + kKeepUnusedFrames < frame_) {
                if (it->second.slot) atlas_.release(*it->second.slot);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(pictureCache_);
    sweep(textCache_);
}

}  // namespace gh
