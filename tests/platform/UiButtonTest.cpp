// Taps through the event system: a click is a press and a release on the same interactable button,
// found by the hit test (top-most raycast target, then the nearest enabled Button above it).
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace gh {
namespace {

using test::UiProbe;

// A 1920 x 1080 screen, so canvas units are pixels; every square is 100 x 100 around its centre.
const char* kButtons = R"X(<scene name="Ui">
<object name="Canvas"><Canvas/>
  <object name="A" size="100,100" pos="-300,0"><Image color="0.5,1,1,1"/><UiProbe/><Button onClick="./|UiProbe.Hit()"/></object>
  <object name="B" size="100,100" pos="-100,0"><Image/><UiProbe/><Button onClick="./|UiProbe.Hit()"/></object>
  <object name="C" size="100,100" pos="100,0"><Image/><UiProbe/><Button onClick="./|UiProbe.Hit()"/></object>
  <object name="CoverC" size="100,100" pos="100,0"><Image color="#00000080"/></object>
  <object name="D" size="100,100" pos="300,0"><Image/><UiProbe/><Button onClick="./|UiProbe.Hit()"/></object>
  <object name="GlassD" size="100,100" pos="300,0"><Image raycastTarget="false"/></object>
  <object name="N" size="100,100" pos="0,200"><Image/><UiProbe/><Button interactable="false" onClick="./|UiProbe.Hit()"/></object>
  <object name="I" size="100,100" pos="0,-200" active="false"><Image/><UiProbe/><Button onClick="./|UiProbe.Hit()"/></object>
  <object name="E" size="100,100" pos="300,200"><Image enabled="false"/><UiProbe/><Button onClick="./|UiProbe.Hit()"/></object>
  <object name="Row" size="200,100" pos="-300,-300"><UiProbe/><Button onClick="./|UiProbe.Hit()"/>
    <object name="Icon" size="100,100" pos="-50,0"><Image/></object>
    <object name="Label" anchors="stretch"><Text text="Row"/></object>
  </object>
  <object name="Outer" size="100,100" pos="300,-300"><UiProbe/><Button onClick="./|UiProbe.Hit()"/>
    <object name="Inner" anchors="stretch"><Image/><UiProbe/><Button enabled="false" onClick="./|UiProbe.Hit()"/></object>
  </object>
</object>
</scene>)X";

// Positions in the scene count from the centre of the screen, so A at -300,0 is 960 - 300 = 660,
// 540. kIcon is 50 to the left of the middle of Row; kRowLabel is 50 to the right, where the icon
// does not reach and only the text lies.
constexpr Vec2 kA{660, 540}, kB{860, 540}, kC{1060, 540}, kD{1260, 540}, kN{960, 740}, kI{960, 340}, kE{1260, 740},
    kIcon{610, 240}, kRowLabel{710, 240}, kOuter{1260, 240}, kEmpty{100, 100};

class UiButtonTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        load(kButtons);
        frame();
    }
    // Builds a new draw list and returns the tint of the first quad whose corners match the
    // object's. Two objects on the same spot, such as C and CoverC, cannot be told apart, so ask
    // only for one that has its place to itself.
    Color quadTint(std::string_view path) {
        for (const auto& item : buildDrawList(e()).items)
            if (auto* q = std::get_if<DrawQuad>(&item)) {
                auto c = worldCorners(obj(path));
                // Two opposite corners are enough to pin down an upright rectangle.
                if (q->corners[0] == c[0] && q->corners[2] == c[2]) return q->tint;
            }
        ADD_FAILURE() << "no quad for " << path;
        // ADD_FAILURE does not leave the function, so a default colour is returned and the test
        // goes on, already marked as failed.
        return {};
    }
};

struct TapCase {
    const char* name;
    Vec2 pressAt, releaseAt;
    std::vector<std::string> calls;
};
// GoogleTest finds this by its argument type and prints the case by name instead of dumping its
// bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }


class UiTapTest : public UiButtonTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(UiTapTest, ClicksOnlyAPressAndReleaseOnTheSameLiveButton) {
    const TapCase& c = GetParam();
    // Press and release both come before the single frame() call, so a tap shorter than a frame
    // still has to count.
    press(c.pressAt);
    release(c.releaseAt);
    frame();
    EXPECT_EQ(UiProbe::calls(), c.calls) << c.name;
}

// A square reaches 50 units from its centre, so moving by 40,-40 stays on A. Row has no image of
// its own: over the icon the search climbs from the child to Row, over the label nothing is hit.
// At kOuter the image of Inner takes the hit, but its disabled button is passed over for the one
// around it.
INSTANTIATE_TEST_SUITE_P(
    Taps, UiTapTest,
    ::testing::Values(TapCase{"tap", kA, kA, {"A.Hit()"}},
                      TapCase{"release moved within the button", kA, kA + Vec2{40, -40}, {"A.Hit()"}},
                      TapCase{"press A release B", kA, kB, {}},
                      TapCase{"press B release B", kB, kB, {"B.Hit()"}},
                      TapCase{"press outside release on A", kEmpty, kA, {}},
                      TapCase{"press A release outside", kA, kEmpty, {}},
                      TapCase{"covered by a later raycast target", kC, kC, {}},
                      TapCase{"under an image that lets presses through", kD, kD, {"D.Hit()"}},
                      TapCase{"not interactable", kN, kN, {}},
                      TapCase{"inactive", kI, kI, {}},
                      TapCase{"image disabled", kE, kE, {}},
                      TapCase{"child image reaches the parent's button", kIcon, kIcon, {"Row.Hit()"}},
                      TapCase{"label without raycast is not a target", kRowLabel, kRowLabel, {}},
                      TapCase{"disabled button passes to the enclosing one", kOuter, kOuter, {"Outer.Hit()"}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so anything else becomes an
        // underscore. Two cases must not end up with the same name.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(UiButtonTest, PressAndReleaseMaySpanFrames) {
    press(kA);
    frame();
    EXPECT_TRUE(UiProbe::calls().empty());
    // The button stays pressed from frame to frame until the release, which is also when the click
    // is counted.
    EXPECT_TRUE(comp<Button>("Canvas/A").pressed());
    frame();
    release(kA);
    frame();
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"A.Hit()"}));
    EXPECT_FALSE(comp<Button>("Canvas/A").pressed());
}

TEST_F(UiButtonTest, ButtonThatStopsBeingLiveBeforeTheReleaseDoesNotClick) {
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // Each change looks its object up when it is called, not here, so it reaches the scene loaded
    // for its own turn.
    const Change changes[] = {
        {"made not interactable", [this] { comp<Button>("Canvas/A").interactable = false; }},
        {"deactivated", [this] { obj("Canvas/A").SetActive(false); }},
        {"button disabled", [this] { comp<Button>("Canvas/A").setEnabled(false); }},
        {"covered", [this] { obj("Canvas/CoverC").rect.anchoredPosition = {-300, 0}; }},
    };
    for (const Change& c : changes) {
        // Loaded again for each change, since the one before has left A or its cover altered.
        load(kButtons);
        frame();
        UiProbe::calls().clear();
        press(kA);
        frame();
        // No frame runs between the change and the release, so the release has to go by the state
        // of that moment and not by what the press found. Covering works because CoverC is listed
        // after A and so lies on top of it.
        c.apply();
        release(kA);
        frame();
        EXPECT_TRUE(UiProbe::calls().empty()) << c.name;
    }
}

TEST_F(UiButtonTest, PressedLookFollowsThePointerAndTintsWithoutChangingTheImageColour) {
    const Color base{0.5f, 1, 1, 1};
    EXPECT_EQ(quadTint("Canvas/A"), base);
    press(kA);
    frame();
    Color pressed = quadTint("Canvas/A");
    // The pressed tint multiplies the image's colour by 0.78, so red goes from 0.5 to 0.39 and
    // green from 1 to 0.78. It is applied while drawing; the colour stored in the Image stays as
    // it was.
    EXPECT_NEAR(pressed.r, 0.5f * 0.78f, 1e-5f);
    EXPECT_NEAR(pressed.g, 0.78f, 1e-5f);
    EXPECT_EQ(comp<Image>("Canvas/A").color, base);
    // Leaving with the press still held takes the look away but does not drop the press: once the
    // pointer is back on A, the release clicks.
    move(kEmpty);
    frame();
    EXPECT_EQ(quadTint("Canvas/A"), base) << "the pressed look leaves with the pointer";
    move(kA);
    frame();
    EXPECT_NEAR(quadTint("Canvas/A").r, 0.5f * 0.78f, 1e-5f);
    release(kA);
    frame();
    EXPECT_EQ(quadTint("Canvas/A"), base);
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"A.Hit()"}));
}

TEST_F(UiButtonTest, NotInteractableDrawsWithTheDisabledTint) {
    Color t = quadTint("Canvas/N");
    EXPECT_NEAR(t.r, 0.78f, 1e-5f);
    EXPECT_NEAR(t.a, 0.5f, 1e-5f);
    // No frame() is needed, because the next draw list already goes by the new value.
    comp<Button>("Canvas/N").interactable = true;
    EXPECT_EQ(quadTint("Canvas/N"), (Color{1, 1, 1, 1}));
}

TEST_F(UiButtonTest, HitTestPicksTheTopMostTarget) {
    // hitTest() names the object whose image was hit; buttonAt() climbs from there to the nearest
    // enabled button. CoverC has no button on it or above it, so a press at kC finds none and does
    // not fall through to C underneath.
    EXPECT_EQ(hitTest(kC), &obj("Canvas/CoverC"));
    EXPECT_EQ(hitTest(kD), &obj("Canvas/D"));
    EXPECT_EQ(hitTest(kIcon), &obj("Canvas/Row/Icon"));
    EXPECT_EQ(hitTest(kEmpty), nullptr);
    EXPECT_EQ(buttonAt(kIcon), &obj("Canvas/Row"));
    EXPECT_EQ(buttonAt(kC), nullptr);
    EXPECT_EQ(buttonAt(kN), &obj("Canvas/N")) << "a button that is not interactable still takes the press";
}

TEST_F(UiButtonTest, CanvasWithAHigherSortingOrderCoversOneListedAfterIt) {
    // Top is listed first and would lie underneath by list order alone, but its order of 2 beats
    // 1. Its veil is mostly transparent and still takes the press.
    load(R"X(<scene name="Ui">
      <object name="Top"><Canvas sortingOrder="2"/><object name="Veil" anchors="stretch"><Image color="#00000040"/></object></object>
      <object name="Canvas"><Canvas sortingOrder="1"/>
        <object name="A" size="100,100" pos="-300,0"><Image/><UiProbe/><Button onClick="./|UiProbe.Hit()"/></object>
      </object>
    </scene>)X");
    frame();
    tap(kA);
    EXPECT_TRUE(UiProbe::calls().empty());
    // With 0 against 1 the veil drops below the button, and the next tap goes through without
    // loading the scene again.
    comp<Canvas>("Top").sortingOrder = 0;
    tap(kA);
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"A.Hit()"}));
}

TEST_F(UiButtonTest, CodeListenersRunOnATap) {
    int taps = 0;
    // The listener joins the onClick action from the scene and does not replace it: two taps run
    // both of them twice.
    comp<Button>("Canvas/B").addListener([&] { ++taps; });
    tap(kB);
    tap(kB);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"B.Hit()", "B.Hit()"}));
}

}  // namespace
}  // namespace gh
