// Scene and prefab files: loading and replacing scenes, survivors, prefabs and repeats, and data
// errors that stop a load with file, line and name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "EngineCoreSupport.h"

namespace gh {
namespace {

using test::journal;
using test::Probe;

// Gives each test its own data folder on disk. A test writes its files there first and then starts
// an engine on that folder, so nothing depends on the game's real scenes.
class SceneFiles : public ::testing::Test {
protected:
    // Probe has to be registered before a scene that names it is loaded. The journal outlives a
    // single test, so it is cleared to keep a search from finding another test's entries.
    void SetUp() override {
        registerComponent<Probe>("Probe");
        journal().clear();
        dir = test::makeTempDir("scenes");
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The path is relative to the data folder and includes scenes or prefabs. The stream is a
    // temporary that closes at the end of the statement, so the text is on disk before an engine
    // reads it.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    std::filesystem::path dir;
};

TEST_F(SceneFiles, LoadReplacesTheSceneAtTheNextFrameAndKeepsSurvivors) {
    write("scenes/First.xml", R"(<scene name="First"><object name="Keeper"><Probe/></object><object name="Gone"><Probe/></object></scene>)");
    write("scenes/Second.xml", R"(<scene name="Second"><object name="New"><Probe/></object></scene>)");
    test::TestEngine eng(dir);
    std::vector<std::string> loaded;
    eng->addSceneLoadedHandler([&](const std::string& n) { loaded.push_back(n); });
    ASSERT_TRUE(eng->loadSceneNow("First"));
    // The mark has to be set before the frame that swaps the scenes, or Keeper would go the way of
    // Gone.
    eng->DontDestroyOnLoad(*eng->Find("Keeper"));
    // This only requests the change. The old name and the old objects stay until the next frame,
    // so code later in the same frame can still use them.
    eng->LoadScene("Second");
    EXPECT_EQ(eng->currentSceneName(), "First");
    EXPECT_NE(eng->Find("Gone"), nullptr);
    eng.frames(1);
    EXPECT_EQ(eng->currentSceneName(), "Second");
    EXPECT_EQ(eng->Find("Gone"), nullptr);
    EXPECT_NE(eng->Find("Keeper"), nullptr);
    EXPECT_NE(eng->Find("New"), nullptr);
    // The handler runs once per load, for the immediate load as well as for the requested one.
    EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));
    // Being absent from Find is not enough: the replaced object must also have received its
    // OnDestroy call, and the survivor must not.
    EXPECT_NE(std::find(journal().begin(), journal().end(), "Gone:OnDestroy"), journal().end());
    EXPECT_EQ(std::find(journal().begin(), journal().end(), "Keeper:OnDestroy"), journal().end());
}

TEST_F(SceneFiles, PrefabsAndRepeatsExpandWithIndexes) {
    write("prefabs/Slot.xml", R"(<prefab><object name="Slot"><Probe label="slot"/><object name="Button"><Probe/></object></object></prefab>)");
    // The two placeholders count differently, {n} from 1 and {i} from 0. The third copy is
    // therefore named Level3, while the count set on its Button is 2.
    write("scenes/Grid.xml", R"(<scene name="Grid"><object name="Holder">
        <repeat count="3"><prefab name="Slot" as="Level{n}"><set path="Button" component="Probe" field="count" value="{i}"/></prefab></repeat>
        </object></scene>)");
    test::TestEngine eng(dir);
    ASSERT_TRUE(eng->loadSceneNow("Grid"));
    GameObject* holder = eng->Find("Holder");
    ASSERT_EQ(holder->childCount(), 3);
    EXPECT_EQ(holder->child(2)->name(), "Level3");
    // The # form picks a child by its index from 0, so #2 is the third copy and the path goes on
    // to its Button.
    EXPECT_EQ(eng->FindBelow(*holder, "#2/Button")->GetComponent<Probe>()->count, 2);
    // The set element changed only the Button's Probe; the label on the slot itself still comes
    // from the prefab file.
    EXPECT_EQ(holder->child(0)->GetComponent<Probe>()->label, "slot");
    GameObject* made = eng->InstantiatePrefab("Slot", holder);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(holder->childCount(), 4);
}

TEST_F(SceneFiles, DataErrorsStopTheLoadWithFileLineAndName) {
    struct Case {
        const char* body;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"<object name=\"A\">\n<Probe/>\n<Nope/>\n</object>", 4, "unknown component 'Nope'"},
        {"<object name=\"A\">\n<Probe colour=\"1\"/>\n</object>", 3, "unknown field 'colour' of Probe"},
        {"<object name=\"A\">\n\n<Probe count=\"ten\"/>\n</object>", 4, "not an integer: 'ten'"},
        {"<object name=\"A\"><Probe target=\"A/Missing\"/></object>", 2, "no object at path 'A/Missing'"},
        {"<object name=\"A\" colour=\"red\"/>", 2, "unknown object attribute 'colour'"},
        {"<prefab name=\"NoSuch\"/>", 2, "NoSuch"},
        {"<object name=\"A\"><Probe><field name=\"values\"><item>x</item></field></Probe></object>", 2, "item 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        write("scenes/Bad.xml", std::string("<scene name=\"Bad\">\n") + c.body + "\n</scene>");
        test::TestEngine eng(dir);
        // The log keeps lines from earlier cases, so the position is remembered and only what this
        // load adds is examined.
        auto before = logger().nextIndex();
        EXPECT_FALSE(eng->loadSceneNow("Bad"));
        auto lines = logger().linesSince(before);
        // A failed load writes exactly one line, without follow-up errors. The test must stop here
        // if there is none, since the first line is read next.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(std::string("Bad.xml:") + std::to_string(c.line) + ":"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.fragment), std::string::npos) << lines[0].text;
    }
}

TEST_F(SceneFiles, MissingSceneIsLoggedAndTheCurrentSceneStays) {
    write("scenes/Here.xml", R"(<scene name="Here"><object name="X"/></scene>)");
    // Names no file can have are unknown scenes like any other: too long for the file system, or
    // naming a folder.
    for (const std::string& name : {std::string("Elsewhere"), std::string(300, 'a'), std::string(255, 'b'),
                                    std::string(4200, 'c'), std::string("..")}) {
        // Names of up to 4200 characters would drown the output, so the trace shows only their
        // start.
        SCOPED_TRACE(name.substr(0, 20));
        test::TestEngine eng(dir);
        ASSERT_TRUE(eng->loadSceneNow("Here"));
        // A requested load has no result to return, so its failure appears in the log after the
        // next frame. The immediate load further down reports the same failure by returning false.
        eng->LoadScene(name);
        eng.frames(1);
        EXPECT_EQ(eng->currentSceneName(), "Here");
        EXPECT_TRUE(logger().contains("Scene '" + name + "' couldn't be loaded"));
        EXPECT_FALSE(eng->loadSceneNow(name));
    }
}

TEST_F(SceneFiles, APrefabNoFileCanHoldIsAnUnknownPrefab) {
    for (const std::string& name : {std::string(300, 'p'), std::string(5000, 'q'), std::string("..")}) {
        SCOPED_TRACE(name.substr(0, 20));
        write("scenes/Bad.xml", "<scene name=\"Bad\">\n<prefab name=\"" + name + "\"/>\n</scene>");
        test::TestEngine eng(dir);
        auto before = logger().nextIndex();
        EXPECT_FALSE(eng->loadSceneNow("Bad"));
        EXPECT_EQ(eng->InstantiatePrefab(name, nullptr), nullptr);
        auto lines = logger().linesSince(before);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].text.find("Bad.xml:2:"), std::string::npos) << lines[0].text;
    }
}

TEST_F(SceneFiles, ObjectsNestedBeyondTheLimitStopTheLoadInsteadOfTheStack) {
    std::string deep;
    // At this depth a loader that recursed once per object without a limit would be likely to
    // exhaust the stack and end the whole test program.
    for (int i = 0; i < 100000; ++i) deep += "<object name=\"o\">";
    for (int i = 0; i < 100000; ++i) deep += "</object>";
    write("scenes/Deep.xml", "<scene name=\"Deep\">\n" + deep + "</scene>");
    test::TestEngine eng(dir);
    auto before = logger().nextIndex();
    EXPECT_FALSE(eng->loadSceneNow("Deep"));
    auto lines = logger().linesSince(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Deep.xml:2:"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("nested more than"), std::string::npos) << lines[0].text;
}

}  // namespace
}  // namespace gh
