// A screenshot of a fixture scene with known colours, through the headless back end's PNG, read back
// and compared pixel by pixel with a small tolerance: pictures, tint with alpha, transparency, a
// partial fill and a scroll view's clipping.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <string>

#include "platform/device/Device.h"
#include "platform/scene/EngineComponents.h"
#include "platform/ui/UiComponents.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

struct Rgb {
    int r, g, b;
};

TEST(Screenshot, KnownColoursLandWhereTheSceneSaysWithinATolerance) {
    registerEngineComponents();
    registerUiComponents();
    test::TestEngine eng(GH_SOURCE_DIR "/tests/fixtures/screenshot");
    eng->device().setScreenSize(480, 270);
    ASSERT_TRUE(eng->loadSceneNow("KnownColours"));
    HeadlessBackend backend(*eng);
    backend.advanceFrames(1);
    const std::string file = (eng.userDir() / "known.png").string();
    std::string error;
    ASSERT_TRUE(backend.screenshot(file, error)) << error;

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->w, 480);
    ASSERT_EQ(img->h, 270);

    const Rgb backdrop{0x20, 0x40, 0x60};
    // White tinted #40ff40 at alpha 0x80 over the backdrop: tint * a + backdrop * (1 - a).
    const double a = 128.0 / 255.0;
    const Rgb tinted{static_cast<int>(0x40 * a + 0x20 * (1 - a) + 0.5), static_cast<int>(0xff * a + 0x40 * (1 - a) + 0.5),
                     static_cast<int>(0x40 * a + 0x60 * (1 - a) + 0.5)};
    struct Probe {
        const char* what;
        int x, y;  // pixels from the top-left corner
        Rgb want;
    };
    const Probe probes[] = {
        {"backdrop between the columns", 220, 135, backdrop},
        {"the red picture", 60, 50, {0xe0, 0x30, 0x20}},
        {"the red picture's corner", 21, 21, {0xe0, 0x30, 0x20}},
        {"just outside the red picture", 18, 50, backdrop},
        {"the tinted picture", 60, 130, tinted},
        {"the opaque half", 60, 210, {0x20, 0x50, 0xd0}},
        {"the transparent half shows the backdrop", 140, 210, backdrop},
        {"the filled quarter", 280, 50, {0xf0, 0xf0, 0xf0}},
        {"past the fill", 400, 50, backdrop},
        {"the viewport", 270, 200, {0, 0, 0}},
        {"the rectangle inside the viewport", 360, 200, {0xff, 0xd0, 0x20}},
        {"the rectangle past the viewport is clipped", 360, 262, backdrop},
    };
    constexpr int kTolerance = 4;
    for (const Probe& p : probes) {
        const auto* px = static_cast<const std::uint8_t*>(img->pixels) + p.y * img->pitch + p.x * 4;
        EXPECT_LE(std::abs(px[0] - p.want.r), kTolerance) << p.what << ": red " << int(px[0]) << " want " << p.want.r;
        EXPECT_LE(std::abs(px[1] - p.want.g), kTolerance) << p.what << ": green " << int(px[1]) << " want " << p.want.g;
        EXPECT_LE(std::abs(px[2] - p.want.b), kTolerance) << p.what << ": blue " << int(px[2]) << " want " << p.want.b;
        EXPECT_EQ(px[3], 255) << p.what;
    }
    SDL_FreeSurface(img);
}

}  // namespace
}  // namespace gh
