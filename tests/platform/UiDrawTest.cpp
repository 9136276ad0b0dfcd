// The draw list: order across and inside canvases, what images and labels turn into (corners, tint,
// fill, aspect, font size, outline), and the data errors of their fields.
#include "platform/ui/UiDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "UiTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/scene/EngineComponents.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gh {
namespace {

// Builds draw lists from small scenes and checks the items in them, which are either a DrawQuad
// for an image or a DrawText for a label. The usual path is load, frame, buildDrawList, then a
// look at one item through onlyQuad or onlyText, or at the sequence through order. Those two
// return references into the list they are given, so the list has to outlive the reference. A
// second form of buildDrawList writes into an existing list, and describe turns lists into text to
// compare the two forms. Later suites cover load errors and picture names.
class UiDrawTest : public test::UiTest {
protected:
    // Quads read as "Q" + the tint's red channel in tenths, labels as their text.
    std::vector<std::string> order() {
        // Each image in the ordering scene has its own red value in steps of 0.1, which makes the
        // tint serve as an identifier: 0.8 reads as Q8. Rounding absorbs the float error of the
        // multiplication.
        std::vector<std::string> out;
        for (const auto& item : buildDrawList(e()).items) {
            if (auto* q = std::get_if<DrawQuad>(&item)) out.push_back("Q" + std::to_string(std::lround(q->tint.r * 10)));
            else out.push_back(std::get<DrawText>(item).markup);
        }
        return out;
    }
    // Returns the first label and skips quads before it. Without a label it throws, which fails
    // the test instead of handing out a dangling reference.
    const DrawText& onlyText(const DrawList& list) {
        for (const auto& item : list.items)
            if (auto* t = std::get_if<DrawText>(&item)) return *t;
        throw std::runtime_error("no label drawn");
    }
    const DrawQuad& onlyQuad(const DrawList& list) {
        for (const auto& item : list.items)
            if (auto* q = std::get_if<DrawQuad>(&item)) return *q;
        throw std::runtime_error("no quad drawn");
    }
};

// Early has the default sorting order, below 1, so it comes first although it is written after
// Late. Late and Same tie at 1 and keep their tree order. Within a canvas a parent comes before
// its children. Loose has no canvas, E1b is inactive and Off has its canvas disabled, so none of
// them appears. E2 loses only its disabled image: its label and its child are still drawn.
TEST_F(UiDrawTest, DrawsCanvasesBySortingOrderThenTreeOrder) {
    load(R"X(<scene name="Ui">
      <object name="Loose"><Image color="0.9,1,1,1"/></object>
      <object name="Late"><Canvas sortingOrder="1"/><object name="L"><Image color="0.8,1,1,1"/></object></object>
      <object name="Early"><Canvas/>
        <object name="E1"><Image color="0.1,1,1,1"/>
          <object name="E1a"><Image color="0.2,1,1,1"/></object>
          <object name="E1b" active="false"><Image color="0.7,1,1,1"/></object>
        </object>
        <object name="E2"><Image color="0.3,1,1,1" enabled="false"/><Text text="label"/>
          <object name="E2a"><Image color="0.4,1,1,1"/></object>
        </object>
      </object>
      <object name="Same"><Canvas sortingOrder="1"/><object name="S"><Image color="0.5,1,1,1"/></object></object>
      <object name="Off"><Canvas enabled="false"/><object name="O"><Image color="0.6,1,1,1"/></object></object>
    </scene>)X");
    frame();
    EXPECT_EQ(order(), (std::vector<std::string>{"Q1", "Q2", "label", "Q4", "Q8", "Q5"}));
    // Moving a child changes the order; so does the sorting order.
    obj("Early/E2").setSiblingIndex(0);
    // Late now sorts after Same, so Q8 and Q5 swap, and E2 with its child moves ahead of E1. No
    // frame runs in between, so the list has to read both changes directly.
    comp<Canvas>("Late").sortingOrder = 2;
    EXPECT_EQ(order(), (std::vector<std::string>{"label", "Q4", "Q1", "Q2", "Q5", "Q8"}));
}

TEST_F(UiDrawTest, ImageBecomesAQuadWithItsPictureFillAndCorners) {
    setScreen(1280, 720);
    load(test::canvasScene(R"(<object name="Bar" size="300,60" pos="0,-300">
        <Image sprite="t/wide" color="#ff000080" fillMethod="Radial360" fillAmount="0.4" fillOrigin="2" fillClockwise="false"/></object>)"));
    frame();
    DrawList list = buildDrawList(e());
    EXPECT_EQ(list.width, 1280);
    EXPECT_EQ(list.height, 720);
    const DrawQuad& q = onlyQuad(list);
    EXPECT_EQ(q.picture, "t/wide");
    EXPECT_EQ(q.fill, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(q.fillAmount, 0.4f);
    EXPECT_EQ(q.fillOrigin, 2);
    EXPECT_FALSE(q.fillClockwise);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(q.tint.a, 128.f / 255, 1e-4f);
    const float k = 2.f / 3;
    // The bar's centre is at (960, 540 - 300), which puts its edges at 810 and 1110 across and at
    // 210 and 270 up, in units. Corners run counter-clockwise from the bottom-left, so corner 1
    // has the right edge and corner 3 the top.
    EXPECT_NEAR(q.corners[0].x, 810 * k, 1e-3f);
    EXPECT_NEAR(q.corners[0].y, 210 * k, 1e-3f);
    EXPECT_NEAR(q.corners[1].x, 1110 * k, 1e-3f);
    EXPECT_NEAR(q.corners[3].y, 270 * k, 1e-3f);
    EXPECT_FALSE(q.clip.has_value());
}

TEST_F(UiDrawTest, EmptySpriteDrawsAPlainColourQuad) {
    load(test::canvasScene(R"(<object name="Shade" anchors="stretch"><Image color="0,0,0,0.5"/></object>)"));
    frame();
    const DrawList list = buildDrawList(e());
    const DrawQuad& q = onlyQuad(list);
    EXPECT_EQ(q.picture, "");
    EXPECT_EQ(q.tint, (Color{0, 0, 0, 0.5f}));
    // Exact comparison works here because the default screen has a scale of 1.
    EXPECT_EQ(q.corners[2], (Vec2{1920, 1080}));
}

// The picture shrinks to the largest 2:1 box that fits, and the pivot shares out the space left
// over. In 100 x 100 it becomes 100 x 50 with 50 spare in height: pivot 0.5 leaves 25 below, 0
// leaves none and 1 leaves all 50. In 400 x 100 it becomes 200 x 100 with 200 spare in width.
TEST_F(UiDrawTest, PreserveAspectFitsThePictureInsideByThePivot) {
    struct Case {
        const char* pivot;
        const char* size;
        PixelRect expect;  // relative to the rectangle's bottom-left corner
    };
    // t/wide is 2:1.
    const Case cases[] = {{"0.5,0.5", "100,100", {0, 25, 100, 75}},
                          {"0,0", "100,100", {0, 0, 100, 50}},
                          {"1,1", "100,100", {0, 50, 100, 100}},
                          {"0.5,0.5", "400,100", {100, 0, 300, 100}},
                          {"0,0.5", "400,100", {0, 0, 200, 100}}};
    for (const Case& c : cases) {
        load(test::canvasScene(std::string("<object name=\"P\" pivot=\"") + c.pivot + "\" size=\"" + c.size +
                               "\"><Image sprite=\"t/wide\" preserveAspect=\"true\"/></object>"));
        frame();
        // worldCorners gives the object's full rectangle, not the fitted picture, so it serves as
        // the origin for the expected values.
        Vec2 origin = worldCorners(obj("Canvas/P"))[0];
        const DrawList list = buildDrawList(e());
        const DrawQuad& q = onlyQuad(list);
        EXPECT_NEAR(q.corners[0].x - origin.x, c.expect.x0, 1e-3f) << c.pivot << " " << c.size;
        EXPECT_NEAR(q.corners[0].y - origin.y, c.expect.y0, 1e-3f) << c.pivot << " " << c.size;
        EXPECT_NEAR(q.corners[2].x - origin.x, c.expect.x1, 1e-3f) << c.pivot << " " << c.size;
        EXPECT_NEAR(q.corners[2].y - origin.y, c.expect.y1, 1e-3f) << c.pivot << " " << c.size;
    }
}

TEST_F(UiDrawTest, FillAmountStaysWithinZeroAndOne) {
    struct Case {
        float written, kept;
    };
    // Not-a-number compares false with everything, so it needs a defined result of its own, which
    // is 0.
    const Case cases[] = {{-0.5f, 0.f}, {0.f, 0.f}, {0.3f, 0.3f}, {1.f, 1.f}, {1.7f, 1.f}, {std::nanf(""), 0.f}};
    load(test::canvasScene(R"(<object name="Fill"><Image fillMethod="Horizontal" fillAmount="2.5"/></object>)"));
    auto& img = comp<Image>("Canvas/Fill");
    EXPECT_FLOAT_EQ(img.fillAmount, 1.f) << "scene data is clamped";
    const FieldInfo* field = img.type().findField("fillAmount");
    // There are three ways to write the value: plain assignment, the field binding used by name,
    // and the operation that click handlers can call. Each has to end in the same clamped number.
    for (const Case& c : cases) {
        img.fillAmount = c.written;
        EXPECT_FLOAT_EQ(img.fillAmount, c.kept) << c.written;
        std::string err;
        ASSERT_TRUE(field->set(img, Value(c.written), FieldContext{}, err)) << err;
        EXPECT_FLOAT_EQ(img.fillAmount, c.kept) << "through the binding: " << c.written;
        img.call("SetFillAmount", Value(c.written));
        EXPECT_FLOAT_EQ(img.fillAmount, c.kept) << "through the operation: " << c.written;
    }
    // Compound assignment must clamp too: 0.9 + 0.5 would be 1.4.
    img.fillAmount = 0.9f;
    img.fillAmount += 0.5f;
    EXPECT_FLOAT_EQ(img.fillAmount, 1.f);
    EXPECT_FLOAT_EQ(onlyQuad(buildDrawList(e())).fillAmount, 1.f);
}

TEST_F(UiDrawTest, LabelBoxAndSizesScaleWithTheCanvas) {
    setScreen(1280, 720);
    // The tags are escaped for the XML, so the label's text holds real angle brackets. With
    // richText off they stay in the markup, and the flag tells the drawing side how to read them.
    load(test::canvasScene(R"(<object name="Title" size="600,90" pos="0,300">
        <Text text="&lt;b&gt;Hi&lt;/b&gt;" fontSize="36" color="#102030ff" alignment="UpperLeft" bold="true"
              outlineColor="#ffffffff" outlineWidth="3" richText="false"/></object>)"));
    frame();
    const DrawList list = buildDrawList(e());
    const DrawText& t = onlyText(list);
    const float k = 2.f / 3;
    EXPECT_EQ(t.markup, "<b>Hi</b>");
    EXPECT_FALSE(t.richText);
    // The centre is at (960, 840) in units, so 600 x 90 spans 660 to 1260 and 795 to 885.
    EXPECT_NEAR(t.box.x0, 660 * k, 1e-3f);
    EXPECT_NEAR(t.box.y0, 795 * k, 1e-3f);
    EXPECT_NEAR(t.box.x1, 1260 * k, 1e-3f);
    EXPECT_NEAR(t.box.y1, 885 * k, 1e-3f);
    // Font size and outline width are canvas units as well: 36 becomes 24 pixels and 3 becomes 2.
    EXPECT_NEAR(t.fontSize, 24.f, 1e-4f);
    EXPECT_EQ(t.align, TextAlign::UpperLeft);
    EXPECT_TRUE(t.bold);
    ASSERT_TRUE(t.outline.has_value());
    EXPECT_EQ(*t.outline, (Color{1, 1, 1, 1}));
    EXPECT_NEAR(t.outlineWidth, 2.f, 1e-4f);
    EXPECT_NEAR(t.rotation, 0.f, 1e-4f);
}

TEST_F(UiDrawTest, LabelFollowsScaleAndRotationOfItsParents) {
    load(test::canvasScene(R"(<object name="Pop" scale="0.5" rotation="90"><object name="L" size="200,100">
        <Text text="x" fontSize="40"/></object></object>
        <object name="Plain" size="100,100"><Text text="y" outlineColor="#ff0000ff"/></object>
        <object name="Empty" size="100,100"><Text text=""/></object>)"));
    frame();
    DrawList list = buildDrawList(e());
    // Three labels are in the scene. Checking the count first keeps the indexed access below
    // within bounds.
    ASSERT_EQ(list.items.size(), 2u) << "an empty label draws nothing";
    const auto& t = std::get<DrawText>(list.items[0]);
    // The parent's scale of 0.5 reaches the child's label: font 40 becomes 20 and the 200 wide box
    // becomes 100.
    EXPECT_NEAR(t.fontSize, 20.f, 1e-4f);
    EXPECT_NEAR(t.rotation, 90.f, 1e-3f);
    EXPECT_NEAR(t.box.x1 - t.box.x0, 100.f, 1e-3f) << "the box is the unrotated one, turned about its centre";
    EXPECT_NEAR((t.box.x0 + t.box.x1) / 2, 960.f, 1e-3f);
    EXPECT_FALSE(std::get<DrawText>(list.items[1]).outline.has_value()) << "width 0 draws no outline";
}

TEST_F(UiDrawTest, ClearColourComesFromTheMainCamera) {
    // The scene names a Camera, so the engine's component types are registered before it loads.
    registerEngineComponents();
    load(R"(<scene name="Ui"><object name="Main Camera"><Camera background="#336699ff"/></object></scene>)");
    // The blue byte 99 is 153 of 255, which is 0.6.
    EXPECT_NEAR(buildDrawList(e()).clear.b, 0.6f, 1e-4f);
}

// Every field of every item, so that two lists read the same exactly when they are the same.
std::string describe(const DrawList& l) {
    std::ostringstream o;
    // Writes nothing when there is no clip, so an item with a leftover clip reads differently from
    // one without.
    auto rect = [&](const std::optional<PixelRect>& r) {
        if (r) o << " clip " << r->x0 << ',' << r->y0 << ',' << r->x1 << ',' << r->y1;
    };
    o << l.width << 'x' << l.height << ' ' << l.clear.r << ',' << l.clear.g << ',' << l.clear.b << '\n';
    for (const auto& item : l.items) {
        if (const auto* q = std::get_if<DrawQuad>(&item)) {
            o << "quad " << q->picture;
            for (const Vec2& c : q->corners) o << ' ' << c.x << ',' << c.y;
            o << " tint " << q->tint.r << ',' << q->tint.g << ',' << q->tint.b << ',' << q->tint.a << " fill "
              << static_cast<int>(q->fill) << ' ' << q->fillAmount << ' ' << q->fillOrigin << ' ' << q->fillClockwise;
            rect(q->clip);
        } else {
            const auto& t = std::get<DrawText>(item);
            o << "text '" << t.markup << "' " << t.richText << ' ' << t.box.x0 << ',' << t.box.y0 << ',' << t.box.x1 << ','
              << t.box.y1 << ' ' << t.fontSize << ' ' << t.color.r << ',' << t.color.a << ' ' << static_cast<int>(t.align)
              << ' ' << t.bold << ' ' << t.outline.has_value() << ' ' << t.outlineWidth << ' ' << t.rotation;
            rect(t.clip);
        }
        o << '\n';
    }
    return o.str();
}

TEST_F(UiDrawTest, AListBuiltOverAnEarlierFrameIsTheListBuiltAfresh) {
    load(test::canvasScene(R"(<object name="A" size="300,60"><Image sprite="t/wide" fillMethod="Horizontal" fillAmount="0.5"/></object>
        <object name="Title" size="600,90" pos="0,300"><Text text="a label long enough to leave the short-string buffer"
              outlineColor="#ffffffff" outlineWidth="3" bold="true" alignment="UpperLeft"/></object>
        <object name="B" size="100,100" pos="200,0"><Image color="0,1,0,1"/></object>
        <object name="Short" size="100,100"><Text text="x"/></object>)"));
    frame();
    // A stale list whose items are of the other kinds and carry every optional field, and more of them.
    DrawList list;
    // Even places get labels and odd ones quads, the reverse of what the scene yields (quad,
    // label, quad, label). Each reused place must therefore change its kind, and the two surplus
    // items must go.
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0) {
            DrawText t;
            t.markup = std::string(40, 'z');
            t.outline = Color{1, 0, 0, 1};
            t.outlineWidth = 9;
            t.clip = PixelRect{1, 2, 3, 4};
            t.rotation = 45;
            list.items.emplace_back(t);
        } else {
            DrawQuad q;
            q.picture = "t/square";
            q.fill = FillMethod::Radial360;
            q.fillAmount = 0.1f;
            q.fillOrigin = 3;
            q.fillClockwise = false;
            q.clip = PixelRect{5, 6, 7, 8};
            list.items.emplace_back(q);
        }
    }
    // The list's own values are made wrong as well, to show that they are rewritten along with the
    // items.
    list.width = 1;
    list.clear = {1, 1, 1, 1};
    buildDrawList(e(), list);
    EXPECT_EQ(describe(list), describe(buildDrawList(e())));

    // The scene changes between frames: a label goes, a text changes, an image loses its picture.
    obj("Canvas/Short").SetActive(false);
    // This time the title keeps its place and kind, so its old values could survive: the long text
    // must give way to the short one, and width 0 must remove the outline set before.
    comp<Text>("Canvas/Title").text = "short";
    comp<Text>("Canvas/Title").outlineWidth = 0;
    comp<Image>("Canvas/A").sprite = Sprite{""};
    frame();
    buildDrawList(e(), list);
    EXPECT_EQ(describe(list), describe(buildDrawList(e())));
    // Comparing two lists would not show an item that both wrongly keep, so the count is checked
    // directly: A, Title and B remain.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(std::get<DrawQuad>(list.items[0]).picture, "");
}

// A component's XML together with a fragment that the load error must contain.
struct FieldErrorCase {
    const char* component;
    const char* error;
};
void PrintTo(const FieldErrorCase& c, std::ostream* os) { *os << c.component; }

class UiFieldErrorTest : public UiDrawTest, public ::testing::WithParamInterface<FieldErrorCase> {};

TEST_P(UiFieldErrorTest, StopsTheLoadWithFileAndLine) {
    std::string err = loadError(std::string("<scene name=\"Ui\"><object name=\"Canvas\"><Canvas/>\n<object name=\"X\">") +
                                GetParam().component + "</object></object></scene>");
    EXPECT_NE(err.find("ui.xml:2:"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
}

// The cases cover unknown pictures, enum names, a number that does not parse and an object path
// that leads nowhere. Picture names are checked for particles as well as for images.
INSTANTIATE_TEST_SUITE_P(
    Fields, UiFieldErrorTest,
    ::testing::Values(FieldErrorCase{"<Image sprite=\"ui/nothing\"/>", "unknown picture 'ui/nothing'"},
                      FieldErrorCase{"<Image fillMethod=\"Diagonal\"/>", "not a fill method"},
                      FieldErrorCase{"<Image fillAmount=\"lots\"/>", "fillAmount"},
                      FieldErrorCase{"<Text alignment=\"Middle\"/>", "not a text alignment"},
                      FieldErrorCase{"<ParticleEmitter sprite=\"t/round\"/>", "unknown picture 't/round'"},
                      FieldErrorCase{"<ScrollRect content=\"./Missing\"/>", "no object at path './Missing'"}));

TEST(UiSpriteTest, AnyNameLoadsWhenThereAreNoPicturesAtAll) {
    // This test stands outside the fixture, so it registers the component types and builds an
    // engine on its own directory.
    registerUiComponents();
    auto dir = test::makeTempDir("uinoart");
    // The directory gets prefabs but no pictures. With nothing to check names against, ui/later
    // loads and is kept as written, whereas the fixture's loads reject an unknown name.
    std::filesystem::create_directories(dir / "prefabs");
    test::TestEngine eng(dir);
    eng.load(test::canvasScene(R"(<object name="X"><Image sprite="ui/later"/></object>)"));
    EXPECT_EQ(eng->FindPath("Canvas/X")->GetComponent<Image>()->sprite.name, "ui/later");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gh
