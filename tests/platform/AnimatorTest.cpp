// The Animator at run time: event timing on both sides of its boundaries, transitions on bools,
// chained and looping states, speed, the enabled flag, activation, the pose written to objects and
// components, scene faults, and scene data that names a broken controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/AnimationComponents.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ReducedMotion.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// Receives animation events and records them in one list shared by all probes.
class AnimProbe final : public Component {
public:
    // A function-local static, shared by all probes and kept from test to test, so the fixture
    // empties it in SetUp. It is returned by reference so that the operations can append to it.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    // When set, the next Update of a probe plays this state on its object's animator.
    static std::string& playOnUpdate() {
        static std::string s;
        return s;
    }
    // The names given here are the ones an event's op attribute has to match. Mark, Count and
    // PlayState take the event's arg, while SwitchOff takes none.
    static void describe(Binder<AnimProbe>& b) {
        b.op("Mark", &AnimProbe::Mark);
        b.op("Count", &AnimProbe::Count);
        b.op("PlayState", &AnimProbe::PlayState);
        b.op("SwitchOff", &AnimProbe::SwitchOff);
    }
    void Mark(std::string s) { calls().push_back(s); }
    // The file holds the argument as text, so a "#7" in the list shows that it arrived as an int.
    void Count(int n) { calls().push_back("#" + std::to_string(n)); }
    // The call is recorded before the animator is touched, so it stands in the list ahead of
    // whatever the new state's events add. The object must have an Animator.
    void PlayState(std::string s) {
        calls().push_back("play " + s);
        gameObject().GetComponent<Animator>()->Play(s);
    }
    void SwitchOff() {
        calls().push_back("off");
        gameObject().SetActive(false);
    }

private:
    void Update() override {
        if (playOnUpdate().empty()) return;
        // The exchange empties the request before Play runs, so it is used once even when several
        // probes are updated in the same frame.
        gameObject().GetComponent<Animator>()->Play(std::exchange(playOnUpdate(), {}));
    }
};

using Calls = std::vector<std::string>;

// Runs an Animator inside a real engine on a temporary data folder. A test writes its controllers
// first, then loads a scene, then steps time with frame(). The controller file has to exist before
// the load, since a scene that names a missing one fails to load.
class AnimatorRun : public ::testing::Test {
protected:
    void SetUp() override {
        registerUiComponents();
        registerAnimationComponents();
        // Scenes name components by these registered names, so registration comes before any load.
        registerComponent<AnimProbe>("AnimProbe");
        AnimProbe::calls().clear();
        AnimProbe::playOnUpdate().clear();
        // Most tests write a file called Fx with different content, so nothing cached from the
        // test before may remain.
        AnimationController::clearCache();
        dir_ = test::makeTempDir("animrun");
        std::filesystem::create_directories(dir_ / "anim");
        eng_ = std::make_unique<test::TestEngine>(dir_);
    }
    void TearDown() override {
        eng_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Writes data/anim/NAME.xml with `body` inside <controller>.
    void controller(const std::string& name, const std::string& body, const std::string& attrs = "") {
        std::ofstream(dir_ / "anim" / (name + ".xml"), std::ios::binary) << "<controller " << attrs << ">\n" << body << "\n</controller>\n";
    }
    Scene& load(const std::string& objects) { return eng_->load("<scene name=\"T\">" + objects + "</scene>"); }
    // One engine step of dt seconds. The pointer leads to the TestEngine, which in turn leads to
    // the engine.
    void frame(float dt) { (*eng_)->runFrame(dt); }
    GameObject& obj(std::string_view path) {
        GameObject* o = (*eng_)->FindPath(path);
        // A wrong path ends the test with a readable message instead of a null reference.
        if (!o) throw std::runtime_error("test scene lacks " + std::string(path));
        return *o;
    }
    Animator& anim(std::string_view path = "A") {
        Animator* a = obj(path).GetComponent<Animator>();
        if (!a) throw std::runtime_error("no animator on " + std::string(path));
        return *a;
    }
    const Calls& calls() const { return AnimProbe::calls(); }
    // Counts log lines, not matches within a line. It serves the tests where a message has to
    // appear exactly once or not at all, which a plain contains check can't show.
    static int linesWith(std::string_view fragment) {
        int n = 0;
        for (const auto& l : logger().linesSince(0))
            if (l.text.find(fragment) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path dir_;
    std::unique_ptr<test::TestEngine> eng_;
};

// The usual scene: one object whose probe records the events of the animator beside it.
constexpr const char* kProbeObject = R"(<object name="A"><Animator controller="Fx"/><AnimProbe/></object>)";

// ---- event timing ----

TEST_F(AnimatorRun, EventFiresOnTheFrameThatReachesItsTimeAndNotBefore) {
    controller("Fx", R"(<state name="Run" length="1"><event t="0.5" op="Mark" arg="half"/></state>)");
    load(kProbeObject);
    frame(0.25f);
    frame(0.125f);
    frame(0.124f);  // 0.499 s
    EXPECT_TRUE(calls().empty());
    frame(0.001f);  // 0.5 s
    EXPECT_EQ(calls(), Calls{"half"});
    frame(0.25f);
    EXPECT_EQ(calls(), Calls{"half"});

    // The same at the game's frame rate: frame 30 of 1/60 s is the one that reaches 0.5 s.
    anim().Play("Run");
    AnimProbe::calls().clear();
    // 29 frames make about 0.483 s. The step 1/60 is rounded as a float, so thirty of them need
    // not add up to exactly 0.5, yet the event has to come on frame 30 and not one later.
    for (int i = 0; i < 29; ++i) frame(1.f / 60);
    EXPECT_TRUE(calls().empty()) << anim().stateTime();
    frame(1.f / 60);
    EXPECT_EQ(calls(), Calls{"half"});
}

TEST_F(AnimatorRun, OneLongFrameFiresEveryEventPassedOnceInTimeOrder) {
    controller("Fx", R"(<state name="Run" length="1">
        <event t="0.6" op="Mark" arg="c"/><event t="0.2" op="Mark" arg="a"/><event t="1" op="Mark" arg="end"/>
        <event t="0.4" op="Mark" arg="b"/><event t="0" op="Mark" arg="start"/></state>)");
    load(kProbeObject);
    // One step of 2 s runs over the whole 1 s state. The events at both ends, at 0 and at the full
    // length, belong to it.
    frame(2.f);
    EXPECT_EQ(calls(), (Calls{"start", "a", "b", "c", "end"}));
    frame(2.f);
    EXPECT_EQ(calls().size(), 5u);
    EXPECT_TRUE(anim().stateFinished());
    // The time of an ended state isn't held at its length: two frames of 2 s give 4 s, and divided
    // by the length of 1 s that is 4 again.
    EXPECT_FLOAT_EQ(anim().stateTime(), 4.f);
    EXPECT_FLOAT_EQ(anim().normalizedTime(), 4.f);
}

TEST_F(AnimatorRun, LoopWrapFiresTheNextCyclesEventsAgain) {
    controller("Fx", R"(<state name="Spin" length="1" loop="true">
        <event t="0.9" op="Mark" arg="late"/><event t="0" op="Mark" arg="zero"/></state>)");
    load(kProbeObject);
    frame(0.5f);
    // The event at time 0 fires with the first frame that runs, even though no time lies before
    // it.
    EXPECT_EQ(calls(), Calls{"zero"});
    frame(0.5f);  // 1.0 s: the end of cycle 0 and the start of cycle 1
    EXPECT_EQ(calls(), (Calls{"zero", "late", "zero"}));
    frame(0.5f);
    EXPECT_EQ(calls().size(), 3u);
    frame(2.f);  // 1.5 → 3.5 s passes two whole cycles' events
    // The last frame passes 1.9, 2.0, 2.9 and 3.0 s, which adds late, zero, late, zero to the
    // three calls already there.
    EXPECT_EQ(calls(), (Calls{"zero", "late", "zero", "late", "zero", "late", "zero"}));
    EXPECT_FALSE(anim().stateFinished());
    // Normalized time counts whole cycles too and doesn't wrap back to the range 0 to 1.
    EXPECT_FLOAT_EQ(anim().normalizedTime(), 3.5f);
}

// ---- Play ----

constexpr const char* kGrow = R"(<state name="Idle" length="0"/>
    <state name="Grow" length="1">
      <track path="" property="scale"><key t="0" v="0.5"/><key t="1" v="1.5"/></track>
      <event t="0" op="Mark" arg="begin"/><event t="0.25" op="Mark" arg="quarter"/>
    </state>)";

TEST_F(AnimatorRun, PlayRestartsTheStateAndShowsItsFirstFrameAtOnce) {
    controller("Fx", kGrow);
    load(kProbeObject);
    anim().Play("Grow");
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 0.5f);  // before any frame
    frame(0.5f);
    EXPECT_EQ(calls(), (Calls{"begin", "quarter"}));
    // Halfway from 0.5 to 1.5. The keys give a single number, and it applies to y as well as x.
    EXPECT_FLOAT_EQ(obj("A").localScale.y, 1.f);
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.5f);

    // Playing the state that is already running starts it over, so its events fire a second time.
    anim().Play("Grow");
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.f);
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 0.5f);
    frame(0.25f);
    EXPECT_EQ(calls(), (Calls{"begin", "quarter", "begin", "quarter"}));
}

TEST_F(AnimatorRun, StatePlayedDuringAFrameShowsTimeZeroInThatFrame) {
    controller("Fx", kGrow);
    load(kProbeObject);
    frame(0.1f);
    // The probe calls Play from its Update, in the middle of the next frame.
    AnimProbe::playOnUpdate() = "Grow";
    frame(0.1f);
    EXPECT_EQ(anim().currentState(), "Grow");
    // The 0.1 s of that frame isn't credited to a state that began within it, or its first picture
    // would never be shown.
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.f);
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 0.5f);
    // The event at time 0 still fires in that same frame, and the next frame doesn't repeat it.
    EXPECT_EQ(calls(), Calls{"begin"});
    frame(0.25f);
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.25f);
    EXPECT_EQ(calls(), (Calls{"begin", "quarter"}));
}

TEST_F(AnimatorRun, UnknownNamesAreSceneFaultsAndChangeNothing) {
    controller("Fx", kGrow + std::string(R"(<bool name="Lit"/>)"));
    load(kProbeObject);
    anim().Play("Grow");
    frame(0.3f);
    anim().Play("Shrink");
    EXPECT_TRUE(logger().contains("Scene fault: Animator on 'A': Play('Shrink'): controller 'Fx' has no such state"));
    EXPECT_EQ(anim().currentState(), "Grow");
    // The time is checked as well as the name, because restarting Grow would leave the name
    // unchanged.
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.3f);
    EXPECT_FALSE(anim().hasState("Shrink"));
    EXPECT_TRUE(anim().hasState("Grow"));

    anim().SetBool("Lti", true);
    EXPECT_TRUE(logger().contains("SetBool('Lti'): controller 'Fx' has no such bool"));
    // Reading an unknown bool gives false and logs a fault, just as setting one does.
    EXPECT_FALSE(anim().GetBool("Lti"));
    EXPECT_TRUE(logger().contains("GetBool('Lti')"));
    // The failed SetBool must not have added an entry: the list holds just the bool declared in
    // the file.
    EXPECT_EQ(anim().bools(), (std::vector<std::pair<std::string, bool>>{{"Lit", false}}));
}

TEST_F(AnimatorRun, AnimatorWithoutControllerReportsPlayAndOtherwiseIdles) {
    load(R"(<object name="A" scale="2,2"><Animator/></object>)");
    frame(0.1f);
    EXPECT_EQ(anim().currentState(), "");
    anim().Play("Open");
    EXPECT_TRUE(logger().contains("Scene fault: Animator on 'A': Play('Open'): no controller"));
    // Without a controller nothing is written, so the scale from the scene stays.
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 2.f);
}

// ---- bools and transitions ----

constexpr const char* kDoor = R"(<bool name="IsOpen"/>
    <state name="Shut" length="0">
      <track path="" property="scale"><key t="0" v="0,0"/></track>
      <track path="Content" property="active"><key t="0" v="false"/></track>
    </state>
    <state name="Opening" length="0.5" next="Opened">
      <track path="" property="scale"><key t="0" v="0,0"/><key t="0.5" v="1,1"/></track>
      <track path="Content" property="active"><key t="0" v="true"/></track>
    </state>
    <state name="Opened" length="0"><track path="" property="scale"><key t="0" v="1,1"/></track></state>
    <state name="Closing" length="0.5" next="Shut">
      <track path="" property="scale"><key t="0" v="1,1"/><key t="0.5" v="0,0"/></track>
    </state>
    <transition from="Shut" to="Opening" when="IsOpen"/>
    <transition from="Opening" to="Closing" when="!IsOpen"/>
    <transition from="Opened" to="Closing" when="!IsOpen"/>)";

// The child is there for the tracks that switch "Content" on and off. No probe is needed, since
// the door controller has no events.
constexpr const char* kDoorObject =
    R"(<object name="A"><Animator controller="Fx"/><object name="Content"/></object>)";

TEST_F(AnimatorRun, IsOpenSwitchesStatesAndThePoseFollows) {
    controller("Fx", kDoor);
    load(kDoorObject);
    // The default state's pose is there from the start.
    EXPECT_EQ(anim().currentState(), "Shut");
    // No frame has run yet: loading the scene is enough to write the pose.
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 0.f);
    EXPECT_FALSE(obj("A/Content").activeSelf());
    frame(0.1f);

    anim().SetBool("IsOpen", true);
    EXPECT_TRUE(anim().GetBool("IsOpen"));
    // SetBool checks the transitions itself, so the new state is current as soon as it returns.
    EXPECT_EQ(anim().currentState(), "Opening");
    EXPECT_TRUE(obj("A/Content").activeSelf());  // at once, not a frame later
    frame(0.25f);
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 0.5f);
    frame(0.25f);
    // Opening ends exactly at 0.5 s, and the change to its next state happens in the same frame.
    EXPECT_EQ(anim().currentState(), "Opened");
    EXPECT_FLOAT_EQ(obj("A").localScale.y, 1.f);

    anim().SetBool("IsOpen", false);
    EXPECT_EQ(anim().currentState(), "Closing");
    frame(0.25f);
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 0.5f);
    // Closing has no track for Content, so the child keeps what Opening wrote and stays visible
    // while the door shrinks. Shut switches it off at the end.
    EXPECT_TRUE(obj("A/Content").activeSelf());
    frame(0.25f);
    EXPECT_EQ(anim().currentState(), "Shut");
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 0.f);
    EXPECT_FALSE(obj("A/Content").activeSelf());
}

TEST_F(AnimatorRun, AnEdgeNotUsedYetFiresOnceItsSourceStateIsReached) {
    controller("Fx", kDoor);
    load(kDoorObject);
    anim().SetBool("IsOpen", true);
    frame(0.25f);
    anim().SetBool("IsOpen", false);
    EXPECT_EQ(anim().currentState(), "Closing");
    anim().SetBool("IsOpen", true);  // nothing leads from Closing on IsOpen
    EXPECT_EQ(anim().currentState(), "Closing");
    frame(0.5f);
    // Arriving in Shut by way of next doesn't check the transitions in that same frame, although
    // IsOpen is already true.
    EXPECT_EQ(anim().currentState(), "Shut");
    frame(0.1f);  // the next check finds the open edge still unused
    EXPECT_EQ(anim().currentState(), "Opening");
    // As with a state played during a frame, the 0.1 s of the frame that starts Opening isn't
    // added to it.
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.f);
}

TEST_F(AnimatorRun, AnyStateTransitionFiresOncePerConditionEdge) {
    controller("Fx", R"(<bool name="Hot"/>
        <state name="Calm" length="0"/>
        <state name="Flash" length="0.25" next="Calm"><event t="0" op="Mark" arg="flash"/></state>
        <transition from="*" to="Flash" when="Hot"/>)");
    load(kProbeObject);
    // If the transition looked at the bool's value and not at its change, Flash would start again
    // as long as Hot stayed true.
    anim().SetBool("Hot", true);
    EXPECT_EQ(anim().currentState(), "Flash");
    frame(0.5f);
    EXPECT_EQ(anim().currentState(), "Calm");
    frame(1.f);
    anim().SetBool("Hot", true);  // still the same edge
    frame(1.f);
    EXPECT_EQ(anim().currentState(), "Calm");
    EXPECT_EQ(calls(), Calls{"flash"});

    // Going to false arms the transition again. No frame is needed between the two calls, since
    // each SetBool does its own check.
    anim().SetBool("Hot", false);
    anim().SetBool("Hot", true);
    EXPECT_EQ(anim().currentState(), "Flash");
    frame(0.1f);
    EXPECT_EQ(calls(), (Calls{"flash", "flash"}));
}

TEST_F(AnimatorRun, ConditionsJoinedByAndAllHaveToHold) {
    // B starts true, so setting A alone leaves "A and not B" unfulfilled. Clearing B completes it.
    controller("Fx", R"(<bool name="A"/><bool name="B" default="true"/>
        <state name="Off" length="0"/><state name="On" length="0"/>
        <transition from="Off" to="On" when="A &amp; !B"/>)");
    load(kProbeObject);
    anim().SetBool("A", true);
    EXPECT_EQ(anim().currentState(), "Off");
    anim().SetBool("B", false);
    EXPECT_EQ(anim().currentState(), "On");
}

TEST_F(AnimatorRun, BoolDefaultsFromTheFileChooseTheFirstState) {
    controller("Fx", R"(<bool name="IsOpen" default="true"/>
        <state name="Shut" length="0"/><state name="Open" length="0"/>
        <transition from="Shut" to="Open" when="IsOpen"/>)");
    load(kProbeObject);
    // The start state is Shut, but its transition is already fulfilled by the bool's default, so
    // it is taken during the load with no SetBool and no frame.
    EXPECT_EQ(anim().currentState(), "Open");
}

// ---- chains, speed, enabled, activation ----

TEST_F(AnimatorRun, NextStatesChainAndCarryTheTimeLeftOver) {
    controller("Fx", R"(<state name="A" length="0.5" next="B"><event t="0.5" op="Mark" arg="a-end"/></state>
        <state name="B" length="0.5" next="C"><event t="0" op="Mark" arg="b-start"/></state>
        <state name="C" length="1">
          <track path="" property="position"><key t="0" v="0,0"/><key t="1" v="10,0"/></track>
          <event t="1" op="Mark" arg="c-end"/>
        </state>)");
    load(kProbeObject);
    frame(0.75f);
    EXPECT_EQ(anim().currentState(), "B");
    // A ends at 0.5 s, and the remaining 0.25 s of the frame goes to B. A's event at its very end
    // comes before B's event at time 0.
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.25f);
    EXPECT_EQ(calls(), (Calls{"a-end", "b-start"}));
    frame(1.f);
    EXPECT_EQ(anim().currentState(), "C");
    // B stood at 0.25 s and gets 1 s more. It ends at 0.5 s, which leaves 0.75 s for C, so the
    // position is at 7.5 of 10.
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.75f);
    EXPECT_FLOAT_EQ(obj("A").anchoredPosition().x, 7.5f);
    EXPECT_FALSE(anim().stateFinished());
    frame(1.f);
    EXPECT_EQ(anim().currentState(), "C");  // no next: it holds its last frame
    EXPECT_TRUE(anim().stateFinished());
    EXPECT_FLOAT_EQ(anim().normalizedTime(), 1.75f);
    EXPECT_FLOAT_EQ(obj("A").anchoredPosition().x, 10.f);
    EXPECT_EQ(calls(), (Calls{"a-end", "b-start", "c-end"}));
}

TEST_F(AnimatorRun, ACycleOfZeroLengthStatesCannotHangAFrame) {
    // Each state ends at once and leads to the other without using up any time, so following next
    // until the frame's time is spent would never stop.
    controller("Fx", R"(<state name="P" length="0" next="Q"/><state name="Q" length="0" next="P"/>)");
    load(kProbeObject);
    frame(0.1f);
    frame(0.1f);
    // Which of the two is current is left open. What counts is that the frames return and that the
    // name is one of the controller's states.
    EXPECT_TRUE(anim().hasState(anim().currentState()));
}

constexpr const char* kSlow = R"(<state name="Grow" length="1">
      <track path="" property="scale"><key t="0" v="1"/><key t="1" v="2"/></track>
      <event t="0.5" op="Mark" arg="half"/>
    </state>)";

TEST_F(AnimatorRun, SpeedScalesTimeAndZeroFreezesThePose) {
    controller("Fx", kSlow);
    load(R"(<object name="A"><Animator controller="Fx" speed="0"/><AnimProbe/></object>)");
    frame(1.f);
    frame(1.f);
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.f);
    EXPECT_TRUE(calls().empty());
    // Frozen, it still holds the properties it animates.
    obj("A").localScale = {3.f, 3.f, 1.f};
    frame(0.1f);
    // The number track writes its value at time 0 again each frame, so the 3 set from outside
    // lasts only until then.
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 1.f);

    anim().speed = 2.f;
    frame(0.125f);
    // 0.125 s at speed 2 counts as 0.25 s. The second such frame reaches 0.5 s, where the event
    // fires and the scale is halfway from 1 to 2.
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.25f);
    frame(0.125f);
    EXPECT_EQ(calls(), Calls{"half"});
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 1.5f);
    anim().speed = -1.f;  // counts as frozen
    frame(0.5f);
    // A negative speed must not run the state backwards, so the time stays where it was.
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.5f);
}

TEST_F(AnimatorRun, DisabledAnimatorDoesNothingUntilEnabled) {
    controller("Fx", kSlow);
    load(R"(<object name="A" scale="3,3"><Animator controller="Fx" enabled="false"/><AnimProbe/></object>)");
    frame(0.5f);
    frame(0.5f);
    EXPECT_TRUE(calls().empty());
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 3.f);
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.f);
    anim().Play("Grow");
    // Play on a disabled animator writes no pose, so the scale from the scene is still there.
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 3.f);

    anim().setEnabled(true);
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 1.f);  // the first frame at once
    frame(0.5f);
    EXPECT_EQ(calls(), Calls{"half"});
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 1.5f);

    anim().setEnabled(false);  // stops where it is and forgets the state
    frame(0.25f);
    // Switching off doesn't bring back the scale from the scene: the last value written stays on
    // the object.
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 1.5f);
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.f);
}

TEST_F(AnimatorRun, DeactivationRestartsInTheDefaultStateWithDefaultBools) {
    controller("Fx", kDoor);
    load(kDoorObject);
    anim().SetBool("IsOpen", true);
    frame(0.6f);
    EXPECT_EQ(anim().currentState(), "Opened");

    obj("A").SetActive(false);
    obj("A").SetActive(true);
    EXPECT_EQ(anim().currentState(), "Shut");
    // Coming back on doesn't keep the bool that was true before. Otherwise the transition out of
    // Shut would open the door again at once.
    EXPECT_FALSE(anim().GetBool("IsOpen"));
    EXPECT_FLOAT_EQ(obj("A").localScale.x, 0.f);

    // Bools set while the object is off are kept and act when it comes back.
    obj("A").SetActive(false);
    // Set after the object went off, this value has to survive the return to the defaults. It
    // causes no transition until the object is active again.
    anim().SetBool("IsOpen", true);
    EXPECT_EQ(anim().currentState(), "Shut");
    obj("A").SetActive(true);
    EXPECT_EQ(anim().currentState(), "Opening");
    EXPECT_TRUE(obj("A/Content").activeSelf());
}

TEST_F(AnimatorRun, AnimatorBelowAnInactiveParentWaitsForIt) {
    controller("Fx", kGrow);
    load(R"(<object name="P" active="false"><object name="A"><Animator controller="Fx"/><AnimProbe/></object></object>)");
    // The animator's own object is switched on, but its parent isn't. The request is remembered
    // and starts with the parent.
    anim("P/A").Play("Grow");
    frame(0.5f);
    EXPECT_TRUE(calls().empty());
    obj("P").SetActive(true);
    // 0.5 is Grow's first key, so the remembered state is shown and not the default Idle, which
    // has no scale track.
    EXPECT_FLOAT_EQ(obj("P/A").localScale.x, 0.5f);
    frame(0.5f);
    frame(0.5f);
    // The half second that passed under the inactive parent doesn't count: the events fire once
    // each, from time 0.
    EXPECT_EQ(calls(), (Calls{"begin", "quarter"}));
}

// ---- events reaching components ----

TEST_F(AnimatorRun, EventsCallEveryComponentThatHasTheOperation) {
    controller("Fx", R"(<state name="S" length="1">
          <event t="0.1" op="Count" arg="7"/><event t="0.2" op="Nobody"/><event t="0.3" op="Play" arg="T"/>
        </state>
        <state name="T" length="1"/>)");
    load(R"(<object name="A"><Animator controller="Fx"/><AnimProbe/><AnimProbe/></object>)");
    frame(0.5f);
    // The object carries two probes, and both get the event. The text "7" has been converted to
    // the int that Count takes.
    EXPECT_EQ(calls(), (Calls{"#7", "#7"}));
    // An operation that no component offers is reported with its time, state, controller and
    // object, and the events after it still run.
    EXPECT_TRUE(logger().contains(
        "Animation event 'Nobody' at 0.2 s of state 'S' (controller 'Fx') on 'A': no component of the object has that operation"));
    EXPECT_EQ(anim().currentState(), "T");  // the animator's own Play is an operation too
}

TEST_F(AnimatorRun, AnEventThatPlaysAnotherStateEndsTheOldStatesEvents) {
    controller("Fx", R"(<state name="S" length="1">
          <event t="0.2" op="PlayState" arg="T"/><event t="0.4" op="Mark" arg="s-late"/>
        </state>
        <state name="T" length="1"><event t="0" op="Mark" arg="t-start"/><event t="0.5" op="Mark" arg="t-half"/></state>)");
    load(kProbeObject);
    frame(1.f);
    EXPECT_EQ(calls(), (Calls{"play T", "t-start"}));
    EXPECT_EQ(anim().currentState(), "T");
    // Unlike a change by next, a Play called from an event carries no time over: the 0.8 s left of
    // the frame is dropped. T's event at time 0 still fires in this frame.
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.f);
    frame(0.5f);
    EXPECT_EQ(calls(), (Calls{"play T", "t-start", "t-half"}));
}

TEST_F(AnimatorRun, AnEventThatSwitchesTheObjectOffStopsTheRest) {
    controller("Fx", R"(<state name="S" length="1">
          <event t="0.2" op="SwitchOff"/><event t="0.4" op="Mark" arg="after"/></state>)");
    load(kProbeObject);
    frame(1.f);
    // The frame runs past 0.4 s, but the object has been off since 0.2 s, so the later event has
    // to be dropped.
    EXPECT_EQ(calls(), Calls{"off"});
    EXPECT_FALSE(obj("A").activeSelf());
    frame(1.f);
    obj("A").SetActive(true);
    frame(0.3f);
    // Switched on again, the state starts from 0, and 0.3 s is enough to pass the SwitchOff event
    // a second time.
    EXPECT_EQ(calls(), (Calls{"off", "off"}));
}

TEST_F(AnimatorRun, AnEventThatDestroysTheObjectStopsTheRest) {
    // Two events share the time 0.2 and keep their file order, so Mark is called before the object
    // is destroyed.
    controller("Fx", R"(<state name="S" length="1">
          <event t="0.2" op="Mark" arg="before"/><event t="0.2" op="Gone"/><event t="0.4" op="Mark" arg="after"/></state>)");
    // Destroys its own object while the animator is still working through that object's events.
    struct Killer final : public Component {
        static void describe(Binder<Killer>& b) { b.op("Gone", &Killer::Gone); }
        void Gone() { engine().Destroy(&gameObject()); }
    };
    registerComponent<Killer>("AnimKiller");
    load(R"(<object name="A"><Animator controller="Fx"/><AnimProbe/><AnimKiller/></object>)");
    frame(1.f);
    EXPECT_EQ(calls(), Calls{"before"});
    EXPECT_EQ((*eng_)->FindPath("A"), nullptr);
}

// ---- the pose ----

constexpr const char* kProps = R"(<state name="S" length="1">
      <track path="" property="position"><key t="0" v="0,0"/><key t="1" v="10,20"/></track>
      <track path="B" property="localPosition"><key t="0" v="0,0,0"/><key t="1" v="4,8,12"/></track>
      <track path="B" property="rotation"><key t="0" v="0"/><key t="1" v="90"/></track>
      <track path="#2" property="scale"><key t="0" v="1,1"/><key t="1" v="3,5"/></track>
      <track path="Img" property="color"><key t="0" v="#000000ff"/><key t="1" v="#ffffff00"/></track>
      <track path="Img" property="fill"><key t="0" v="1"/><key t="1" v="0"/></track>
      <track path="Img" property="sprite"><key t="0" v="t/a"/><key t="0.5" v="t/b"/></track>
      <track path="Img" property="enabled:Image"><key t="0.5" v="false"/></track>
      <track path="Label" property="alpha"><key t="0" v="1"/><key t="1" v="0"/></track>
      <track path="C" property="active"><key t="0.75" v="false"/></track>
    </state>)";

// The children stand in the order B, Img, C, Label. A track path of "#2" counts them from 0 and so
// means C, and the order must not change without the track.
constexpr const char* kPropsObject = R"(<object name="A"><Animator controller="Fx"/>
      <object name="B"/>
      <object name="Img"><Image/></object>
      <object name="C"/>
      <object name="Label"><Text color="#ff0000ff"/></object>
    </object>)";

TEST_F(AnimatorRun, TracksWriteTheirPropertiesOnTargetsBelowTheObject) {
    controller("Fx", kProps);
    load(kPropsObject);
    Image& img = *obj("A/Img").GetComponent<Image>();
    Text& label = *obj("A/Label").GetComponent<Text>();
    frame(0.25f);
    EXPECT_EQ(img.sprite.name, "t/a");
    EXPECT_TRUE(img.enabled());
    frame(0.25f);  // 0.5 s
    EXPECT_EQ(obj("A").anchoredPosition(), (Vec2{5.f, 10.f}));
    EXPECT_EQ(obj("A/B").localPosition(), (Vec3{2.f, 4.f, 6.f}));
    EXPECT_FLOAT_EQ(obj("A/B").rotation, 45.f);
    // Written through the path "#2". Halfway from (1, 1) to (3, 5) is (2, 3), and a scale of two
    // numbers leaves z alone.
    EXPECT_FLOAT_EQ(obj("A/C").localScale.x, 2.f);
    EXPECT_FLOAT_EQ(obj("A/C").localScale.y, 3.f);
    EXPECT_FLOAT_EQ(obj("A/C").localScale.z, 1.f);
    EXPECT_EQ(img.color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(img.fillAmount, 0.5f);
    EXPECT_EQ(img.sprite.name, "t/b");
    EXPECT_FALSE(img.enabled());
    EXPECT_EQ(label.color, (Color{1.f, 0.f, 0.f, 0.5f}));  // alpha alone
    // The only key of this track is at 0.75 s. Until then the track has no value and leaves the
    // object as it is.
    EXPECT_TRUE(obj("A/C").activeSelf());
    frame(0.25f);
    EXPECT_FALSE(obj("A/C").activeSelf());
}

TEST_F(AnimatorRun, StepTracksWriteOnlyWhenTheirKeyChanges) {
    controller("Fx", kProps);
    load(kPropsObject);
    frame(0.25f);
    obj("A/C").SetActive(false);  // before the track's first key nothing holds it
    frame(0.25f);
    // Time is 0.5 s, still before the key at 0.75, so the change made by the test stands.
    EXPECT_FALSE(obj("A/C").activeSelf());
    Image& img = *obj("A/Img").GetComponent<Image>();
    EXPECT_FALSE(img.enabled());
    img.setEnabled(true);  // between keys code may change it
    obj("A/C").SetActive(true);
    obj("A/B").rotation = 999.f;  // number tracks are written every frame
    frame(0.125f);
    EXPECT_TRUE(img.enabled());
    // Time is 0.625 s, and 90 times 0.625 is 56.25.
    EXPECT_FLOAT_EQ(obj("A/B").rotation, 56.25f);
    frame(0.125f);  // 0.75 s: C's key
    EXPECT_FALSE(obj("A/C").activeSelf());
}

// The pose of an ended state is the same every frame, yet it is written every frame: whatever code
// changes on a number track's target is put back, whatever it changes on a step track's stays.
TEST_F(AnimatorRun, AnEndedStateStillOwnsItsNumberTargetsEveryFrame) {
    controller("Fx", kProps);
    load(kPropsObject);
    Image& img = *obj("A/Img").GetComponent<Image>();
    Text& label = *obj("A/Label").GetComponent<Text>();
    frame(0.5f);
    // The step from 0.5 to 1.25 s jumps over the end at 1 s and the keys near it, so the final
    // values come from the clamped end and not from a frame that hits it exactly.
    frame(0.75f);  // ended at 1 s
    frame(0.25f);
    EXPECT_TRUE(anim().stateFinished());
    const Color endColor = img.color;
    // Two rounds, so that putting the values back just once after the end isn't enough.
    for (int round = 0; round < 2; ++round) {
        obj("A").setAnchoredPosition({-1.f, -1.f});
        obj("A/B").rotation = 7.f;
        obj("A/C").localScale = {9.f, 9.f, 9.f};
        img.color = Color{0.1f, 0.2f, 0.3f, 0.4f};
        img.fillAmount = 0.75f;
        label.color.a = 0.9f;
        // These two are step targets whose keys have already been applied, so the changes have to
        // survive the next frame.
        img.setEnabled(true);
        obj("A/C").SetActive(true);
        frame(0.25f);
        EXPECT_EQ(obj("A").anchoredPosition(), (Vec2{10.f, 20.f})) << "round " << round;
        EXPECT_FLOAT_EQ(obj("A/B").rotation, 90.f) << "round " << round;
        EXPECT_FLOAT_EQ(obj("A/C").localScale.x, 3.f) << "round " << round;
        EXPECT_FLOAT_EQ(obj("A/C").localScale.y, 5.f) << "round " << round;
        EXPECT_EQ(img.color, endColor) << "round " << round;
        EXPECT_FLOAT_EQ(img.fillAmount, 0.f) << "round " << round;
        EXPECT_FLOAT_EQ(label.color.a, 0.f) << "round " << round;
        EXPECT_TRUE(img.enabled()) << "round " << round;
        EXPECT_TRUE(obj("A/C").activeSelf()) << "round " << round;
    }
    // 0.5 + 0.75 + 0.25 s and then two rounds of 0.25 s make 2 s.
    EXPECT_FLOAT_EQ(anim().stateTime(), 2.f);  // it goes on counting
    // Played again, the state shows its first frame and runs its keys again.
    anim().Play("S");
    EXPECT_EQ(obj("A").anchoredPosition(), (Vec2{0.f, 0.f}));
    EXPECT_FLOAT_EQ(img.fillAmount, 1.f);
    frame(0.5f);
    // The keys take effect again after the restart, although this same key had already been
    // written in the first run.
    EXPECT_FALSE(img.enabled());
    frame(0.25f);
    EXPECT_FALSE(obj("A/C").activeSelf());
}

TEST_F(AnimatorRun, AnEndedStateWhoseTargetIsDestroyedGoesOnWritingTheOthers) {
    controller("Fx", kProps);
    load(kPropsObject);
    frame(0.5f);
    frame(0.75f);
    frame(0.25f);
    (*eng_)->Destroy(&obj("A/B"));
    frame(0.25f);  // B is freed at the end of this frame
    obj("A/C").localScale = {9.f, 9.f, 9.f};
    obj("A").setAnchoredPosition({-1.f, -1.f});
    frame(0.25f);
    // B had two tracks of its own, and both have to be skipped now that it is gone.
    EXPECT_EQ(obj("A").childCount(), 3);
    // With B removed, "#2" would count to Label. C still gets the scale, so a track stays with the
    // object it found at first and doesn't look up its path again each frame.
    EXPECT_FLOAT_EQ(obj("A/C").localScale.x, 3.f);
    EXPECT_EQ(obj("A").anchoredPosition(), (Vec2{10.f, 20.f}));
}

TEST_F(AnimatorRun, AnEndedMotionStateShowsItsFirstFrameWhileMotionIsReduced) {
    controller("Fx", R"(<state name="Bob" length="0.5" motion="true">
        <track path="" property="rotation"><key t="0" v="10"/><key t="0.5" v="20"/></track>
        <event t="0.5" op="Mark" arg="end"/></state>)");
    load(kProbeObject);
    // The reduced-motion setting is global, so the destructor clears it however the test ends, and
    // later tests start with normal motion.
    struct Restore {
        ~Restore() { setReducedMotion(false); }
    } restore;
    frame(0.25f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(obj("A").rotation, 20.f);
    setReducedMotion(true);
    frame(0.25f);
    // The value of the first key, although the state ended some time ago.
    EXPECT_FLOAT_EQ(obj("A").rotation, 10.f);
    setReducedMotion(false);
    frame(0.25f);
    // The end pose comes back without playing the state again, so its time wasn't reset while
    // motion was reduced.
    EXPECT_FLOAT_EQ(obj("A").rotation, 20.f);
    EXPECT_EQ(calls(), Calls{"end"}) << "the event at its end fired once";
}

TEST_F(AnimatorRun, FadeIsRelativeToTheAlphaTheImageHadAtFirst) {
    controller("Fx", R"(<state name="S" length="1" loop="true">
        <track path="" property="fade"><key t="0" v="0"/><key t="1" v="1"/></track></state>)");
    load(R"(<object name="A"><Animator controller="Fx"/><Image color="#ffffff80"/></object>)");
    Image& img = *obj("A").GetComponent<Image>();
    const float authored = 128.f / 255.f;
    // The first pose already sets alpha to 0. The original alpha has to be remembered before that
    // write, since fading from the current value would stay at 0 for good.
    EXPECT_FLOAT_EQ(img.color.a, 0.f);
    frame(0.5f);
    EXPECT_NEAR(img.color.a, authored * 0.5f, 1e-6f);
    frame(0.49f);
    EXPECT_NEAR(img.color.a, authored * 0.99f, 1e-5f);
    // 0.5 + 0.49 + 0.26 s is 1.25 s. The factor in the second cycle still applies to the original
    // alpha and not to the last one written.
    frame(0.26f);  // wrapped to 0.25
    EXPECT_NEAR(img.color.a, authored * 0.25f, 1e-5f);
}

TEST_F(AnimatorRun, MissingTargetsAreReportedOnceAndOptionalOnesSkipped) {
    controller("Fx", R"(<state name="S" length="0.2" loop="true">
        <track path="Ghost" property="scale"><key t="0" v="1"/></track>
        <track path="Shade" property="scale" optional="true"><key t="0" v="1"/></track>
        <track path="" property="fill"><key t="0" v="1"/></track>
        <track path="" property="rotation"><key t="0" v="0"/><key t="0.2" v="20"/></track>
      </state>)");
    load(R"(<object name="A"><Animator controller="Fx"/></object>)");
    // 0.75 s in a loop of 0.2 s goes round several times, so a report made once per cycle would
    // show up in the count.
    for (int i = 0; i < 5; ++i) frame(0.15f);
    anim().Play("S");
    frame(0.1f);
    // Playing the state again above must not repeat the message either.
    EXPECT_EQ(linesWith("Scene fault: Animator on 'A': state 'S' of controller 'Fx': no object 'Ghost' for its scale track"), 1);
    EXPECT_EQ(linesWith("'A' has no Image for its fill track"), 1);
    EXPECT_EQ(linesWith("Shade"), 0);
    EXPECT_FLOAT_EQ(obj("A").rotation, 10.f);  // the other tracks go on
}

TEST_F(AnimatorRun, PanelControllerOfTheGameScalesAndFadesOnIsOpen) {
    // The engine from SetUp is taken down before the next one is made. The temporary folder is
    // left for TearDown to remove.
    eng_.reset();
    eng_ = std::make_unique<test::TestEngine>();  // the game's data folder
    load(R"(<object name="Panel"><Image color="#00000099"/><Animator controller="Panel"/>
              <object name="Window"><Image/></object></object>)");
    Animator& panel = anim("Panel");
    Image& backdrop = *obj("Panel").GetComponent<Image>();
    const float authored = 0x99 / 255.f;
    EXPECT_EQ(panel.currentState(), "Closed");
    EXPECT_FLOAT_EQ(obj("Panel").localScale.x, 0.f);
    EXPECT_FLOAT_EQ(backdrop.color.a, 0.f);

    panel.SetBool("IsOpen", true);
    for (int i = 0; i < 2; ++i) frame(1.f / 60);
    const float early = obj("Panel").localScale.x;
    // These bounds depend on the curve in the data file: after two frames, about 0.033 s, the
    // panel is nearly full size but has not overshot.
    EXPECT_GT(early, 0.85f);
    EXPECT_LT(early, 1.f);
    EXPECT_GT(backdrop.color.a, 0.f);
    EXPECT_LT(backdrop.color.a, authored);
    // Twenty frames in all, a third of a second, have to be enough for Opening to end. That is a
    // tighter limit than the 0.4 s the controller test allows.
    for (int i = 0; i < 18; ++i) frame(1.f / 60);
    EXPECT_EQ(panel.currentState(), "Open");
    EXPECT_FLOAT_EQ(obj("Panel").localScale.x, 1.f);
    EXPECT_FLOAT_EQ(obj("Panel").localScale.y, 1.f);
    EXPECT_NEAR(backdrop.color.a, authored, 1e-6f);

    panel.SetBool("IsOpen", false);
    // Closing has to be over within 15 frames, a quarter of a second.
    for (int i = 0; i < 15; ++i) frame(1.f / 60);
    EXPECT_EQ(panel.currentState(), "Closed");
    EXPECT_FLOAT_EQ(obj("Panel").localScale.x, 0.f);
    EXPECT_FLOAT_EQ(backdrop.color.a, 0.f);

    panel.SetBool("IsOpen", true);  // opening again brings back the authored opacity
    for (int i = 0; i < 20; ++i) frame(1.f / 60);
    // The image was at alpha 0 when this second opening began, so the original alpha must not be
    // taken anew on each start.
    EXPECT_NEAR(backdrop.color.a, authored, 1e-6f);
    EXPECT_EQ(linesWith("Scene fault"), 0);
}

// ---- scene data and reflection ----

TEST_F(AnimatorRun, ABrokenControllerFailsTheSceneLoadWithItsFileAndLine) {
    controller("Broken", "<state name=\"S\" length=\"1\">\n<track property=\"size\"><key t=\"0\" v=\"1\"/></track></state>");
    SceneLoadError err;
    auto scene = loadSceneText("<scene name=\"T\">\n<object name=\"A\">\n<Animator controller=\"Broken\"/></object></scene>",
                               "t.xml", (*eng_)->prefabs(), err);
    EXPECT_FALSE(scene);
    EXPECT_EQ(err.line, 3);
    // The scene error wraps the controller's: first the field and component, then the controller
    // file with its own line.
    EXPECT_NE(err.text().find("field 'controller' of Animator: Broken.xml:3: unknown property 'size' in state 'S'"),
              std::string::npos)
        << err.text();
    EXPECT_TRUE(logger().contains("Animation controller 'Broken' couldn't be loaded: Broken.xml:3: unknown property 'size'"));

    scene = loadSceneText(R"(<scene name="T"><object name="A"><Animator controller="Ghost"/></object></scene>)", "t.xml",
                          (*eng_)->prefabs(), err);
    EXPECT_FALSE(scene);
    // A missing file has no line to point at, so the line is 0.
    EXPECT_NE(err.text().find("Ghost.xml:0: no controller file"), std::string::npos) << err.text();
}

TEST_F(AnimatorRun, OperationsAndFieldsAreReachableByName) {
    controller("Fx", kGrow);
    controller("Other", R"(<state name="Rest" length="0"/>)");
    load(kProbeObject);
    Animator& a = anim();
    // This takes the same way as an animation event: the operation is found by its name and gets
    // its argument as a Value.
    EXPECT_TRUE(a.call("Play", Value("Grow")));
    EXPECT_EQ(a.currentState(), "Grow");

    const FieldInfo* speed = a.type().findField("speed");
    const FieldInfo* ctl = a.type().findField("controller");
    ASSERT_TRUE(speed && ctl);
    std::string err;
    // A field accepts text and converts it, as it has to for attributes read from scene data.
    EXPECT_TRUE(speed->set(a, Value("0.5"), FieldContext{}, err)) << err;
    EXPECT_FLOAT_EQ(a.speed, 0.5f);
    EXPECT_EQ(ctl->get(a), Value("Fx"));

    // Another controller restarts the animator in that controller's default state.
    EXPECT_TRUE(ctl->set(a, Value("Other"), FieldContext{}, err)) << err;
    EXPECT_EQ(a.currentState(), "Rest");
    // No such file exists, so the assignment has to fail with a message and leave the animator as
    // it was.
    EXPECT_FALSE(ctl->set(a, Value("Ghost"), FieldContext{}, err));
    EXPECT_NE(err.find("Ghost.xml"), std::string::npos);
    EXPECT_EQ(a.controller.name, "Other");  // a failed assignment keeps the old one
}

TEST_F(AnimatorRun, ACloneSharesTheControllerAndStartsFresh) {
    controller("Fx", kGrow);
    load(kProbeObject);
    anim().Play("Grow");
    frame(0.5f);
    GameObject* copy = (*eng_)->Instantiate(obj("A"), nullptr);
    ASSERT_TRUE(copy);
    Animator& c = *copy->GetComponent<Animator>();
    // The same object and not an equal copy. What belongs to one animator, such as its state and
    // time, therefore can't live in the controller.
    EXPECT_EQ(c.controllerData(), anim().controllerData());
    // The original is in the middle of Grow, but the clone begins in the default state.
    EXPECT_EQ(c.currentState(), "Idle");
    c.Play("Grow");
    frame(0.25f);
    EXPECT_FLOAT_EQ(c.stateTime(), 0.25f);
    // The original went on from 0.5 s while the clone counted from 0, so the two times are
    // independent.
    EXPECT_FLOAT_EQ(anim().stateTime(), 0.75f);
}

}  // namespace
}  // namespace gh
