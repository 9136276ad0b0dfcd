// The animation events of the scene chain and the menus: the scene loads by SceneToLoad, the curtain
// put away, the start-of-level pop-up by mode on both sides of its one-second wait, the world chooser,
// the leaderboard, the win sparkles and the time-up lock of the buttons. The menu controller on
// "Canvas" is the real one over small panels, observed by what it shows; "MainScene" and "GamePlay"
// (when loaded by name) are the stand-ins of SceneFlowData.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFlowData.h"
#include "sound/SoundSceneTest.h"
#include "gameplay/LevelGenerator.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/core/Log.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "platform/ui/Text.h"
#include "presentation/AnimEvents.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"
#include "support/GameComponents.h"

namespace gh::test {
namespace {

// One frame at sixty per second. runTo() advances in these steps, so no timing in these tests is
// finer than a sixtieth of a second.
constexpr float kStep = 1.f / 60;
using Strings = std::vector<std::string>;

// Builds the XML of a closed panel. It starts inactive, so finding it active later proves that
// something opened it. Both arguments are pasted in unescaped: `inner` must be well-formed XML,
// and its objects become children of the panel.
std::string panel(const std::string& name, const std::string& inner = "") {
    return "<object name=\"" + name + "\" active=\"false\"><Animator controller=\"Panel\"/><Menu/>" + inner + "</object>";
}

// The nesting matters as much as the names, because label(), forgetShown() and several tests reach
// these objects by full path. Both message texts start as "-", the value Shown takes for
// untouched, so the two have to change together.
const std::string kPopUps =
    "<object name=\"Canvas\"><MenuManager currentMenu=\"Canvas/Menus/MainMenu\"/>"
    "<object name=\"PopUps\">" +
    panel("PopUpGoal") + panel("PopUpUnlocked") +
    panel("PopUpMessage",
          "<object name=\"AnimationHolder\"><object name=\"Body\">"
          "<object name=\"HeaderHolder\"><object name=\"TextHeader\"><Text text=\"-\"/></object></object>"
          "<object name=\"ContentHolder\"><object name=\"TextBG\"><object name=\"TextMessage\"><Text text=\"-\"/>"
          "</object></object></object></object></object>") +
    "<object name=\"ChefChampionshipMenu\"><object name=\"AnimationHolder\">"
    "<object name=\"ChampionshipLeaderBoard\"><Animator controller=\"Leaderboard\"/></object></object></object>"
    "</object>"
    "<object name=\"Menus\">" +
    panel("MainMenu") +
    panel("WorldChooserMenu",
          "<object name=\"WorldChooseHolder\"><Animator controller=\"WorldChooseHolder\"/>"
          "<object name=\"AnimationHolder\"><object name=\"WorldsHolder\"><Animator controller=\"WorldsHolder\"/>"
          "</object></object></object>") +
    "</object>"
    "</object>";

// What the menu controller shows: the pop-up it opened last (open and active) and the message
// pop-up's title and text ("-" while untouched).
struct Shown {
    // The defaults describe a screen where nothing happened, so Shown{} is the expected value for
    // "no pop-up". Shown{"PopUpGoal"} keeps both dashes and therefore also demands that the
    // message texts were left alone.
    std::string popUp, title = "-", message = "-";
    bool operator==(const Shown&) const = default;
};
// Found by GoogleTest through the argument's namespace, so a failed comparison prints the three
// strings instead of raw bytes.
void PrintTo(const Shown& s, std::ostream* os) { *os << "{" << s.popUp << " | " << s.title << " | " << s.message << "}"; }

class AnimEventsFlowTest : public ::testing::Test {
protected:
    AnimEventsFlowTest() : eng_(sceneFlowDataDir()) {
        test::registerGameComponents();
        // Mode, level and the shown flags are static and outlive a scene, so they are put back
        // here before a test sets its own. The preferences open in the engine's own user
        // directory, which needs eng_ to be constructed first.
        resetClassFields();
        prefs().open(eng_.userDir() / "prefs.json");
        takeSoundEvents();
    }
    // The preferences are let go in the destructor body, while eng_, whose directory holds their
    // file, still exists; members are destroyed after the body.
    ~AnimEventsFlowTest() override { prefs().reset(); }

    // A scene named `name` with the stand-in controller, its panels, a sound manager and two objects
    // with AnimEvents ("Events1", "Events2"); its first frame has run.
    void enter(const std::string& name, const std::string& more = "") {
        eng_.load("<scene name=\"" + name + "\">" + soundManagerXml() + kPopUps +
                  "<object name=\"Events1\"><AnimEvents/></object><object name=\"Events2\"><AnimEvents/></object>" +
                  more + "</scene>");
        // The order counts here. The frame lets the components start, then the sounds of that
        // start are dropped, and t0_ is taken last. Times given to runTo() are thus measured from
        // the end of the first frame, slightly after the components' own start.
        eng_.frames(1, kStep);
        takeSoundEvents();
        t0_ = eng_->time();
    }
    // Dereferences without a check, so the name must belong to an object of the current scene that
    // carries AnimEvents.
    AnimEvents& events(const char* name) { return *eng_->Find(name)->GetComponent<AnimEvents>(); }
    MenuManager& menus() { return *eng_->Find("Canvas")->GetComponent<MenuManager>(); }
    std::string label(const std::string& path) {
        return eng_->FindPath("Canvas/PopUps/PopUpMessage/AnimationHolder/Body/" + path)->GetComponent<Text>()->text;
    }
    // Reads the texts even when no pop-up is recorded, so a message written without its panel
    // being opened still shows up as a difference. A recorded pop-up that is closed or inactive
    // fails the test here, whatever the caller compares.
    Shown shown() {
        Shown out;
        if (Menu* m = menus().currentPopUpMenu.get()) {
            out.popUp = m->gameObject().name();
            EXPECT_TRUE(m->IsOpen() && m->gameObject().activeSelf()) << out.popUp;
        }
        out.title = label("HeaderHolder/TextHeader");
        out.message = label("ContentHolder/TextBG/TextMessage");
        return out;
    }
    // The message pop-up and the last pop-up forgotten, so that what comes next is seen alone.
    void forgetShown() {
        // Clears the record without closing the panel, which may stay open on screen. Afterwards
        // shown() equals Shown{} until a pop-up is opened or a text is written again.
        menus().currentPopUpMenu = nullptr;
        eng_->FindPath("Canvas/PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader")->GetComponent<Text>()->text = "-";
        eng_->FindPath("Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage")
            ->GetComponent<Text>()->text = "-";
    }
    // The time is absolute from t0_, not a further delay: runTo(1.5) after runTo(0.9) runs about
    // 0.6 s. The small tolerance keeps rounding in the summed steps from costing an extra frame.
    void runTo(double seconds) {
        while (eng_->time() - t0_ < seconds - 1e-6) eng_.frames(1, kStep);
    }
    // The starting pop-up sequence on both event objects begun again from now, as their scene
    // start began it at entry.
    void startPopUps() {
        for (const char* name : {"Events1", "Events2"}) {
            // Stopped before it is started again, so that the run begun at scene entry does not
            // finish beside the new one. No frame passes between enter() and this call in the
            // tests, so the new wait counts from t0_.
            events(name).StopSequence("StartingPopUp");
            events(name).StartSequence("StartingPopUp");
        }
    }
    // Counts the entries that begin with `op` and report having played. The space after `op` keeps
    // a longer name with the same beginning from matching, and entries with another outcome are
    // left out.
    static int played(const std::vector<std::string>& sounds, const std::string& op) {
        int n = 0;
        for (const auto& s : sounds) n += s.rfind(op + " ", 0) == 0 && s.find(" played") != std::string::npos;
        return n;
    }

    TestEngine eng_;
    double t0_ = 0;
};

TEST_F(AnimEventsFlowTest, TheSceneLoadsGoWhereTheirNameAndSceneToLoadSay) {
    struct Case {
        const char* op;
        int sceneToLoad;
        const char* next;
    };
    // Of the values tried, just 0 leads to the main scene; 1, 2, 3, 9 and even -1 go to the
    // loading scene. The last two rows set SceneToLoad to point the other way, which shows that
    // those two events ignore it.
    for (const Case& c : {Case{"LoadAdequateScene", 0, "MainScene"}, Case{"LoadAdequateScene", 1, "LoadingGamePlayScene"},
                          Case{"LoadAdequateScene", 2, "LoadingGamePlayScene"},
                          Case{"LoadAdequateScene", 3, "LoadingGamePlayScene"},
                          Case{"LoadAdequateScene", 9, "LoadingGamePlayScene"},
                          Case{"LoadAdequateScene", -1, "LoadingGamePlayScene"},
                          Case{"LoadGamePlayScene", 0, "LoadingGamePlayScene"}, Case{"LoadMainScene", 1, "MainScene"}}) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.sceneToLoad));
        GlobalVariables::SceneToLoad = c.sceneToLoad;
        enter("t");
        ASSERT_TRUE(events("Events1").call(c.op));
        EXPECT_EQ(eng_->currentSceneName(), "t");  // the switch comes with the next frame
        eng_.frames(1, kStep);
        EXPECT_EQ(eng_->currentSceneName(), c.next);
    }
}

TEST_F(AnimEventsFlowTest, TheCurtainPutsAwayTheHolderTwoLevelsUpAndAShallowOneIsAFault) {
    // Both holders share a name, so the result depends on the level and not on the name: from
    // AnimationHolder, one step up is the inner holder and two steps the outer. From Shallow/Anim
    // the second step finds nothing, as Shallow is a root.
    enter("t", "<object name=\"LoadingHolder\"><object name=\"LoadingHolder\"><object name=\"AnimationHolder\">"
               "<AnimEvents/></object></object></object>"
               "<object name=\"Shallow\"><object name=\"Anim\"><AnimEvents/></object></object>");
    GameObject* outer = eng_->FindPath("LoadingHolder");
    eng_->FindPath("LoadingHolder/LoadingHolder/AnimationHolder")->GetComponent<AnimEvents>()->TurnOfLoading();
    EXPECT_FALSE(outer->activeSelf());
    // activeSelf() is the object's own flag, so the inner holder keeps it although its parent is
    // now off.
    EXPECT_TRUE(eng_->FindPath("LoadingHolder/LoadingHolder")->activeSelf());

    logger().clear();
    eng_->FindPath("Shallow/Anim")->GetComponent<AnimEvents>()->TurnOfLoading();
    EXPECT_TRUE(eng_->FindPath("Shallow")->activeSelf());
    EXPECT_TRUE(eng_->FindPath("Shallow/Anim")->activeSelf());
    EXPECT_TRUE(logger().contains("Scene fault: AnimEvents.TurnOfLoading: 'Shallow/Anim'"));
}

TEST_F(AnimEventsFlowTest, TheStartPopUpShowsTheModesPopUpOneSecondAfterTheCurtainLeaves) {
    LevelsParser::ListOfLevels.assign(2, LevelStruct{});
    // Levels count from 1 and the list from 0, so this is level 2, the one the "item unlocked"
    // case plays. Level 1 keeps the default entry and gets the goal pop-up.
    LevelsParser::ListOfLevels[1].levelUnlockedItem = 3;
    LevelsParser::levelsOfFirstRead = 2;
    struct Case {
        const char* name;
        int mode, level;
        Shown shown;
        int unlockSounds;
    };
    // The last row has a mode without a pop-up of its own. Nothing is shown for it, yet the flag
    // must still be set after the second. The sound count is per component and is doubled below.
    const std::vector<Case> cases{
        {"career, nothing unlocked", 1, 1, {"PopUpGoal"}, 0},
        {"career, an item unlocked", 1, 2, {"PopUpUnlocked"}, 1},
        {"championship", 0, 1,
         {"PopUpMessage", "Chef Championship", "Make a unique burger and compete with other chefs!"}, 0},
        {"Time Attack", 2, 1, {"PopUpMessage", "Time Attack", "Follow the recipes, be fast and win great bonuses!"}, 0},
        {"another mode", 5, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round left this true, which would hold back the pop-up. It is cleared
        // before enter(), since the sequence already begins with the scene.
        AnimEvents::startShowned = false;
        GlobalVariables::GameplayMode = c.mode;
        GlobalVariables::currentLevel = c.level;
        enter("GamePlay");
        startPopUps();
        Strings sounds = takeSounds();
        EXPECT_EQ(played(sounds, "Play_LoadingDeparting"), 2);
        // Stops one frame short of the second, after 59 steps; runTo(1.0) then adds the sixtieth.
        // Together they pin the pop-up to that single frame.
        runTo(1.0 - kStep);
        EXPECT_EQ(shown(), Shown{});
        EXPECT_FALSE(AnimEvents::startShowned);
        EXPECT_FALSE(LevelGenerator::startShowned);
        runTo(1.0);
        EXPECT_EQ(shown(), c.shown);
        // Both components passed the check before either set the flag.
        EXPECT_EQ(played(takeSounds(), "Play_UnlockNewItem"), 2 * c.unlockSounds);
        EXPECT_TRUE(AnimEvents::startShowned);
        EXPECT_TRUE(LevelGenerator::startShowned) << "one flag, published under the animation events' name";

        // One starting after the flag is set shows nothing.
        forgetShown();
        // Started at about 1 s and followed to 3 s, well past its own wait. The missing departure
        // sound shows that the flag is checked before the sound, not just before the pop-up.
        events("Events1").StartSequence("StartingPopUp");
        runTo(3.0);
        EXPECT_EQ(shown(), Shown{});
        EXPECT_EQ(played(takeSounds(), "Play_LoadingDeparting"), 0);
    }
}

// Nobody starts the sequence: each events component runs it with its scene, so the goal pop-up
// comes a second after entry without any other call.
TEST_F(AnimEventsFlowTest, TheStartPopUpComesByItselfWhenTheGameplaySceneStarts) {
    LevelsParser::ListOfLevels.assign(1, LevelStruct{});
    LevelsParser::levelsOfFirstRead = 1;
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::currentLevel = 1;
    enter("GamePlay");
    // The sequence began during the first frame, before t0_, so its second ends slightly before
    // 1.0 on this clock. Checking at 0.9 and 1.5 leaves room for that.
    runTo(0.9);
    EXPECT_EQ(shown(), Shown{});
    runTo(1.5);
    EXPECT_EQ(shown(), Shown{"PopUpGoal"});
    EXPECT_TRUE(AnimEvents::startShowned);
}

TEST_F(AnimEventsFlowTest, TheStartPopUpStaysAwayOutsideGameplayWhilePlayRunsOrOnceShown) {
    // Time Attack would show a message pop-up if the sequence went ahead, so an empty result comes
    // from the condition under test and not from the mode.
    GlobalVariables::GameplayMode = 2;
    struct Case {
        const char* name;
        const char* scene;
        bool gameActive, timeFreeze, shown;
    };
    // One condition differs per row: the scene, running play, frozen time or the flag. The flag
    // must keep its value afterwards, so a refused start does not use up the pop-up.
    for (const Case& c : {Case{"main menu", "MainScene", false, false, false}, Case{"play running", "GamePlay", true, false, false},
                          Case{"time frozen", "GamePlay", false, true, false}, Case{"already shown", "GamePlay", false, false, true}}) {
        SCOPED_TRACE(c.name);
        LevelGenerator::gameActive = c.gameActive;
        LevelGenerator::timeFreezeActive = c.timeFreeze;
        AnimEvents::startShowned = c.shown;
        enter(c.scene);
        startPopUps();
        runTo(2.0);
        EXPECT_EQ(shown(), Shown{});
        EXPECT_TRUE(takeSounds().empty());
        EXPECT_EQ(AnimEvents::startShowned, c.shown);
    }
}

TEST_F(AnimEventsFlowTest, TheWorldChooserOpensAsAPopUpAndThenArrives) {
    enter("MainScene");
    // Set after entry and before the call, so the event has to read it when it fires: 2 leads to
    // the state "WorldsRest2". No frame runs before the checks, so both animators must have
    // switched within the call.
    GlobalVariables::numberOfWorldSelected = 2;
    events("Events1").StartWorldChooser();
    EXPECT_EQ(shown().popUp, "WorldChooserMenu");
    const std::string body = "Canvas/Menus/WorldChooserMenu/WorldChooseHolder";
    EXPECT_EQ(eng_->FindPath(body)->GetComponent<Animator>()->currentState(), "LevelChooseArriving");
    EXPECT_EQ(eng_->FindPath(body + "/AnimationHolder/WorldsHolder")->GetComponent<Animator>()->currentState(),
              "WorldsRest2");
}

TEST_F(AnimEventsFlowTest, TheLeaderboardSetsBackStateFourAndArrives) {
    enter("GamePlay");
    // Makes sure the 4 found afterwards was set by the event and was not there already.
    EXPECT_NE(MenuManager::popupType, 4);
    events("Events1").ChampionshipLeaderboard();
    EXPECT_EQ(MenuManager::popupType, 4);
    GameObject* board = eng_->FindPath("Canvas/PopUps/ChefChampionshipMenu/AnimationHolder/ChampionshipLeaderBoard");
    EXPECT_EQ(board->GetComponent<Animator>()->currentState(), "ChampionshipLeaderBoardArriving");
}

TEST_F(AnimEventsFlowTest, TheWinSparklesComeOnInCareerOnly) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        GlobalVariables::GameplayMode = mode;
        // The sparkles start inactive in a scene loaded anew for each mode, so career's result
        // cannot carry over into mode 2.
        enter("GamePlay", "<object name=\"WinHolder\"><object name=\"AnimationHolder\">"
                          "<object name=\"SparklesMain\" active=\"false\"/></object></object>");
        events("Events1").WinSparkles();
        EXPECT_EQ(eng_->FindPath("WinHolder/AnimationHolder/SparklesMain")->activeSelf(), mode == 1);
    }
}

TEST_F(AnimEventsFlowTest, TimeUpLocksTheFirstFourteenIngredientsFourSideFoodsAndBothTimeButtons) {
    auto slots = [](const char* holder, int n) {
        std::string xml = std::string("<object name=\"") + holder + "\">";
        for (int i = 0; i < n; ++i) xml += "<object name=\"Slot" + std::to_string(i) + "\"><object name=\"B\"><Button/></object></object>";
        return xml + "</object>";
    };
    // One slot more than the event locks in both holders, to show where it stops: Slot13 is locked
    // and Slot14 stays usable, Slot3 is locked and Slot4 stays usable.
    enter("GamePlay", slots("IngredientsHolder", 15) + slots("SideFoodsHolder", 5) +
                          "<object name=\"AddTimeImage\"><Button/></object><object name=\"StopTimeImage\"><Button/></object>");
    events("Events1").TimeUpDisableInteraction();
    auto interactable = [&](const std::string& path) { return eng_->FindPath(path)->GetComponent<Button>()->interactable; };
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(interactable("IngredientsHolder/Slot" + std::to_string(i) + "/B"), i >= 14) << "ingredient slot " << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(interactable("SideFoodsHolder/Slot" + std::to_string(i) + "/B"), i >= 4) << "side-food slot " << i;
    EXPECT_FALSE(interactable("AddTimeImage"));
    EXPECT_FALSE(interactable("StopTimeImage"));
}

TEST_F(AnimEventsFlowTest, TheNativeAdEventDoesNothing) {
    enter("GamePlay");
    ASSERT_TRUE(events("Events1").call("LoadHomeNativeAd"));
    // A scene switch takes effect with the next frame, so one is run before checking that the
    // scene is unchanged and no load is waiting.
    eng_.frames(1, kStep);
    EXPECT_EQ(shown(), Shown{});
    EXPECT_FALSE(eng_->sceneLoadPending());
    EXPECT_EQ(eng_->currentSceneName(), "GamePlay");
}

}  // namespace
}  // namespace gh::test
