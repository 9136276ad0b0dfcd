// The driver end to end: the real binary on the fixture scenes (tests/fixtures/scenes), spoken to over
// pipes as scenario tests and the bot speak to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

namespace gh::test {
namespace {

// Starts the game binary as a child process, sends it one JSON command per line and checks the
// JSON answers, the files it leaves and its exit code. Most tests hold one DriverProcess for their
// whole length, so commands act on a world that earlier commands have changed and their order
// matters. user_ is the save folder of one test; two processes started in turn on it share their
// saved state. The last two tests use runBinary instead, which takes the whole input up front and
// hands back output, error text and exit code.
class DriverTest : public ::testing::Test {
protected:
    // A folder per test keeps the preferences saved by one test from reaching another.
    void SetUp() override { user_ = uniqueTempDir("user"); }
    // Runs after the test body has ended, so a DriverProcess declared there is already destroyed
    // when its folder is removed.
    void TearDown() override { fs::remove_all(user_); }

    // The object check comes first because value() throws on JSON that is not an object. A missing
    // "ok" counts as a failure.
    static void expectOk(const Json& a) { EXPECT_TRUE(a.is_object() && a.value("ok", false)) << a.dump(); }
    // Here a missing "ok" defaults to true and so fails the check as well: an error answer must
    // say false outright. The ASSERT leaves just this helper; the calling test goes on.
    static void expectError(const Json& a, const std::string& fragment) {
        ASSERT_TRUE(a.is_object()) << a.dump();
        EXPECT_FALSE(a.value("ok", true)) << a.dump();
        EXPECT_NE(a.value("error", std::string()).find(fragment), std::string::npos)
            << "error should mention '" << fragment << "': " << a.dump();
    }
    // The fallback text turns an answer without a "text" key into a readable mismatch in the
    // caller's comparison instead of an exception.
    static std::string text(DriverProcess& d, const std::string& path) {
        Json a = d.send(Json{{"cmd", "get"}, {"path", path}});
        return a.value("text", std::string("<no text>"));
    }

    fs::path user_;
};

TEST_F(DriverTest, TapPressesThroughHitTestingSoOnlyReachableInteractableButtonsClick) {
    // counterAfter is the label's text after the tap. The buttons' handlers write to that label,
    // so an unchanged "ready" proves that no handler ran.
    struct Case {
        const char* path;
        const char* hit;     // what the press lands on
        const char* button;  // the button it reaches, or "" for none
        const char* counterAfter;
    };
    // One process serves the whole table, so the label keeps its text from case to case.
    // PlayButton has to come last: once it has written "pressed", a later case could no longer
    // expect "ready".
    DriverProcess d(user_);
    for (const Case& c : std::initializer_list<Case>{
             {"LockedButton", "Canvas/LockedButton", "Canvas/LockedButton", "ready"},  // not interactable
             {"CoveredButton", "Canvas/Cover", "", "ready"},                           // a panel lies over it
             {"Counter", "Canvas/Background", "", "ready"},                            // labels let presses through
             {"PlayButton", "Canvas/PlayButton", "Canvas/PlayButton", "pressed"},
         }) {
        SCOPED_TRACE(c.path);
        Json a = d.send(Json{{"cmd", "tap"}, {"path", c.path}});
        expectOk(a);
        EXPECT_EQ(a["hit"], c.hit);
        // An empty string in the table stands for a null in the answer. LockedButton is the case
        // between: the press reaches the button, which is named, but its handler does not run.
        if (*c.button) EXPECT_EQ(a["button"], c.button);
        else EXPECT_TRUE(a["button"].is_null());
        EXPECT_EQ(text(d, "Counter"), c.counterAfter);
    }
    expectError(d.send(Json{{"cmd", "tap"}, {"path", "Canvas/NoSuchButton"}}), "no object at 'Canvas/NoSuchButton'");
}

TEST_F(DriverTest, TapAtTakesCanvasUnitsWhateverTheScreenSize) {
    struct Case {
        int width, height;
    };
    // The sizes cover the reference shape, a smaller one of equal proportions, a square and a wide
    // one; the last two make the width and height ratios differ, which is where the blend shows.
    DriverProcess d(user_);
    for (const Case& c : std::initializer_list<Case>{{1920, 1080}, {1280, 720}, {1000, 1000}, {2400, 1080}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Json s = d.send(Json{{"cmd", "screen"}, {"width", c.width}, {"height", c.height}});
        expectOk(s);
        EXPECT_EQ(s["width"], c.width);
        // The canvas is read one frame after the size change, so that its layout has had a frame
        // to follow the screen.
        expectOk(d.send(R"({"cmd":"advance","frames":1})"));
        // The canvas follows the screen: its scale blends the width and height ratios half and half.
        Json canvas = d.send(R"({"cmd":"get","path":"Canvas"})");
        // The geometric mean of the two ratios. For 1000x1000 they are 0.5208 and 0.9259, which
        // gives 0.6944; the canvas is then 1000 / 0.6944 = 1440 units wide. For 1280x720 both
        // ratios are 0.6667 and so is the scale.
        double expectedScale = std::sqrt(c.width / 1920.0 * (c.height / 1080.0));
        EXPECT_NEAR(canvas["scale"][0].get<double>(), expectedScale, 1e-4);
        double w = canvas["size"][0].get<double>(), h = canvas["size"][1].get<double>();
        EXPECT_NEAR(w * expectedScale, c.width, 0.5);

        // The play button sits 400 units left of the canvas centre.
        Json a = d.send(Json{{"cmd", "tapAt"}, {"x", w / 2 - 400}, {"y", h / 2}});
        expectOk(a);
        EXPECT_EQ(a["hit"], "Canvas/PlayButton");
        // The tap is given in canvas units and answered in screen pixels. On the 1000x1000 screen
        // x is 720 - 400 = 320 units, or 320 * 0.6944 = 222 pixels.
        EXPECT_NEAR(a["pixel"][0].get<double>(), (w / 2 - 400) * expectedScale, 0.5);
        // The far left edge of the canvas is only background.
        EXPECT_EQ(d.send(Json{{"cmd", "tapAt"}, {"x", 5}, {"y", h / 2}})["hit"], "Canvas/Background");
    }
    EXPECT_EQ(text(d, "Counter"), "pressed");
}

TEST_F(DriverTest, PathsReachInactiveObjectsBelowAnActiveFirstSegment) {
    struct Case {
        // The first segment is looked up among active objects, the later ones among children
        // whether active or not. Indexes count from zero: "#0" below Hidden is its one child,
        // Deep.
        const char* path;
        bool exists;
        const char* resolvedPath;
    };
    DriverProcess d(user_);
    for (const Case& c : std::initializer_list<Case>{
             {"Canvas/Hidden/Deep", true, "Canvas/Hidden/Deep"},  // inactive, below an active root
             {"Counter", true, "Canvas/Counter"},                 // a bare name finds any active object
             {"PlayButton/Label", true, "Canvas/PlayButton/Label"},
             {"Canvas/#8/#0", true, "Canvas/Hidden/Deep"},         // children by index
             {"/Canvas/Hidden", true, "Canvas/Hidden"},            // a root path
             {"Sounds/#1", true, "Sounds/Coins"},
             {"Hidden/Deep", false, ""},                           // the first segment must be active
             {"Deep", false, ""},                                  // global find sees active objects only
             {"Canvas/#40", false, ""},
             {"Canvas/Hidden/Nothing", false, ""},
         }) {
        SCOPED_TRACE(c.path);
        Json a = d.send(Json{{"cmd", "get"}, {"path", c.path}});
        // A path that leads nowhere is still a good answer with "exists" false, unlike for tap,
        // which reports an error. A script can therefore ask whether something is there.
        expectOk(a);
        EXPECT_EQ(a["exists"], c.exists);
        if (c.exists) {
            EXPECT_EQ(a["path"], c.resolvedPath);
        }
    }

    Json deep = d.send(R"({"cmd":"get","path":"Canvas/Hidden/Deep"})");
    // Deep's own flag is on, but its parent Hidden is off, so it is inactive in the hierarchy. The
    // answer keeps the two apart.
    EXPECT_EQ(deep["active"], true);
    EXPECT_EQ(deep["activeInHierarchy"], false);
    EXPECT_EQ(deep["text"], "deep inside");

    // field, call and tree reach it too.
    Json f = d.send(R"({"cmd":"field","path":"Canvas/Hidden/Deep","component":"Text","name":"text"})");
    EXPECT_EQ(f["value"], "deep inside");
    expectOk(d.send(R"({"cmd":"call","path":"Canvas/Hidden/Deep","component":"Text","op":"SetText","arg":"found"})"));
    EXPECT_EQ(text(d, "Canvas/Hidden/Deep"), "found");
    Json t = d.send(R"({"cmd":"tree","path":"Canvas/Hidden"})");
    EXPECT_EQ(t["active"], false);
    // The size is asserted before the child is indexed, so a wrong tree stops the test here
    // instead of failing on a null element.
    ASSERT_EQ(t["children"].size(), 1u);
    EXPECT_EQ(t["children"][0]["name"], "Deep");
    EXPECT_EQ(t["children"][0]["components"], Json::array({"Text"}));
}

TEST_F(DriverTest, GetAnswersTheStateOfImagesLabelsButtonsAndRectangles) {
    DriverProcess d(user_);
    Json play = d.send(R"({"cmd":"get","path":"PlayButton"})");
    expectOk(play);
    EXPECT_EQ(play["sprite"], "ui/icon_play");
    EXPECT_EQ(play["color"], "#40a040ff");
    EXPECT_EQ(play["enabled"], true);
    EXPECT_EQ(play["interactable"], true);
    EXPECT_EQ(play["anchoredPosition"], Json::array({-400.0, 0.0}));
    EXPECT_EQ(play["size"], Json::array({300.0, 150.0}));
    EXPECT_EQ(play["scale"], Json::array({1.5, 1.5, 1.5}));
    EXPECT_EQ(play["children"], Json::array({"Label"}));
    EXPECT_EQ(play["childCount"], 1);
    // The answer covers the one object asked for: the button has a child named Label, yet its own
    // text is null.
    EXPECT_TRUE(play["text"].is_null());

    Json locked = d.send(R"({"cmd":"get","path":"LockedButton"})");
    EXPECT_EQ(locked["interactable"], false);
    // These values, like the positions and scales above, are exact in binary, so they can be
    // compared without a tolerance.
    EXPECT_EQ(locked["fill"], 0.25);

    Json counter = d.send(R"({"cmd":"get","path":"Counter"})");
    EXPECT_EQ(counter["text"], "ready");
    EXPECT_EQ(counter["color"], "#ffffffff");
    EXPECT_EQ(counter["outline"], "#102030ff");
    EXPECT_EQ(counter["enabled"], true);
    EXPECT_TRUE(counter["sprite"].is_null());
    EXPECT_TRUE(counter["interactable"].is_null());
    EXPECT_EQ(counter["position"], Json::array({0.0, 300.0, 0.0}));
}

TEST_F(DriverTest, GetAnswersAnimatorsAndEveryComponentsEnabledFlag) {
    DriverProcess d(user_);
    Json panel = d.send(R"({"cmd":"get","path":"Panel"})");
    EXPECT_EQ(panel["animatorEnabled"], true);
    EXPECT_EQ(panel["animator"]["state"], "Closed");
    EXPECT_EQ(panel["animator"]["speed"], 1.0);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside would split the macro's arguments.
    EXPECT_EQ(panel["animator"]["bools"], (Json{{"IsOpen", false}}));
    EXPECT_EQ(panel["scale"], Json::array({0.5, 0.5, 1.0}));

    expectOk(d.send(R"({"cmd":"call","path":"Panel","component":"Animator","op":"Play","arg":"Opening"})"));
    // A quarter of a second is 15 frames at 60 a second. The scale then stands at 0.5 + 0.5 * 0.5
    // = 0.75, a value that neither the start nor the end of the clip has.
    d.send(R"({"cmd":"advance","seconds":0.25})");
    panel = d.send(R"({"cmd":"get","path":"Panel"})");
    EXPECT_EQ(panel["animator"]["state"], "Opening");
    EXPECT_NEAR(panel["animator"]["time"].get<double>(), 0.25, 1e-4);
    EXPECT_NEAR(panel["scale"][0].get<double>(), 0.75, 1e-3);  // halfway from 0.5 to 1

    // Speed 0 freezes the pose; a disabled animator stays where it is too.
    expectOk(d.send(R"({"cmd":"field","path":"Panel","component":"Animator","name":"speed","set":0})"));
    // A full second would have carried a running clip well past its halfway pose, so the unchanged
    // 0.75 shows that speed 0 holds it.
    d.send(R"({"cmd":"advance","seconds":1})");
    panel = d.send(R"({"cmd":"get","path":"Panel"})");
    EXPECT_EQ(panel["animator"]["speed"], 0.0);
    EXPECT_EQ(panel["animator"]["state"], "Opening");
    EXPECT_NEAR(panel["scale"][0].get<double>(), 0.75, 1e-3);

    Json frozen = d.send(R"({"cmd":"get","path":"Frozen"})");
    // The clip would have scaled the object as it did Panel; a scale still at 1 shows that a
    // disabled animator does not even apply its first pose.
    EXPECT_EQ(frozen["animatorEnabled"], false);
    EXPECT_EQ(frozen["scale"], Json::array({1.0, 1.0, 1.0}));  // never animated
    EXPECT_TRUE(d.send(R"({"cmd":"get","path":"Counter"})")["animator"].is_null());

    // "enabled" reads and writes the flag of any component; a hidden image is neither drawn nor hit.
    Json off = d.send(R"({"cmd":"field","path":"Cover","component":"Image","name":"enabled","set":false})");
    EXPECT_EQ(off["value"], false);
    EXPECT_EQ(d.send(R"({"cmd":"get","path":"Cover"})")["enabled"], false);
    // While Cover was enabled, a press on CoveredButton landed on Cover. The same tap now passes
    // through to the button, whose handler writes "covered".
    Json tap = d.send(R"({"cmd":"tap","path":"CoveredButton"})");
    EXPECT_EQ(tap["hit"], "Canvas/CoveredButton");
    EXPECT_EQ(text(d, "Counter"), "covered");
    expectOk(d.send(R"({"cmd":"field","path":"Frozen","component":"Animator","name":"enabled","set":true})"));
    EXPECT_EQ(d.send(R"({"cmd":"get","path":"Frozen"})")["animatorEnabled"], true);
    // The text "no" is refused and not converted, so a mistyped value cannot switch a component by
    // accident.
    expectError(d.send(R"({"cmd":"field","path":"Cover","component":"Image","name":"enabled","set":"no"})"),
                "true or false");
}

TEST_F(DriverTest, AResourcesOverlayReplacesShippedTablesForOneRun) {
    // The block below ends the first process before the second starts on the same save folder.
    fs::path overlay = fs::path(GH_SOURCE_DIR) / "tests/fixtures/driver/resources";
    {
        DriverProcess d(user_, {"--resources", overlay.string()});
        d.send(R"({"cmd":"advance","frames":1})");  // the table readers read when their scene starts
        Json levels = d.send(R"({"cmd":"static","class":"LevelsParser","name":"ListOfLevels"})");
        // Asserted before element 1 is read. Two levels instead of the shipped 60 show that the
        // overlay's table took the place of the shipped one as a whole.
        ASSERT_EQ(levels["value"].size(), 2u) << levels.dump();
        EXPECT_EQ(levels["value"][1]["levelNumber"], 2);
        EXPECT_EQ(levels["value"][1]["levelGoal"], 275);
        EXPECT_EQ(levels["value"][1]["levelUnlockedTitleWorld1"], "Cheese");
        // The empty Characters file stands for a missing table: reported, and the game goes on.
        Json log = d.send(R"({"cmd":"log"})");
        // The log is searched from end to end for one error line naming the table, since its
        // position among the start-up lines is not fixed here.
        bool reported = false;
        for (const auto& line : log["lines"])
            reported = reported || (line["level"] == "error" &&
                                    line["text"].get<std::string>().find("Characters") != std::string::npos);
        EXPECT_TRUE(reported) << log.dump();

        // Records are written in the same shape; fields left out keep their defaults.
        Json set = d.send(Json{{"cmd", "static"}, {"class", "LevelsParser"}, {"name", "ListOfLevels"},
                               {"set", Json::parse(R"([{"levelNumber":7,"levelGoal":900}])")}});
        expectOk(set);
        // Setting a list replaces it: two levels go in, one remains. The next checks show the
        // given goal stored and the omitted levelUnlockedItem at its default of 0.
        ASSERT_EQ(set["value"].size(), 1u);
        EXPECT_EQ(set["value"][0]["levelGoal"], 900);
        EXPECT_EQ(set["value"][0]["levelUnlockedItem"], 0);
        expectError(d.send(R"({"cmd":"static","class":"LevelsParser","name":"ListOfLevels","set":[{"goal":1}]})"),
                    "unknown record field 'goal'");
        // The refused write left the list as it was, with the one record of the set before.
        EXPECT_EQ(d.send(R"({"cmd":"static","class":"LevelsParser","name":"ListOfLevels"})")["value"].size(), 1u);
    }
    DriverProcess shipped(user_);
    shipped.send(R"({"cmd":"advance","frames":1})");
    // Started without the overlay, the game reads its own 60 levels again, although the save
    // folder is the same.
    EXPECT_EQ(shipped.send(R"({"cmd":"static","class":"LevelsParser","name":"levelsOfFirstRead"})")["value"], 60);
}

TEST_F(DriverTest, FieldsReadAndWriteEveryShapeAndRefuseBadValues) {
    struct Case {
        const char* path;
        const char* component;
        const char* field;
        Json set;
        // Kept apart from the value set because the answer may come in another form: the whole
        // number 48 is read back as 48.0.
        Json expected;
    };
    // One handler record: the object it acts on, the component and operation, and the argument. It
    // is used both as the value written and as the one expected back.
    Json handlers = Json::array({{{"target", "Canvas/Counter"}, {"call", "Text.SetText"}, {"arg", "rebound"}}});
    DriverProcess d(user_);
    for (const Case& c : std::initializer_list<Case>{
             {"Counter", "Text", "fontSize", 48, 48.0},
             {"Counter", "Text", "color", "#ff000080", "#ff000080"},
             {"Counter", "Text", "alignment", "UpperLeft", "UpperLeft"},
             {"LockedButton", "Image", "fillAmount", 0.5, 0.5},
             {"LockedButton", "Button", "interactable", true, true},
             {"PlayButton", "Image", "sprite", "ui/coin", "ui/coin"},                        // pictures by name
             {"Sounds", "SoundManager", "Coins", "Sounds/Click", "Sounds/Click"},           // scene references by path
             {"Sounds", "SoundManager", "menuMusic", nullptr, nullptr},
             {"PlayButton", "Button", "onClick", handlers, handlers},                       // lists of records
         }) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field);
        Json base = {{"cmd", "field"}, {"path", c.path}, {"component", c.component}, {"name", c.field}};
        // The write is the read command plus a "set" key, so the same base can be sent again below
        // to read the value back.
        Json setCmd = base;
        setCmd["set"] = c.set;
        Json a = d.send(setCmd);
        expectOk(a);
        EXPECT_EQ(a["value"], c.expected);
        // The answer to the write could merely echo its input; a separate read shows that the
        // component holds the value.
        EXPECT_EQ(d.send(base)["value"], c.expected);  // and it stays
    }
    // What was written is what the game uses.
    EXPECT_EQ(d.send(R"({"cmd":"tap","path":"LockedButton"})")["hit"], "Canvas/LockedButton");
    // The first test tapped this button in vain. Its handler runs now because the table above set
    // interactable to true.
    EXPECT_EQ(text(d, "Counter"), "locked");
    d.send(R"({"cmd":"tap","path":"PlayButton"})");
    // The new handler list replaced the old one, so the tap writes "rebound" where it used to
    // write "pressed".
    EXPECT_EQ(text(d, "Counter"), "rebound");

    expectError(d.send(R"({"cmd":"field","path":"Counter","component":"Text","name":"fontSize","set":"big"})"),
                "Text.fontSize");
    // The table left 48 here, and the refused "big" has not changed it.
    EXPECT_EQ(d.send(R"({"cmd":"field","path":"Counter","component":"Text","name":"fontSize"})")["value"], 48.0);
    expectError(d.send(R"({"cmd":"field","path":"Sounds","component":"SoundManager","name":"Coins","set":"Nowhere"})"),
                "Nowhere");
    // Field names are case-sensitive, and the error lists the names that exist, so a misspelling
    // can be put right from the message alone.
    expectError(d.send(R"({"cmd":"field","path":"Counter","component":"Text","name":"fontsize"})"),
                "fields: text, fontSize");
    expectError(d.send(R"({"cmd":"field","path":"Counter","component":"Image","name":"color"})"), "(it has: Text)");
}

TEST_F(DriverTest, StaticFieldsAreTheClassWideStateTheGameReads) {
    DriverProcess d(user_);
    // soundOn is a whole number while removeAds below is a true or false; JSON keeps the two kinds
    // apart, so scripts must send the right one.
    EXPECT_EQ(d.send(R"({"cmd":"static","class":"SoundManager","name":"soundOn"})")["value"], 1);
    Json set = d.send(R"({"cmd":"static","class":"SoundManager","name":"soundOn","set":0})");
    expectOk(set);
    EXPECT_EQ(set["value"], 0);
    // With sound off the manager's gate stops the effect.
    d.send(R"({"cmd":"sounds"})");
    expectOk(d.send(R"({"cmd":"call","path":"Sounds","op":"Play_Coins"})"));
    Json sounds = d.send(R"({"cmd":"sounds"})");
    // Reading the sounds empties the record, and the read just before the call cleared what came
    // earlier. The single entry therefore belongs to Play_Coins.
    ASSERT_EQ(sounds["sounds"].size(), 1u);
    // A call that the sound setting stops is still recorded, with "nothing" as its action. A
    // script can tell a silenced effect from one that was not asked for.
    EXPECT_EQ(sounds["sounds"][0]["action"], "nothing");

    EXPECT_EQ(d.send(R"({"cmd":"static","class":"GlobalVariables","name":"coins","set":250})")["value"], 250);
    EXPECT_EQ(d.send(R"({"cmd":"static","class":"GlobalVariables","name":"coins"})")["value"], 250);
    EXPECT_EQ(d.send(R"({"cmd":"static","class":"GlobalVariables","name":"removeAds","set":true})")["value"], true);
    // A reference held class-wide is written and read as the path of what it holds.
    Json instance = d.send(R"({"cmd":"static","class":"SoundManager","name":"instance","set":"Sounds"})");
    expectOk(instance);
    EXPECT_EQ(instance["value"], "Sounds");
    EXPECT_TRUE(d.send(R"({"cmd":"static","class":"SoundManager","name":"instance","set":null})")["value"].is_null());
    // The object exists but carries no SoundManager, so it cannot be stored in a field of that
    // type.
    expectError(d.send(R"({"cmd":"static","class":"SoundManager","name":"instance","set":"Canvas/Counter"})"),
                "has no such component");

    expectError(d.send(R"({"cmd":"static","class":"GlobalVariables","name":"coins","set":"many"})"), "coins");
    expectError(d.send(R"({"cmd":"static","class":"SoundManager","name":"volume"})"), "fields of SoundManager:");
}

TEST_F(DriverTest, CallAndMessageRunBoundOperations) {
    DriverProcess d(user_);
    Json a = d.send(R"({"cmd":"call","path":"Counter","component":"Text","op":"SetText","arg":"called"})");
    expectOk(a);
    // The number of components that ran the operation.
    EXPECT_EQ(a["calls"], 1);
    EXPECT_EQ(text(d, "Counter"), "called");
    // Without a component every component with the operation runs it.
    expectOk(d.send(R"({"cmd":"call","path":"LockedButton","op":"SetFillAmount","arg":0.75})"));
    EXPECT_EQ(d.send(R"({"cmd":"get","path":"LockedButton"})")["fill"], 0.75);
    expectError(d.send(R"({"cmd":"call","path":"LockedButton","component":"Image","op":"SetFillAmount","arg":"lots"})"),
                "bad argument");
    expectError(d.send(R"({"cmd":"call","path":"Counter","component":"Text","op":"Shout"})"), "operations: SetText");
    // The command gave the bare name Counter; the error answers with the full path it was resolved
    // to.
    expectError(d.send(R"({"cmd":"call","path":"Counter","op":"Shout"})"), "no component of 'Canvas/Counter'");

    // A message names its receiver and operation but no component. Unlike get, it reports an
    // unknown object as an error.
    expectOk(d.send(R"({"cmd":"message","object":"Counter","method":"SetText","arg":"by message"})"));
    EXPECT_EQ(text(d, "Counter"), "by message");
    expectError(d.send(R"({"cmd":"message","object":"Nobody","method":"SetText","arg":"x"})"), "Nobody");
    expectError(d.send(R"({"cmd":"message","object":"Counter","method":"Explode"})"), "Explode");
}

TEST_F(DriverTest, PreferencesAreWrittenAndFlushedAsTheGameWould) {
    {
        // The block ends this process before the second one opens the same folder, so what the
        // second one reads must come from disk.
        DriverProcess d(user_);
        expectOk(d.send(R"({"cmd":"setPref","key":"Coins","type":"int","value":120})"));
        expectOk(d.send(R"({"cmd":"setPref","key":"Volume","type":"float","value":0.5})"));
        expectOk(d.send(R"({"cmd":"setPref","key":"Name","type":"text","value":"Ada"})"));
        expectOk(d.send(R"({"cmd":"setPref","key":"Gone","type":"int","value":1})"));
        Json del = d.send(R"({"cmd":"deletePref","key":"Gone"})");
        EXPECT_EQ(del["existed"], true);
        // The key already holds 120. The file is checked for that number below, which also shows
        // that the refused write changed nothing.
        expectError(d.send(R"({"cmd":"setPref","key":"Coins","type":"int","value":"lots"})"), "'value'");
        expectError(d.send(R"({"cmd":"setPref","key":"Coins","type":"bool","value":true})"), "int, float or text");

        // On disk before the session ends: the store was flushed by each command.
        std::ifstream file(user_ / "prefs.json");
        ASSERT_TRUE(file) << "no preferences file in " << user_;
        // Parsing without exceptions gives a discarded value for broken text, which the next line
        // turns into a plain test failure.
        Json stored = Json::parse(file, nullptr, false);
        ASSERT_FALSE(stored.is_discarded());
        std::map<std::string, Json> byKey;
        // The file stores a list of entries; a map by key makes the checks independent of their
        // order.
        for (const auto& e : stored["entries"]) byKey[e["key"]] = e;
        EXPECT_EQ(byKey["Coins"]["int"], 120);
        EXPECT_EQ(byKey["Name"]["text"], "Ada");
        // Asked with count, because operator[] would insert the missing key.
        EXPECT_EQ(byKey.count("Gone"), 0u);
        expectOk(d.send(R"({"cmd":"quit"})"));
    }
    DriverProcess again(user_);
    Json prefs = again.send(R"({"cmd":"prefs"})")["prefs"];
    // The answer gives the type with the value, so a preference saved as an int is seen to return
    // as one.
    EXPECT_EQ(prefs["Coins"], (Json{{"type", "int"}, {"value", 120}}));
    EXPECT_EQ(prefs["Volume"], (Json{{"type", "float"}, {"value", 0.5}}));
    EXPECT_EQ(prefs["Name"], (Json{{"type", "text"}, {"value", "Ada"}}));
    EXPECT_FALSE(prefs.contains("Gone"));
}

TEST_F(DriverTest, BadLinesGetAClearErrorAndTheSessionGoesOn) {
    struct Case {
        const char* line;
        const char* error;
    };
    DriverProcess d(user_);
    for (const Case& c : std::initializer_list<Case>{
             {"this is not json", "not JSON"},
             {"{\"cmd\":\"scene\"", "not JSON"},
             {"[1,2]", "a command is a JSON object"},
             {"{}", "'cmd' is required"},
             {R"({"cmd":42})", "'cmd' must be a text"},
             {R"({"cmd":"fly"})", "unknown command 'fly'"},
             {R"({"cmd":"get"})", "'path' is required"},
             {R"({"cmd":"advance"})", "either 'frames' or 'seconds'"},
             {R"({"cmd":"advance","frames":"ten"})", "'frames' must be a whole number"},
             {R"({"cmd":"advance","frames":-3})", "between 0 and"},
             {R"({"cmd":"advance","seconds":1,"frames":1})", "either 'frames' or 'seconds'"},
             {R"({"cmd":"key","key":"hyper"})", "unknown key 'hyper'"},
             {R"({"cmd":"key","key":"back","action":"hold"})", "down, up or press"},
             {R"({"cmd":"app","event":"explode"})", "pause, resume or quit"},
             {R"({"cmd":"clock","set":"23/12/2026 10:00"})", "not a local date-time"},
             {R"({"cmd":"screen","width":0,"height":100})", "'width' must be between 1"},
             {R"({"cmd":"random","ints":[1,"two"]})", "'ints' must be"},
             {R"({"cmd":"log","since":-1})", "'since'"},
         }) {
        SCOPED_TRACE(c.line);
        expectError(d.send(std::string(c.line)), c.error);
        // A harmless command after each bad line shows that the process still answers and that its
        // scene has not changed.
        Json next = d.send(R"({"cmd":"scene"})");
        expectOk(next);
        EXPECT_EQ(next["name"], "DriverFixture");
    }
    // Hostile lines: deep nesting anywhere (an argument, a value to set, the id), a number beyond the
    // double range, an advance far beyond the cap. Each is refused at once and the session goes on.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Holds a std::string because the nested lines are built at run time; the plain literals above
    // need no storage of their own.
    struct Hostile {
        std::string line;
        const char* error;
    };
    // The brackets are balanced, so these lines are well-formed JSON and must be refused for their
    // depth alone. The frame cap of 216000 is 3600 s of game time at 60 frames a second, and the
    // last line asks for far more.
    for (const Hostile& c : std::vector<Hostile>{
             {R"({"cmd":"call","path":"/Canvas","component":"X","op":"Y","arg":)" + nested(20000) + "}", "nested more than"},
             {R"({"cmd":"set","path":"/Canvas","component":"X","field":"y","value":)" + nested(20000) + "}", "nested more than"},
             {R"({"cmd":"scene","id":)" + nested(100000) + "}", "nested more than"},
             {R"({"cmd":"advance","seconds":1e400})", "not a usable JSON value"},
             {R"({"cmd":"advance","frames":10000000})", "between 0 and 216000"},
         }) {
        // Cut to 60 characters, since the longest line holds 200000 brackets and would flood the
        // failure text.
        SCOPED_TRACE(c.line.substr(0, 60));
        expectError(d.send(c.line), c.error);
        expectOk(d.send(R"({"cmd":"scene"})"));
    }
    // An id comes back with its answer, good or bad.
    EXPECT_EQ(d.send(R"({"cmd":"scene","id":7})")["id"], 7);
    // An unknown command still returns its id, and a text id works as well as a number, so a
    // caller can match answers to requests even on errors.
    EXPECT_EQ(d.send(R"({"cmd":"fly","id":"x1"})")["id"], "x1");
}

TEST_F(DriverTest, ScreenshotWritesAPngOfTheScreen) {
    DriverProcess d(user_);
    fs::path png = user_ / "shot.png";
    // The screen is resized away from 1920x1080 first, so the sizes checked below cannot be met by
    // the default.
    expectOk(d.send(R"({"cmd":"screen","width":640,"height":360})"));
    Json a = d.send(Json{{"cmd", "screenshot"}, {"file", png.string()}});
    expectOk(a);
    EXPECT_EQ(a["width"], 640);
    EXPECT_EQ(a["height"], 360);
    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file opens with these eight bytes. Both strings are given their length so that the
    // comparison covers exactly eight bytes.
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The PNG header carries the size it was drawn at.
    unsigned char ihdr[8] = {};
    // Skips the 8-byte signature and the 4-byte length and 4-byte type of the first chunk; width
    // and height follow, four bytes each.
    in.seekg(16);
    in.read(reinterpret_cast<char*>(ihdr), 8);
    // PNG numbers have their highest byte first: 640 is stored as 0, 0, 2, 128, and 2 * 256 + 128
    // gives it back. The bytes are unsigned because 128 would turn negative in a signed char.
    EXPECT_EQ((ihdr[0] << 24) | (ihdr[1] << 16) | (ihdr[2] << 8) | ihdr[3], 640);
    EXPECT_EQ((ihdr[4] << 24) | (ihdr[5] << 16) | (ihdr[6] << 8) | ihdr[7], 360);

    // The parent folders do not exist; the command reports an error instead of creating them.
    expectError(d.send(Json{{"cmd", "screenshot"}, {"file", (user_ / "no/such/dir/shot.png").string()}}), "screenshot");
}

TEST_F(DriverTest, LogSoundsAndRandomAnswerWhatHappenedSinceTheLastCall) {
    DriverProcess d(user_);
    Json first = d.send(R"({"cmd":"log"})");
    // The index the next log line will get. Passing it as "since" later skips what start-up has
    // already written.
    std::int64_t next = first["next"];
    expectError(d.send(R"({"cmd":"loadScene","name":"NoSuchScene"})"), "NoSuchScene");
    Json log = d.send(Json{{"cmd", "log"}, {"since", next}});
    ASSERT_FALSE(log["lines"].empty());
    // "since" is inclusive: the first line returned has the very index asked for.
    EXPECT_EQ(log["lines"][0]["index"], next);
    EXPECT_EQ(log["lines"][0]["level"], "error");
    EXPECT_NE(log["lines"][0]["text"].get<std::string>().find("NoSuchScene"), std::string::npos);
    EXPECT_GT(log["next"].get<std::int64_t>(), next);
    // The log is read by position and keeps its lines, while the sounds below are emptied by
    // reading them.
    EXPECT_TRUE(d.send(Json{{"cmd", "log"}, {"since", log["next"]}})["lines"].empty());

    d.send(R"({"cmd":"sounds"})");
    d.send(R"({"cmd":"tap","path":"PlayButton"})");
    d.send(R"({"cmd":"call","path":"Sounds","op":"Play_Coins"})");
    Json sounds = d.send(R"({"cmd":"sounds"})");
    // Tapping the button plays its click through the sound manager, so the tap and the direct call
    // each leave one entry, in the order they were made.
    EXPECT_EQ(sounds["sounds"], Json::parse(R"([{"op":"Play_ButtonClick","source":"buttonClick","action":"played"},
                                                {"op":"Play_Coins","source":"Coins","action":"played"}])"));
    EXPECT_TRUE(d.send(R"({"cmd":"sounds"})")["sounds"].empty());

    // Forced draws wait for the game: nothing the driver does consumes them.
    d.send(R"({"cmd":"random"})");
    Json forced = d.send(R"({"cmd":"random","ints":[3,4],"floats":[0.25]})");
    // These count the values still waiting in the queue, not the ones used.
    EXPECT_EQ(forced["forcedInts"], 2);
    EXPECT_EQ(forced["forcedFloats"], 1);
    d.send(R"({"cmd":"advance","seconds":0.5})");
    d.send(R"({"cmd":"tap","path":"PlayButton"})");
    d.send(R"({"cmd":"tree"})");
    Json after = d.send(R"({"cmd":"random"})");
    // Time has passed, a button was tapped and the tree was read, yet both queues are as full as
    // before. A script can therefore force values well ahead of the moment the game draws them.
    EXPECT_EQ(after["forcedInts"], 2);
    EXPECT_EQ(after["forcedFloats"], 1);
    EXPECT_TRUE(after["draws"].empty());

    Json urls = d.send(R"({"cmd":"urls"})");
    expectOk(urls);
    EXPECT_TRUE(urls["urls"].is_array());
}

TEST_F(DriverTest, RandomLogsTheGamesDrawsAndForcedValuesGoToThem) {
    // Starts a new process for one order, so that the runs compared share nothing but seed and
    // scene. `force` is an optional command sent just before the order.
    auto drawsOfOneOrder = [&](const std::string& seed, const char* force) {
        DriverProcess d(user_, {"--seed", seed}, "DriverRandom");
        d.send(R"({"cmd":"advance","frames":1})");
        // Reading the draws empties their record, so the answer returned at the end holds the
        // draws of this one order and none from start-up.
        d.send(R"({"cmd":"random"})");
        if (*force) expectOk(d.send(std::string(force)));
        expectOk(d.send(R"({"cmd":"call","path":"Generator","op":"GenerateNewOrder"})"));
        return d.send(R"({"cmd":"random"})");
    };
    Json first = drawsOfOneOrder("5", "");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(first["draws"].empty()) << first.dump();
    for (const auto& draw : first["draws"]) {
        EXPECT_EQ(draw["kind"], "int");
        EXPECT_EQ(draw["forced"], false);
        ASSERT_EQ(draw["range"].size(), 2u);
    }
    // The same seed draws the same again.
    EXPECT_EQ(drawsOfOneOrder("5", "")["draws"], first["draws"]);

    Json forced = drawsOfOneOrder("5", R"({"cmd":"random","ints":[4]})");
    // The one forced value was taken from the queue during the order.
    EXPECT_EQ(forced["forcedInts"], 0);
    int forcedDraws = 0;
    for (const auto& draw : forced["draws"])
        if (draw["forced"] == true) {
            ++forcedDraws;
            EXPECT_EQ(draw["value"], 4);
        }
    // With a single value queued, a single draw is marked as forced; the others come from the
    // generator as usual.
    EXPECT_EQ(forcedDraws, 1) << forced.dump();
}

TEST_F(DriverTest, AdvanceAndTheClockRunOnGameTime) {
    DriverProcess d(user_, {"--clock", "2026-12-23T10:00:00"});
    Json c = d.send(R"({"cmd":"clock"})");
    EXPECT_EQ(c["now"], "2026-12-23T10:00:00");
    EXPECT_EQ(c["fake"], true);
    struct Case {
        const char* command;
        int frames;
    };
    // Advancing by zero frames is allowed and reads the game time without moving it.
    double time = d.send(R"({"cmd":"advance","frames":0})")["time"];
    // Seconds are turned into frames at 60 a second: 1.5 gives 90 and 0.1 gives 6. A thousandth of
    // a second is just 0.06 of a frame and still runs one.
    for (const Case& k : std::initializer_list<Case>{{R"({"cmd":"advance","seconds":1.5})", 90},
                                                     {R"({"cmd":"advance","seconds":0.1})", 6},
                                                     {R"({"cmd":"advance","seconds":0.001})", 1},
                                                     {R"({"cmd":"advance","frames":3})", 3}}) {
        SCOPED_TRACE(k.command);
        Json a = d.send(std::string(k.command));
        EXPECT_EQ(a["frames"], k.frames);
        EXPECT_NEAR(a["time"].get<double>() - time, k.frames / 60.0, 1e-4);
        // The answered time becomes the new base, so each case measures its own step and not the
        // sum.
        time = a["time"];
    }
    // The cases ran 90 + 6 + 1 + 3 = 100 frames, or 1.67 s. The clock shows whole seconds and cuts
    // the rest, hence 01.
    EXPECT_EQ(d.send(R"({"cmd":"clock"})")["now"], "2026-12-23T10:00:01");
    // This moves the clock by an hour directly, without running the frames such a time would take.
    EXPECT_EQ(d.send(R"({"cmd":"clock","advance":3600})")["now"], "2026-12-23T11:00:01");
    EXPECT_EQ(d.send(R"({"cmd":"clock","set":"2027-01-01T00:00:00"})")["now"], "2027-01-01T00:00:00");
}

TEST_F(DriverTest, SceneLoadsTakeEffectAtOnceAndKeepSurvivors) {
    DriverProcess d(user_);
    expectOk(d.send(R"({"cmd":"advance","frames":1})"));  // components start in the first frame
    Json s = d.send(R"({"cmd":"scene"})");
    // Sounds is missing here because survivors are listed separately from the roots of the scene.
    EXPECT_EQ(s["roots"], Json::array({"Main Camera", "Canvas", "Tables"}));
    EXPECT_EQ(s["survivors"], Json::array({"Sounds"}));  // the sound manager keeps itself across loads

    Json loaded = d.send(R"({"cmd":"loadScene","name":"DriverOther"})");
    expectOk(loaded);
    EXPECT_EQ(loaded["name"], "DriverOther");
    s = d.send(R"({"cmd":"scene"})");
    EXPECT_EQ(s["name"], "DriverOther");
    EXPECT_EQ(s["roots"], Json::array({"Main Camera", "Canvas"}));
    EXPECT_EQ(s["survivors"], Json::array({"Sounds"}));
    EXPECT_EQ(text(d, "Title"), "other scene");
    // Counter belonged to the first scene and is gone as soon as the load is answered, with no
    // frame run in between.
    EXPECT_EQ(d.send(R"({"cmd":"get","path":"Counter"})")["exists"], false);

    expectError(d.send(R"({"cmd":"loadScene","name":"Missing"})"), "Missing");
    // A failed load leaves the current scene in place.
    EXPECT_EQ(d.send(R"({"cmd":"scene"})")["name"], "DriverOther");

    // The whole world as a tree: scene roots, then survivors, cut at the asked depth.
    Json tree = d.send(R"({"cmd":"tree","depth":1})");
    // Two scene roots and one survivor make three, with the survivor last.
    ASSERT_EQ(tree["children"].size(), 3u);
    EXPECT_EQ(tree["children"][1]["name"], "Canvas");
    EXPECT_EQ(tree["children"][1]["children"].size(), 0u);
    // At depth 1 the canvas is listed without its children, but the count still tells that it has
    // one.
    EXPECT_EQ(tree["children"][1]["childCount"], 1);
    EXPECT_EQ(tree["children"][2]["components"], Json::array({"SoundManager"}));
}

TEST_F(DriverTest, AppNotificationsKeysAndDeviceAnswer) {
    DriverProcess d(user_);
    EXPECT_EQ(d.send(R"({"cmd":"app","event":"pause"})")["paused"], true);
    EXPECT_EQ(d.send(R"({"cmd":"app","event":"resume"})")["paused"], false);
    // This delivers the game's quit event, while the "quit" command at the end of the test is what
    // ends the process.
    expectOk(d.send(R"({"cmd":"app","event":"quit"})"));
    // The quit notification is only a notification: the session goes on.
    expectOk(d.send(R"({"cmd":"scene"})"));

    for (const char* action : {"down", "up", "press"}) {
        Json k = d.send(Json{{"cmd", "key"}, {"key", "back"}, {"action", action}});
        expectOk(k);
        EXPECT_EQ(k["action"], action);
    }
    Json dev = d.send(R"({"cmd":"device"})");
    EXPECT_EQ(dev["sleepTimeout"], -1);  // the sound manager keeps the screen awake
    EXPECT_EQ(dev["appIdentifier"], "com.quillmere.griddlehouse.play");
    EXPECT_EQ(dev["width"], 1920);

    expectOk(d.send(R"({"cmd":"quit"})"));
    // The output must be seen to end before the exit code is collected, which shows that the
    // process left by itself after the quit.
    EXPECT_TRUE(d.outputEnded());
    EXPECT_EQ(d.finish(), 0);
}

TEST_F(DriverTest, ScriptRunsFirstThenStdinWithDrive) {
    // Placed beside the save folder and not inside it, so TearDown does not remove it and the test
    // has to.
    fs::path script = user_.parent_path() / (user_.filename().string() + ".script");
    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // its content is complete before the binary reads it.
    std::ofstream(script) << "# a comment, then a blank line\n\n"
                          << R"({"cmd":"call","path":"Counter","component":"Text","op":"SetText","arg":"scripted"})"
                          << "\n"
                          << R"({"cmd":"setPref","key":"FromScript","type":"int","value":5})" << "\n";
    auto r = runBinary({"--script", script.string(), "--drive", "--scene", "DriverFixture", "--data-dir", user_.string()},
                       {{"GH_DATA_DIR", fixtureDataDir().string()}}, {},
                       R"({"cmd":"get","path":"Counter"})" "\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto answers = parseAnswers(r.out);
    // The script's two commands and the one from standard input make three answers; the comment
    // and the blank line give none.
    ASSERT_EQ(answers.size(), 3u) << r.out;
    expectOk(answers[0]);
    expectOk(answers[1]);
    // The command from standard input sees the label the script wrote: both run in the same
    // session, the script first.
    EXPECT_EQ(answers[2]["text"], "scripted");
    // The input ended without a quit: the session ended as a quit would, with the store saved.
    std::ifstream prefs(user_ / "prefs.json");
    std::stringstream s;
    s << prefs.rdbuf();
    EXPECT_NE(s.str().find("FromScript"), std::string::npos);
    fs::remove(script);
}

TEST_F(DriverTest, StartUpFailuresAndBadFlagsGiveOneLineAndAnExitCode) {
    std::map<std::string, std::string> env = {{"GH_DATA_DIR", fixtureDataDir().string()}};
    auto bad = runBinary({"--headless", "--seed", "many"}, env);
    // Exit code 2 stands for a bad command line, 1 below for a start that failed, and 0 for help.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--seed"), std::string::npos) << bad.err;

    auto help = runBinary({"--help"}, env);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);

    // An unknown scene, also one whose name no file can have, cannot be loaded: exit 1, not an abort.
    for (const std::string& name : {std::string("NotThere"), std::string(300, 'S')}) {
        auto noScene = runBinary({"--headless", "--scene", name, "--data-dir", user_.string()}, env);
        EXPECT_EQ(noScene.exitCode, 1);
        EXPECT_NE(noScene.err.find("Scene '" + name + "' couldn't be loaded"), std::string::npos) << noScene.err;
        // Standard output carries the JSON answers, so a failed start must leave it empty and put
        // its message on the error stream.
        EXPECT_TRUE(noScene.out.empty()) << noScene.out;
    }

    // With the display variables named here taken from the environment, the windowed game finds no
    // screen to open on.
    auto noDisplay = runBinary({"--scene", "DriverFixture", "--data-dir", user_.string()}, env,
                               {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(noDisplay.exitCode, 1);
    // One newline means one line: the failure must not bring further library messages with it.
    EXPECT_EQ(std::count(noDisplay.err.begin(), noDisplay.err.end(), '\n'), 1) << noDisplay.err;
    EXPECT_NE(noDisplay.err.find("--headless"), std::string::npos) << noDisplay.err;
    EXPECT_NE(noDisplay.err.find("xvfb-run"), std::string::npos) << noDisplay.err;
}

}  // namespace
}  // namespace gh::test
