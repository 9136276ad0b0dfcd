// Every scene the game ships, the gallery at the top, middle and end of its sheet, and the README's
// counter still, drawn with the software renderer: no picture the frame names is missing from the
// library, the renderer reports no error, and the frame is not blank. And a second start's first
// frame comes from the picture cache.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "platform/device/Device.h"
#include "platform/ui/EventSystem.h"
#include "platform/core/Log.h"
#include "platform/pictures/Pictures.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiDraw.h"
#include "platform/sdl/SdlRenderer.h"
#include "presentation/Gallery.h"
#include "presentation/GalleryComponents.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 960, kHeight = 540;

struct Frame {
    std::vector<std::uint32_t> pixels;  // RGBA32
    std::set<std::string> missing;      // pictures the renderer could not find
    int picturesDrawn = 0;              // quads with a picture in the draw list
    int picturesNotInLibrary = 0;
};

// Draws the engine's current interface with an SdlRenderer on a software surface, so that the
// renderer's own account of missing pictures can be read.
Frame drawFrame(Engine& engine) {
    Frame f;
    const DrawList list = buildDrawList(engine);
    for (const DrawItem& item : list.items)
        if (const auto* q = std::get_if<DrawQuad>(&item); q && !q->picture.empty()) {
            ++f.picturesDrawn;
            f.picturesNotInLibrary += !engine.pictures().has(q->picture.name());
        }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    if (!surface) return f;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    if (renderer) {
        {
            SdlRenderer painter(renderer, engine.pictures(), "");
            painter.draw(list);
            SDL_RenderFlush(renderer);
            f.missing = painter.missingPictures();
        }
        SDL_DestroyRenderer(renderer);
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                      y * surface->pitch);
            f.pixels.insert(f.pixels.end(), row, row + surface->w);
        }
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return f;
}

// A frame with something on it: more than a handful of colours, and no colour covering nearly all of it.
::testing::AssertionResult notBlank(const Frame& f) {
    if (f.pixels.empty()) return ::testing::AssertionFailure() << "nothing was drawn";
    std::map<std::uint32_t, std::size_t> counts;
    for (std::uint32_t p : f.pixels) ++counts[p];
    std::size_t most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    const double share = static_cast<double>(most) / static_cast<double>(f.pixels.size());
    if (counts.size() < 32 || share > 0.9)
        return ::testing::AssertionFailure() << counts.size() << " colours, the commonest on " << share * 100 << "% of the frame";
    return ::testing::AssertionSuccess();
}

std::vector<std::string> errorsLogged() {
    std::vector<std::string> out;
    for (const auto& line : logger().linesSince(0))
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}

// What the renderer reported: a picture it could not find or rasterise, a texture it could not make.
// (A scene opened on its own, out of the game's flow, may log its own complaints about the state it
// finds; those are its tests' business.)
std::vector<std::string> rendererErrors() {
    std::vector<std::string> out;
    for (const std::string& e : errorsLogged())
        if (e.rfind("Renderer:", 0) == 0) out.push_back(e);
    return out;
}

class SceneRender : public ::testing::Test {
protected:
    SceneRender() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        registerAllComponents();
        registerGalleryComponents();
        eng->device().setScreenSize(kWidth, kHeight);
        installEventSystem(*eng);
    }
    void expectClean(const Frame& f) {
        EXPECT_TRUE(f.missing.empty()) << "missing: " << *f.missing.begin();
        EXPECT_EQ(f.picturesNotInLibrary, 0);
        EXPECT_GT(f.picturesDrawn, 0);
        EXPECT_TRUE(notBlank(f));
        EXPECT_EQ(rendererErrors(), std::vector<std::string>{});
    }
    test::TestEngine eng;
};

std::vector<std::string> shippedScenes() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(GH_SOURCE_DIR "/data/scenes"))
        if (entry.path().extension() == ".xml") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedScene : public SceneRender, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedScene, DrawsEveryPictureItNamesOnAFrameThatIsNotBlank) {
    ASSERT_TRUE(eng->loadSceneNow(GetParam())) << (errorsLogged().empty() ? "" : errorsLogged().back());
    eng.frames(3);
    expectClean(drawFrame(*eng));
}

INSTANTIATE_TEST_SUITE_P(DataScenes, ShippedScene, ::testing::ValuesIn(shippedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(SceneRender, TheGallerySheetDrawsAtItsTopMiddleAndEnd) {
    ASSERT_TRUE(eng->loadSceneNow("Gallery"));
    eng.frames(1);
    auto* gallery = eng->FindObjectOfType<Gallery>();
    ASSERT_NE(gallery, nullptr);
    auto* scroll = gallery->sheet->GetComponent<ScrollRect>();
    for (float at : {1.f, 0.5f, 0.f}) {
        SCOPED_TRACE(at);
        scroll->setVerticalNormalizedPosition(at);
        eng.frames(1);
        const Frame f = drawFrame(*eng);
        expectClean(f);
        EXPECT_GT(f.picturesDrawn, 20);  // the sound buttons and a page of pictures
    }
    EXPECT_EQ(errorsLogged(), std::vector<std::string>{});
}

TEST_F(SceneRender, TheCounterStillOfTheReadmeDraws) {
    std::ifstream in(GH_SOURCE_DIR "/docs/screenshots/scenes/Showcase.xml");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    eng.load(text.str());
    eng.frames(1);
    const Frame f = drawFrame(*eng);
    expectClean(f);
    EXPECT_GT(f.picturesDrawn, 50);
    EXPECT_EQ(errorsLogged(), std::vector<std::string>{});
}

// The first start rasterises what its first frame shows and keeps it on disk; a second start on the
// same user folder draws the same frame from that cache without rasterising anything.
TEST(PictureCache, ASecondStartDrawsItsFirstFrameWithoutRasterising) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    registerAllComponents();
    registerGalleryComponents();
    logger().setEcho(false);
    const fs::path user = test::makeTempDir("second-start");
    auto start = [&](PictureLibrary::Stats& stats, std::size_t& colours) {
        EngineConfig config;
        config.dataDir = GH_SOURCE_DIR "/data";
        config.userDir = user;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        Engine engine(config);
        ASSERT_TRUE(engine.loadSceneNow("Gallery"));
        engine.runFrame(1.f / 60);
        const Frame f = drawFrame(engine);
        EXPECT_TRUE(f.missing.empty());
        colours = std::set<std::uint32_t>(f.pixels.begin(), f.pixels.end()).size();
        stats = engine.pictures().stats();
    };
    PictureLibrary::Stats first, second;
    std::size_t firstColours = 0, secondColours = 0;
    start(first, firstColours);
    start(second, secondColours);
    EXPECT_GT(first.rasterised, 10);
    EXPECT_EQ(first.cacheWrites, first.rasterised);
    EXPECT_EQ(second.rasterised, 0);
    EXPECT_EQ(second.cacheWrites, 0);
    EXPECT_EQ(second.fromDisk, first.rasterised);
    EXPECT_EQ(secondColours, firstColours);
    std::error_code ec;
    fs::remove_all(user, ec);
}

}  // namespace
}  // namespace gh
