#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#if !SDL_VERSION_ATLEAST(2, 0, 18)
#error "the renderer needs SDL 2.0.18 or later (SDL_RenderGeometry)"
#endif

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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

// Rasters a frame needs that are not textures yet, drawn by worker threads ahead of the uploads. A
// scene's first frame asks for dozens of pictures and librsvg takes milliseconds each; the uploads
// take them in the frame's order, so the atlas fills exactly as it would one by one. Workers keep
// at most kBytesAhead of rasters waiting, so a loading frame still holds only a few at once.
class SdlRenderer::RasterAhead {
public:
    static constexpr std::size_t kBytesAhead = 16u << 20;

    struct Job {
        std::uint64_t key = 0;
        std::string name;
        int width = 0, height = 0;
        std::shared_ptr<const PictureLibrary::Raster> raster;
        bool done = false;
    };

    static int workerCount() {
#ifdef __EMSCRIPTEN__
        return 0;
#else
        return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 5u)) - 1;
#endif
    }

    RasterAhead(PictureLibrary& pictures, std::vector<Job> jobs, int workers)
        : pictures_(pictures), jobs_(std::move(jobs)) {
        for (int w = 0; w < workers; ++w) threads_.emplace_back([this] { work(); });
    }
    ~RasterAhead() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // The raster of `key` if it is one of the jobs (waiting for it); false when it is not.
    bool take(std::uint64_t key, std::shared_ptr<const PictureLibrary::Raster>& out) {
        std::unique_lock lock(mutex_);
        std::size_t i = taken_;
        while (i < jobs_.size() && jobs_[i].key != key) ++i;
        if (i == jobs_.size()) return false;
        changed_.wait(lock, [&] { return jobs_[i].done; });
        out = std::move(jobs_[i].raster);
        aheadBytes_ -= bytes(jobs_[i]);
        taken_ = std::max(taken_, i + 1);
        changed_.notify_all();
        return true;
    }

private:
    static std::size_t bytes(const Job& j) { return static_cast<std::size_t>(j.width) * j.height * 4; }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] {
                return stop_ || next_ >= jobs_.size() || next_ <= taken_ || aheadBytes_ + bytes(jobs_[next_]) <= kBytesAhead;
            });
            if (stop_ || next_ >= jobs_.size()) return;
            Job& job = jobs_[next_++];
            aheadBytes_ += bytes(job);
            lock.unlock();
            auto raster = pictures_.raster(job.name, job.width, job.height, false);
            lock.lock();
            job.raster = std::move(raster);
            job.done = true;
            changed_.notify_all();
        }
    }

    PictureLibrary& pictures_;
    std::vector<Job> jobs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0, taken_ = 0, aheadBytes_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

struct SdlRenderer::Scratch {
    TextKey textKey;
    std::vector<const void*> textures;  // per item of the list drawn: its slot or label texture
    std::vector<QuadPoint> shape;
    std::vector<SDL_Vertex> vertices;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, PictureLibrary& pictures, const std::string& font)
    : renderer_(renderer), pictures_(pictures), atlas_(renderer), fonts_(std::make_unique<FontLibrary>(font)),
      painter_(std::make_unique<TextPainter>(*fonts_)), scratch_(std::make_unique<Scratch>()) {
    SDL_assert(renderer_ && "SdlRenderer needs a renderer");
}

SdlRenderer::~SdlRenderer() = default;  // the atlas frees every texture; no workers outlive a draw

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

    // Every texture the frame needs is found, or made, before anything is drawn. An upload into a
    // texture that queued draws use makes the driver carry those draws out first (a software GL
    // rasterises the frame so far), so uploads between draws would cost a part-frame each.
    std::vector<const void*>& textures = scratch_->textures;
    textures.clear();
    list_ = &list;
    for (const DrawItem& item : list.items) {
        if (const auto* q = std::get_if<DrawQuad>(&item)) textures.push_back(quadSlot(*q));
        else textures.push_back(textSlot(std::get<DrawText>(item)));
    }
    ahead_.reset();
    list_ = nullptr;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (const auto* q = std::get_if<DrawQuad>(&list.items[i]))
            drawQuad(*q, static_cast<const TextureAtlas::Slot*>(textures[i]));
        else
            drawText(std::get<DrawText>(list.items[i]), static_cast<const Cached*>(textures[i]));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;

    // Whatever other callers left in the library's memory is not needed once it is a texture.
    if (stats_.picturesRasterised > 0) pictures_.releaseRasters();
    evictUnused();
    stats_.pictureTextures = static_cast<int>(pictureCache_.size());
    stats_.textTextures = static_cast<int>(textCache_.size());
    stats_.atlasPages = atlas_.pageCount();
    stats_.ownTextures = atlas_.ownTextureCount();
}

namespace {

// The clip in SDL's pixels; nothing when it leaves no pixel to draw.
std::optional<SDL_Rect> clipRect(const PixelRect& c, int height) {
    if (emptyRect(c)) return std::nullopt;
    SDL_Rect r;
    r.x = static_cast<int>(std::lround(c.x0));
    r.y = static_cast<int>(std::lround(height - c.y1));
    r.w = static_cast<int>(std::lround(c.x1)) - r.x;
    r.h = static_cast<int>(std::lround(height - c.y0)) - r.y;
    if (r.w <= 0 || r.h <= 0) return std::nullopt;
    return r;
}

}  // namespace

bool SdlRenderer::clipShows(const std::optional<PixelRect>& clip) const { return !clip || clipRect(*clip, height_); }

bool SdlRenderer::applyClip(const std::optional<PixelRect>& clip) {
    if (!clip) {
        if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
        clipOn_ = false;
        return true;
    }
    if (emptyRect(*clip)) return false;
    const PixelRect& c = *clip;
    if (clipOn_ && c.x0 == clip_.x0 && c.y0 == clip_.y0 && c.x1 == clip_.x1 && c.y1 == clip_.y1) return true;
    const std::optional<SDL_Rect> r = clipRect(c, height_);
    if (!r) return false;
    SDL_RenderSetClipRect(renderer_, &*r);
    clipOn_ = true;
    clip_ = c;
    return true;
}

namespace {

// A picture's texture key: its id and its raster size (sizes are at most 8192, see rasterSize).
std::uint64_t pictureKey(PictureId picture, int width, int height) {
    return static_cast<std::uint64_t>(picture.index()) << 32 | static_cast<std::uint64_t>(width) << 16 |
           static_cast<std::uint64_t>(height);
}

}  // namespace

const TextureAtlas::Slot* SdlRenderer::pictureSlot(PictureId picture, int width, int height) {
    const std::uint64_t key = pictureKey(picture, width, height);
    if (auto it = pictureCache_.find(key); it != pictureCache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.slot ? &*it->second.slot : nullptr;
    }
    const std::string& name = picture.name();
    Cached c;
    c.lastUsed = frame_;
    if (!pictures_.has(name)) {
        if (missing_.insert(name).second) logger().error("Renderer: picture '" + name + "' is not in the picture library");
    } else if (auto raster = missingRaster(key, name, width, height)) {
        // Up at once, and the raster goes with this scope: a loading frame holds only a few.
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

// The raster size of the quad's picture; false when the quad shows no picture.
bool SdlRenderer::pictureSize(const DrawQuad& q, int& width, int& height) const {
    if (q.picture.empty() || q.tint.a <= 0 || !clipShows(q.clip)) return false;
    const float w = length(q.corners[1] - q.corners[0]);
    const float h = length(q.corners[3] - q.corners[0]);
    if (w < 0.5f || h < 0.5f) return false;
    width = rasterSize(w);
    height = rasterSize(h);
    return true;
}

std::shared_ptr<const PictureLibrary::Raster> SdlRenderer::missingRaster(std::uint64_t key, const std::string& name,
                                                                          int width, int height) {
    if (!ahead_ && list_) startRasterAhead(key);
    std::shared_ptr<const PictureLibrary::Raster> raster;
    if (ahead_ && ahead_->take(key, raster)) return raster;
    return pictures_.raster(name, width, height, false);
}

// At the first picture of a frame that is not a texture yet: the frame's other new pictures, from
// this one on, go to the workers (nothing to do on a frame that makes one picture or none).
void SdlRenderer::startRasterAhead(std::uint64_t firstKey) {
    const int workers = RasterAhead::workerCount();
    if (workers <= 0) return;
    std::vector<RasterAhead::Job> jobs;
    bool reached = false;
    for (const DrawItem& item : list_->items) {
        const auto* q = std::get_if<DrawQuad>(&item);
        int w = 0, h = 0;
        if (!q || !pictureSize(*q, w, h)) continue;
        const std::uint64_t key = pictureKey(q->picture, w, h);
        reached = reached || key == firstKey;
        if (!reached || pictureCache_.count(key) || !pictures_.has(q->picture.name())) continue;
        if (std::any_of(jobs.begin(), jobs.end(), [&](const RasterAhead::Job& j) { return j.key == key; })) continue;
        jobs.push_back({key, q->picture.name(), w, h, nullptr, false});
    }
    if (jobs.size() < 2) return;
    ahead_ = std::make_unique<RasterAhead>(pictures_, std::move(jobs), workers);
}

const TextureAtlas::Slot* SdlRenderer::quadSlot(const DrawQuad& q) {
    int w = 0, h = 0;
    return pictureSize(q, w, h) ? pictureSlot(q.picture, w, h) : nullptr;
}

const SdlRenderer::Cached* SdlRenderer::textSlot(const DrawText& t) {
    if (t.color.a <= 0 || t.markup.empty() || !fonts_->usable() || !clipShows(t.clip)) return nullptr;
    return &textTexture(t, markupScale_);
}

// `slot`: the quad's picture from quadSlot(), null for a plain fill or a picture that cannot be drawn.
void SdlRenderer::drawQuad(const DrawQuad& q, const TextureAtlas::Slot* slot) {
    if (q.tint.a <= 0 || !applyClip(q.clip)) return;
    const float w = length(q.corners[1] - q.corners[0]);
    const float h = length(q.corners[3] - q.corners[0]);
    if (w < 0.5f || h < 0.5f) return;
    if (!q.picture.empty() && !slot) return;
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

// `cached`: the label's texture from textSlot(), null when it is not drawn.
void SdlRenderer::drawText(const DrawText& t, const Cached* cached) {
    if (!cached || !applyClip(t.clip)) return;
    const Cached& c = *cached;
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
