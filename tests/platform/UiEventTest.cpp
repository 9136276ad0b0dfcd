// Scene click handlers: parsing and validation when the scene loads, the order handlers run in, and
// how they behave when cloned or when their target goes away.
#include "platform/ui/UiEvent.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/core/Log.h"

namespace gh {
namespace {

using test::UiProbe;

// The button's component sits on line 6, which load errors must name.
std::string sceneWithClick(const std::string& onClick) {
    // Under Canvas, P is child 0, Q is child 1 and Btn is child 2, which is what a path such as
    // Canvas/#1 counts on. The button's object has a probe too, so that ./ has something to call.
    // The handler text goes into the attribute unescaped, so it must not contain double quotes.
    return "<scene name=\"Ui\">\n"
           "<object name=\"Canvas\"><Canvas/>\n"
           "  <object name=\"P\"><UiProbe/></object>\n"
           "  <object name=\"Q\"><UiProbe/></object>\n"
           "  <object name=\"Btn\" size=\"100,100\"><Image/><UiProbe/>\n"
           "    <Button onClick=\"" + onClick + "\"/>\n"
           "  </object>\n"
           "</object>\n"
           "</scene>";
}

class UiEventTest : public test::UiTest {
protected:
    // Looks the button up by path on each call, so it needs a loaded scene in which Btn keeps its
    // place.
    Button& button() { return comp<Button>("Canvas/Btn"); }
};

// Handler text and the calls the probes must record for it, in the order they run.
struct GoodCase {
    const char* onClick;
    std::vector<std::string> calls;
};
void PrintTo(const GoodCase& c, std::ostream* os) { *os << "'" << c.onClick << "'"; }


class UiEventParseTest : public UiEventTest, public ::testing::WithParamInterface<GoodCase> {};

TEST_P(UiEventParseTest, RunsTheHandlersInOrder) {
    load(sceneWithClick(GetParam().onClick));
    // The click is made directly on the component, so neither a pointer nor a frame is involved.
    button().click();
    EXPECT_EQ(UiProbe::calls(), GetParam().calls) << GetParam().onClick;
}

// Parentheses may be left out, spaces around the parts are dropped and a closing semicolon adds no
// handler. A missing argument becomes 0 for Count and null for Pick. A semicolon inside the
// parentheses belongs to the argument, and inner parentheses are kept, so Say(a;b (c)) is one
// handler with the text a;b (c).
INSTANTIATE_TEST_SUITE_P(
    Handlers, UiEventParseTest,
    ::testing::Values(GoodCase{"Canvas/P|UiProbe.Hit()", {"P.Hit()"}},
                      GoodCase{"Canvas/P|UiProbe.Hit", {"P.Hit()"}},
                      GoodCase{"./|UiProbe.Hit()", {"Btn.Hit()"}},
                      GoodCase{"Canvas/#1|UiProbe.Hit()", {"Q.Hit()"}},
                      GoodCase{" Canvas/P | UiProbe . Count( 7 ) ", {"P.Count(7)"}},
                      GoodCase{"Canvas/P|UiProbe.Count()", {"P.Count(0)"}},
                      GoodCase{"Canvas/P|UiProbe.Say(restart)", {"P.Say(restart)"}},
                      GoodCase{"Canvas/P|UiProbe.Say(a;b (c))", {"P.Say(a;b (c))"}},
                      GoodCase{"Canvas/P|UiProbe.Flag(true)", {"P.Flag(true)"}},
                      GoodCase{"Canvas/P|UiProbe.Amount(0.25)", {"P.Amount(0.250000)"}},
                      GoodCase{"Canvas/P|UiProbe.Pick(Canvas/Q)", {"P.Pick(Canvas/Q)"}},
                      GoodCase{"Canvas/P|UiProbe.Pick()", {"P.Pick(null)"}},
                      GoodCase{"Canvas/Q|UiProbe.Hit(); Canvas/P|UiProbe.Count(2);Canvas/Q|UiProbe.Say(x);",
                               {"Q.Hit()", "P.Count(2)", "Q.Say(x)"}},
                      GoodCase{"", {}}));

struct BadCase {
    const char* onClick;
    const char* error;  // a fragment of the load error
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << "'" << c.onClick << "'"; }


class UiEventErrorTest : public UiEventTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(UiEventErrorTest, StopsTheLoadNamingFileLineAndField) {
    std::string err = loadError(sceneWithClick(GetParam().onClick));
    // An empty message means that the scene loaded, so there would be nothing further to examine.
    ASSERT_FALSE(err.empty()) << GetParam().onClick;
    EXPECT_NE(err.find("ui.xml:6:"), std::string::npos) << err;
    EXPECT_NE(err.find("onClick"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
}

// Image is a known type that P does not have, while Nope is no type at all, and the two give
// different messages. Arguments are converted during the load, so seven fails there and not at the
// click. In the last case a good first handler does not save the scene from a bad second one.
INSTANTIATE_TEST_SUITE_P(
    Handlers, UiEventErrorTest,
    ::testing::Values(BadCase{"Canvas/P|UiProbe.Jump()", "UiProbe has no operation 'Jump'"},
                      BadCase{"Canvas/P|Image.SetFillAmount(1)", "has no Image"},
                      BadCase{"Canvas/P|Nope.Hit()", "unknown component type 'Nope'"},
                      BadCase{"Canvas/P|UiProbe.Count(seven)", "UiProbe.Count takes int"},
                      BadCase{"Canvas/P|UiProbe.Flag(maybe)", "UiProbe.Flag takes bool"},
                      BadCase{"Canvas/P|UiProbe.Hit(3)", "takes no argument"},
                      BadCase{"Canvas/Nobody|UiProbe.Hit()", "no object at path 'Canvas/Nobody'"},
                      BadCase{"Canvas/P|UiProbe.Pick(Canvas/Zed)", "no object at path 'Canvas/Zed'"},
                      BadCase{"UiProbe.Hit()", "expected 'TargetPath|"},
                      BadCase{"Canvas/P|Hit()", "expected 'ComponentType.Operation'"},
                      BadCase{"Canvas/P|UiProbe.Say(a", "without ')'"},
                      BadCase{"Canvas/P|UiProbe.Hit(); Canvas/P|UiProbe.Nope()", "no operation 'Nope'"}));

TEST_F(UiEventTest, GivesTheSceneTextBack) {
    const std::string text = "Canvas/Q|UiProbe.Hit(); ./|UiProbe.Say(a;b)";
    load(sceneWithClick(text));
    // The text comes back as written, with ./ unchanged, although the handler already holds the
    // object it stands for.
    EXPECT_EQ(button().onClick.text(), text);
    ASSERT_EQ(button().onClick.handlers().size(), 2u);
    EXPECT_EQ(button().onClick.handlers()[1].target.get(), &obj("Canvas/Btn"));
}

TEST_F(UiEventTest, TypedFormRoundTripsThroughTheFieldBinding) {
    load(sceneWithClick("Canvas/Q|UiProbe.Hit(); Canvas/P|UiProbe.Pick(Canvas/Q); ./|UiProbe.Count(3)"));
    const FieldInfo* f = button().type().findField("onClick");
    ASSERT_NE(f, nullptr);
    Value typed = f->get(button());
    ASSERT_TRUE(typed.isList());
    ASSERT_EQ(typed.asList().size(), 3u);
    // The typed value holds the argument as an object and not as a path.
    EXPECT_EQ(typed.asList()[1].find("arg")->asObject(), &obj("Canvas/Q"));

    // The second button sits on Q to show what ./ came to mean. The typed list carries Btn itself,
    // so the copied handler still calls Btn and not Q, and its text now spells out Canvas/Btn.
    Button& other = *obj("Canvas/Q").AddComponent<Button>();
    std::string err;
    ASSERT_TRUE(f->set(other, typed, FieldContext{}, err)) << err;
    other.click();
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Q.Hit()", "P.Pick(Canvas/Q)", "Btn.Count(3)"}));
    EXPECT_EQ(other.onClick.text(), "Canvas/Q|UiProbe.Hit(); Canvas/P|UiProbe.Pick(Canvas/Q); Canvas/Btn|UiProbe.Count(3)");
}

TEST_F(UiEventTest, CodeListenersRunAfterSceneHandlersInTheOrderAdded) {
    load(sceneWithClick("Canvas/P|UiProbe.Hit(); Canvas/Q|UiProbe.Hit()"));
    // The returned number identifies the listener for removal later.
    int first = button().addListener([] { UiProbe::calls().push_back("code 1"); });
    // The lambda refers to the local variable first, so it must not be called after this test body
    // has ended.
    button().addListener([&] {
        UiProbe::calls().push_back("code 2");
        button().removeListener(first);  // takes effect from the next click
    });
    button().click();
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"P.Hit()", "Q.Hit()", "code 1", "code 2"}));
    UiProbe::calls().clear();
    // The second click shows the removal: code 1 is absent while the scene handlers and code 2
    // still run.
    button().click();
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"P.Hit()", "Q.Hit()", "code 2"}));
}

TEST_F(UiEventTest, ClonedButtonAimsHandlersInsideTheCopyAtTheCopy) {
    // One target is the button's own object and the other lies outside it. Only the first is
    // redirected when the object is cloned; P is shared by both buttons.
    load(sceneWithClick("./|UiProbe.Hit(); Canvas/P|UiProbe.Hit()"));
    GameObject* copy = e().Instantiate(obj("Canvas/Btn"), &obj("Canvas"));
    ASSERT_NE(copy, nullptr);
    // The new name tells the copy's calls apart from those of the original in the probe's record.
    copy->setName("Copy");
    copy->GetComponent<Button>()->click();
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Copy.Hit()", "P.Hit()"}));
}

TEST_F(UiEventTest, GoneTargetIsASceneFaultAndTheOthersStillRun) {
    load(sceneWithClick("Canvas/P|UiProbe.Hit(); Canvas/Q|UiProbe.Hit()"));
    e().Destroy(&obj("Canvas/P"));
    // Runs the frame at whose end the destroyed object is freed, so the click meets a target that
    // no longer exists.
    frame();
    button().click();
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Q.Hit()"}));
    EXPECT_TRUE(logger().contains("Scene fault")) << "a handler whose target is gone is reported";
    // The report still names the path, although the object can no longer be asked for it.
    EXPECT_TRUE(logger().contains("Canvas/P"));
}

// A click resolves its component once and keeps it; a click after that component was destroyed with
// its object must not call it, and reports the same fault as a first click would, every time.
struct DestroyCase {
    const char* name;
    bool endFrame;  // the object is freed at the end of the frame, or only marked destroyed
};
void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }

class UiEventDestroyedTargetTest : public UiEventTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(UiEventDestroyedTargetTest, ClickAfterTheTargetComponentIsDestroyedIsTheSameFault) {
    load(sceneWithClick("Canvas/P|UiProbe.Hit(); Canvas/Q|UiProbe.Count(2)"));
    // This first click makes the handler resolve and keep its component, which is the state the
    // rest of the test depends on.
    button().click();
    ASSERT_EQ(UiProbe::calls(), (std::vector<std::string>{"P.Hit()", "Q.Count(2)"}));
    UiProbe::calls().clear();

    e().Destroy(&obj("Canvas/P"));
    if (GetParam().endFrame) frame();
    for (int click = 0; click < 2; ++click) {
        // Clearing the log on each round means the second click has to report the fault anew.
        logger().clear();
        button().click();
        EXPECT_TRUE(logger().contains("Scene fault: click UiProbe.Hit: target 'Canvas/P' is gone"))
            << "click " << click;
    }
    // The calls were cleared before the destruction, so these two entries are one per click, both
    // from the handler that still has its target.
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Q.Count(2)", "Q.Count(2)"}));
}

INSTANTIATE_TEST_SUITE_P(Destroyed, UiEventDestroyedTargetTest,
                         ::testing::Values(DestroyCase{"Freed", true}, DestroyCase{"MarkedOnly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiEventTest, AddedInCodeIsValidatedLikeSceneData) {
    load(sceneWithClick(""));
    std::string err;
    // A refused handler must leave nothing behind: the click below makes a single call, and the
    // text lists only Count(4).
    EXPECT_FALSE(button().onClick.add(obj("Canvas/P"), "UiProbe", "Count", "x", err));
    EXPECT_NE(err.find("takes int"), std::string::npos) << err;
    EXPECT_TRUE(button().onClick.add(obj("Canvas/P"), "UiProbe", "Count", "4", err)) << err;
    button().click();
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"P.Count(4)"}));
    EXPECT_EQ(button().onClick.text(), "Canvas/P|UiProbe.Count(4)");
}

}  // namespace
}  // namespace gh
