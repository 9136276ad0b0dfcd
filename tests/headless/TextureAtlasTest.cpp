// Packing images into shared textures: entries stay intact while others come and go, churn reuses
// space instead of growing, large images get textures of their own.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <deque>
#include <vector>

#include "platform/sdl/TextureAtlas.h"

namespace gh {
namespace {

// Rows are tightly packed R, G, B, A bytes, the byte order of the fixture's surface. Alpha is 255,
// so a drawn entry fully covers what lies beneath it.
std::vector<std::uint8_t> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return px;
}

// The software renderer draws into surface_'s own memory, so a test can read the result without a
// window. Tests hold their atlas as a local, which is destroyed before TearDown destroys the
// renderer it was given.
class Atlas : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when an ASSERT in SetUp failed, hence the null checks. The renderer
        // goes first because it draws into the surface.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    // The colour at the centre of a slot, drawn onto the 64 x 64 surface.
    SDL_Color centreOf(const TextureAtlas::Slot& s) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect src{s.x, s.y, s.width, s.height};
        const SDL_Rect dst{0, 0, 64, 64};
        // Modulation is state kept on the texture and would tint or fade the copy; 255 leaves the
        // stored pixels as they are.
        SDL_SetTextureColorMod(s.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(s.texture, 255);
        SDL_RenderCopy(renderer_, s.texture, &src, &dst);
        // Draw calls may be queued, so the surface need not hold the copy until the flush.
        SDL_RenderFlush(renderer_);
        const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + 32 * surface_->pitch + 32 * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(Atlas, ChurningEntriesReuseShelvesAndLeaveLiveOnesIntact) {
    TextureAtlas atlas(renderer_, 512);
    // A countdown label: a new picture every step, the old ones released a few steps later; now and
    // then a picture that stays (a new button on screen).
    std::vector<TextureAtlas::Slot> kept;
    std::deque<TextureAtlas::Slot> recent;
    for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 0) {
            // Runs 20 times: i = 300, for example, gives green 103 and becomes kept[3], which the
            // loop at the end expects as 100 + 3.
            const auto keepPx = solid(40, 100, 0, static_cast<std::uint8_t>(100 + i / 100), 0);
            auto k = atlas.add(40, 100, keepPx.data());
            ASSERT_TRUE(k);
            kept.push_back(*k);
        }
        const auto px = solid(150, 60, static_cast<std::uint8_t>(i), 0, 0);
        auto s = atlas.add(150, 60, px.data());
        ASSERT_TRUE(s) << i;
        recent.push_back(*s);
        // At most seven labels are live at once, and six remain when the loop ends.
        if (recent.size() > 6) {
            atlas.release(recent.front());
            recent.pop_front();
        }
    }
    EXPECT_EQ(atlas.pageCount(), 1);
    for (size_t i = 0; i < kept.size(); ++i) {
        const SDL_Color c = centreOf(kept[i]);
        EXPECT_EQ(c.r, 0) << i;
        EXPECT_EQ(c.g, 100 + i) << i;
    }
    const SDL_Color last = centreOf(recent.back());
    // The red channel wraps at 256, so the label of step 1999 holds 207.
    EXPECT_EQ(last.r, static_cast<std::uint8_t>(1999));
}

TEST_F(Atlas, EntriesDoNotOverlap) {
    TextureAtlas atlas(renderer_, 256);
    std::vector<TextureAtlas::Slot> slots;
    for (int i = 0; i < 60; ++i) {
        // Widths run from 10 to 59 and heights from 8 to 47; i = 8 gives 16 x 32.
        const int w = 10 + (i * 7) % 50, h = 8 + (i * 13) % 40;
        const auto px = solid(w, h, 1, 2, 3);
        auto s = atlas.add(w, h, px.data());
        ASSERT_TRUE(s);
        slots.push_back(*s);
    }
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j) {
            const auto& a = slots[i];
            const auto& b = slots[j];
            if (a.texture != b.texture) continue;
            // The borders count: two entries keep their repeated edges apart.
            const int g = TextureAtlas::kBorder;
            // Each rectangle is grown by g on its sides, so neighbours need a gap of at least 2 *
            // g along x or y.
            const bool apart = a.x + a.width + g <= b.x - g || b.x + b.width + g <= a.x - g ||
                               a.y + a.height + g <= b.y - g || b.y + b.height + g <= a.y - g;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    for (const auto& s : slots) atlas.release(s);
    EXPECT_EQ(atlas.pageCount(), 0);
}

TEST_F(Atlas, LargeImagesGetTextureOfTheirOwn) {
    TextureAtlas atlas(renderer_, 1024);
    const int big = TextureAtlas::kMaxEntry + 1;
    const auto px = solid(big, 20, 9, 9, 9);
    auto s = atlas.add(big, 20, px.data());
    ASSERT_TRUE(s);
    // Page -1 marks an entry outside the shared pages; its texture is exactly as wide as the
    // image, with no border added.
    EXPECT_EQ(s->page, -1);
    EXPECT_EQ(s->textureWidth, big);
    EXPECT_EQ(atlas.ownTextureCount(), 1);
    EXPECT_EQ(atlas.pageCount(), 0);
    atlas.release(*s);
    EXPECT_EQ(atlas.ownTextureCount(), 0);
    EXPECT_FALSE(atlas.add(0, 10, px.data()));
}

}  // namespace
}  // namespace gh
