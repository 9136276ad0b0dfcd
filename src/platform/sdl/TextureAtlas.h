#pragma once
// TextureAtlas: packs many small images (picture rasters, drawn labels) into a few large textures, so
// that consecutive quads use the same texture and the renderer can batch them instead of switching
// textures for every quad. Images larger than kMaxEntry on a side get a texture of their own.
//
// Packing is by shelves (rows of entries of similar height). Space is reused by whole shelves: a shelf
// whose entries have all been released takes new ones from its start, and a page whose entries have
// all been released is freed. The renderer's cache eviction releases images no frame uses, so labels
// that change often (a countdown) keep cycling through the same few shelves.
// Every entry has a 2-pixel border (its edge pixels repeated once, then a spacing pixel), so linear
// filtering at its edges never samples a neighbour.
//
// Ownership: the atlas owns every texture it hands out; slots stay valid until released or until the
// atlas is destroyed. The SDL_Renderer must outlive the atlas. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace gh {

class TextureAtlas {
public:
    static constexpr int kDefaultPageSize = 2048;
    static constexpr int kMaxEntry = 512;
    static constexpr int kBorder = 2;

    struct Slot {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, width = 0, height = 0;  // the image inside the texture, in texels
        int textureWidth = 0, textureHeight = 0;
        int page = -1;                            // -1: a texture of its own
        int shelf = -1;
    };

    // `pageSize` is clamped to what the renderer can hold.
    explicit TextureAtlas(SDL_Renderer* renderer, int pageSize = kDefaultPageSize);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Copies width x height straight RGBA pixels (rows top to bottom) in. Nothing when the renderer
    // cannot make the texture.
    std::optional<Slot> add(int width, int height, const std::uint8_t* rgba);
    void release(const Slot& slot);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    int ownTextureCount() const { return own_; }
    int pageSize() const { return pageSize_; }

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
        int live = 0;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        int nextY = 0;
        int live = 0;
    };

    std::optional<Slot> place(int width, int height);
    // A place for a w x h entry on the page: the shelf index, or -1 when the page is full.
    int findRoom(Page& page, int w, int h, int& x, int& y) const;
    SDL_Texture* newPageTexture();

    SDL_Renderer* renderer_;
    int pageSize_;
    std::map<int, Page> pages_;
    int nextPage_ = 0;
    int own_ = 0;
};

}  // namespace gh
