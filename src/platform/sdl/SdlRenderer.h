#pragma once
// SdlRenderer: draws a DrawList with an SDL_Renderer (hardware or software).
//
// Pictures are rasterised by the picture library at the size a quad covers on screen, rounded up to
// steps (rasterSize) so that a resize or a small scale change reuses what exists. Labels are laid out
// and drawn once (TextPainter) and copied while they do not change. Both go into a texture atlas, so
// a frame switches textures rarely and SDL can batch its copies. Both caches are keyed by content;
// entries that no frame used for kKeepUnusedFrames frames are freed.
//
// Coordinates: the DrawList is in pixels with the origin bottom-left and y up; SDL's is top-left and
// y down, so every y becomes list.height - y.
//
// Ownership: the SDL_Renderer and the PictureLibrary belong to the caller and must outlive this
// object; the textures belong to it and are destroyed with it. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/pictures/Pictures.h"
#include "platform/ui/DrawList.h"
#include "platform/sdl/TextureAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace gh {

class FontLibrary;
class TextPainter;

class SdlRenderer {
public:
    static constexpr std::uint64_t kKeepUnusedFrames = 180;

    // `font`: the font setting (a family or a font file; empty = the default, see FontLibrary).
    SdlRenderer(SDL_Renderer* renderer, PictureLibrary& pictures, const std::string& font);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the target with list.clear and draws every item in order. Does not present.
    void draw(const DrawList& list);

    // What the last draw() did, and what the caches hold.
    struct Stats {
        int picturesRasterised = 0;  // picture textures made in the last frame
        int textsPainted = 0;        // label textures made in the last frame
        int pictureTextures = 0;     // held now
        int textTextures = 0;        // held now
        int atlasPages = 0;          // shared textures held now
        int ownTextures = 0;         // pictures too large for the atlas, held now
    };
    const Stats& stats() const { return stats_; }

    // Picture names a DrawList asked for that the library does not have (each is logged once).
    const std::set<std::string>& missingPictures() const { return missing_; }
    bool fontUsable() const;

    // The raster edge length used for a picture shown `pixels` long: at least the shown size, rounded
    // up to a step of about an eighth of it (never below 8), so sizes within a step share one raster.
    static int rasterSize(float pixels);

private:
    struct Cached {
        std::optional<TextureAtlas::Slot> slot;  // none: nothing to draw (cached so it is not retried)
        int pad = 0, blockWidth = 0, blockHeight = 0;  // labels only
        std::uint64_t lastUsed = 0;
    };

    // A label's pixels depend on its text and these; the position and the label's alpha do not.
    struct TextKey {
        std::string markup;
        std::array<std::int32_t, 13> style{};
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& k) const;
    };

    class RasterAhead;
    bool pictureSize(const DrawQuad& q, int& width, int& height) const;
    std::shared_ptr<const PictureLibrary::Raster> missingRaster(std::uint64_t key, const std::string& name, int width,
                                                                int height);
    void startRasterAhead(std::uint64_t firstKey);
    const TextureAtlas::Slot* quadSlot(const DrawQuad& q);
    const Cached* textSlot(const DrawText& t);
    void drawQuad(const DrawQuad& q, const TextureAtlas::Slot* slot);
    void drawText(const DrawText& t, const Cached* cached);
    bool clipShows(const std::optional<PixelRect>& clip) const;
    bool applyClip(const std::optional<PixelRect>& clip);
    const TextureAtlas::Slot* pictureSlot(PictureId picture, int width, int height);
    const Cached& textTexture(const DrawText& t, float markupScale);
    void evictUnused();

    SDL_Renderer* renderer_;
    PictureLibrary& pictures_;
    TextureAtlas atlas_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<TextPainter> painter_;
    std::unordered_map<std::uint64_t, Cached> pictureCache_;  // by picture id and raster size
    std::unordered_map<TextKey, Cached, TextKeyHash> textCache_;
    std::set<std::string> missing_;
    Stats stats_;
    std::uint64_t frame_ = 0;
    int height_ = 0;        // of the list being drawn, for the y flip
    float markupScale_ = 1;  // of the list being drawn
    bool clipOn_ = false;
    PixelRect clip_{};
    // Kept between quads and frames so that drawing a frame allocates nothing once its caches are warm.
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
    const DrawList* list_ = nullptr;       // while draw() makes the frame's textures
    std::unique_ptr<RasterAhead> ahead_;  // the frame's new pictures being rasterised, if several
};

}  // namespace gh
