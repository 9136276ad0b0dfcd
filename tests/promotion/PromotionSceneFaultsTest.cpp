// What the promotion reports when its scene objects are missing: the more-games button without the
// promotion canvas, its manager or its offerwall, and a run without the promotion data component.
#include <gtest/gtest.h>

#include "promotion/CrosspromotionMoreGames.h"
#include "promotion/PromotionTestSupport.h"

namespace gh::test {
namespace {

// The log line and the button's state are separate columns because they don't go together:
// NoManager logs an error yet the button stays, while NoOfferwall logs nothing and the button
// goes.
struct Missing {
    const char* name;
    const char* canvas;  // the promotion canvas as the scene holds it (may be empty)
    const char* error;   // the line logged, or "" for none
    bool buttonStays;
};

class MoreGamesWithoutItsViews : public PromotionRun, public ::testing::WithParamInterface<Missing> {};

TEST_P(MoreGamesWithoutItsViews, ReportsAndSwitchesItselfOff) {
    // Clears the server addresses that the PromotionRun constructor put in, so the outcome depends
    // on the scene alone.
    promotionOverrides() = {};
    // The promotion component and the button are the same in each case; only the canvas text
    // appended before the closing scene tag varies.
    eng.load(std::string("<scene name=\"MainScene\"><object name=\"Crosspromotion\"><Crosspromotion/></object>") +
             "<object name=\"Canvas\"><Canvas/><object name=\"ButtonScriptMoreGames\" size=\"100,100\">"
             "<CrosspromotionMoreGames Icon=\"./Icon\"/><object name=\"Icon\" size=\"80,80\"><Image/><Button/></object>"
             "</object></object>" +
             GetParam().canvas + "</scene>");
    eng.frames(2);
    GameObject* button = eng->FindPath("Canvas/ButtonScriptMoreGames");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->activeSelf(), GetParam().buttonStays);
    // An empty error still checks something: it demands that no line with the shared prefix was
    // logged.
    if (*GetParam().error) EXPECT_TRUE(logger().contains(GetParam().error)) << GetParam().error;
    else EXPECT_FALSE(logger().contains("Crosspromotion error"));
}

// The row names become test name suffixes, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Values, MoreGamesWithoutItsViews,
    ::testing::Values(
        Missing{"NoCanvas", "", "Crosspromotion error. Ne postoji na sceni objekat koji se zove CanvasPromotion", false},
        Missing{"NoManager",
                "<object name=\"CanvasPromotion\"><object name=\"CrossPromotionOfferwall\" active=\"false\"/></object>",
                "Crosspromotion error. Objekat sa imenom CanvasPromotion nema na sebi CrosspromotionMenuManager komponentu",
                true},
        Missing{"NoOfferwall", "<object name=\"CanvasPromotion\"><CrosspromotionMenuManager/></object>", "", false},
        Missing{"All",
                "<object name=\"CanvasPromotion\"><CrosspromotionMenuManager/>"
                "<object name=\"CrossPromotionOfferwall\" active=\"false\"/></object>",
                "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromotionRun, WithoutThePromotionComponentInstanceReportsItsAbsence) {
    eng.load("<scene name=\"MainScene\"><object name=\"Other\"/></scene>");
    eng.frames(1);
    // Instance() is asked before the log is read, since that call is the one expected to report
    // the absence.
    EXPECT_EQ(Crosspromotion::Instance(), nullptr);
    EXPECT_TRUE(logger().contains("Crosspromotion error. Ne postoji instanca ovog tipa"));
    EXPECT_FALSE(Crosspromotion::promotionOn());
}

TEST_F(PromotionRun, AfterQuitThereIsNoInstance) {
    promotionOverrides() = {};
    start();
    // Proves there was an instance first, so the null after quitting comes from applicationQuit()
    // and not from a scene that had none.
    ASSERT_NE(Crosspromotion::Instance(), nullptr);
    eng->applicationQuit();
    EXPECT_TRUE(Crosspromotion::applicationIsQuitting);
    EXPECT_EQ(Crosspromotion::Instance(), nullptr);
}

}  // namespace
}  // namespace gh::test
