// GlobalVariables: the defaults of a new process, the world-number mapping, Instance and the
// start-of-scene registration. The store is an empty temporary file, so every start is a first run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/scene/Binder.h"
#include "platform/scene/EngineComponents.h"
#include "platform/storage/PreferenceStore.h"
#include "progress/GlobalVariables.h"
#include "progress/ProgressComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// Tests GlobalVariables from two sides: its static fields, read directly or by name through the
// TypeRegistry, and the component that registers itself as the instance. load() builds a scene
// without running a frame, so a test can look at the component before it starts; engine.frames()
// then lets it start, which registers it, renames its object and moves it to the persistent scene.
// resetClassFields() stands for a new process, restoring the defaults and clearing the
// registration while loaded objects stay.
class GlobalVariablesTest : public ::testing::Test {
protected:
    GlobalVariablesTest() {
        registerEngineComponents();
        registerProgressComponents();
        // The engine member is constructed before this body runs, so its user directory can
        // already hold the store's file.
        prefs().open(engine.userDir() / "prefs.json");
        prefs().DeleteAll();
    }
    // Runs before the engine member is destroyed, so the store lets go of its file while the
    // engine still exists.
    ~GlobalVariablesTest() override { prefs().reset(); }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. An
    // unregistered name therefore records a failure and yields a null Value, and the caller's loop
    // goes on with the next field.
    static Value classField(const char* name) {
        const ClassFieldInfo* f = TypeRegistry::instance().findClassField("GlobalVariables", name);
        EXPECT_NE(f, nullptr) << name << " is not registered";
        return f && f->get ? f->get() : Value();
    }
    // No frame is run here, so the component returned has not started: it is not registered and
    // its object keeps the name from the scene.
    GlobalVariables* load(const std::string& objects) {
        engine.load("<scene name=\"Intro\">" + objects + "</scene>");
        return engine->FindObjectOfType<GlobalVariables>(true);
    }

    TestEngine engine;
};

struct Default {
    const char* field;
    Value value;
};
// The type of each value matters as well as its content: the test of a new process flips bool
// fields and adds to int fields depending on what is stored here.
const std::initializer_list<Default> kDefaults{
    {"coins", 0},
    {"tutorialPassed", false},
    {"numberOfWorldSelected", 1},
    {"numberOfWorldUnlocked", 1},
    {"numberOfLvl", 1},
    {"numberOfUnlockedIngredients", 5},
    {"numberOfUnlockedSideFoods", 0},
    {"currentStars", 0},
    {"currentStarsWorld1", 0},
    {"currentStarsWorld2", 0},
    {"currentStarsWorld3", 0},
    {"SceneToLoad", 1},
    {"currentLevel", 0},
    {"GameplayMode", 1},
    {"maxLevelWorld1", 0},
    {"maxLevelWorld2", 0},
    {"maxLevelWorld3", 0},
    {"removeAds", false},
    {"doubleCoins", false},
    {"numberOfStart", 0},
};

TEST_F(GlobalVariablesTest, BeforeAnythingIsLoadedTheFieldsHoldTheirDefaults) {
    for (const Default& d : kDefaults) {
        SCOPED_TRACE(d.field);
        EXPECT_EQ(classField(d.field), d.value);
    }
    // The values the gameplay scene starts from when nothing was chosen.
    EXPECT_EQ(GlobalVariables::numberOfUnlockedIngredients, 5);
    // The same variables are read as plain statics, which shows that the registry's getters and
    // the C++ fields agree.
    EXPECT_EQ(GlobalVariables::numberOfUnlockedSideFoods, 0);
    EXPECT_EQ(GlobalVariables::GameplayMode, 1);
    EXPECT_EQ(GlobalVariables::numberOfWorldSelected, 1);
    EXPECT_EQ(GlobalVariables::numberOfWorldUnlocked, 1);
    EXPECT_EQ(GlobalVariables::SceneToLoad, 1);
}

TEST_F(GlobalVariablesTest, ANewProcessBringsEveryDefaultBack) {
    for (const Default& d : kDefaults) {
        const ClassFieldInfo* f = TypeRegistry::instance().findClassField("GlobalVariables", d.field);
        ASSERT_NE(f, nullptr) << d.field;
        std::string err;
        // Gives each field a value that differs from its default: coins goes from 0 to 7,
        // numberOfUnlockedIngredients from 5 to 12, removeAds from false to true. Otherwise a
        // reset that did nothing could pass.
        ASSERT_TRUE(f->set(d.value.isBool() ? Value(!d.value.asBool()) : Value(d.value.asInt() + 7), err)) << err;
        EXPECT_NE(f->get(), d.value) << d.field;
    }
    // Called once after all fields were changed, so the loop below also notices a field the reset
    // leaves out.
    resetClassFields();
    for (const Default& d : kDefaults) EXPECT_EQ(classField(d.field), d.value) << d.field;
}

TEST_F(GlobalVariablesTest, FieldsKeepTheirValuesAcrossSceneLoads) {
    load("<object name=\"Holder\"><GlobalVariables/></object>");
    GlobalVariables::coins = 1234;
    GlobalVariables::currentLevel = 17;
    // The new scene has no GlobalVariables object, so the values can only come from the static
    // fields, not from a component that was loaded again.
    engine.load("<scene name=\"MainScene\"/>");
    EXPECT_EQ(GlobalVariables::coins, 1234);
    EXPECT_EQ(GlobalVariables::currentLevel, 17);
}

TEST_F(GlobalVariablesTest, WorldNumberZeroMeansWorldThree) {
    GlobalVariables* gv = load("<object name=\"Holder\"><GlobalVariables/></object>");
    ASSERT_NE(gv, nullptr);
    struct Case {
        int world;
        std::vector<std::string>* list;
    };
    // The list pointers are compared by address, so each number must lead to the member itself and
    // not to an equal list. 3 gives null like any other unknown number, because the third world is
    // reached only through 0.
    for (const Case& c : std::initializer_list<Case>{{1, &gv->world1Stars},
                                                      {2, &gv->world2Stars},
                                                      {0, &gv->world3Stars},
                                                      {3, nullptr},
                                                      {-1, nullptr},
                                                      {4, nullptr}}) {
        SCOPED_TRACE(c.world);
        EXPECT_EQ(gv->starsOfWorld(c.world), c.list);
    }
}

TEST_F(GlobalVariablesTest, StarListsComeFromSceneData) {
    GlobalVariables* gv = load(
        "<object name=\"Holder\"><GlobalVariables><field name=\"world3Stars\"><item>3</item><item>0</item><item>-1</item>"
        "</field><field name=\"allLevels\"><item>a</item><item>b</item></field></GlobalVariables></object>");
    ASSERT_NE(gv, nullptr);
    // Items stay strings, including "-1"; nothing turns them into numbers on loading.
    EXPECT_EQ(*gv->starsOfWorld(0), (std::vector<std::string>{"3", "0", "-1"}));
    // A list the scene does not mention stays empty.
    EXPECT_TRUE(gv->world1Stars.empty());
    EXPECT_EQ(gv->allLevels, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(gv->appID, "com.quillmere.griddlehouse.play");
}

TEST_F(GlobalVariablesTest, AtSceneStartItRegistersRenamesAndSurvivesLoads) {
    GlobalVariables* gv = load("<object name=\"Progress\"><GlobalVariables/></object><object name=\"Other\"/>");
    ASSERT_NE(gv, nullptr);
    // Registration closes the start-up load, which runs when the scene starts, not when it is built.
    EXPECT_EQ(gv->gameObject().name(), "Progress");
    // The object is built but no frame has run, so Instance() is avoided here: it would search,
    // find the component and register it early.
    EXPECT_TRUE(classField("instance").isNull());
    engine.frames(1);
    EXPECT_EQ(gv->gameObject().name(), "GlobalVariables");
    EXPECT_EQ(engine->Find("GlobalVariables"), &gv->gameObject());
    // Being in the persistent scene is what carries the object through the next load.
    EXPECT_EQ(gv->gameObject().scene(), &engine->persistentScene());
    // The registered instance is the GameObject, not the component on it.
    EXPECT_EQ(classField("instance"), Value(ObjectValue{&gv->gameObject()}));

    engine.load("<scene name=\"MainScene\"/>");
    engine.frames(2);
    EXPECT_EQ(GlobalVariables::Instance(), gv);
    EXPECT_EQ(engine->Find("GlobalVariables"), &gv->gameObject());
    // An ordinary object of the first scene is gone, so the load really did replace the scene's
    // contents.
    EXPECT_EQ(engine->Find("Other"), nullptr);
}

TEST_F(GlobalVariablesTest, InstanceSearchesTheScenesWhenNoneIsRegisteredAndRegistersWhatItFinds) {
    // With no scene loaded, the search finds nothing and must not register anything either.
    EXPECT_EQ(GlobalVariables::Instance(), nullptr);
    EXPECT_TRUE(classField("instance").isNull());

    GlobalVariables* gv = load("<object name=\"Holder\"><GlobalVariables/></object>");
    // A new process forgets the registration; the component is still in the scene.
    resetClassFields();
    ASSERT_TRUE(classField("instance").isNull());
    // The call has a side effect: what the search finds is registered, as the next check shows.
    EXPECT_EQ(GlobalVariables::Instance(), gv);
    EXPECT_EQ(classField("instance"), Value(ObjectValue{&gv->gameObject()}));

    // Once the registered one is gone, Instance looks again and finds nothing.
    engine->Destroy(&gv->gameObject());
    // Destroy only marks the object; the frame has to run before it is really gone.
    engine.frames(1);
    EXPECT_EQ(GlobalVariables::Instance(), nullptr);
}

TEST_F(GlobalVariablesTest, InstanceReturnsTheRegisteredOneWithoutLooking) {
    GlobalVariables* first = load("<object name=\"A\"><GlobalVariables/></object>");
    ASSERT_NE(first, nullptr);
    engine.frames(1);
    // A second component added later registers itself when it starts, the first one no longer answers.
    GameObject& other = engine->CreateObject("B");
    auto* second = other.AddComponent<GlobalVariables>();
    // The frame lets the second component start. The one that started last holds the registration,
    // although the first was registered before it.
    engine.frames(1);
    EXPECT_EQ(GlobalVariables::Instance(), second);
    EXPECT_NE(GlobalVariables::Instance(), first);
}

}  // namespace
}  // namespace gh::test
