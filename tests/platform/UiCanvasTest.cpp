// Canvas scaling to the screen and the rectangle layout of its children, in pixels.
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "UiTestSupport.h"

namespace gh {
namespace {

using test::canvasScene;

// Loads small scenes written as XML text and compares the resulting rectangles with pixel values
// worked out by hand. A test sets the screen size first if it needs other than the default, then
// loads the scene, and reads corners through worldCorners or pixelBounds. Corner 0 is the
// bottom-left and corner 2 the top-right, with y growing upwards. The numbers rest on a 1920 x
// 1080 reference: at that size one canvas unit is one pixel, at 1280 x 720 it is two thirds of
// one. Two tables, of screens and of rectangles, each drive one parameterised test body.
class UiCanvasTest : public test::UiTest {};

struct ScreenCase {
    int w, h;
    float match;
    float scale;          // expected pixels per canvas unit
    float unitsW, unitsH;  // expected canvas size in canvas units
};
// googletest finds this overload through the argument's type, so it has to stay in the struct's
// namespace to be used in failure messages.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.w << "x" << c.h << " match " << c.match; }


class UiCanvasScaleTest : public UiCanvasTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(UiCanvasScaleTest, CoversTheScreenAtTheBlendedScale) {
    const ScreenCase c = GetParam();
    setScreen(c.w, c.h);
    // The match value travels through the scene text, as 0.500000 for example, so the attribute's
    // parsing is covered as well.
    load(canvasScene("", "matchWidthOrHeight=\"" + std::to_string(c.match) + "\""));
    auto& canvas = comp<Canvas>("Canvas");
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-3f);
    EXPECT_NEAR(obj("Canvas").rectSize().x, c.unitsW, 0.5f);
    EXPECT_NEAR(obj("Canvas").rectSize().y, c.unitsH, 0.5f);
    // Fitted on load, before any frame: the corners are the screen's.
    auto corners = worldCorners(obj("Canvas"));
    EXPECT_NEAR(corners[0].x, 0, 1e-2f);
    EXPECT_NEAR(corners[0].y, 0, 1e-2f);
    EXPECT_NEAR(corners[2].x, c.w, 1e-2f);
    EXPECT_NEAR(corners[2].y, c.h, 1e-2f);
}

// The expected scale is the width ratio to the power (1 - match) times the height ratio to the
// power match. For 1024 x 768 at 0.5 the ratios are 0.5333 and 0.7111, the root of their product
// is 0.61584, and 1024 / 0.61584 gives 1662.8 units across. At match 0 or 1 a single ratio
// decides, so that side keeps its reference length.
INSTANTIATE_TEST_SUITE_P(
    Screens, UiCanvasScaleTest,
    ::testing::Values(ScreenCase{1920, 1080, 0.5f, 1.f, 1920, 1080},            // the reference screen
                      ScreenCase{1280, 720, 0.5f, 2.f / 3, 1920, 1080},         // same shape, smaller
                      ScreenCase{2560, 1080, 0.5f, 1.1547f, 2217.0f, 935.3f},   // wider: sqrt(4/3)
                      ScreenCase{2560, 1080, 0.f, 4.f / 3, 1920, 810},          // follow the width
                      ScreenCase{2560, 1080, 1.f, 1.f, 2560, 1080},             // follow the height
                      ScreenCase{1024, 768, 0.5f, 0.61584f, 1662.8f, 1247.1f},  // 4:3
                      ScreenCase{1024, 768, 1.f, 0.71111f, 1440, 1080}));

TEST_F(UiCanvasTest, RefitsAfterTheScreenChangesSize) {
    // Anchors and pivot at 1,1 pin the object's top-right corner to the canvas's, so its corner 2
    // shows where the canvas ends.
    load(canvasScene(R"(<object name="Corner" anchorMin="1,1" anchorMax="1,1" pivot="1,1" size="100,100"/>)"));
    frame();
    EXPECT_NEAR(worldCorners(obj("Canvas/Corner"))[2].x, 1920, 1e-2f);
    setScreen(1280, 720);
    frame();
    auto tr = worldCorners(obj("Canvas/Corner"))[2];
    EXPECT_NEAR(tr.x, 1280, 1e-2f);
    EXPECT_NEAR(tr.y, 720, 1e-2f);
    // The size must follow as well as the position: 100 units become 66.67 pixels.
    EXPECT_NEAR(pixelBounds(obj("Canvas/Corner")).x1 - pixelBounds(obj("Canvas/Corner")).x0, 100.f * 2 / 3, 1e-2f);
}

TEST_F(UiCanvasTest, ConvertsBetweenCanvasUnitsAndPixels) {
    setScreen(1280, 720);
    load(canvasScene(""));
    auto& canvas = comp<Canvas>("Canvas");
    // The scale here is 2/3, so 960 units become 640 pixels, and on the way back 100 pixels become
    // 150 units.
    Vec2 px = canvas.canvasToScreen({960, 540});
    EXPECT_NEAR(px.x, 640, 1e-3f);
    EXPECT_NEAR(px.y, 360, 1e-3f);
    Vec2 back = canvas.screenToCanvas({100, 50});
    EXPECT_NEAR(back.x, 150, 1e-3f);
    EXPECT_NEAR(back.y, 75, 1e-3f);
}

TEST_F(UiCanvasTest, NestedCanvasKeepsItsOwnRectangle) {
    setScreen(1280, 720);
    load(canvasScene(R"(<object name="Inner" size="300,200" pos="10,0"><Canvas sortingOrder="5"/></object>)"));
    frame();
    // Only the outer canvas is fitted to the screen. The inner one keeps its written size and a
    // scale of 1, otherwise the 2/3 would be applied twice.
    EXPECT_FALSE(comp<Canvas>("Canvas/Inner").isTopLevel());
    EXPECT_EQ(obj("Canvas/Inner").rectSize(), (Vec2{300, 200}));
    EXPECT_EQ(obj("Canvas/Inner").localScale, (Vec3{1, 1, 1}));
    // The lookup gives the outer canvas even for an object that carries a Canvas itself.
    EXPECT_EQ(Canvas::of(obj("Canvas/Inner")), &comp<Canvas>("Canvas"));
}

// ---- rectangle layout: anchors, pivot, offsets and scale to pixel corners ----

struct LayoutCase {
    const char* name;
    const char* objects;  // objects under the canvas; the one checked is "Canvas/A" or "Canvas/A/B"
    const char* path;
    Vec2 bottomLeft, topRight;  // expected pixels on a 1280 x 720 screen (2/3 pixel per unit)
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }


class UiLayoutTest : public UiCanvasTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UiLayoutTest, PlacesTheRectangleInPixels) {
    const LayoutCase c = GetParam();
    // Both sides shrink by the same 2/3 here, so the result does not depend on how width and
    // height are blended.
    setScreen(1280, 720);
    load(canvasScene(c.objects));
    frame();
    auto corners = worldCorners(obj(c.path));
    EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 0.01f) << c.name;
    EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 0.01f) << c.name;
    EXPECT_NEAR(corners[2].x, c.topRight.x, 0.01f) << c.name;
    EXPECT_NEAR(corners[2].y, c.topRight.y, 0.01f) << c.name;
}

constexpr float k = 2.f / 3;

// Expected values are written in canvas units times k. Offsets add to the anchored corners: 1920 -
// 30 = 1890 on the right. With split anchors the size adds to the anchor span: 1920 - 100 = 1820
// wide, centred from 50 to 1870. In the scaled parent, A covers 860 to 1060 across, and B's offset
// of 100 counts half, so B starts at 910.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, UiLayoutTest,
    ::testing::Values(
        LayoutCase{"stretched with offsets", R"(<object name="A" anchors="stretch" offsetMin="10,20" offsetMax="-30,-40"/>)",
                   "Canvas/A", {10 * k, 20 * k}, {1890 * k, 1040 * k}},
        LayoutCase{"centred and moved", R"(<object name="A" size="200,100" pos="50,-20"/>)", "Canvas/A",
                   {910 * k, 470 * k}, {1110 * k, 570 * k}},
        LayoutCase{"top-right corner", R"(<object name="A" anchorMin="1,1" anchorMax="1,1" pivot="1,1" size="100,50" pos="-10,-10"/>)",
                   "Canvas/A", {1810 * k, 1020 * k}, {1910 * k, 1070 * k}},
        LayoutCase{"bottom-left corner", R"(<object name="A" anchorMin="0,0" anchorMax="0,0" pivot="0,0" size="40,40" pos="20,30"/>)",
                   "Canvas/A", {20 * k, 30 * k}, {60 * k, 70 * k}},
        LayoutCase{"stretched across the top", R"(<object name="A" anchorMin="0,1" anchorMax="1,1" pivot="0.5,1" size="-100,80"/>)",
                   "Canvas/A", {50 * k, 1000 * k}, {1870 * k, 1080 * k}},
        LayoutCase{"pivot off centre", R"(<object name="A" size="100,100" pivot="0,1"/>)", "Canvas/A",
                   {960 * k, 440 * k}, {1060 * k, 540 * k}},
        LayoutCase{"child of a scaled parent",
                   R"(<object name="A" size="400,400" scale="0.5"><object name="B" anchors="stretch" offsetMin="100,0" offsetMax="0,-200"/></object>)",
                   "Canvas/A/B", {(960 - 50) * k, (540 - 100) * k}, {(960 + 100) * k, 540 * k}},
        LayoutCase{"corner child of a moved parent",
                   R"(<object name="A" size="400,200" pos="-100,0"><object name="B" anchorMin="1,0" anchorMax="1,0" pivot="1,0" size="50,50"/></object>)",
                   "Canvas/A/B", {1010 * k, 440 * k}, {1060 * k, 490 * k}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "top-right corner" becomes
        // top_right_corner. Two case names must not become equal this way.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(UiCanvasTest, RotatedRectangleTurnsAboutItsPivot) {
    load(canvasScene(R"(<object name="A" size="200,100" rotation="90"/>)"));
    frame();
    // Relative to the central pivot the bottom-left corner is (-100, -50), and the quarter turn
    // takes it to (50, -100).
    auto c = worldCorners(obj("Canvas/A"));
    // Counter-clockwise by 90 degrees: the bottom-left corner goes to the bottom-right of the turned box.
    EXPECT_NEAR(c[0].x, 960 + 50, 1e-2f);
    EXPECT_NEAR(c[0].y, 540 - 100, 1e-2f);
    // The bounds are the upright box around the turned corners, so width and height swap.
    PixelRect b = pixelBounds(obj("Canvas/A"));
    EXPECT_NEAR(b.x1 - b.x0, 100, 1e-2f);
    EXPECT_NEAR(b.y1 - b.y0, 200, 1e-2f);
}

}  // namespace
}  // namespace gh
