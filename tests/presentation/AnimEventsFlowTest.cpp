// The animation events of the scene chain and the menus: the scene loads by SceneToLoad, the curtain
// put away, the start-of-level pop-up by mode on both sides of its one-second wait, the world chooser,
// the leaderboard, the win sparkles and the time-up lock of the buttons. The menu controller on
// "Canvas" is a stand-in that records what it was asked; "MainScene" and "GamePlay" (when loaded by
// name) are the stand-ins of SceneFlowData.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFlowData.h"
#include "sound/SoundSceneTest.h"
#include "gameplay/LevelGenerator.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/core/Log.h"
#include "presentation/AnimEvents.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"
#include "support/GameComponents.h"

namespace gh::test {
namespace {

constexpr float kStep = 1.f / 60;
using Strings = std::vector<std::string>;

// Stand-in for the menu controller: each call as "Op argument".
class FlowMenuDouble final : public Component {
public:
    static void describe(Binder<FlowMenuDouble>& b) {
        b.op("ShowPopUpMenu", &FlowMenuDouble::ShowPopUpMenu);
        b.op("ShowPopUpMessageTitleText", &FlowMenuDouble::ShowPopUpMessageTitleText);
        b.op("ShowPopUpMessageCustomMessageText", &FlowMenuDouble::ShowPopUpMessageCustomMessageText);
        b.op("ChangePopUpType", &FlowMenuDouble::ChangePopUpType);
        b.op("SetArrivingStateOfWorldChooser", &FlowMenuDouble::SetArrivingStateOfWorldChooser);
    }
    void ShowPopUpMenu(GameObject* panel) { calls.push_back("ShowPopUpMenu " + (panel ? panel->name() : "<null>")); }
    void ShowPopUpMessageTitleText(std::string t) { calls.push_back("Title " + t); }
    void ShowPopUpMessageCustomMessageText(std::string t) { calls.push_back("Message " + t); }
    void ChangePopUpType(int n) { calls.push_back("ChangePopUpType " + std::to_string(n)); }
    void SetArrivingStateOfWorldChooser() { calls.emplace_back("SetArrivingStateOfWorldChooser"); }
    Strings calls;
};

const char* kPopUps =
    "<object name=\"Canvas\"><FlowMenuDouble/>"
    "<object name=\"PopUps\">"
    "<object name=\"PopUpGoal\" active=\"false\"/><object name=\"PopUpUnlocked\" active=\"false\"/>"
    "<object name=\"PopUpMessage\" active=\"false\"/>"
    "<object name=\"ChefChampionshipMenu\"><object name=\"AnimationHolder\">"
    "<object name=\"ChampionshipLeaderBoard\"><Animator controller=\"Leaderboard\"/></object></object></object>"
    "</object>"
    "<object name=\"Menus\"><object name=\"WorldChooserMenu\" active=\"false\"/></object>"
    "</object>";

class AnimEventsFlowTest : public ::testing::Test {
protected:
    AnimEventsFlowTest() : eng_(sceneFlowDataDir()) {
        test::registerGameComponents();
        registerComponent<FlowMenuDouble>("FlowMenuDouble");
        resetClassFields();
        prefs().open(eng_.userDir() / "prefs.json");
        takeSoundEvents();
    }
    ~AnimEventsFlowTest() override { prefs().reset(); }

    // A scene named `name` with the stand-in controller, its panels, a sound manager and two objects
    // with AnimEvents ("Events1", "Events2"); its first frame has run.
    void enter(const std::string& name, const std::string& more = "") {
        eng_.load("<scene name=\"" + name + "\">" + soundManagerXml() + kPopUps +
                  "<object name=\"Events1\"><AnimEvents/></object><object name=\"Events2\"><AnimEvents/></object>" +
                  more + "</scene>");
        eng_.frames(1, kStep);
        takeSoundEvents();
        t0_ = eng_->time();
    }
    AnimEvents& events(const char* name) { return *eng_->Find(name)->GetComponent<AnimEvents>(); }
    Strings& calls() { return eng_->Find("Canvas")->GetComponent<FlowMenuDouble>()->calls; }
    void runTo(double seconds) {
        while (eng_->time() - t0_ < seconds - 1e-6) eng_.frames(1, kStep);
    }
    // The starting pop-up sequence on both event objects begun again from now, as their scene
    // start began it at entry.
    void startPopUps() {
        for (const char* name : {"Events1", "Events2"}) {
            events(name).StopSequence("StartingPopUp");
            events(name).StartSequence("StartingPopUp");
        }
    }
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
    enter("t", "<object name=\"LoadingHolder\"><object name=\"LoadingHolder\"><object name=\"AnimationHolder\">"
               "<AnimEvents/></object></object></object>"
               "<object name=\"Shallow\"><object name=\"Anim\"><AnimEvents/></object></object>");
    GameObject* outer = eng_->FindPath("LoadingHolder");
    eng_->FindPath("LoadingHolder/LoadingHolder/AnimationHolder")->GetComponent<AnimEvents>()->TurnOfLoading();
    EXPECT_FALSE(outer->activeSelf());
    EXPECT_TRUE(eng_->FindPath("LoadingHolder/LoadingHolder")->activeSelf());

    logger().clear();
    eng_->FindPath("Shallow/Anim")->GetComponent<AnimEvents>()->TurnOfLoading();
    EXPECT_TRUE(eng_->FindPath("Shallow")->activeSelf());
    EXPECT_TRUE(eng_->FindPath("Shallow/Anim")->activeSelf());
    EXPECT_TRUE(logger().contains("Scene fault: AnimEvents.TurnOfLoading: 'Shallow/Anim'"));
}

TEST_F(AnimEventsFlowTest, TheStartPopUpShowsTheModesPopUpOneSecondAfterTheCurtainLeaves) {
    LevelsParser::ListOfLevels.assign(2, LevelStruct{});
    LevelsParser::ListOfLevels[1].levelUnlockedItem = 3;
    LevelsParser::levelsOfFirstRead = 2;
    struct Case {
        const char* name;
        int mode, level;
        Strings shown;  // by one component
        int unlockSounds;
    };
    const std::vector<Case> cases{
        {"career, nothing unlocked", 1, 1, {"ShowPopUpMenu PopUpGoal"}, 0},
        {"career, an item unlocked", 1, 2, {"ShowPopUpMenu PopUpUnlocked"}, 1},
        {"championship", 0, 1,
         {"Title Chef Championship", "Message Make a unique burger and compete with other chefs!"}, 0},
        {"Time Attack", 2, 1,
         {"ShowPopUpMenu PopUpMessage", "Title Time Attack", "Message Follow the recipes, be fast and win great bonuses!"}, 0},
        {"another mode", 5, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimEvents::startShowned = false;
        GlobalVariables::GameplayMode = c.mode;
        GlobalVariables::currentLevel = c.level;
        enter("GamePlay");
        startPopUps();
        Strings sounds = takeSounds();
        EXPECT_EQ(played(sounds, "Play_LoadingDeparting"), 2);
        runTo(1.0 - kStep);
        EXPECT_TRUE(calls().empty());
        EXPECT_FALSE(AnimEvents::startShowned);
        runTo(1.0);
        Strings both = c.shown;  // both components passed the check before either set the flag
        both.insert(both.end(), c.shown.begin(), c.shown.end());
        EXPECT_EQ(calls(), both);
        EXPECT_EQ(played(takeSounds(), "Play_UnlockNewItem"), 2 * c.unlockSounds);
        EXPECT_TRUE(AnimEvents::startShowned);

        // One starting after the flag is set shows nothing.
        calls().clear();
        events("Events1").StartSequence("StartingPopUp");
        runTo(3.0);
        EXPECT_TRUE(calls().empty());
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
    runTo(0.9);
    EXPECT_TRUE(calls().empty());
    runTo(1.5);
    EXPECT_EQ(calls(), (Strings{"ShowPopUpMenu PopUpGoal", "ShowPopUpMenu PopUpGoal"}));
    EXPECT_TRUE(AnimEvents::startShowned);
}

TEST_F(AnimEventsFlowTest, TheStartPopUpStaysAwayOutsideGameplayWhilePlayRunsOrOnceShown) {
    GlobalVariables::GameplayMode = 2;
    struct Case {
        const char* name;
        const char* scene;
        bool gameActive, timeFreeze, shown;
    };
    for (const Case& c : {Case{"main menu", "MainScene", false, false, false}, Case{"play running", "GamePlay", true, false, false},
                          Case{"time frozen", "GamePlay", false, true, false}, Case{"already shown", "GamePlay", false, false, true}}) {
        SCOPED_TRACE(c.name);
        LevelGenerator::gameActive = c.gameActive;
        LevelGenerator::timeFreezeActive = c.timeFreeze;
        AnimEvents::startShowned = c.shown;
        enter(c.scene);
        startPopUps();
        runTo(2.0);
        EXPECT_TRUE(calls().empty());
        EXPECT_TRUE(takeSounds().empty());
        EXPECT_EQ(AnimEvents::startShowned, c.shown);
    }
}

TEST_F(AnimEventsFlowTest, TheWorldChooserOpensAsAPopUpAndThenArrives) {
    enter("MainScene");
    events("Events1").StartWorldChooser();
    EXPECT_EQ(calls(), (Strings{"ShowPopUpMenu WorldChooserMenu", "SetArrivingStateOfWorldChooser"}));
}

TEST_F(AnimEventsFlowTest, TheLeaderboardSetsBackStateFourAndArrives) {
    enter("GamePlay");
    events("Events1").ChampionshipLeaderboard();
    EXPECT_EQ(calls(), (Strings{"ChangePopUpType 4"}));
    GameObject* board = eng_->FindPath("Canvas/PopUps/ChefChampionshipMenu/AnimationHolder/ChampionshipLeaderBoard");
    EXPECT_EQ(board->GetComponent<Animator>()->currentState(), "ChampionshipLeaderBoardArriving");
}

TEST_F(AnimEventsFlowTest, TheWinSparklesComeOnInCareerOnly) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        GlobalVariables::GameplayMode = mode;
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
    eng_.frames(1, kStep);
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(eng_->sceneLoadPending());
    EXPECT_EQ(eng_->currentSceneName(), "GamePlay");
}

}  // namespace
}  // namespace gh::test
