// PowerFitter: the scale formula on several screens and canvases, applied every frame.
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/device/Device.h"
#include "platform/core/Log.h"
#include "util/PowerFitter.h"
#include "util/UtilSceneTest.h"

namespace gh::test {
namespace {

class PowerFitterTest : public UtilSceneTest {};

// Expected values worked out by hand from (w / h) × def / canvasH / canvasW / canvasScale.
TEST_F(PowerFitterTest, ScaleFollowsScreenShapeCanvasSizeAndCanvasScale) {
    struct Case {
        int screenW, screenH;
        const char* canvasSize;
        const char* canvasScale;
        const char* def;
        float expected;
    };
    // The first row traced: 1920 / 1080 = 1.77778, times 10000 is 17777.78, divided by 1080 and
    // 1920 gives 0.0085734. Each later row changes the screen, the canvas or defScaleValue, so a
    // factor that is dropped or inverted shows up in at least one of them.
    for (const Case& c : std::initializer_list<Case>{
             {1920, 1080, "1920,1080", "1", "10000", 0.0085733882f},
             {1080, 1920, "1920,1080", "1", "10000", 0.0027126736f},   // portrait screen: 0.5625 × 10000 / 2073600
             {2400, 1080, "2400,1080", "0.5", "10000", 0.0171467764f},  // 2.2222 × 10000 / 2592000 / 0.5
             {1280, 720, "1920,1080", "1", "10000", 0.0085733882f},     // same shape, fewer pixels: same scale
             {1920, 1080, "1920,1080", "1", "5000", 0.0042866941f},
             {1920, 1080, "960,540", "2", "10000", 0.0171467764f},      // 17777.78 / 518400 / 2
         }) {
        SCOPED_TRACE(std::string(c.canvasSize) + " scale " + c.canvasScale + " on " + std::to_string(c.screenW) + "x" +
                     std::to_string(c.screenH));
        engine->device().setScreenSize(c.screenW, c.screenH);
        // Fitted starts at scale 3, so the expected value appears only if the component overwrites
        // the scale; leaving it alone or multiplying into it would fail.
        load(std::string("<object name=\"Ref\" size=\"") + c.canvasSize + "\" scale=\"" + c.canvasScale +
             "\"/><object name=\"Fitted\" scale=\"3\"><PowerFitter canvas=\"Ref\" defScaleValue=\"" + c.def +
             "\"/></object>");
        engine->runFrame(1.f / 60);
        const Vec3 s = object("Fitted").localScale;
        // The tolerance is relative, about 8.6e-8 for the first row, because the expected values
        // differ in size. y and z must equal x exactly, which keeps the scale uniform.
        EXPECT_NEAR(s.x, c.expected, c.expected * 1e-5f);
        EXPECT_EQ(s.y, s.x);
        EXPECT_EQ(s.z, s.x);
    }
}

// Neither defScaleValue nor a canvas size is given here, so this checks the defaults together. The
// tolerance accepts 0.008565 to 0.008575, which includes the 0.0085734 of the first row above.
TEST_F(PowerFitterTest, ReferenceScreenWithARealCanvasGivesAbout0_00857) {
    load("<object name=\"Canvas\"><Canvas/></object>"
         "<object name=\"Fitted\"><PowerFitter canvas=\"Canvas\"/></object>");
    engine->runFrame(1.f / 60);
    EXPECT_NEAR(object("Fitted").localScale.x, 0.00857f, 0.000005f);
}

// The scene is not reloaded between the two frames, so a scale computed once at load would fail.
// Ref keeps its 1920 x 1080 size and only the screen's shape changes, from 16:9 to 1, which brings
// the scale down to 10000 / 1080 / 1920, about 0.00482.
TEST_F(PowerFitterTest, FollowsAScreenChangeOnTheNextFrame) {
    load("<object name=\"Ref\" size=\"1920,1080\"/><object name=\"Fitted\"><PowerFitter canvas=\"Ref\"/></object>");
    engine->runFrame(1.f / 60);
    EXPECT_NEAR(object("Fitted").localScale.x, 0.0085733882f, 1e-7f);
    engine->device().setScreenSize(1080, 1080);
    engine->runFrame(1.f / 60);
    EXPECT_NEAR(object("Fitted").localScale.x, 10000.f / 1080 / 1920, 1e-7f);
}

TEST_F(PowerFitterTest, WithoutAUsableCanvasLeavesTheScaleAndLogsOnce) {
    // The Ref case finds its object, but with width 0 the formula would divide by zero; the scale
    // must stay at 2 instead of becoming infinite.
    for (const char* canvas : {"", "Ref"}) {
        SCOPED_TRACE(canvas);
        // Cleared before the load, so that messages of the previous case are not counted in this
        // one.
        logger().clear();
        load(std::string("<object name=\"Ref\" size=\"0,1080\"/>") + "<object name=\"Fitted\" scale=\"2\"><PowerFitter canvas=\"" +
             canvas + "\"/></object>");
        // Three frames tell one report from a report per frame, which would make the count below
        // 3.
        for (int i = 0; i < 3; ++i) engine->runFrame(1.f / 60);
        EXPECT_EQ(object("Fitted").localScale, (Vec3{2, 2, 2}));
        int faults = 0;
        for (const auto& line : logger().linesSince(0))
            if (line.text.find("PowerFitter") != std::string::npos) ++faults;
        EXPECT_EQ(faults, 1);
    }
}

}  // namespace
}  // namespace gh::test
