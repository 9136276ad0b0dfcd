// One scene file that uses every interface component, loaded the way the game loads scenes, and
// played through frames and pointer events.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace gh {
namespace {

using test::UiProbe;

// The delimiter X is needed because the XML itself contains a closing parenthesis followed by a
// quote, as in the onClick values, which would end a plain raw string. In the repeat block i
// counts from 0 and n from 1, so Level1 sits at x 0 and Level12 at x 1100, which fills the
// 1200-unit content.
const char* kMenu = R"X(<scene name="Menu">
  <object name="Canvas">
    <Canvas referenceWidth="1920" referenceHeight="1080" matchWidthOrHeight="1" sortingOrder="0"/>
    <object name="Background" anchors="stretch"><Image sprite="t/wide" color="#ffeeddff" raycastTarget="false"/></object>
    <object name="Coins" anchorMin="1,1" anchorMax="1,1" pivot="1,1" size="300,80" pos="-20,-20">
      <Image sprite="t/square" fillMethod="Horizontal" fillAmount="0.5" fillOrigin="1" preserveAspect="true"/>
      <object name="Amount" anchors="stretch"><Text text="&lt;color=yellow&gt;120&lt;/color&gt; coins" fontSize="48" alignment="MiddleRight" outlineWidth="2"/></object>
    </object>
    <object name="Menus"><UiProbe/></object>
    <object name="Play" size="300,120" pos="0,-200">
      <Image sprite="t/square"/>
      <Button onClick="Canvas/Menus|UiProbe.Say(world chooser); Canvas/Menus|UiProbe.Pick(Canvas/Levels)" pressedColor="0.5,0.5,0.5,1"/>
      <object name="Label" anchors="stretch"><Text text="Play"/></object>
    </object>
    <object name="Levels" size="450,300" pos="0,200">
      <Image color="#00000033"/>
      <ScrollRect content="./Content" vertical="false" wheelStep="100"/>
      <object name="Content" anchorMin="0,0" anchorMax="0,1" pivot="0,0.5" size="1200,0">
        <repeat count="12" from="0">
          <object name="Level{n}" anchorMin="0,0.5" anchorMax="0,0.5" pivot="0,0.5" size="90,280" pos="{i}00,0">
            <Image sprite="t/square"/>
            <Button onClick="Canvas/Menus|UiProbe.Count({n})"/>
          </object>
        </repeat>
      </object>
    </object>
    <object name="Smoke" pos="-600,-300"><ParticleEmitter sprite="t/square" rate="20" lifetime="0.5" burstCount="4"
        startVelocity="0,80" spread="40" gravity="0,10" startSize="20" endSize="60" startColor="#ffffffcc" endColor="#ffffff00"
        maxParticles="40" playOnEnable="true" seed="7"/></object>
  </object>
</scene>)X";

// Tests start from the same state: the menu loaded and one frame run on the default screen, where
// a canvas unit is one pixel.
class UiSceneTest : public test::UiTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because it creates the engine that load and frame
        // use.
        UiTest::SetUp();
        load(kMenu);
        frame();
    }
    // Middle of the object's box in screen pixels, the space pointer events use. It reflects the
    // layout at the time of the call, so ask again after scrolling or resizing.
    Vec2 centreOf(std::string_view path) {
        PixelRect b = pixelBounds(obj(path));
        return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    }
};

TEST_F(UiSceneTest, FieldsComeFromTheSceneFile) {
    EXPECT_FLOAT_EQ(comp<Canvas>("Canvas").matchWidthOrHeight, 1.f);
    auto& coins = comp<Image>("Canvas/Coins");
    EXPECT_EQ(coins.fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(coins.fillAmount, 0.5f);
    EXPECT_EQ(coins.fillOrigin, 1);
    EXPECT_TRUE(coins.preserveAspect);
    EXPECT_FALSE(comp<Image>("Canvas/Background").raycastTarget);
    auto& amount = comp<Text>("Canvas/Coins/Amount");
    // The XML parser has already turned the entities into angle brackets, so the component holds
    // the markup itself.
    EXPECT_EQ(amount.text, "<color=yellow>120</color> coins");
    EXPECT_EQ(amount.alignment, TextAlign::MiddleRight);
    EXPECT_FLOAT_EQ(amount.outlineWidth, 2.f);
    // The path starts with "./" and is resolved from the object that carries the ScrollRect. No
    // viewport is given in the scene, so the view falls back to that same object.
    EXPECT_EQ(comp<ScrollRect>("Canvas/Levels").content.get(), &obj("Canvas/Levels/Content"));
    EXPECT_EQ(&comp<ScrollRect>("Canvas/Levels").viewportObject(), &obj("Canvas/Levels"));
    // The placeholder was replaced inside the binding text as well as in the object name, which
    // gives each button its own argument.
    EXPECT_EQ(comp<Button>("Canvas/Levels/Content/Level3").onClick.text(), "Canvas/Menus|UiProbe.Count(3)");
    EXPECT_EQ(comp<ParticleEmitter>("Canvas/Smoke").seed, 7);
}

TEST_F(UiSceneTest, DrawsEveryKindOfItem) {
    DrawList list = buildDrawList(e());
    int quads = 0, texts = 0, clipped = 0;
    for (const auto& item : list.items) {
        if (auto* q = std::get_if<DrawQuad>(&item)) {
            ++quads;
            // has_value adds 0 or 1, so this counts the quads that carry a clip rectangle.
            clipped += q->clip.has_value();
        } else {
            ++texts;
        }
    }
    // The count is read from the emitter because the burst of 4 is joined by whatever the rate has
    // produced so far. The total below is then exact without fixing that number.
    const int particles = comp<ParticleEmitter>("Canvas/Smoke").aliveCount();
    EXPECT_GE(particles, 4) << "at least the burst";
    // Background, Coins, Play, Levels, twelve level buttons, the particles; two labels.
    EXPECT_EQ(quads, 16 + particles);
    EXPECT_EQ(texts, 2);
    // Buttons outside the view count too. Level6 starts at x 1235, past the view's right edge at
    // 1185, yet stays in the list with its clip rectangle, so culling such items would change both
    // totals.
    EXPECT_EQ(clipped, 12) << "the level buttons are clipped to the scroll view";
}

TEST_F(UiSceneTest, TapsRunTheBindingsOfTheButtonUnderThePointer) {
    // The label lies on top of the button and has none of its own, so the tap has to reach the
    // Button on its parent. The two bindings separated by a semicolon then run in the order
    // written.
    tap(centreOf("Canvas/Play/Label"));
    tap(centreOf("Canvas/Levels/Content/Level2"));
    EXPECT_EQ(UiProbe::calls(),
              (std::vector<std::string>{"Menus.Say(world chooser)", "Menus.Pick(Canvas/Levels)", "Menus.Count(2)"}));
}

TEST_F(UiSceneTest, ScrollingBringsHiddenLevelsUnderThePointer) {
    // The view shows x 735..1185; level n sits at 735 + 100 (n - 1) .. + 90.
    const Vec2 inView{1100, 740}, pastTheView{1680, 740};
    EXPECT_EQ(buttonAt(inView), &obj("Canvas/Levels/Content/Level4"));
    EXPECT_EQ(buttonAt(pastTheView), nullptr) << "Level10 is laid out there but clipped";
    // wheel only queues the event, and the following frame handles it. One notch down moves the
    // content by wheelStep, 100 units, to the left, since vertical scrolling is off. Level5 then
    // covers 735 + 400 - 100 = 1035 to 1125, which includes x 1100.
    wheel(centreOf("Canvas/Levels"), {0, -1});
    frame();
    EXPECT_NEAR(obj("Canvas/Levels/Content").rect.anchoredPosition.x, -100, 1e-3f);
    EXPECT_EQ(buttonAt(inView), &obj("Canvas/Levels/Content/Level5"));
    tap(inView);
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Menus.Count(5)"}));
}

TEST_F(UiSceneTest, KeepsLayoutOnAnotherScreen) {
    setScreen(2560, 1080);
    frame();
    // Matching the height: one unit per pixel, so the coin box keeps 20 pixels from the top-right corner.
    PixelRect coins = pixelBounds(obj("Canvas/Coins"));
    // The right edge is 2560 - 20 = 2540. Matching the width would scale by 2560 / 1920 and put it
    // near 2533, so this tells the two modes apart.
    EXPECT_NEAR(coins.x1, 2540, 1e-2f);
    EXPECT_NEAR(coins.y1, 1060, 1e-2f);
    tap(centreOf("Canvas/Play"));
    // Both bindings of Play ran, so hit testing follows the new layout too.
    EXPECT_EQ(UiProbe::calls().size(), 2u);
}

}  // namespace
}  // namespace gh
