// Drawing draw lists with the software renderer: placement with the y flip, tints, fills, clips,
// rotation, text layout and styles, caches, and data problems that must not stop a frame.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/Log.h"
#include "platform/pictures/Pictures.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoftwareRender.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// A family name, looked up among the installed fonts. The missing-font and unknown-family tests
// overwrite options_.font with a file path and an unknown name, so both ways of naming a font are
// exercised.
constexpr const char* kFont = "DejaVu Sans";

// Wanted colours are usually written with three values, which leaves alpha at 0. That does no harm
// because near() compares only red, green and blue.
struct Px {
    int r = 0, g = 0, b = 0, a = 0;
};

// A pixel by y-up coordinates, as draw lists use them.
Px at(const RgbaImage& img, int x, int yUp) {
    // The image stores its top row first, so in a 100-pixel-high image yUp 0 is row 99 and yUp 99
    // is row 0. There is no bounds check: x and yUp must lie inside the image.
    const int row = img.height - 1 - yUp;
    const std::uint8_t* p = &img.rgba[(static_cast<size_t>(row) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(Px got, Px want, int tolerance = 10) {
    // Each channel may be off by the tolerance on its own, which absorbs rounding and slight edge
    // blending. Alpha is left out of the comparison and of the failure message.
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

// The y-up bounding box of pixels that differ from the background.
struct Lit {
    // The box starts inside out, so the first lit pixel sets all four limits. With no lit pixel it
    // stays that way, which is why tests that measure the box first assert a minimum count.
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Lit litPixels(const RgbaImage& img, Px background, int threshold = 40) {
    Lit l;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Px p = at(img, x, y);
            // The three channel differences are added before the comparison. Over black with the
            // default threshold, a grey of 13 sums to 39 and is ignored while 14 sums to 42 and
            // counts, so the faintest edge pixels do not widen the box.
            if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) < threshold) continue;
            ++l.count;
            l.x0 = std::min(l.x0, x);
            l.x1 = std::max(l.x1, x);
            l.y0 = std::min(l.y0, y);
            l.y1 = std::max(l.y1, y);
        }
    return l;
}

// Corners run from (x0, y0) along the bottom edge, then up and back: counter-clockwise with y up.
// The arguments are not sorted, so passing x0 greater than x1, or y0 greater than y1, mirrors the
// picture. Leaving out the picture gives a quad in the plain tint.
DrawQuad rectQuad(float x0, float y0, float x1, float y1, Color tint, std::string picture = {}) {
    DrawQuad q;
    q.picture = std::move(picture);
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    q.tint = tint;
    return q;
}

// Labels are opaque white, so on the usual black background litPixels() finds them and colour tags
// in the markup show unaltered.
DrawText label(std::string markup, PixelRect box, float size = 32, TextAlign align = TextAlign::MiddleCenter) {
    DrawText t;
    t.markup = std::move(markup);
    t.box = box;
    t.fontSize = size;
    t.color = {1, 1, 1, 1};
    t.align = align;
    return t;
}

const Color kRed{1, 0, 0, 1};
const Px kBlack{0, 0, 0, 255};

// The parent directories are made first because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed by the end of the statement and can be read
// straight away.
void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

class SoftwareRendering : public ::testing::Test {
protected:
    void SetUp() override {
        // The log outlives a single test, so it is emptied here. Otherwise a test that searches or
        // counts log lines could find those of an earlier one.
        logger().setEcho(false);
        logger().clear();
        dir_ = test::makeTempDir("render");
        // Every picture is a 10 x 10 unit square, so a 5-unit rectangle is exactly half of each
        // side: 50 pixels when drawn on a 100-pixel quad.
        const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">)";
        writeFile(dir_ / "art/white.svg", head + R"(<rect width="10" height="10" fill="#ffffff"/></svg>)");
        // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right yellow.
        writeFile(dir_ / "art/quadrants.svg", head + R"(<rect width="5" height="5" fill="#ff0000"/>)" +
                                                  R"(<rect x="5" width="5" height="5" fill="#00ff00"/>)" +
                                                  R"(<rect y="5" width="5" height="5" fill="#0000ff"/>)" +
                                                  R"(<rect x="5" y="5" width="5" height="5" fill="#ffff00"/></svg>)");
        // These are SVG colour names. "lime" is the full green (0, 255, 0); the name "green" would
        // be the darker (0, 128, 0) and would not match the colours the atlas test expects.
        for (const char* colour : {"red", "blue", "lime", "yellow", "aqua", "fuchsia"})
            writeFile(dir_ / "art/solid" / (std::string(colour) + ".svg"),
                      head + R"(<rect width="10" height="10" fill=")" + colour + R"("/></svg>)");
        // Opened only after the picture files exist. A fatal failure in SetUp makes the test body
        // be skipped, so no test draws with an unopened library.
        ASSERT_TRUE(pictures_.open(dir_ / "art", {}));
        // The options hold a pointer, not a copy, so the library has to outlive each render. Both
        // are members of the fixture, which ensures that.
        options_.pictures = &pictures_;
        options_.font = kFont;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Uses EXPECT because the fatal ASSERT macros work only in functions returning void. options_
    // is read at the call, so a test can change the font first and then render.
    RgbaImage render(const DrawList& list) {
        RgbaImage img;
        std::string error;
        EXPECT_TRUE(renderToImage(list, img, error, options_)) << error;
        return img;
    }
    // The clear colour is opaque black to match kBlack, the background that most checks compare
    // against. Tests that need another background overwrite it.
    static DrawList list(int w, int h) {
        DrawList l;
        l.width = w;
        l.height = h;
        l.clear = {0, 0, 0, 1};
        return l;
    }

    std::filesystem::path dir_;
    PictureLibrary pictures_;
    RenderOptions options_;
};

TEST_F(SoftwareRendering, PlainQuadLandsWhereItsYUpCoordinatesSay) {
    DrawList l = list(200, 100);
    l.clear = {0, 0, 1, 1};
    l.items.push_back(rectQuad(20, 10, 60, 40, kRed));
    const RgbaImage img = render(l);
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 100);
    EXPECT_TRUE(near(at(img, 40, 25), {255, 0, 0}));
    // This point and the next lie one or two pixels inside opposite corners of the 20..60 by
    // 10..40 quad, so a small shift or a wrong size fails even when the centre is still red.
    EXPECT_TRUE(near(at(img, 21, 11), {255, 0, 0}));
    EXPECT_TRUE(near(at(img, 58, 38), {255, 0, 0}));
    // Just outside on every side, and the mirrored place a missing flip would use.
    for (auto [x, y] : {std::pair{40, 42}, {40, 8}, {18, 25}, {62, 25}, {40, 75}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_TRUE(near(at(img, x, y), {0, 0, 255}));
    }
}

TEST_F(SoftwareRendering, PictureIsUprightAndMirrorsWithItsCorners) {
    // topLeft and bottomRight are the colours expected on screen after mirroring, not those in the
    // picture file.
    struct Case {
        const char* name;
        bool flipX, flipY;
        Px topLeft, bottomRight;
    };
    for (const Case& c : std::initializer_list<Case>{{"upright", false, false, {255, 0, 0}, {255, 255, 0}},
                                                     {"mirrored x", true, false, {0, 255, 0}, {0, 0, 255}},
                                                     {"mirrored y", false, true, {0, 0, 255}, {0, 255, 0}}}) {
        SCOPED_TRACE(c.name);
        DrawList l = list(100, 100);
        // Mirroring is expressed only by swapping coordinates. With flipX, corner 0 is at x = 100,
        // and since the picture's left edge stays tied to corners 0 and 3 it ends up on the right,
        // so the green quadrant appears at the top left.
        DrawQuad q = rectQuad(c.flipX ? 100.f : 0.f, c.flipY ? 100.f : 0.f, c.flipX ? 0.f : 100.f, c.flipY ? 0.f : 100.f,
                              {1, 1, 1, 1}, "quadrants");
        l.items.push_back(q);
        const RgbaImage img = render(l);
        // The two samples are quadrant centres, 25 pixels from the colour seams, so blending from
        // scaling cannot affect them. Two opposite quadrants are enough to tell the three cases
        // apart.
        EXPECT_TRUE(near(at(img, 25, 75), c.topLeft));
        EXPECT_TRUE(near(at(img, 75, 25), c.bottomRight));
    }
}

TEST_F(SoftwareRendering, TintMultipliesThePictureAndItsAlphaBlends) {
    struct Case {
        Color tint;
        Px want;
    };
    // The picture is white, so the result is the tint times 255: 0.2 gives 51, 0.4 gives 102 and
    // 0.5 about 128. Half alpha over black also gives 128, and zero alpha leaves the background.
    for (const Case& c : std::initializer_list<Case>{{{1, 0.5f, 0, 1}, {255, 128, 0}},
                                                     {{0.2f, 0.4f, 1, 1}, {51, 102, 255}},
                                                     {{1, 1, 1, 0.5f}, {128, 128, 128}},
                                                     {{1, 1, 1, 0}, {0, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.tint.r << " " << c.tint.g << " " << c.tint.b << " " << c.tint.a);
        DrawList l = list(50, 50);
        l.items.push_back(rectQuad(0, 0, 50, 50, c.tint, "white"));
        EXPECT_TRUE(near(at(render(l), 25, 25), c.want, 6));
    }
}

TEST_F(SoftwareRendering, LinearFillsShowTheRightPart) {
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        int origin;
        std::vector<std::pair<int, int>> shown, hidden;  // y-up points in a 100 x 100 quad
    };
    // For linear fills origin 0 is the left or bottom edge and origin 1 the right or top. Samples
    // sit close to the cut: a quarter from the left ends at x = 25, so 22 is shown and 28 hidden;
    // 0.3 from the top ends at y = 70, so 72 is shown and 68 hidden.
    const std::vector<Case> cases{
        {"horizontal from the left", FillMethod::Horizontal, 0.5f, 0, {{10, 50}, {45, 50}}, {{55, 50}, {90, 50}}},
        {"horizontal from the right", FillMethod::Horizontal, 0.5f, 1, {{55, 50}, {90, 50}}, {{10, 50}, {45, 50}}},
        {"horizontal a quarter", FillMethod::Horizontal, 0.25f, 0, {{10, 50}, {22, 50}}, {{28, 50}, {60, 50}}},
        {"vertical from the bottom", FillMethod::Vertical, 0.5f, 0, {{50, 10}, {50, 45}}, {{50, 55}, {50, 90}}},
        {"vertical from the top", FillMethod::Vertical, 0.3f, 1, {{50, 90}, {50, 72}}, {{50, 68}, {50, 10}}},
        {"empty", FillMethod::Horizontal, 0.f, 0, {}, {{5, 50}, {50, 50}, {95, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList l = list(100, 100);
        DrawQuad q = rectQuad(0, 0, 100, 100, {1, 1, 1, 1}, "white");
        q.fill = c.method;
        q.fillAmount = c.amount;
        q.fillOrigin = c.origin;
        l.items.push_back(q);
        const RgbaImage img = render(l);
        for (auto [x, y] : c.shown) EXPECT_TRUE(near(at(img, x, y), {255, 255, 255})) << x << "," << y;
        for (auto [x, y] : c.hidden) EXPECT_TRUE(near(at(img, x, y), kBlack)) << x << "," << y;
    }
}

TEST_F(SoftwareRendering, HorizontalFillKeepsThePictureInPlace) {
    // Half of the quadrants picture from the left: the left column only, not a squeezed whole.
    DrawList l = list(100, 100);
    DrawQuad q = rectQuad(0, 0, 100, 100, {1, 1, 1, 1}, "quadrants");
    q.fill = FillMethod::Horizontal;
    q.fillAmount = 0.5f;
    l.items.push_back(q);
    const RgbaImage img = render(l);
    // x = 25 is the middle of the left column. If the whole picture were squeezed into the left
    // half, the seam between red and green would fall here instead.
    EXPECT_TRUE(near(at(img, 25, 75), {255, 0, 0}));
    EXPECT_TRUE(near(at(img, 25, 25), {0, 0, 255}));
    // The green quadrant belongs here in the full picture, so black shows that the right half was
    // cut off.
    EXPECT_TRUE(near(at(img, 75, 75), kBlack));
}

// Radial origins go round the quad: 0 bottom, 1 right, 2 top, 3 left. Three quarters clockwise
// from the top passes the top-right, bottom-right and bottom-left quadrants and stops at the left
// edge, so only the top-left stays hidden.
TEST_F(SoftwareRendering, RadialFillSweepsFromItsOrigin) {
    struct Case {
        const char* name;
        float amount;
        int origin;
        bool clockwise;
        bool bl, br, tr, tl;  // which quadrant centres are shown
    };
    for (const Case& c : std::initializer_list<Case>{{"quarter clockwise from bottom", 0.25f, 0, true, true, false, false, false},
                                                     {"quarter counter-clockwise from bottom", 0.25f, 0, false, false, true, false, false},
                                                     {"three quarters clockwise from top", 0.75f, 2, true, true, true, true, false},
                                                     {"half clockwise from left", 0.5f, 3, true, false, false, true, true},
                                                     {"half counter-clockwise from right", 0.5f, 1, false, false, false, true, true},
                                                     {"full", 1.f, 0, true, true, true, true, true}}) {
        SCOPED_TRACE(c.name);
        DrawList l = list(100, 100);
        DrawQuad q = rectQuad(0, 0, 100, 100, {1, 1, 1, 1}, "white");
        q.fill = FillMethod::Radial360;
        q.fillAmount = c.amount;
        q.fillOrigin = c.origin;
        q.fillClockwise = c.clockwise;
        l.items.push_back(q);
        const RgbaImage img = render(l);
        // Quadrant centres lie 45 degrees from the nearest sweep edge in each of these cases, so
        // edge blending cannot tip the result. One channel is enough because the quad is white on
        // black.
        auto shown = [&](int x, int y) { return at(img, x, y).r > 128; };
        EXPECT_EQ(shown(25, 25), c.bl) << "bottom-left";
        EXPECT_EQ(shown(75, 25), c.br) << "bottom-right";
        EXPECT_EQ(shown(75, 75), c.tr) << "top-right";
        EXPECT_EQ(shown(25, 75), c.tl) << "top-left";
    }
}

TEST_F(SoftwareRendering, RotatedQuadIsDrawnAsTriangles) {
    // A 60 x 60 square turned 45 degrees about (50, 50): a diamond reaching about 42 px from the centre.
    DrawList l = list(100, 100);
    DrawQuad q;
    q.tint = kRed;
    // Half the diagonal of the square: 30 * 1.414 is about 42.4, which puts the tips near 92.4 and
    // 7.6. The tip samples at 88 and 86 are a few pixels inside.
    const float r = 30 * std::sqrt(2.f);
    // The corners keep the order used by rectQuad(), starting at the bottom tip and going
    // counter-clockwise, but no edge is parallel to an axis any more.
    q.corners[0] = {50, 50 - r};
    q.corners[1] = {50 + r, 50};
    q.corners[2] = {50, 50 + r};
    q.corners[3] = {50 - r, 50};
    l.items.push_back(q);
    const RgbaImage img = render(l);
    EXPECT_TRUE(near(at(img, 50, 50), {255, 0, 0}));
    EXPECT_TRUE(near(at(img, 50, 88), {255, 0, 0}));  // the top tip
    EXPECT_TRUE(near(at(img, 86, 50), {255, 0, 0}));  // the right tip
    // The corners of the unturned square are outside the diamond.
    for (auto [x, y] : {std::pair{22, 22}, {78, 22}, {78, 78}, {22, 78}}) EXPECT_TRUE(near(at(img, x, y), kBlack)) << x << "," << y;
}

TEST_F(SoftwareRendering, ClipRectLimitsQuadsAndText) {
    DrawList l = list(200, 100);
    DrawQuad q = rectQuad(0, 0, 200, 100, kRed);
    // The clip uses the same y-up coordinates as the corners. The black samples below lie 5 pixels
    // beyond each of its four edges, and (30, 80) is about where the clipped part would land if
    // the clip were not flipped with the quad.
    q.clip = PixelRect{10, 10, 50, 30};
    l.items.push_back(q);
    // The text is centred on x = 100, so without the clip it would also cover pixels left of 120.
    // That keeps the zero count below from passing by chance.
    DrawText t = label("WWWWWWWW", {0, 0, 200, 100}, 40);
    t.clip = PixelRect{120, 0, 200, 100};
    l.items.push_back(t);
    const RgbaImage img = render(l);
    EXPECT_TRUE(near(at(img, 30, 20), {255, 0, 0}));
    for (auto [x, y] : {std::pair{5, 20}, {55, 20}, {30, 5}, {30, 35}, {30, 80}}) EXPECT_TRUE(near(at(img, x, y), kBlack)) << x << "," << y;
    // The text is clipped to its right part: nothing white left of x = 120.
    int whiteLeft = 0, whiteRight = 0;
    // The scan starts at x = 60, beyond the red quad's visible part. Red has no green in it
    // anyway, so testing the green channel counts text only.
    for (int y = 0; y < 100; ++y)
        for (int x = 60; x < 200; ++x)
            if (at(img, x, y).g > 128) ++(x < 120 ? whiteLeft : whiteRight);
    EXPECT_EQ(whiteLeft, 0);
    EXPECT_GT(whiteRight, 50);
}

TEST_F(SoftwareRendering, TextStaysInsideItsBoxForEveryAlignment) {
    struct Case {
        TextAlign align;
        bool left, right, top, bottom;  // which box edge the text hugs
    };
    // The box leaves a margin of 40 pixels at the sides and 20 above and below, so text that
    // spills out still lands on the canvas and is caught. Its centre is (200, 100).
    const PixelRect box{40, 20, 360, 180};
    for (const Case& c : std::initializer_list<Case>{{TextAlign::UpperLeft, true, false, true, false},
                                                     {TextAlign::MiddleCenter, false, false, false, false},
                                                     {TextAlign::LowerRight, false, true, false, true},
                                                     {TextAlign::UpperRight, false, true, true, false},
                                                     {TextAlign::LowerLeft, true, false, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        DrawList l = list(400, 200);
        l.items.push_back(label("Hamburger", box, 36, c.align));
        const Lit lit = litPixels(render(l), kBlack);
        ASSERT_GT(lit.count, 100);
        EXPECT_GE(lit.x0, box.x0);
        EXPECT_LE(lit.x1, box.x1);
        EXPECT_GE(lit.y0, box.y0);
        EXPECT_LE(lit.y1, box.y1);
        // The centre of the inked box, used only along an axis where the text hugs neither edge.
        const float cx = (lit.x0 + lit.x1) / 2.f, cy = (lit.y0 + lit.y1) / 2.f;
        if (c.left) {
            // Glyphs have a little blank space at their sides, hence 8 pixels. The vertical limit
            // below is 16 because a line is taller than its ink: there is room above the capitals
            // and beneath the descenders.
            EXPECT_LT(lit.x0 - box.x0, 8);
        } else if (c.right) {
            EXPECT_LT(box.x1 - lit.x1, 8);
        } else {
            EXPECT_NEAR(cx, 200, 8);
        }
        // With y up, the top of the box is y1, so the gap is measured from the highest lit row.
        if (c.top) {
            EXPECT_LT(box.y1 - lit.y1, 16);
        } else if (c.bottom) {
            EXPECT_LT(lit.y0 - box.y0, 16);
        } else {
            EXPECT_NEAR(cy, 100, 10);
        }
    }
}

TEST_F(SoftwareRendering, TextWrapsAtWordsWhenTheBoxIsNarrow) {
    const std::string text = "Two more burgers please";
    DrawList wide = list(600, 300);
    wide.items.push_back(label(text, {0, 0, 600, 300}, 30));
    DrawList narrow = list(600, 300);
    // This box is only 200 pixels wide but as high as the other one, so the text has room to grow
    // downwards and upwards and only its width forces a change.
    narrow.items.push_back(label(text, {200, 0, 400, 300}, 30));
    const Lit one = litPixels(render(wide), kBlack);
    const Lit wrapped = litPixels(render(narrow), kBlack);
    ASSERT_GT(one.count, 100);
    ASSERT_GT(wrapped.count, 100);
    // Shows that the unwrapped line is wider than the narrow box. Without this, the narrow label
    // might fit on one line and the test would prove nothing about wrapping.
    EXPECT_GT(one.x1 - one.x0, 200);
    EXPECT_GE(wrapped.x0, 200);
    EXPECT_LE(wrapped.x1, 400);
    // At least two lines: clearly taller than the single line.
    EXPECT_GT(wrapped.y1 - wrapped.y0, 1.6 * (one.y1 - one.y0));
}

TEST_F(SoftwareRendering, RichTextRunsKeepTheirColoursInReadingOrder) {
    DrawList l = list(500, 100);
    l.items.push_back(label("<color=#ff0000>RED</color> plain <color=#00ff00>GREEN</color>", {0, 0, 500, 100}, 36));
    const RgbaImage img = render(l);
    Lit red, green, white;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Px p = at(img, x, y);
            Lit* bucket = nullptr;
            // The limits are strict so that edge pixels, blended with the black background, fall
            // into no bucket. Only nearly pure red, green or white pixels count towards a run's
            // extent.
            if (p.r > 200 && p.g < 60 && p.b < 60) bucket = &red;
            else if (p.g > 200 && p.r < 60 && p.b < 60) bucket = &green;
            else if (p.r > 200 && p.g > 200 && p.b > 200) bucket = &white;
            if (!bucket) continue;
            ++bucket->count;
            bucket->x0 = std::min(bucket->x0, x);
            bucket->x1 = std::max(bucket->x1, x);
        }
    ASSERT_GT(red.count, 30);
    ASSERT_GT(green.count, 30);
    ASSERT_GT(white.count, 30);
    // The extents must not overlap at all: the last red column comes before the first white one,
    // and the last white before the first green.
    EXPECT_LT(red.x1, white.x0);
    EXPECT_LT(white.x1, green.x0);
}

TEST_F(SoftwareRendering, BoldAndSizeTagsChangeTheGlyphs) {
    auto inked = [&](const std::string& markup) {
        // This canvas is half the reference canvas in each direction. The label's own size of 32
        // is given in pixels and is not scaled, while a size tag is.
        DrawList l = list(960, 540);
        l.items.push_back(label(markup, {0, 0, 960, 540}, 32));
        return litPixels(render(l), kBlack);
    };
    const Lit plain = inked("Order up");
    const Lit bold = inked("<b>Order up</b>");
    // Half the reference canvas: 128 units of <size> are 64 pixels.
    const Lit big = inked("<size=128>Order up</size>");
    // Both limits leave slack. Bold needs only 15 percent more lit pixels, and the large text, 64
    // pixels against 32 and so ideally twice as high, needs to be only 1.7 times as high.
    EXPECT_GT(bold.count, plain.count * 1.15);
    EXPECT_GT(big.y1 - big.y0, 1.7 * (plain.y1 - plain.y0));
}

TEST_F(SoftwareRendering, OutlineIsDrawnUnderTheFill) {
    DrawList l = list(300, 100);
    // Mid-grey is about 128 in each channel, which counts neither as dark (below 30) nor as white
    // (above 230), so outline and fill can be counted separately.
    l.clear = {0.5f, 0.5f, 0.5f, 1};
    DrawText t = label("Tip!", {0, 0, 300, 100}, 48);
    l.items.push_back(t);
    auto darkAndWhite = [&](const DrawList& list) {
        const RgbaImage img = render(list);
        std::pair<int, int> n{0, 0};
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Px p = at(img, x, y);
                if (p.r < 30 && p.g < 30 && p.b < 30) ++n.first;
                if (p.r > 230 && p.g > 230 && p.b > 230) ++n.second;
            }
        return n;
    };
    // The baseline, taken before the outline is switched on. The same list is then edited in place
    // and drawn again, so the outline is the only difference between the two counts.
    const auto without = darkAndWhite(l);
    std::get<DrawText>(l.items[0]).outline = Color{0, 0, 0, 1};
    std::get<DrawText>(l.items[0]).outlineWidth = 3;
    const auto with = darkAndWhite(l);
    EXPECT_EQ(without.first, 0);
    EXPECT_GT(with.first, 200);
    // The fill stays on top: about as much white as without the outline.
    EXPECT_GT(with.second, without.second * 0.7);
}

TEST_F(SoftwareRendering, LabelAlphaFadesTheWholeLabel) {
    DrawList l = list(300, 100);
    DrawText t = label("Tip!", {0, 0, 300, 100}, 48);
    t.color.a = 0.5f;
    l.items.push_back(t);
    const RgbaImage img = render(l);
    int brightest = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) brightest = std::max(brightest, at(img, x, y).r);
    // The brightest pixel belongs to a fully covered part of a glyph, where white at half alpha
    // over black gives 128. A higher value would mean the alpha was lost or some parts were
    // painted twice.
    EXPECT_NEAR(brightest, 128, 8);
}

TEST_F(SoftwareRendering, MissingFontFileIsLoggedAndTextIsSkipped) {
    // A path to a file that does not exist, unlike the family name in the next test: here there is
    // no fallback and the label is left out.
    options_.font = (dir_ / "no-such-font.ttf").string();
    DrawList l = list(200, 100);
    l.items.push_back(label("Hello", {0, 0, 200, 100}));
    // The quad comes after the label in the list, so it shows that drawing goes on past an item
    // that could not be drawn.
    l.items.push_back(rectQuad(0, 0, 20, 20, kRed));
    const RgbaImage img = render(l);
    EXPECT_TRUE(logger().contains("no-such-font.ttf' not found"));
    EXPECT_TRUE(near(at(img, 10, 10), {255, 0, 0}));
    const Lit lit = litPixels(img, kBlack);
    // Exactly 400 lit pixels: the 20 x 20 quad and nothing else, so not a single glyph pixel was
    // drawn.
    EXPECT_EQ(lit.count, 20 * 20);
}

TEST_F(SoftwareRendering, UnknownFamilyFallsBackWithAWarning) {
    options_.font = "Griddle No Such Family";
    DrawList l = list(200, 100);
    l.items.push_back(label("Hello", {0, 0, 200, 100}));
    const Lit lit = litPixels(render(l), kBlack);
    // The match stops before the name of the substitute font, since that depends on what the
    // machine has installed.
    EXPECT_TRUE(logger().contains("'Griddle No Such Family' is not installed; using"));
    EXPECT_GT(lit.count, 50);
}

TEST_F(SoftwareRendering, MissingPictureIsLoggedOnceAndSkipped) {
    DrawList l = list(100, 100);
    // The same missing name is drawn twice in one frame so that the count below can tell one
    // message per picture from one message per quad.
    l.items.push_back(rectQuad(0, 0, 100, 100, {1, 1, 1, 1}, "food/no_such_thing"));
    l.items.push_back(rectQuad(0, 0, 100, 100, {1, 1, 1, 1}, "food/no_such_thing"));
    l.items.push_back(rectQuad(40, 40, 60, 60, kRed));
    const RgbaImage img = render(l);
    EXPECT_TRUE(near(at(img, 50, 50), {255, 0, 0}));
    EXPECT_TRUE(near(at(img, 10, 10), kBlack));
    int mentions = 0;
    // The comparison adds 1 for each log line that names the picture, however often the name
    // occurs within that line.
    for (const auto& line : logger().linesSince(0)) mentions += line.text.find("food/no_such_thing") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(SoftwareRendering, PngFileHoldsTheFrame) {
    DrawList l = list(64, 32);
    l.items.push_back(rectQuad(0, 0, 32, 32, kRed));
    const std::string file = (dir_ / "frame.png").string();
    std::string error;
    ASSERT_TRUE(renderToPng(l, file, error, options_)) << error;
    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // The loaded surface may have another pixel format. After conversion to RGBA32 the bytes are
    // in the order red, green, blue, alpha on every platform, so the offsets below are valid.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 32);
    const auto* px = static_cast<const std::uint8_t*>(s->pixels);
    EXPECT_EQ(px[0], 255);                 // top-left: red
    // Pixel 63 of the first row starts at byte 252. The quad covers x from 0 to 32 only, so its
    // red channel has to be 0 here.
    EXPECT_EQ(px[(63) * 4 + 0], 0);        // top-right: clear colour
    SDL_FreeSurface(s);

    // The parent directory does not exist and is not created: the call returns false and puts the
    // reason in error.
    EXPECT_FALSE(renderToPng(l, (dir_ / "no/such/dir/frame.png").string(), error, options_));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// The size a picture is rasterised at, for a given shown size. Rounding up to coarse steps means a
// slowly growing quad keeps its texture for many frames instead of needing a new one at each
// pixel.
TEST(RasterSize, CoversTheShownSizeInFewSteps) {
    int previous = 0, distinctAbove500 = 0;
    for (int p = 1; p <= 3000; ++p) {
        const int r = SdlRenderer::rasterSize(static_cast<float>(p));
        // Never smaller than the shown size, so pictures are not enlarged and blurred. The next
        // check limits the waste to a quarter plus 8 pixels: a shown size of 100 may give at most
        // 133.
        ASSERT_GE(r, p);
        ASSERT_LE(r, p + p / 4 + 8) << p;
        // Sizes must not shrink as the shown size grows. This also means that each change counted
        // below is a new, larger step.
        ASSERT_GE(r, previous) << p;
        if (p > 500 && p <= 1000 && r != previous) ++distinctAbove500;
        previous = r;
    }
    EXPECT_LE(distinctAbove500, 12);
    // Even a quad of no size gets 1, so a texture never has a zero dimension. Fractions are
    // rounded up before the step is chosen, which makes 99.2 behave like 100.
    EXPECT_EQ(SdlRenderer::rasterSize(0.f), 1);
    EXPECT_EQ(SdlRenderer::rasterSize(99.2f), SdlRenderer::rasterSize(100.f));
}

// The caches, with a renderer kept across frames as the desktop keeps it.
class RendererCaches : public SoftwareRendering {
protected:
    // The base fixture runs first because the renderer needs the opened picture library. The SDL
    // renderer draws into a surface in memory, so no window is needed and pixels can be read back
    // directly.
    void SetUp() override {
        SoftwareRendering::SetUp();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, pictures_, kFont);
    }
    // Takes things down in reverse order: destroying the SDL renderer also frees its textures, so
    // the object using them has to go first, and the surface being drawn on goes last. The null
    // checks matter because TearDown also runs after SetUp failed part way.
    void TearDown() override {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
        SoftwareRendering::TearDown();
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

TEST_F(RendererCaches, UnchangedFrameMakesNothingNew) {
    DrawList l = list(300, 200);
    l.items.push_back(rectQuad(0, 0, 100, 100, {1, 1, 1, 1}, "white"));
    l.items.push_back(label("Level 12", {0, 100, 300, 200}));
    renderer_->draw(l);
    // These two counters cover the latest draw only, which is why they fall back to 0 after the
    // second frame below.
    EXPECT_EQ(renderer_->stats().picturesRasterised, 1);
    EXPECT_EQ(renderer_->stats().textsPainted, 1);

    // Moved, faded and slightly resized: still the same textures.
    std::get<DrawQuad>(l.items[0]) = rectQuad(10, 10, 111, 109, {1, 1, 1, 0.5f}, "white");
    // The box moves but remains 300 x 100, so the text layout is unchanged. The quad above is now
    // 101 x 99 instead of 100 x 100, which has to fall in the same raster step.
    std::get<DrawText>(l.items[1]).box = {5, 90, 305, 190};
    std::get<DrawText>(l.items[1]).color.a = 0.3f;
    renderer_->draw(l);
    EXPECT_EQ(renderer_->stats().picturesRasterised, 0);
    EXPECT_EQ(renderer_->stats().textsPainted, 0);

    std::get<DrawText>(l.items[1]).markup = "Level 13";
    // By the rasterSize limits, a raster made for 100 pixels is at most 133, too small for 200, so
    // the picture must be rasterised again. The new markup forces a repaint of the text in the
    // same way.
    std::get<DrawQuad>(l.items[0]) = rectQuad(0, 0, 200, 200, {1, 1, 1, 1}, "white");
    renderer_->draw(l);
    EXPECT_EQ(renderer_->stats().picturesRasterised, 1);
    EXPECT_EQ(renderer_->stats().textsPainted, 1);
}

TEST_F(RendererCaches, EntriesNoFrameUsesAreFreed) {
    DrawList shown = list(300, 200);
    shown.items.push_back(rectQuad(0, 0, 100, 100, {1, 1, 1, 1}, "white"));
    shown.items.push_back(label("Paused", {0, 100, 300, 200}));
    renderer_->draw(shown);
    EXPECT_EQ(renderer_->stats().pictureTextures, 1);
    EXPECT_EQ(renderer_->stats().textTextures, 1);

    const DrawList empty = list(300, 200);
    // Draws exactly as many frames without the entries as they may go unused. They must survive
    // all of these, and the one extra frame after the check is what frees them.
    for (std::uint64_t i = 0; i < SdlRenderer::kKeepUnusedFrames; ++i) renderer_->draw(empty);
    EXPECT_EQ(renderer_->stats().pictureTextures, 1) << "kept while recently used";
    renderer_->draw(empty);
    EXPECT_EQ(renderer_->stats().pictureTextures, 0);
    EXPECT_EQ(renderer_->stats().textTextures, 0);
}

TEST_F(RendererCaches, SmallPicturesShareOnePageAndEachShowsItsOwnPart) {
    DrawList l = list(300, 200);
    const char* colours[] = {"red", "blue", "lime", "yellow", "aqua", "fuchsia"};
    for (int i = 0; i < 6; ++i) {
        // The quads are 37 wide and start 48 apart, at 10, 58 and so on up to 250, which leaves 11
        // pixels between them. The last one ends at 287, inside the 300-pixel surface.
        const float x = 10.f + 48 * i;
        l.items.push_back(rectQuad(x, 20, x + 37, 57, {1, 1, 1, 1}, std::string("solid/") + colours[i]));
    }
    // A picture too large for the atlas gets a texture of its own.
    l.items.push_back(rectQuad(0, 100, 300, 100.5f + TextureAtlas::kMaxEntry, {1, 1, 1, 1}, "white"));
    renderer_->draw(l);
    EXPECT_EQ(renderer_->stats().atlasPages, 1);
    // The white quad is kMaxEntry plus half a pixel high, just above the atlas limit, so it alone
    // gets its own texture while the six small pictures fit on a single page.
    EXPECT_EQ(renderer_->stats().ownTextures, 1);

    // Every quad shows its own picture, right up to its edges (the software renderer never samples
    // outside the source rectangle, so this checks the placement, not the border against bleeding).
    SDL_LockSurface(surface_);
    // Wraps the surface in an RgbaImage so that at() can be used. at() expects rows of exactly
    // width * 4 bytes, which holds here: 300 pixels of 4 bytes make a pitch of 1200 without
    // padding.
    RgbaImage img{surface_->w, surface_->h, {}};
    img.rgba.assign(static_cast<const std::uint8_t*>(surface_->pixels),
                    static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<size_t>(surface_->pitch) * surface_->h);
    SDL_UnlockSurface(surface_);
    // In the same order as the colours array, since both are indexed by i.
    const Px want[] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(colours[i]);
        // x1 is the last column inside the quad, not its edge: the first one spans 10 to 47, so
        // its pixels run from 10 to 46. In the same way the rows run from 20 to 56.
        const int x0 = 10 + 48 * i, x1 = x0 + 36;
        for (auto [x, y] : {std::pair{x0, 20}, {x1, 20}, {x0, 56}, {x1, 56}, {x0 + 18, 20}, {x0 + 18, 56}, {x0, 38}, {x1, 38}})
            EXPECT_TRUE(near(at(img, x, y), want[i], 3)) << x << "," << y;
    }
}

}  // namespace
}  // namespace gh
