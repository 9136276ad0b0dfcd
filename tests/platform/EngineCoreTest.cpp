// The engine core: finding, lifecycle, sequences, delayed calls, scene loading, cloning, resets.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// One list for the whole process, created on first use. Entries would pile up from test to test if
// the fixtures did not clear it in SetUp().
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// A component that makes the engine's calls visible. The lifecycle overrides add "object:event" to
// the journal, and the counters and times are read directly by the tests.
class Probe final : public Component {
public:
    // Ties names to members. Scene attributes, Invoke(), StartSequence() and sendMessage() reach
    // the members by these strings, so a renamed string breaks the tests that use it.
    static void describe(Binder<Probe>& b) {
        b.op("Hit", &Probe::Hit);
        b.op("Add", &Probe::Add);
        b.op("Say", &Probe::Say);
        b.sequence("WaitOne", &Probe::WaitOne);
        b.sequence("Ticker", &Probe::Ticker);
        b.sequence("WaitSeconds", &Probe::WaitSeconds);
        b.field("count", &Probe::count);
        b.field("label", &Probe::label);
        b.field("target", &Probe::target);
        b.field("values", &Probe::values);
        b.classField("total", &Probe::total);
    }
    int count = 0;
    std::string label;
    Ref<GameObject> target;
    std::vector<int> values;
    static int total;
    // Stays negative until WaitOne() has finished its wait, which is how a test sees that it did
    // not resume early.
    double resumedAt = -1;
    std::uint64_t resumedFrame = 0;

    void Hit() { ++count; }
    void Add(int n) { count += n; }
    void Say(std::string s) { journal().push_back(gameObject().name() + ":" + s); }
    Sequence WaitOne() {
        co_await wait(1.0);
        resumedAt = engine().time();
        resumedFrame = engine().frameCount();
    }
    Sequence WaitSeconds(float s) {
        co_await wait(s);
        journal().push_back(gameObject().name() + ":waited");
    }
    // Waits before it counts, so starting it adds nothing until a frame runs. It never ends by
    // itself: a stop by name or a deactivation has to end it.
    Sequence Ticker() {
        while (true) {
            co_await nextFrame();
            ++count;
        }
    }

private:
    void Awake() override { journal().push_back(gameObject().name() + ":Awake"); }
    void OnEnable() override { journal().push_back(gameObject().name() + ":OnEnable"); }
    void Start() override { journal().push_back(gameObject().name() + ":Start"); }
    // Only counted. A journal entry for each frame would break the exact lists that the tests
    // compare.
    void Update() override { ++updates; }
    void OnDisable() override { journal().push_back(gameObject().name() + ":OnDisable"); }
    void OnDestroy() override { journal().push_back(gameObject().name() + ":OnDestroy"); }

public:
    int updates = 0;
};
// The value that resetClassFields() has to bring back.
int Probe::total = 7;

// Gives each test its own engine and an empty journal. Probe must be registered before a scene
// that uses it is loaded, since an unknown component stops the load.
class EngineCore : public ::testing::Test {
protected:
    void SetUp() override {
        registerComponent<Probe>("Probe");
        journal().clear();
    }
    // Looks up by path, which also finds inactive objects, so tests can read a Probe after
    // switching its object off. Null if the path or the component is absent.
    Probe* probe(const char* path) {
        GameObject* o = eng->FindPath(path);
        return o ? o->GetComponent<Probe>() : nullptr;
    }
    test::TestEngine eng;
};

// Built for the lookups below: two objects are named A, Hidden is inactive, and Deep is active but
// has an inactive parent. Only the A below Root carries a Probe.
constexpr const char* kTree = R"(
<scene name="Tree">
  <object name="Root">
    <object name="A"><Probe/>
      <object name="Hidden" active="false"><Probe/>
        <object name="Deep"><Probe/></object>
      </object>
    </object>
    <object name="B"><Probe label="b"/></object>
  </object>
  <object name="Other"><object name="A"/></object>
</scene>)";

TEST_F(EngineCore, GlobalFindSeesOnlyActiveObjectsAndPathFindBelowSeesAll) {
    eng.load(kTree);
    EXPECT_NE(eng->Find("A"), nullptr);
    EXPECT_EQ(eng->Find("Hidden"), nullptr);
    EXPECT_EQ(eng->Find("Deep"), nullptr);  // active itself, but below an inactive object
    EXPECT_EQ(eng->Find("Root/A/Hidden"), nullptr);
    GameObject* root = eng->Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(eng->FindBelow(*root, "A/Hidden/Deep"), nullptr);
    // "#n" picks a child by position, counting from 0. Root's children are A and B, so #1 is B,
    // and #0/#0/#0 goes through A and Hidden to Deep.
    EXPECT_EQ(eng->FindBelow(*root, "#1")->name(), "B");
    EXPECT_EQ(eng->FindBelow(*root, "#0/#0/#0")->name(), "Deep");
    EXPECT_EQ(eng->Find("Other/A")->parent()->name(), "Other");
}

TEST_F(EngineCore, FailedLookupIsLoggedAsSceneFaultAndReturnsNull) {
    eng.load(kTree);
    // Taken after the load, so that only lines from the two failed lookups are counted.
    auto before = logger().nextIndex();
    EXPECT_EQ(eng->Find("Root/Nope", "MenuManager.ShowMenu"), nullptr);
    // Root has two children. An index out of range gives null and a log line, just like a path
    // that isn't found.
    EXPECT_EQ(eng->Find("Root")->child(9), nullptr);
    auto lines = logger().linesSince(before);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("Scene fault: MenuManager.ShowMenu: 'Root/Nope'"), std::string::npos);
    EXPECT_NE(lines[1].text.find("no child #9"), std::string::npos);
}

TEST_F(EngineCore, LifecycleRunsAwakeEnableThenStartOnFirstFrameAndDefersInactiveAwake) {
    eng.load(kTree);
    // Hidden and Deep have no entries yet: an object that is not active in the tree is not woken
    // by the load. The load wakes all the others before it enables them.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:Awake", "B:Awake", "A:OnEnable", "B:OnEnable"}));
    journal().clear();
    eng.frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:Start", "B:Start"}));
    EXPECT_EQ(probe("Root/A")->updates, 1);
    journal().clear();
    eng->FindPath("Root/A/Hidden")->SetActive(true);
    // Here each object is woken and enabled in turn, parent before child, unlike the two rounds of
    // a load.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Hidden:Awake", "Hidden:OnEnable", "Deep:Awake", "Deep:OnEnable"}));
    journal().clear();
    eng->FindPath("Root/A")->SetActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:OnDisable", "Hidden:OnDisable", "Deep:OnDisable"}));
    int updates = probe("Root/A")->updates;
    eng.frames(3);
    EXPECT_EQ(probe("Root/A")->updates, updates);
}

TEST_F(EngineCore, OneSecondWaitResumesOnTheFrameThatReachesOneSecondNotBefore) {
    eng.load(kTree);
    eng.frames(7);  // start part-way through, so the wait is relative
    Probe* p = probe("Root/A");
    double start = eng->time();
    p->StartSequence("WaitOne");
    // 59 frames are about 0.983 s, still short of the wait. The 60th has to end it even if sixty
    // steps of 1/60 s add up to slightly less than one second.
    eng.frames(59);
    EXPECT_LT(p->resumedAt, 0) << "resumed early at " << p->resumedAt;
    eng.frames(1);
    EXPECT_NEAR(p->resumedAt, start + 1.0, 1e-6);
    EXPECT_FALSE(p->isSequenceRunning("WaitOne"));
}

TEST_F(EngineCore, WaitsForFrameEndOfFrameConditionAndNestedSequences) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    std::vector<std::string> order;
    bool flag = false;
    // The coroutine reaches order and flag through the lambda object, which does not move into the
    // coroutine. seq and both variables therefore have to live as long as the sequence runs.
    auto seq = [&]() -> Sequence {
        order.push_back("start");
        co_await nextFrame();
        order.push_back("frame " + std::to_string(engine().frameCount()));
        co_await endOfFrame();
        order.push_back(engine().phase() == FramePhase::EndOfFrame ? "end of frame" : "wrong phase");
        co_await until([&] { return flag; });
        order.push_back("condition");
        auto inner = []() -> Sequence { co_await wait(0.5); };
        co_await inner();
        order.push_back("after nested " + std::to_string(engine().frameCount()));
    };
    p->StartSequence("lambda", seq());
    EXPECT_EQ(order, (std::vector<std::string>{"start"}));  // runs at once up to its first wait
    // One frame passes two waits: nextFrame() resumes within it, and endOfFrame() in its last
    // phase. The sequence then stops at the condition, which five more frames don't meet.
    eng.frames(1);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], "frame 1");
    EXPECT_EQ(order[2], "end of frame");
    eng.frames(5);
    EXPECT_EQ(order.size(), 3u);
    flag = true;
    eng.frames(1);
    ASSERT_EQ(order.size(), 4u);
    // The nested wait starts on the frame that sees the flag. 0.5 s is 30 frames, so 29 add
    // nothing and the 30th resumes the outer sequence.
    std::uint64_t condFrame = eng->frameCount();
    eng.frames(29);
    EXPECT_EQ(order.size(), 4u);
    eng.frames(1);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[4], "after nested " + std::to_string(condFrame + 30));
}

TEST_F(EngineCore, StoppingByNameStopsEveryRunOfThatNameOnly) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    p->StartSequence("Ticker");
    p->StartSequence("Ticker");
    p->StartSequence("WaitSeconds", Value(0.5f));
    eng.frames(2);
    // Two runs of Ticker over two frames count to 4. One stop by name must end both, while the
    // WaitSeconds started beside them goes on.
    EXPECT_EQ(p->count, 4);
    p->StopSequence("Ticker");
    eng.frames(3);
    EXPECT_EQ(p->count, 4);
    EXPECT_TRUE(p->isSequenceRunning("WaitSeconds"));
    // WaitSeconds has had 5 frames already, and 30 more take it past the 30 it needs.
    eng.frames(30);
    EXPECT_EQ(journal().back(), "A:waited");
}

TEST_F(EngineCore, DeactivationEndsSequencesButDelayedCallsGoOnUntilDestroyed) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    p->StartSequence("Ticker");
    p->Invoke("Hit", 0.5);
    eng.frames(1);
    // This count is Ticker's. Ticker ends with the deactivation, so any later change can only come
    // from the delayed Hit.
    EXPECT_EQ(p->count, 1);
    eng->FindPath("Root/A")->SetActive(false);
    EXPECT_EQ(p->runningSequenceCount(), 0);
    // 1 + 28 = 29 frames, one short of 0.5 s.
    eng.frames(28);
    EXPECT_EQ(p->count, 1);
    eng.frames(1);
    EXPECT_EQ(p->count, 2) << "a delayed call fires on an inactive object";

    Probe* b = probe("Root/B");
    // Due after about 6 frames, but the object is destroyed first. The 20 frames give the call
    // ample time to show up if it were still held.
    b->Invoke("Hit", 0.1);
    eng->Destroy(eng->FindPath("Root/B"));
    eng.frames(20);
    EXPECT_EQ(eng->FindPath("Root/B"), nullptr);
    EXPECT_EQ(journal().back(), "B:OnDestroy");
}

TEST_F(EngineCore, DelayedCallsFireAfterTheirDelayAndCancelByName) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    p->Invoke("Hit", 0.33);
    p->Invoke("Hit", 1.0);
    // 0.33 s is 19.8 frames, so nothing may happen on the 19th and the call is due on the 20th.
    eng.frames(19);
    EXPECT_EQ(p->count, 0);
    EXPECT_TRUE(p->IsInvoking("Hit"));
    eng.frames(1);
    EXPECT_EQ(p->count, 1);
    // The first call has fired, so this removes the one set for 1.0 s. The next 60 frames go well
    // past that moment.
    p->CancelInvoke("Hit");
    eng.frames(60);
    EXPECT_EQ(p->count, 1);
    auto before = logger().nextIndex();
    p->Invoke("NoSuchOp", 0.1);
    // No frame runs in between, so the unknown name is reported by Invoke() itself and not when
    // the delay is over.
    EXPECT_EQ(logger().linesSince(before).size(), 1u);
}

TEST_F(EngineCore, ASequenceMayStopItselfWhileRunning) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    int steps = 0;
    // Stops its own name while its body is running. The body then goes on to its next co_await, so
    // its frame must stay alive until that point, and it must not be resumed afterwards: steps
    // stays at 2 over five frames.
    auto self = [&]() -> Sequence {
        while (true) {
            co_await nextFrame();
            if (++steps == 2) p->StopSequence("self");
        }
    };
    p->StartSequence("self", self());
    eng.frames(5);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(p->isSequenceRunning("self"));
}

TEST_F(EngineCore, ClassFieldsResetToTheirRegisteredDefaults) {
    Probe::total = 99;
    // The registry reads the variable itself, so a value assigned directly in C++ shows up here.
    EXPECT_EQ(TypeRegistry::instance().findClassField("Probe", "total")->get(), Value(99));
    resetClassFields();
    EXPECT_EQ(Probe::total, 7);
}

TEST_F(EngineCore, InstantiateClonesComponentsAndRemapsInnerReferences) {
    // The target path is relative to the object that carries the Probe, so "./Inner" is the
    // template's own child.
    eng.load(R"(<scene name="S"><object name="Root">
        <object name="Tpl"><Probe count="3" target="./Inner">
          <field name="values"><item>1</item><item>2</item></field></Probe>
          <object name="Inner"/></object>
        <object name="Holder"/></object></scene>)");
    GameObject* tpl = eng->FindPath("Root/Tpl");
    GameObject* copy = eng->Instantiate(*tpl, eng->FindPath("Root/Holder"));
    ASSERT_NE(copy, nullptr);
    Probe* p = copy->GetComponent<Probe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->values, (std::vector<int>{1, 2}));
    // The copy must point at its own Inner. A reference copied as it stands would still lead into
    // the template.
    EXPECT_EQ(p->target.get(), copy->childNamed("Inner"));
    EXPECT_EQ(copy->path(), "Root/Holder/Tpl");
}

TEST_F(EngineCore, DestroyedReferencesReadAsEmpty) {
    eng.load(kTree);
    Ref<GameObject> b(eng->FindPath("Root/B"));
    eng->Destroy(b.get());
    // Reads as empty at once, before any frame has run. The child count is checked only after a
    // frame; Root then has one of its two children left.
    EXPECT_FALSE(b);
    eng.frames(1);
    EXPECT_EQ(eng->FindPath("Root")->childCount(), 1);
}

TEST_F(EngineCore, MessagesReachEveryComponentWithTheOperation) {
    eng.load(kTree);
    // The text "5" is converted to the int that Add() takes. The result is false when no component
    // has the operation and when no object has the name.
    EXPECT_TRUE(eng->sendMessage("B", "Add", Value("5")));
    EXPECT_EQ(probe("Root/B")->count, 5);
    EXPECT_FALSE(eng->sendMessage("B", "Missing", Value()));
    EXPECT_FALSE(eng->sendMessage("Nobody", "Add", Value(1)));
}

// ---- scene files ----

class SceneFiles : public ::testing::Test {
protected:
    // No engine is made here. Each test writes its files first and then creates an engine on the
    // folder.
    void SetUp() override {
        registerComponent<Probe>("Probe");
        journal().clear();
        dir = test::makeTempDir("scenes");
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete when a
    // scene is loaded next. An existing file is replaced.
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
    eng->DontDestroyOnLoad(*eng->Find("Keeper"));
    // LoadScene() only asks for the change. The old scene stays whole until the next frame, as the
    // two checks below show, while loadSceneNow() acts at once.
    eng->LoadScene("Second");
    EXPECT_EQ(eng->currentSceneName(), "First");
    EXPECT_NE(eng->Find("Gone"), nullptr);
    eng.frames(1);
    EXPECT_EQ(eng->currentSceneName(), "Second");
    EXPECT_EQ(eng->Find("Gone"), nullptr);
    EXPECT_NE(eng->Find("Keeper"), nullptr);
    EXPECT_NE(eng->Find("New"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));
    // Absence alone would not prove a proper end: Gone must also have received OnDestroy, and
    // Keeper must not.
    EXPECT_NE(std::find(journal().begin(), journal().end(), "Gone:OnDestroy"), journal().end());
    EXPECT_EQ(std::find(journal().begin(), journal().end(), "Keeper:OnDestroy"), journal().end());
}

TEST_F(SceneFiles, PrefabsAndRepeatsExpandWithIndexes) {
    write("prefabs/Slot.xml", R"(<prefab><object name="Slot"><Probe label="slot"/><object name="Button"><Probe/></object></object></prefab>)");
    // {n} counts from 1 and {i} from 0, so the third copy is named Level3 and its Button gets
    // count 2. The path in the set element starts at the prefab's own object.
    write("scenes/Grid.xml", R"(<scene name="Grid"><object name="Holder">
        <repeat count="3"><prefab name="Slot" as="Level{n}"><set path="Button" component="Probe" field="count" value="{i}"/></prefab></repeat>
        </object></scene>)");
    test::TestEngine eng(dir);
    ASSERT_TRUE(eng->loadSceneNow("Grid"));
    GameObject* holder = eng->Find("Holder");
    ASSERT_EQ(holder->childCount(), 3);
    EXPECT_EQ(holder->child(2)->name(), "Level3");
    EXPECT_EQ(eng->FindBelow(*holder, "#2/Button")->GetComponent<Probe>()->count, 2);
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
        auto before = logger().nextIndex();
        EXPECT_FALSE(eng->loadSceneNow("Bad"));
        auto lines = logger().linesSince(before);
        // Exactly one line: the load ends at the first error and does not go on to report others.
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
        SCOPED_TRACE(name.substr(0, 20));
        test::TestEngine eng(dir);
        ASSERT_TRUE(eng->loadSceneNow("Here"));
        eng->LoadScene(name);
        eng.frames(1);
        EXPECT_EQ(eng->currentSceneName(), "Here");
        EXPECT_TRUE(logger().contains("Scene '" + name + "' couldn't be loaded"));
        // The immediate load has to refuse the name as well, not only the one deferred to a frame.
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
        // The same name is refused outside a scene file too, with null as the answer. This call
        // may log lines of its own, so only the first line is checked below.
        EXPECT_EQ(eng->InstantiatePrefab(name, nullptr), nullptr);
        auto lines = logger().linesSince(before);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].text.find("Bad.xml:2:"), std::string::npos) << lines[0].text;
    }
}

// Reading objects inside objects tends to recurse, and 100000 levels could exhaust the stack. The
// load must therefore end at a depth limit with an ordinary error.
TEST_F(SceneFiles, ObjectsNestedBeyondTheLimitStopTheLoadInsteadOfTheStack) {
    std::string deep;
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

namespace gh {
namespace {

// The overlay is asked before the data folder. A file with content there wins, an empty one makes
// the resource absent, and a folder counts as nothing, so the shipped file shows through. Overlay
// paths leave out the "Resources" part, and names are asked for without their extension.
TEST(Resources, OverlayFilesReplaceEmptyOnesHideAndFoldersAreIgnored) {
    auto data = test::makeTempDir("resdata");
    auto overlay = test::makeTempDir("resoverlay");
    std::filesystem::create_directories(data / "Resources/Levels");
    std::filesystem::create_directories(overlay / "Levels");
    std::ofstream(data / "Resources/Levels/Levels.xml") << "shipped";
    std::ofstream(data / "Resources/Levels/Other.xml") << "shipped other";
    std::ofstream(data / "Resources/Levels/Gone.xml") << "shipped gone";
    std::ofstream(overlay / "Levels/Levels.xml") << "fixture";
    std::ofstream(overlay / "Levels/Gone.xml");  // empty: stands for a missing resource
    std::filesystem::create_directories(overlay / "Levels/Other.xml");  // a folder is not a resource
    test::TestEngine eng(data, overlay);
    EXPECT_EQ(eng->resourceText("Levels/Levels"), std::optional<std::string>("fixture"));
    EXPECT_EQ(eng->resourceText("Levels/Gone"), std::nullopt);
    EXPECT_EQ(eng->resourceText("Levels/Other"), std::optional<std::string>("shipped other"));
    EXPECT_EQ(eng->resourceText("Levels/Nothing"), std::nullopt);
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(overlay);
}

}  // namespace
}  // namespace gh
