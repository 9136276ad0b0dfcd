// Scroll views: normalized position, clamping, wheel, dragging through the event system, and the
// viewport's clipping of drawing and of hits.
#include "platform/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"

namespace gh {
namespace {

using test::UiProbe;

// A 400 x 400 viewport centred on a 1920 x 1080 screen (pixels = units): x 760..1160, y 340..740.
// The content hangs from the viewport's top; ten 100-unit rows, each one a button.
std::string listScene(const std::string& scrollAttrs, int contentHeight = 1000) {
    // Row i hangs 100 * i units below the content's top and takes its full width. The binding path
    // "./" names the row's own object, so a recorded call tells which row was hit.
    std::string rows;
    for (int i = 0; i < 10; ++i)
        rows += "<object name=\"Row" + std::to_string(i) + "\" anchorMin=\"0,1\" anchorMax=\"1,1\" pivot=\"0.5,1\" size=\"0,100\" pos=\"0," +
                std::to_string(-100 * i) + "\"><Image/><UiProbe/><Button onClick=\"./|UiProbe.Hit()\"/></object>";
    // The content height is independent of the ten rows. At 1000 it hides 600 units of the
    // 400-unit view, and at 300 there is nothing left to scroll.
    return "<scene name=\"Ui\"><object name=\"Canvas\"><Canvas/>"
           "<object name=\"View\" size=\"400,400\"><Image/><ScrollRect content=\"./Content\" " + scrollAttrs + "/>"
           "<object name=\"Content\" anchorMin=\"0,1\" anchorMax=\"1,1\" pivot=\"0.5,1\" size=\"0," + std::to_string(contentHeight) + "\">" +
           rows + "</object></object></object></scene>";
}

constexpr Vec2 kViewCentre{960, 540};

// The helpers look their object up on each call, so they keep working after a test loads another
// list.
class UiScrollRectTest : public test::UiTest {
protected:
    // The frame after loading lets layout and clamping run once before a test reads or changes the
    // position.
    void loadList(const std::string& attrs = "horizontal=\"false\"", int contentHeight = 1000) {
        load(listScene(attrs, contentHeight));
        frame();
    }
    ScrollRect& scroll() { return comp<ScrollRect>("Canvas/View"); }
    float contentY() { return obj("Canvas/View/Content").rect.anchoredPosition.y; }
    // Writes the position behind the ScrollRect's back, so a value out of range stays until the
    // next frame corrects it. Larger values raise the content and show lower rows.
    void setContentY(float y) { obj("Canvas/View/Content").rect.anchoredPosition.y = y; }
};

TEST_F(UiScrollRectTest, StartsAtTheTopOfTheList) {
    loadList();
    EXPECT_NEAR(scroll().verticalNormalizedPosition(), 1.f, 1e-4f);
    // The content is exactly as wide as the view, so no width is hidden and the horizontal
    // position reads 0.
    EXPECT_NEAR(scroll().horizontalNormalizedPosition(), 0.f, 1e-4f);
}

TEST_F(UiScrollRectTest, NormalizedPositionMapsToTheHiddenPart) {
    struct Case {
        float set, contentY, readBack;
    };
    // 600 units are hidden: 1 = top (content at 0), 0 = bottom (content raised by 600).
    const Case cases[] = {{1.f, 0, 1.f}, {0.f, 600, 0.f}, {0.5f, 300, 0.5f}, {0.25f, 450, 0.25f},
                          {-0.5f, 600, 0.f}, {1.5f, 0, 1.f}};
    loadList();
    // The offset is (1 - set) * 600, so 0.25 gives 450. Values outside 0 to 1 are clamped first,
    // hence -0.5 reads back as 0. No frame runs between setting and reading, because the setter
    // moves the content at once.
    for (const Case& c : cases) {
        scroll().setVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(contentY(), c.contentY, 1e-3f) << c.set;
        EXPECT_NEAR(scroll().verticalNormalizedPosition(), c.readBack, 1e-4f) << c.set;
    }
}

TEST_F(UiScrollRectTest, ClampedContentIsPulledBackEachFrame) {
    struct Case {
        const char* attrs;
        float pushedTo, after;
    };
    // The valid range is 0 to 600. Positions beyond it return to the nearer end, one inside it is
    // left alone, and with clamping off even 900 stays.
    const Case cases[] = {{"horizontal=\"false\"", 900, 600},
                          {"horizontal=\"false\"", -50, 0},
                          {"horizontal=\"false\"", 250, 250},
                          {"horizontal=\"false\" clamped=\"false\"", 900, 900}};
    for (const Case& c : cases) {
        loadList(c.attrs);
        setContentY(c.pushedTo);
        frame();
        EXPECT_NEAR(contentY(), c.after, 1e-3f) << c.attrs << " pushed to " << c.pushedTo;
    }
}

TEST_F(UiScrollRectTest, ShortContentStaysWhereItsPivotPutsIt) {
    loadList("horizontal=\"false\"", 300);
    // Content of 300 units in a view of 400 has no range to scroll in, so a push in either
    // direction is undone within one frame.
    for (float pushed : {-120.f, 80.f}) {
        setContentY(pushed);
        frame();
        EXPECT_NEAR(contentY(), 0, 1e-3f) << pushed;
    }
}

TEST_F(UiScrollRectTest, WheelScrollsTheViewUnderThePointer) {
    struct Case {
        const char* name;
        Vec2 at, notches;
        float startY, endY;
    };
    // A notch is worth 120 units by default, so five of them make 600, exactly the hidden height.
    // The last case points outside the view, where the wheel must not move it.
    const Case cases[] = {
        {"one notch towards the user", kViewCentre, {0, -1}, 0, 120},
        {"back up", kViewCentre, {0, 1}, 120, 0},
        {"up at the top", kViewCentre, {0, 1}, 0, 0},
        {"five notches down reach the bottom", kViewCentre, {0, -5}, 0, 600},
        {"tilt right reads as down", kViewCentre, {1, 0}, 0, 120},
        {"outside the view", {100, 100}, {0, -1}, 0, 0},
    };
    loadList();
    for (const Case& c : cases) {
        // Sets the starting offset explicitly, because the cases share one loaded list and would
        // otherwise inherit the previous result.
        setContentY(c.startY);
        wheel(c.at, c.notches);
        frame();
        EXPECT_NEAR(contentY(), c.endY, 1e-3f) << c.name;
    }
}

TEST_F(UiScrollRectTest, HorizontalListTakesTheVerticalWheel) {
    load(R"X(<scene name="Ui"><object name="Canvas"><Canvas/>
      <object name="View" size="400,100"><Image/><ScrollRect content="./Content" vertical="false"/>
        <object name="Content" anchorMin="0,0" anchorMax="0,1" pivot="0,0.5" size="1000,0"/>
      </object></object></scene>)X");
    frame();
    EXPECT_NEAR(comp<ScrollRect>("Canvas/View").horizontalNormalizedPosition(), 0.f, 1e-4f);
    wheel(kViewCentre, {0, -1});
    frame();
    // Scrolling on moves the content left, so x becomes negative while the normalized position
    // grows: 120 of the 600 hidden units is 0.2.
    EXPECT_NEAR(obj("Canvas/View/Content").rect.anchoredPosition.x, -120, 1e-3f);
    EXPECT_NEAR(comp<ScrollRect>("Canvas/View").horizontalNormalizedPosition(), 0.2f, 1e-4f);
}

TEST_F(UiScrollRectTest, DraggingMovesTheContentAndIsNotATap) {
    loadList();
    press({960, 700});  // on Row0
    move({970, 720});
    move({990, 800});   // 100 up and 30 across: only the vertical part moves a vertical list
    // The press and both moves are handled in this one frame. The content follows the whole way
    // from the press at y 700 to 800, so the travel made before the drag was recognized counts as
    // well.
    frame();
    EXPECT_NEAR(contentY(), 100, 1e-3f);
    EXPECT_NEAR(obj("Canvas/View/Content").rect.anchoredPosition.x, 0, 1e-3f);
    // The drag takes the press away from the row's button, which is why the release below runs no
    // binding.
    EXPECT_FALSE(comp<Button>("Canvas/View/Content/Row0").pressed());
    release({990, 800});
    frame();
    EXPECT_TRUE(UiProbe::calls().empty());
    EXPECT_FALSE(scroll().dragging());
}

TEST_F(UiScrollRectTest, DraggingPastTheEndStopsAtTheEnd) {
    loadList();
    press({960, 700});
    // The pointer travels 1300 up in total, but the content stops at 600. The second drag starts
    // inside the view again, at y 400, and its 1300 down ends at 0.
    move({960, 1000});
    move({960, 2000});
    release({960, 2000});
    frame();
    EXPECT_NEAR(contentY(), 600, 1e-3f);
    press({960, 400});
    move({960, -900});
    release({960, -900});
    frame();
    EXPECT_NEAR(contentY(), 0, 1e-3f);
}

TEST_F(UiScrollRectTest, SmallJitterStillTapsTheRow) {
    loadList();
    press({960, 700});
    // A move of 4 across and 3 up is 5 pixels long, too short to start a drag, so the content
    // stays put and the release still counts as a click on Row0.
    move({964, 703});
    release({964, 703});
    frame();
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Row0.Hit()"}));
    EXPECT_NEAR(contentY(), 0, 1e-3f);
}

TEST_F(UiScrollRectTest, ViewportClipsDrawingAndHits) {
    loadList();
    const PixelRect view{760, 340, 1160, 740};
    // Row5 is laid out at y 140..240, below the window.
    EXPECT_EQ(hitTest({960, 200}), nullptr);
    EXPECT_EQ(hitTest({960, 700}), &obj("Canvas/View/Content/Row0"));
    const DrawList list = buildDrawList(e());
    // Finds an object's quad by its first corner, compared exactly, which works because units
    // equal pixels on this screen. The view shares its left corners with Row0 at y 740 and Row3 at
    // y 340, so the first match in draw order counts, and the view's own quad must come before its
    // rows.
    auto rowQuad = [&](std::string_view path) -> const DrawQuad* {
        auto c = worldCorners(obj(path));
        for (const auto& item : list.items)
            if (auto* q = std::get_if<DrawQuad>(&item); q && q->corners[0] == c[0]) return q;
        return nullptr;
    };
    const DrawQuad* row5 = rowQuad("Canvas/View/Content/Row5");
    ASSERT_NE(row5, nullptr);
    // Stops the test here if the clip is missing, since the lines below read through it.
    ASSERT_TRUE(row5->clip.has_value());
    EXPECT_EQ(row5->clip->x0, view.x0);
    EXPECT_EQ(row5->clip->y0, view.y0);
    EXPECT_EQ(row5->clip->x1, view.x1);
    EXPECT_EQ(row5->clip->y1, view.y1);
    const DrawQuad* own = rowQuad("Canvas/View");
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->clip.has_value()) << "the viewport's own image is not clipped by itself";
    // Scrolled into view, the row takes hits.
    scroll().setVerticalNormalizedPosition(0);
    // At position 0 the content is raised by 600, so Row9 covers y 340 to 440. No frame is run:
    // hit testing uses the new offset right away.
    EXPECT_EQ(hitTest({960, 390}), &obj("Canvas/View/Content/Row9"));
}

}  // namespace
}  // namespace gh
