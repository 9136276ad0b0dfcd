// The animation events of the gameplay scene as shipped: a tip made by the controller and collected
// by a finger on its button pays once, at the frame its collection animation reaches the payment,
// through the controller's AddPointsToScore (score, coins, stored coins), and is then removed; a tip
// left lying leaves by itself unless the tips tutorial keeps it; every customer's arrival animation
// sounds the arrival, and only in the gameplay scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/LevelGenerator.h"
#include "gameplay/TipsCollect.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/Animator.h"
#include "platform/ui/EventSystem.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/audio/SoundLog.h"
#include "presentation/AnimEvents.h"
#include "progress/GlobalVariables.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"
#include "sound/SoundSceneTest.h"

namespace gh::test {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr const char* kTipsContainer = "Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips";
constexpr const char* kCustomer = "CharacterHolder/AnimationHolder";

int countOf(const std::vector<SoundEvent>& events, const std::string& op) {
    int n = 0;
    for (const SoundEvent& e : events) n += e.op == op && e.action == "played";
    return n;
}

class AnimEventsTest : public ::testing::Test {
protected:
    AnimEventsTest() {
        test::registerGameComponents();
        resetClassFields();
        prefsFile_ = eng_.userDir() / "prefs.json";
        prefs().open(prefsFile_);
        installEventSystem(*eng_);
        takeSoundEvents();
    }
    ~AnimEventsTest() override { prefs().reset(); }

    // The first scene's survivors (progress state, sounds), then career level 6 of world 1 in the
    // gameplay scene, set up as the level set-up leaves it.
    LevelGenerator& play() {
        EXPECT_TRUE(eng_->loadSceneNow("Intro"));
        frames(1);
        GlobalVariables::GameplayMode = 1;
        GlobalVariables::currentLevel = 6;
        GlobalVariables::numberOfWorldSelected = 1;
        GlobalVariables::numberOfUnlockedIngredients = 5;
        GlobalVariables::numberOfUnlockedSideFoods = 1;
        EXPECT_TRUE(eng_->loadSceneNow("GamePlay"));
        frames(1);
        GameObject* holder = eng_->Find("LevelGenerator");
        EXPECT_NE(holder, nullptr);
        LevelGenerator* lg = holder ? holder->GetComponent<LevelGenerator>() : nullptr;
        EXPECT_NE(lg, nullptr);
        logger().clear();
        takeSoundEvents();
        return *lg;
    }
    void frames(int n) { eng_.frames(n, kFrame); }
    // Frames until the animator's state time is within one frame of `t` (seconds), so the next frame
    // reaches it.
    void framesUntilJustBefore(const Animator& a, double t) {
        while (a.stateTime() + kFrame < t - kAnimTimeEpsilon) frames(1);
    }
    // A finger on the object's centre: press in one frame, release in the next.
    void tap(GameObject& obj) {
        const Vec2 at = obj.worldCenter();
        eng_->input().queuePointer({Input::PointerEvent::Kind::Press, at});
        frames(1);
        eng_->input().queuePointer({Input::PointerEvent::Kind::Release, at});
        frames(1);
    }
    GameObject& container() {
        GameObject* c = eng_->FindPath(kTipsContainer);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // A tip of customer kind `kind` put on the counter by the controller, landed and lying.
    GameObject& lyingTip(LevelGenerator& lg, int kind) {
        LevelGenerator::currentCharacter = kind;
        lg.CreateTip();
        GameObject& tip = *container().child(container().childCount() - 1);
        frames(static_cast<int>(0.55f / kFrame) + 2);
        return tip;
    }
    static Animator& holderAnimator(GameObject& tip) { return *tip.child(0)->GetComponent<Animator>(); }
    int storedCoins() {
        PreferenceStore disk;
        disk.open(prefsFile_);
        return disk.GetInt("coins", -1);
    }
    std::string errors() {
        std::string out;
        for (const auto& l : logger().linesSince(0))
            if (l.level == LogLevel::Error || l.level == LogLevel::Warning) out += l.text + "\n";
        return out;
    }

    TestEngine eng_;
    std::filesystem::path prefsFile_;
};

// Kind 1 tips 7 (coins only: the short flight, paying at 0.5 s), kind 5 tips 23 (a banknote: the
// long flight, paying at 0.7 s); the characters table is the shipped one.
TEST_F(AnimEventsTest, ATappedTipPaysOnceWhenItsFlightArrivesAndIsThenRemoved) {
    struct Case {
        int kind;
        int amount;
        const char* state;
        double paysAt, endsAt;
    };
    for (const Case& c : {Case{1, 7, "TipsCollectedShort", 0.5, 0.65}, Case{5, 23, "TipsCollected", 0.7, 0.85}}) {
        SCOPED_TRACE(c.state);
        resetClassFields();
        LevelGenerator& lg = play();
        GameObject& tip = lyingTip(lg, c.kind);
        ASSERT_EQ(LevelGenerator::numberOfTips, 1);
        ASSERT_EQ(tip.GetComponent<TipsCollect>()->tipsAmount, c.amount);
        const int coinsBefore = GlobalVariables::coins;
        Ref<GameObject> alive(&tip);
        Animator& a = holderAnimator(tip);

        tap(tip);
        ASSERT_EQ(a.currentState(), c.state);
        EXPECT_EQ(LevelGenerator::numberOfTips, 0) << "the tap takes the tip off the counter";
        tap(tip);  // a second finger while it flies changes nothing
        framesUntilJustBefore(a, c.paysAt);
        EXPECT_EQ(LevelGenerator::score, 0) << "nothing is paid before the money reaches the coins";
        EXPECT_EQ(GlobalVariables::coins, coinsBefore);
        frames(1);
        EXPECT_EQ(LevelGenerator::score, c.amount);
        EXPECT_EQ(LevelGenerator::tipsEarningsFinal, c.amount);
        EXPECT_EQ(GlobalVariables::coins, coinsBefore + c.amount);
        EXPECT_EQ(storedCoins(), coinsBefore + c.amount);
        EXPECT_EQ(countOf(takeSoundEvents(), "Play_Coins"), 1);

        framesUntilJustBefore(a, c.endsAt);
        EXPECT_TRUE(alive && !alive->destroyed()) << "the tip stays until its flight has ended";
        frames(2);
        EXPECT_TRUE(!alive || alive->destroyed());
        EXPECT_EQ(container().childCount(), 0);
        EXPECT_EQ(LevelGenerator::numberOfTips, 0) << "the removal never counts below zero";
        EXPECT_EQ(LevelGenerator::score, c.amount) << "paid once";
        EXPECT_EQ(LevelGenerator::tipsEarningsFinal, c.amount);
        EXPECT_EQ(errors(), "");
    }
}

// After landing (0.55 s) a tip lies 8 s, then asks to leave; the tips tutorial keeps it lying.
TEST_F(AnimEventsTest, ATipLeftLyingLeavesByItselfExceptDuringTheTipsTutorial) {
    for (const bool tutorialShown : {true, false}) {
        SCOPED_TRACE(tutorialShown ? "tutorial shown" : "tips tutorial running");
        resetClassFields();
        LevelGenerator& lg = play();
        GameObject& tip = lyingTip(lg, 0);
        Ref<GameObject> alive(&tip);
        LevelGenerator::tipsTutorial = tutorialShown;
        Animator& a = holderAnimator(tip);
        ASSERT_EQ(a.currentState(), "TipsLying");
        framesUntilJustBefore(a, 8.0);
        EXPECT_EQ(a.currentState(), "TipsLying");
        frames(1);
        EXPECT_EQ(a.currentState(), tutorialShown ? "TipsDeparting" : "TipsLying");
        frames(static_cast<int>(0.45f / kFrame) + 2);
        EXPECT_EQ(alive && !alive->destroyed(), !tutorialShown);
        EXPECT_EQ(LevelGenerator::numberOfTips, tutorialShown ? 0 : 1);
        EXPECT_EQ(LevelGenerator::score, 0) << "a tip that leaves pays nothing";
        EXPECT_EQ(errors(), "");
    }
}

TEST_F(AnimEventsTest, EachTipThatLeavesTakesOneOffTheCount) {
    LevelGenerator& lg = play();
    lyingTip(lg, 0);
    frames(static_cast<int>(2.f / kFrame));
    lyingTip(lg, 1);
    ASSERT_EQ(LevelGenerator::numberOfTips, 2);
    frames(static_cast<int>(7.f / kFrame));
    EXPECT_EQ(LevelGenerator::numberOfTips, 1) << "the first tip has left";
    EXPECT_EQ(container().childCount(), 1);
    frames(static_cast<int>(3.f / kFrame));
    EXPECT_EQ(LevelGenerator::numberOfTips, 0);
    EXPECT_EQ(container().childCount(), 0);
}

// The first customer is sent in by the level start; each later one walks in at the end of the
// previous one's departure (1.34 s), and the sound comes with the first frame of the arrival.
TEST_F(AnimEventsTest, EveryCustomerArrivalIsSounded) {
    play();
    GameObject* customer = eng_->Find(kCustomer);
    ASSERT_NE(customer, nullptr);
    Animator& a = *customer->GetComponent<Animator>();
    a.Play("CharacterIArriving");
    frames(1);
    EXPECT_EQ(countOf(takeSoundEvents(), "Play_CustomerArrival"), 1);
    frames(static_cast<int>(2.f / kFrame));
    EXPECT_EQ(countOf(takeSoundEvents(), "Play_CustomerArrival"), 0) << "waiting at the counter is silent";

    for (const char* departure : {"CharacterHappyDeparting", "CharacterMadDeparting"}) {
        SCOPED_TRACE(departure);
        a.Play(departure);
        framesUntilJustBefore(a, 1.34);
        EXPECT_EQ(a.currentState(), departure);
        EXPECT_EQ(countOf(takeSoundEvents(), "Play_CustomerArrival"), 0);
        frames(1);
        EXPECT_EQ(a.currentState(), "CharacterIArriving");
        EXPECT_EQ(countOf(takeSoundEvents(), "Play_CustomerArrival"), 1);
    }
    EXPECT_EQ(errors(), "");
}

TEST_F(AnimEventsTest, TheArrivalSoundPlaysOnlyInTheGameplayScene) {
    for (const auto& [scene, plays] : {std::pair{"GamePlay", 1}, std::pair{"MainScene", 0}}) {
        SCOPED_TRACE(scene);
        eng_.load(std::string("<scene name=\"") + scene + "\">" + soundManagerXml() +
                  "<object name=\"Figure\"><AnimEvents/></object></scene>");
        frames(1);
        takeSoundEvents();
        ASSERT_TRUE(eng_->callOnObject(*eng_->Find("Figure"), "CustomerArrivalSound", {}));
        EXPECT_EQ(countOf(takeSoundEvents(), "Play_CustomerArrival"), plays);
        std::vector<GameObject*> survivors;
        for (const auto& r : eng_->persistentScene().roots()) survivors.push_back(r.get());
        for (GameObject* r : survivors) eng_->Destroy(r);
        frames(1);
    }
}

// A tip event on an object that is not a tip's holder is a scene fault naming the object: nothing
// is paid, and a removal without a parent removes nothing.
TEST_F(AnimEventsTest, ATipEventOutsideATipIsReportedAndChangesNothing) {
    struct Case {
        const char* objects;
        const char* holder;
        const char* fault;
        bool removal;  // CleanTipsAnimEvent is fired too
    };
    const Case cases[] = {
        {"<object name=\"Holder\"><AnimEvents/></object>", "Holder", "has no parent", true},
        {"<object name=\"Box\"><object name=\"Holder\"><AnimEvents/></object></object>", "Box/Holder",
         "'Box' has no TipsCollect", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        logger().clear();
        eng_.load(std::string("<scene name=\"GamePlay\"><object name=\"LevelGenerator\"><LevelGenerator/></object>") +
                  c.objects + "</scene>");
        frames(1);
        GameObject* holder = eng_->Find(c.holder);
        ASSERT_NE(holder, nullptr);
        ASSERT_TRUE(eng_->callOnObject(*holder, "AddTips", {}));
        if (c.removal) {
            ASSERT_TRUE(eng_->callOnObject(*holder, "CleanTipsAnimEvent", {}));
        }
        frames(1);
        EXPECT_EQ(LevelGenerator::score, 0);
        EXPECT_EQ(LevelGenerator::tipsEarningsFinal, 0);
        EXPECT_NE(eng_->Find(c.holder), nullptr) << "nothing was destroyed";
        EXPECT_NE(errors().find("Scene fault: AnimEvents.AddTips"), std::string::npos) << errors();
        EXPECT_NE(errors().find(c.fault), std::string::npos) << errors();
    }
}

}  // namespace
}  // namespace gh::test
