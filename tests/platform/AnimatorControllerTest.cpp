// Animation controller files: what a file reads as, how tracks sample, the errors a broken file
// reports (file, line, name), and loading through the engine's data folder with its cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/anim/AnimationController.h"
#include "platform/ui/UiComponents.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// Checks what AnimationController makes of controller XML and what it reports when the XML is
// wrong. Well-formed texts go through one helper that adds the parse error to the test output. The
// controllers it returns are read by index, or their tracks are sampled at chosen times. A table
// of broken texts goes straight to parse and is compared with the single error that comes back.
// The later tests write files into a temporary data folder, load them by name through a cache that
// outlives a test and so is cleared first, and end with the game's own panel file.
std::shared_ptr<const AnimationController> parseOk(const std::string& xml, const std::string& file = "Fx.xml") {
    AnimationError err;
    auto ctl = AnimationController::parse(xml, file, err);
    EXPECT_TRUE(ctl) << err.text();
    return ctl;
}

// The states are written as Pop, Idle, Rest, so their indices are 0, 1 and 2. The default is the
// second one, Pop's next points forward to a state declared after it, and Pop's events are written
// in reverse time order, so that a reader which relies on file order fails. The ampersand in the
// condition has to be escaped because the text is XML.
const char* kFull = R"(<controller name="Fx" default="Idle">
  <bool name="IsOpen" default="true"/>
  <bool name="Ready"/>
  <state name="Pop" length="0.5" next="Idle">
    <track path="Window/#1" property="scale" ease="outBack">
      <key t="0" v="0.5"/>
      <key t="0.5" v="1" ease="linear"/>
    </track>
    <track path="" property="enabled:Image"><key t="0.25" v="false"/></track>
    <event t="0.4" op="Late"/>
    <event t="0.1" op="Early" arg="3"/>
  </state>
  <state name="Idle" loop="true" length="2">
    <track path="" property="color:Text"><key t="0" v="#ff000080"/><key t="1" v="0,1,0"/></track>
  </state>
  <state name="Rest">
    <track path="" property="position"><key t="0" v="1,2"/><key t="0.75" v="3,4"/></track>
    <event t="1.25" op="Done"/>
  </state>
  <transition from="*" to="Pop" when="IsOpen &amp; !Ready"/>
  <transition from="Pop" to="Rest" when="Ready"/>
</controller>)";

TEST(AnimatorController, ReadsStatesTracksEventsAndTransitions) {
    // The text names Image and Text as component types, and the parser rejects type names it
    // doesn't know, so the types are registered before parsing.
    registerUiComponents();
    auto ctl = parseOk(kFull);
    // The helper only records a failure and still returns the null pointer, so each test has to
    // stop here before it dereferences the controller.
    ASSERT_TRUE(ctl);
    EXPECT_EQ(ctl->name(), "Fx");
    ASSERT_EQ(ctl->states().size(), 3u);
    // Idle has index 1, so this fails if the default attribute is ignored and the first state is
    // taken.
    EXPECT_EQ(ctl->defaultState(), ctl->findState("Idle"));
    EXPECT_EQ(ctl->findState("Nope"), -1);

    ASSERT_EQ(ctl->params().size(), 2u);
    // Params keep their file order: IsOpen is index 0 and Ready is index 1. A bool without a
    // default attribute starts false.
    EXPECT_TRUE(ctl->params()[0].defaultValue);
    EXPECT_FALSE(ctl->params()[1].defaultValue);

    const AnimState& pop = ctl->states()[0];
    EXPECT_FLOAT_EQ(pop.length, 0.5f);
    EXPECT_FALSE(pop.loop);
    // The name of the next state is turned into an index. Idle comes after Pop in the file, so the
    // name can't be settled while Pop's own tag is being read.
    EXPECT_EQ(pop.next, ctl->findState("Idle"));
    ASSERT_EQ(pop.tracks.size(), 2u);
    EXPECT_EQ(pop.tracks[0].path, "Window/#1");
    EXPECT_EQ(pop.tracks[0].property, AnimProperty::Scale);
    // The width is how many numbers each key holds: 1 for "0.5" here, 4 for the colour track
    // further down.
    EXPECT_EQ(pop.tracks[0].width, 1);
    // An ease on the track applies to the keys that give none. Key 0 gets outBack that way, while
    // key 1 keeps its own linear.
    EXPECT_EQ(pop.tracks[0].keys[0].ease, Ease::OutBack);
    EXPECT_EQ(pop.tracks[0].keys[1].ease, Ease::Linear);
    EXPECT_EQ(pop.tracks[1].property, AnimProperty::Enabled);
    EXPECT_EQ(pop.tracks[1].componentType, "Image");
    // Events are kept in time order whatever the file order.
    ASSERT_EQ(pop.events.size(), 2u);
    EXPECT_EQ(pop.events[0].op, "Early");
    // An argument stays the text from the file, "3" and not the number 3. An event without one
    // carries a null value, which differs from an empty text.
    EXPECT_EQ(pop.events[0].arg, Value("3"));
    EXPECT_EQ(pop.events[1].op, "Late");
    EXPECT_TRUE(pop.events[1].arg.isNull());

    const AnimState& idle = ctl->states()[1];
    EXPECT_TRUE(idle.loop);
    EXPECT_EQ(idle.next, -1);
    EXPECT_EQ(idle.tracks[0].componentType, "Text");
    EXPECT_EQ(idle.tracks[0].width, 4);
    // Colours are stored as fractions of 255, alpha last: the final byte 80 is hexadecimal for
    // 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(idle.tracks[0].keys[0].value[3], 128.f / 255.f, 1e-6f);
    EXPECT_FLOAT_EQ(idle.tracks[0].keys[1].value[3], 1.f);  // "r,g,b" is opaque

    // Without a length a state lasts until its latest key or event.
    EXPECT_FLOAT_EQ(ctl->states()[2].length, 1.25f);

    ASSERT_EQ(ctl->transitions().size(), 2u);
    const AnimTransition& any = ctl->transitions()[0];
    // Here -1 stands for the "*" source, the same number that findState returns for an unknown
    // name. An unknown source therefore has to be a parse error, or a misspelt name would turn
    // into a transition from any state.
    EXPECT_EQ(any.from, -1);
    EXPECT_EQ(any.to, 0);
    ASSERT_EQ(any.when.size(), 2u);
    // "IsOpen & !Ready" becomes two entries in the order written. Each holds the index of its bool
    // and the value that bool must have, so the exclamation mark turns into an expected value of
    // false.
    EXPECT_EQ(any.when[0].param, 0);
    EXPECT_TRUE(any.when[0].expected);
    EXPECT_EQ(any.when[1].param, 1);
    EXPECT_FALSE(any.when[1].expected);
    EXPECT_EQ(ctl->transitions()[1].from, 0);
}

TEST(AnimatorController, DefaultStateIsTheFirstWhenNotNamed) {
    auto ctl = parseOk(R"(<controller><state name="A" length="1"/><state name="B" length="1"/></controller>)");
    ASSERT_TRUE(ctl);
    EXPECT_EQ(ctl->defaultState(), 0);
    EXPECT_EQ(ctl->name(), "Fx");  // from the file name
}

TEST(AnimatorController, NumberTracksHoldTheirEndsAndEaseEachSegment) {
    // A key's ease governs the segment that starts at that key. The key at 1 s has none and takes
    // the track's inQuad, the key at 2 s runs linear and the key at 3 s steps. The rotation track
    // gives no ease at all and is expected to run linear.
    auto ctl = parseOk(R"(<controller><state name="S" length="5">
      <track path="" property="position" ease="inQuad">
        <key t="1" v="0,0"/><key t="2" v="10,20" ease="linear"/><key t="3" v="50,50" ease="step"/><key t="4" v="60,40"/>
      </track>
      <track path="" property="rotation"><key t="0" v="0"/><key t="1" v="10"/><key t="1" v="50"/><key t="2" v="60"/></track>
      </state></controller>)");
    ASSERT_TRUE(ctl);
    const AnimTrack& pos = ctl->states()[0].tracks[0];
    // At 1.99 s the progress in the first segment is 0.99 and inQuad squares it to 0.9801, so 10
    // and 20 become 9.801 and 19.602. At 2.5 s the values are halfway from (10, 20) to (50, 50),
    // which is (30, 35). The last row lies beyond the state's length of 5 s, because sampling a
    // track looks at its keys only.
    const struct {
        float time, x, y;
    } cases[] = {
        {0.f, 0, 0},          // before the first key: the first value
        {1.f, 0, 0},
        {1.5f, 2.5f, 5},      // the track's inQuad: a quarter of the way at the middle
        {1.99f, 9.801f, 19.602f},
        {2.f, 10, 20},
        {2.5f, 30, 35},       // the key's own linear ease for its segment
        {3.f, 50, 50},
        {3.99f, 50, 50},      // step: held until the next key
        {4.f, 60, 40},
        {9.f, 60, 40},        // after the last key: the last value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        auto v = pos.numbersAt(c.time);
        EXPECT_NEAR(v[0], c.x, 1e-3f);
        EXPECT_NEAR(v[1], c.y, 1e-3f);
    }
    // Two keys at one time make a jump: the later key wins from that time on.
    const AnimTrack& rot = ctl->states()[0].tracks[1];
    // Just before the jump the first segment still runs from 0 to 10, so 0.999 of the way gives
    // 9.99.
    EXPECT_NEAR(rot.numbersAt(0.999f)[0], 9.99f, 1e-3f);
    EXPECT_FLOAT_EQ(rot.numbersAt(1.f)[0], 50.f);
    // The segment after the jump starts from the later key: halfway from 50 to 60.
    EXPECT_FLOAT_EQ(rot.numbersAt(1.5f)[0], 55.f);
}

TEST(AnimatorController, StepSegmentHoldsUntilTheNextKey) {
    auto ctl = parseOk(R"(<controller><state name="S" length="2">
      <track path="" property="rotation" ease="step"><key t="0" v="10"/><key t="1" v="90"/></track>
      <track path="" property="active"><key t="0.5" v="true"/><key t="1.5" v="false"/></track>
      </state></controller>)");
    ASSERT_TRUE(ctl);
    const AnimTrack& rot = ctl->states()[0].tracks[0];
    EXPECT_FLOAT_EQ(rot.numbersAt(0.99f)[0], 10.f);
    EXPECT_FLOAT_EQ(rot.numbersAt(1.f)[0], 90.f);
    // A track of true and false values has nothing to interpolate, so it is sampled as the index
    // of the key in force. The caller has to check for -1 before using that index.
    const AnimTrack& active = ctl->states()[0].tracks[1];
    EXPECT_EQ(active.keyAt(0.49f), -1);  // before the first key a step track has no value
    EXPECT_EQ(active.keyAt(0.5f), 0);
    EXPECT_EQ(active.keyAt(1.49f), 0);
    // A key takes over at exactly its own time, so the bounds here are inclusive.
    EXPECT_EQ(active.keyAt(1.5f), 1);
    EXPECT_EQ(active.keyAt(5.f), 1);
}

// One row of the table of broken texts. An AnimationError carries one line and one message, so a
// row tests one mistake. The label only serves to tell the rows apart in the test output.
struct BadFile {
    const char* what;
    const char* xml;
    // Counted from 1, and it is the line of the element at fault. A bad key reports its own line
    // and not that of its track, while a mistake of the controller as a whole, such as having no
    // state, reports the root element's line.
    int line;
    const char* fragment;  // the offending name as the message gives it
};

// Each file is broken on the line given.
const BadFile kBadFiles[] = {
    {"unknown property", "<controller>\n<state name=\"S\" length=\"1\">\n<track property=\"scal\"><key t=\"0\" v=\"1\"/></track>\n</state></controller>",
     3, "unknown property 'scal'"},
    {"bad ease", "<controller>\n<state name=\"S\" length=\"1\">\n<track property=\"scale\" ease=\"wobble\"><key t=\"0\" v=\"1\"/></track>\n</state></controller>",
     3, "unknown ease 'wobble'"},
    {"bad key ease", "<controller><state name=\"S\" length=\"1\">\n<track property=\"scale\">\n<key t=\"0\" v=\"1\" ease=\"Linear\"/></track>\n</state></controller>",
     3, "unknown ease 'Linear'"},
    {"unknown target state", "<controller>\n<state name=\"A\" length=\"1\"/>\n<bool name=\"B\"/>\n<transition from=\"A\" to=\"Opne\" when=\"B\"/>\n</controller>",
     4, "unknown state 'Opne'"},
    {"unknown source state", "<controller>\n<state name=\"A\" length=\"1\"/>\n<bool name=\"B\"/>\n<transition from=\"Z\" to=\"A\" when=\"B\"/>\n</controller>",
     4, "unknown state 'Z'"},
    {"unknown bool", "<controller>\n<state name=\"A\" length=\"1\"/>\n<transition from=\"*\" to=\"A\" when=\"!IsOpne\"/>\n</controller>",
     3, "unknown bool 'IsOpne'"},
    {"no condition", "<controller>\n<state name=\"A\" length=\"1\"/>\n<transition from=\"*\" to=\"A\"/>\n</controller>",
     3, "needs a condition"},
    {"bad length", "<controller>\n\n<state name=\"S\" length=\"0.2.5\"/>\n</controller>", 3, "bad number '0.2.5' for 'length' in state 'S'"},
    {"bad key time", "<controller><state name=\"S\" length=\"1\">\n<track property=\"alpha\">\n<key t=\"x\" v=\"1\"/></track></state></controller>",
     3, "bad number 'x' for 't'"},
    {"bad key value", "<controller><state name=\"S\" length=\"1\">\n<track property=\"position\">\n<key t=\"0\" v=\"1\"/></track></state></controller>",
     3, "bad value '1' for property 'position'"},
    {"bad colour", "<controller><state name=\"S\" length=\"1\">\n<track property=\"color\">\n<key t=\"0\" v=\"#12345\"/></track></state></controller>",
     3, "bad value '#12345'"},
    {"bad bool", "<controller><state name=\"S\" length=\"1\">\n<track property=\"active\">\n<key t=\"0\" v=\"yes\"/></track></state></controller>",
     3, "bad value 'yes' for property 'active'"},
    {"widths differ", "<controller><state name=\"S\" length=\"1\"><track property=\"scale\">\n<key t=\"0\" v=\"1\"/>\n<key t=\"1\" v=\"1,1\"/></track></state></controller>",
     3, "has 2 numbers"},
    {"keys out of order", "<controller><state name=\"S\" length=\"1\"><track property=\"scale\">\n<key t=\"0.5\" v=\"1\"/>\n<key t=\"0.25\" v=\"1\"/></track></state></controller>",
     3, "before the previous key"},
    {"key past the end", "<controller><state name=\"S\" length=\"1\"><track property=\"scale\">\n\n<key t=\"1.5\" v=\"1\"/></track></state></controller>",
     3, "past the end of the state (1 s) (track 'scale' of '') in state 'S'"},
    {"event past the end", "<controller><state name=\"S\" length=\"1\">\n<event t=\"2\" op=\"Go\"/></state></controller>",
     2, "past the end"},
    {"event without op", "<controller><state name=\"S\" length=\"1\">\n<event t=\"0\"/></state></controller>", 2, "needs an operation"},
    {"track without keys", "<controller><state name=\"S\" length=\"1\">\n<track property=\"scale\"/></state></controller>", 2,
     "at least one key"},
    {"unknown attribute", "<controller>\n<state name=\"S\" lenght=\"1\"/></controller>", 2, "unknown attribute 'lenght'"},
    // Hostile numbers: beyond the double range, not a number, infinite.
    {"length beyond the double range", "<controller>\n<state name=\"S\" length=\"1e400\"/></controller>", 2,
     "bad number '1e400' for 'length'"},
    {"key time not a number", "<controller><state name=\"S\" length=\"1\"><track property=\"scale\">\n<key t=\"nan\" v=\"1\"/></track></state></controller>",
     2, "bad number 'nan'"},
    {"key value infinite", "<controller><state name=\"S\" length=\"1\"><track property=\"scale\">\n<key t=\"0\" v=\"inf\"/></track></state></controller>",
     2, "bad value 'inf'"},
    {"unknown element", "<controller>\n<state name=\"S\" length=\"1\">\n<trak/></state></controller>", 3, "unknown element <trak>"},
    {"looping without length", "<controller>\n<state name=\"S\" loop=\"true\"/></controller>", 2, "needs a length above 0 in state 'S'"},
    {"looping with next", "<controller>\n<state name=\"S\" loop=\"true\" length=\"1\" next=\"S\"/></controller>", 2,
     "cannot have a next state"},
    {"unknown next", "<controller>\n<state name=\"S\" length=\"1\" next=\"Ghost\"/></controller>", 2, "unknown next state 'Ghost'"},
    {"unknown default", "<controller default=\"Ghost\">\n<state name=\"S\" length=\"1\"/></controller>", 1,
     "unknown default state 'Ghost'"},
    {"duplicate state", "<controller>\n<state name=\"S\" length=\"1\"/>\n<state name=\"S\" length=\"1\"/></controller>", 3,
     "state 'S' is declared twice"},
    {"no state", "<controller>\n<bool name=\"B\"/></controller>", 1, "has no state"},
    {"enabled without type", "<controller><state name=\"S\" length=\"1\">\n<track property=\"enabled\"><key t=\"0\" v=\"true\"/></track></state></controller>",
     2, "needs a component type"},
    {"enabled of unknown type", "<controller><state name=\"S\" length=\"1\">\n<track property=\"enabled:Imag\"><key t=\"0\" v=\"true\"/></track></state></controller>",
     2, "unknown component type 'Imag'"},
    {"colour of a non-colour type", "<controller><state name=\"S\" length=\"1\">\n<track property=\"alpha:Button\"><key t=\"0\" v=\"1\"/></track></state></controller>",
     2, "takes ':Image' or ':Text'"},
    {"type on a transform property", "<controller><state name=\"S\" length=\"1\">\n<track property=\"scale:Image\"><key t=\"0\" v=\"1\"/></track></state></controller>",
     2, "takes no component type"},
    {"name differs from file", "<controller name=\"Panel\">\n<state name=\"S\" length=\"1\"/></controller>", 1,
     "controller name 'Panel' differs from its file 'Bad.xml'"},
    {"wrong root", "\n<animation/>", 2, "not <controller>"},
    {"broken XML", "<controller>\n<state name=\"S\" length=\"1\">\n</controller>", 3, "XML:"},
};

TEST(AnimatorController, BrokenFilesReportFileLineAndName) {
    registerUiComponents();
    for (const auto& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        AnimationError err;
        // The folder is passed in on purpose: the error has to give the bare file name. The row
        // with the name Panel also depends on this file being called Bad.
        auto ctl = AnimationController::parse(bad.xml, "anim/Bad.xml", err);
        EXPECT_FALSE(ctl);
        EXPECT_EQ(err.file, "Bad.xml");
        EXPECT_EQ(err.line, bad.line) << err.text();
        EXPECT_NE(err.message.find(bad.fragment), std::string::npos) << err.text();
        // A search with rfind from position 0 can match only at the very start, so this is a
        // prefix test: the text has to begin with, for example, "Bad.xml:3: ".
        EXPECT_EQ(err.text().rfind("Bad.xml:" + std::to_string(bad.line) + ": ", 0), 0u) << err.text();
    }
}

// Every track, event and transition keeps the line it is written on, however many come before it.
TEST(AnimatorController, EachPartKeepsTheLineItIsWrittenOn) {
    registerUiComponents();
    std::string xml = "<controller>\n<bool name=\"B\"/>\n";
    int line = 3;
    std::vector<int> trackLines, eventLines;
    for (int s = 0; s < 3; ++s) {
        xml += "<state name=\"S" + std::to_string(s) + "\" length=\"1\">\n";
        ++line;
        for (int t = 0; t < 4; ++t) {
            xml += "\n\n<track property=\"scale\">\n<key t=\"0\" v=\"1\"/></track>\n";
            trackLines.push_back(line + 2);
            line += 4;
        }
        xml += "<event t=\"0.5\" op=\"Go\"/>\n</state>\n";
        // The event stands on the current line and the closing state tag on the one after it,
        // hence the step of 2.
        eventLines.push_back(line);
        line += 2;
    }
    xml += "<transition from=\"S0\" to=\"S1\" when=\"B\"/>\n\n<transition from=\"*\" to=\"S2\" when=\"B\"/></controller>";
    AnimationError err;
    auto ctl = AnimationController::parse(xml, "anim/Lines.xml", err);
    ASSERT_TRUE(ctl) << err.text();
    std::vector<int> tracks, events;
    for (const AnimState& st : ctl->states()) {
        for (const AnimTrack& t : st.tracks) tracks.push_back(t.line);
        for (const AnimEvent& e : st.events) events.push_back(e.line);
    }
    // Comparing whole lists checks the order and the number of entries as well: twelve tracks and
    // three events.
    EXPECT_EQ(tracks, trackLines);
    EXPECT_EQ(events, eventLines);
    ASSERT_EQ(ctl->transitions().size(), 2u);
    EXPECT_EQ(ctl->transitions()[0].line, line);
    EXPECT_EQ(ctl->transitions()[1].line, line + 2);
}

// Gives each test an engine whose data folder is a new temporary one, so that controllers can be
// loaded by name from files the test writes itself.
class AnimatorControllerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is static and outlives a test, so an entry left by an earlier one could answer
        // for a file of the same name here.
        AnimationController::clearCache();
        dir_ = test::makeTempDir("animfiles");
        eng_ = std::make_unique<test::TestEngine>(dir_);
    }
    void TearDown() override {
        // The engine goes first, while the folder it was given still exists.
        eng_.reset();
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& xml) {
        std::filesystem::create_directories(dir_ / "anim");
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before a load follows. Binary mode keeps line ends as written.
        std::ofstream(dir_ / "anim" / (name + ".xml"), std::ios::binary) << xml;
    }
    std::filesystem::path dir_;
    std::unique_ptr<test::TestEngine> eng_;
};

TEST_F(AnimatorControllerFiles, LoadsOnceAndParsesAgainWhenTheFileChanges) {
    write("Blink", R"(<controller><state name="On" length="1"/></controller>)");
    AnimationError err;
    auto first = AnimationController::load("Blink", err);
    ASSERT_TRUE(first) << err.text();
    EXPECT_EQ(AnimationController::load("Blink", err), first);  // the cached one

    // The cache isn't cleared in between, so load itself has to notice the change. The new text is
    // also longer, so the two versions differ in size even if both are written within one tick of
    // the file clock.
    write("Blink", R"(<controller><state name="On" length="1"/><state name="Off" length="2"/></controller>)");
    auto second = AnimationController::load("Blink", err);
    ASSERT_TRUE(second) << err.text();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->findState("Off"), 1);
    EXPECT_EQ(first->findState("Off"), -1);  // holders of the old one keep what they had
}

TEST_F(AnimatorControllerFiles, MissingAndBrokenFilesAreErrorsAndNotCached) {
    AnimationError err;
    EXPECT_FALSE(AnimationController::load("Ghost", err));
    EXPECT_EQ(err.file, "Ghost.xml");
    EXPECT_NE(err.message.find("no controller file"), std::string::npos);

    write("Half", "<controller>\n<state name=\"S\" length=\"-1\"/></controller>");
    EXPECT_FALSE(AnimationController::load("Half", err));
    EXPECT_EQ(err.text(), "Half.xml:2: negative length in state 'S'");
    write("Half", "<controller>\n<state name=\"S\" length=\"1\"/></controller>");
    // The same name loads right after its failure without clearing the cache, so a failed load
    // must leave nothing behind.
    EXPECT_TRUE(AnimationController::load("Half", err)) << err.text();
}

TEST(AnimatorControllerData, PanelControllerOpensAndClosesOnIsOpen) {
    AnimationError err;
    // Reads the file from the source tree by its path, so no engine is needed. GH_SOURCE_DIR has
    // to be a string literal, as it is joined to the rest of the path.
    auto panel = AnimationController::loadFile(GH_SOURCE_DIR "/data/anim/Panel.xml", err);
    ASSERT_TRUE(panel) << err.text();
    EXPECT_EQ(panel->name(), "Panel");
    // The check below reads entry 0 directly, so IsOpen has to be the first bool in the file.
    ASSERT_EQ(panel->findParam("IsOpen"), 0);
    EXPECT_FALSE(panel->params()[0].defaultValue);
    EXPECT_EQ(panel->states()[static_cast<size_t>(panel->defaultState())].name, "Closed");
    // The close animation has to be over well before a closed pop-up is switched off (1.2 s).
    const AnimState& closing = panel->states()[static_cast<size_t>(panel->findState("Closing"))];
    EXPECT_LE(closing.length, 0.5f);
    EXPECT_EQ(closing.next, panel->findState("Closed"));
    const AnimState& opening = panel->states()[static_cast<size_t>(panel->findState("Opening"))];
    EXPECT_LE(opening.length, 0.4f);
    EXPECT_EQ(opening.next, panel->findState("Open"));
}

}  // namespace
}  // namespace gh
