#pragma once
// A small gameplay scene for the order loop, built in a temporary data folder that holds what it
// names: one probe animation controller with every state the order loop plays, a tip controller
// whose collected states fire the payment and clean-up events, the tip template and "ArrowTips".
//
// The scene holds the objects the controller looks up ("IngredientsHolder" with 14 slots,
// "SideFoodsHolder" with 4, the tray and order panel images, the badge, the plate, the customer
// with its patience timer, the tips container, the coin and goal labels), the real menu controller on
// "Canvas" (the panels it opens are Menus), and stand-ins that record their calls: the level clock
// on "LevelTimer" (through the level-clock interface), the ad component on "AdsManager", and the tip
// holder's animation events.
//
// Time is stepped in 1/64 s frames (exact in binary), so every delay of the order loop has a frame
// just before and a frame just after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/BannerControl.h"
#include "gameplay/CharacterParser.h"
#include "gameplay/CustomerComponents.h"
#include "gameplay/CustomerTimer.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/GameplayLayerComponents.h"
#include "gameplay/LevelGenerator.h"
#include "gameplay/TipsCollect.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/audio/SoundLog.h"
#include "platform/ui/Text.h"
#include "sound/SoundSceneTest.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"
#include "support/TestEngine.h"

namespace gh::test {

// Stand-in for the level clock on "LevelTimer": records each call with its argument.
class LgLevelClockDouble final : public Component, public LevelClockControl {
public:
    static void describe(Binder<LgLevelClockDouble>&) {}
    void StartLevelTimer() override { calls.emplace_back("StartLevelTimer"); }
    void AddOrRemoveTime(int seconds) override { calls.push_back("AddOrRemoveTime " + std::to_string(seconds)); }
    void StopTimerDecrease() override { calls.emplace_back("StopTimerDecrease"); }
    void StartTimerDecreaseForTut() override { calls.emplace_back("StartTimerDecreaseForTut"); }
    std::vector<std::string> calls;
};

// Stand-in for the ad component on "AdsManager".
class LgAdsDouble final : public Component, public BannerControl {
public:
    static void describe(Binder<LgAdsDouble>& b) {
        b.op("ShowBanner", &LgAdsDouble::ShowBanner);
        b.op("HideBanner", &LgAdsDouble::HideBanner);
    }
    void ShowBanner(bool show) override {
        calls.push_back(show);
        log.push_back(std::string("ShowBanner ") + (show ? "true" : "false"));
    }
    void HideBanner(bool hide) override { log.push_back(std::string("HideBanner ") + (hide ? "true" : "false")); }
    std::vector<bool> calls;       // ShowBanner's arguments
    std::vector<std::string> log;  // every call, in order
};

// Stand-in for the tip holder's animation events: pays the tip root's amount through the gameplay
// controller and destroys the tip at the end of its collected or departing state.
class LgTipEventsDouble final : public Component {
public:
    static void describe(Binder<LgTipEventsDouble>& b) {
        b.op("AddTips", &LgTipEventsDouble::AddTips);
        b.op("CleanTipsAnimEvent", &LgTipEventsDouble::CleanTipsAnimEvent);
    }
    void AddTips() {
        int amount = gameObject().parent()->GetComponent<TipsCollect>()->tipsAmount;
        LevelGenerator::tipsEarningsFinal += amount;
        engine().Find("LevelGenerator")->GetComponent<LevelGenerator>()->AddPointsToScore(amount);
    }
    void CleanTipsAnimEvent() {
        engine().Destroy(gameObject().parent());
        if (LevelGenerator::numberOfTips > 0) --LevelGenerator::numberOfTips;
    }
};

inline constexpr const char* kProbeController = R"(<controller name="Probe" default="New State">
  <bool name="IsOpen"/>
  <state name="New State" length="1"/>
  <state name="IgredientArrival" length="1"/>
  <state name="IgredientDeparting" length="1"/>
  <state name="TrayArriving" length="1"/>
  <state name="TrayDeparting" length="1"/>
  <state name="CorrectArrival" length="1"/>
  <state name="SubmitPulsing" length="1"/>
  <state name="IngredientChampionshipWrongIdle" length="1"/>
  <state name="CharacterIArriving" length="1"/>
  <state name="CharacterIdle" length="1"/>
  <state name="CharacterNervous" length="1"/>
  <state name="CharacterMad" length="1"/>
  <state name="CharacterMadDeparting" length="1"/>
  <state name="CharacterHappyDeparting" length="1"/>
  <state name="GoalReach" length="1"/>
  <state name="ClockIdle" length="1"/>
  <state name="TipsTutorialArriving" length="1"/>
  <state name="TipsTutorialDeparting" length="1"/>
  <state name="LoadingGameplayDeparting" length="1"/>
  <state name="LoadingGameplayArriving" length="1"/>
  <state name="NotEnoughCoins" length="1"/>
  <state name="CustomerTimerIdle" length="1"/>
  <state name="WaitingForJudgesArriving" length="1"/>
  <state name="WaitingForJudgesDeparting" length="1"/>
  <state name="WatchVideoDeparting" length="1"/>
</controller>)";

// A start power-up row of the goal pop-up: buy button, price, name, lock, bought mark.
inline std::string powerRowXml(const std::string& name, const std::string& op) {
    return "<object name=\"" + name + "\"><object name=\"Buy\"><Image color=\"#8c8c8cff\"/>"
           "<Button interactable=\"false\" onClick=\"LevelGenerator|LevelGenerator." + op + "\"/></object>"
           "<object name=\"Price\"/><object name=\"Text\"><Text color=\"#9a9a9aff\"/></object>"
           "<object name=\"Lock\"/><object name=\"Bought\" active=\"false\"/></object>";
}

// One leaderboard place: its chef's name label, 10 layer images and 4 side-food images.
inline std::string placeXml(const std::string& holder, const std::string& name) {
    return "<object name=\"" + holder + "\"><object name=\"" + name + "\"><Text/></object><object name=\"FoodHolder\">"
           "<object name=\"DeliveryHolderPlace\"><repeat count=\"10\"><object name=\"Layer{i}\"><Image sprite=\"ui/empty\"/>"
           "</object></repeat></object><object name=\"DeliverySideFoodHolderPlace\"><repeat count=\"4\">"
           "<object name=\"Side{i}\"><Image sprite=\"ui/empty\"/></object></repeat></object></object></object>";
}

// The collected states pay at 0.25 s and end (destroying the tip) at 0.5 s.
inline constexpr const char* kTipController = R"(<controller name="TipProbe" default="TipsArriving">
  <state name="TipsArriving" length="8"/>
  <state name="TipsCollected" length="0.5">
    <event t="0.25" op="AddTips"/>
    <event t="0.5" op="CleanTipsAnimEvent"/>
  </state>
  <state name="TipsCollectedShort" length="0.5">
    <event t="0.25" op="AddTips"/>
    <event t="0.5" op="CleanTipsAnimEvent"/>
  </state>
  <state name="TipsDeparting" length="0.5">
    <event t="0.5" op="CleanTipsAnimEvent"/>
  </state>
</controller>)";

inline constexpr const char* kTipPrefab = R"(<prefab><object name="Tip">
  <Image/><Button onClick="~/|TipsCollect.Collect"/><TipsCollect/>
  <object name="Holder"><Animator controller="TipProbe"/><LgTipEventsDouble/>
    <object name="Piece0"/><object name="Piece1"/><object name="Piece2"/><object name="Piece3"/>
  </object>
</object></prefab>)";

inline constexpr const char* kArrowPrefab = R"(<prefab><object name="Arrow"><Image sprite="ui/arrow"/></object></prefab>)";

// A button slot: image with the probe controller, button (bound to `binding`) with its hint arrow,
// and the lock cover. Buttons start greyed and non-interactive, as locked items do.
inline std::string slotXml(const std::string& name, const std::string& binding) {
    return "<object name=\"" + name +
           "\"><Image/><Animator controller=\"Probe\"/>"
           "<object name=\"Button\"><Image color=\"#8c8c8cff\"/><Button interactable=\"false\" onClick=\"" + binding +
           "\"/><object name=\"Arrow\" active=\"false\"/></object>"
           "<object name=\"Lock\"/></object>";
}

inline std::string spriteList(const std::string& field, const std::string& prefix, int count) {
    std::string s = "<field name=\"" + field + "\">";
    for (int i = 1; i <= count; ++i) s += "<item>" + prefix + std::to_string(i) + "</item>";
    return s + "</field>";
}

// The customer figure's dresser with 21 looks, each showing its number on the head image.
inline std::string characterHolderXml() {
    std::string looks = "<field name=\"ListOfCharacters\">";
    for (int v = 0; v < 21; ++v) looks += "<item head=\"look" + std::to_string(v) + "\"/>";
    looks += "</field>";
    return "<object name=\"CharacterHolder\"><CharacterChanger>" + looks +
           "<field name=\"CharacterReferences\"><item head=\"./AnimationHolder/Head\"/></field></CharacterChanger>"
           "<object name=\"AnimationHolder\"><Animator controller=\"Probe\"/><object name=\"Head\"><Image/></object>"
           "</object></object>";
}

inline std::string gameplayFixtureXml() {
    std::string ingredients, sides;
    for (int i = 0; i < 14; ++i)
        ingredients +=
            slotXml("Slot" + std::to_string(i), "LevelGenerator|LevelGenerator.ClickedIngredient(" + std::to_string(i + 1) + ")");
    for (int j = 0; j < 4; ++j)
        sides += slotXml("Side" + std::to_string(j), "LevelGenerator|LevelGenerator.ClickedSideFood(" + std::to_string(j) + ")");
    const std::string trayImage = "<Image sprite=\"ui/empty\"/><Animator controller=\"Probe\"/>";
    return "<scene name=\"Orders\">" + soundManagerXml() +
           "<object name=\"LevelGenerator\"><LevelGenerator empty=\"ui/empty\" TipsPrefab=\"Tip\">" +
           spriteList("IngredientsSprites", "ing/", 14) + spriteList("SideFoodSprites", "side/", 4) +
           "</LevelGenerator></object>"
           "<object name=\"Canvas\"><MenuManager currentMenu=\"Canvas/MainMenu\"/>"
           "  <object name=\"MainMenu\"><Animator controller=\"Probe\"/><Menu/><object name=\"AnimationHolder\"><object name=\"RestorantHolder\">"
           "    <object name=\"Tips\"/></object>"
           "    <object name=\"HeaderHolder\"><object name=\"CoinHolderlHolder\"><Animator controller=\"Probe\"/>"
           "      <object name=\"CoinsText\"><Text/></object></object>"
           "    <object name=\"GoalHolder\"><Animator controller=\"Probe\"/><object name=\"MainGoalText\"><Text/></object>"
           "    </object></object>"
           "  </object></object>"
           "  <object name=\"PopUps\"><object name=\"ChefChampionshipMenu\" active=\"false\"><Animator controller=\"Probe\"/><Menu/><object name=\"AnimationHolder\">"
           "    <object name=\"WatchVideoHolder\" active=\"false\"><Animator controller=\"Probe\"/></object>"
           "    <object name=\"WaitingForJudgesHolder\" active=\"false\"><Animator controller=\"Probe\"/></object>"
           "    <object name=\"ChampionshipLeaderBoard\">" + placeXml("FirstPlaceHolder", "Name1") +
           placeXml("SecondPlaceHolder", "Name2") + placeXml("ThirdPlaceHolder", "Name3") + "</object>"
           "  </object></object>"
           "  <object name=\"PopUpGoal\" active=\"false\"><object name=\"AnimationHolder\"><object name=\"Body\">"
           "    <object name=\"HeaderHolder\"><object name=\"TextHeaderGoalLevel\"><Text/></object></object>"
           "    <object name=\"ContentHolder\"><object name=\"GoalHolder\"><object name=\"StartGoalText\"><Text/></object></object>"
           "      <object name=\"CoinsHolder\"><Animator controller=\"Probe\"/><object name=\"NumberOfCoinsGoal\"><Text/></object>"
           "      </object><object name=\"PowerslHolder\">" + powerRowXml("Hints", "ActivateHintPowerUp") +
           powerRowXml("TipMaster", "ActivateTipMasterPowerUp") + powerRowXml("HappyTime", "ActivateHappyTimePowerUp") +
           "    </object></object></object></object></object>"
           "  <object name=\"PopUpUnlocked\" active=\"false\"><object name=\"AnimationHolder\"><object name=\"Body\">"
           "    <object name=\"HeaderHolder\"><object name=\"TextHeader\"><Text/></object></object>"
           "    <object name=\"ContentHolder\"><object name=\"TextBG\"><object name=\"TextMessage\"><Text/></object></object>"
           "      <object name=\"ItemBG\"><object name=\"Item\"><Image/></object></object></object>"
           "  </object></object></object>"
           "  <object name=\"LoadingHolder\"><Animator controller=\"Probe\"/><Menu/><object name=\"LoadingHolder\"><object name=\"AnimationHolder\">"
           "    <Animator controller=\"Probe\"/></object></object></object>"
           "  </object>"
           "</object>"
           "<object name=\"ChampionshipHolder\"/>"
           "<object name=\"PowerUpsHolder\"><object name=\"AddTimeImage\"><Image color=\"#8c8c8cff\"/>"
           "  <Button interactable=\"false\"/><object name=\"LockedAddTime\"/></object>"
           "  <object name=\"StopTimeImage\"><Image color=\"#8c8c8cff\"/><Button interactable=\"false\"/>"
           "  <object name=\"LockedStopTime\"/></object></object>"
           "<object name=\"ButtonPause\"><Button interactable=\"false\"/></object>"
           "<object name=\"HeadBG\"><object name=\"ParticlesHolder\"><object name=\"SmokeParticleRight\"/>"
           "  <object name=\"SmokeParticleLeft\"/></object></object>"
           "<object name=\"AdsManager\"><LgAdsDouble/></object>"
           "<object name=\"IngredientsHolder\">" + ingredients + "</object>"
           "<object name=\"SideFoodsHolder\">" + sides + "</object>"
           "<object name=\"DeliveryHolder\"><repeat count=\"10\"><object name=\"Layer{i}\">" + trayImage +
           "</object></repeat></object>"
           "<object name=\"DeliverySideFoodHolder\"><repeat count=\"4\"><object name=\"Side{i}\">" + trayImage +
           "</object></repeat></object>"
           "<object name=\"MainMealOrder\"><repeat count=\"10\"><object name=\"Layer{i}\"><Image sprite=\"ui/empty\"/>"
           "</object></repeat></object>"
           "<object name=\"SideFoodOrder\"><repeat count=\"4\"><object name=\"Side{i}\"><Image sprite=\"ui/empty\"/>"
           "</object></repeat></object>"
           "<object name=\"FoodDeliveryHolder\"><Animator controller=\"Probe\"/></object>"
           "<object name=\"CorrectHolder\"><Animator controller=\"Probe\"/><object name=\"Frame\"/>"
           "  <object name=\"Badge\"><Image/></object></object>"
           "<object name=\"ReferenceImage\"><object name=\"CorrectImage\"><Image sprite=\"ui/correct\"/></object>"
           "  <object name=\"IncorrectImage\"><Image sprite=\"ui/incorrect\"/></object></object>"
           "<object name=\"TrayHolder\"><object name=\"Plate\"><Animator controller=\"Probe\"/></object></object>"
           "<object name=\"SubmitHolder\"><Animator controller=\"Probe\"/></object>" +
           characterHolderXml() +
           "<object name=\"CustomerTimer\"><Animator controller=\"Probe\"/><object name=\"CustomerTimerBar\"><Image fillMethod=\"Horizontal\"/>"
           "  <CustomerTimer counterTime=\"12\"/></object></object>"
           "<object name=\"LevelTimerHolder\"><object name=\"LevelTimer\"><LgLevelClockDouble/></object>"
           "  <object name=\"ClockHolder\"><Animator controller=\"Probe\"/><object name=\"AnimationHolder\">"
           "  <object name=\"SmokeHolder\"><object name=\"SmokeParticleMidle\"/></object></object></object></object>"
           "<object name=\"TipsTutorialHolder\"><Animator controller=\"Probe\"/></object>"
           "</scene>";
}

// The fixture's data folder: controllers and prefabs only (no art, so any picture name loads).
inline std::filesystem::path makeGameplayDataDir() {
    auto dir = makeTempDir("gameplay-data");
    std::filesystem::create_directories(dir / "anim");
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "anim" / "Probe.xml") << kProbeController;
    std::ofstream(dir / "anim" / "TipProbe.xml") << kTipController;
    std::ofstream(dir / "prefabs" / "Tip.xml") << kTipPrefab;
    std::ofstream(dir / "prefabs" / "ArrowTips.xml") << kArrowPrefab;
    return dir;
}

class LevelGeneratorFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.f / 64;
    static constexpr int kChampionship = 0, kCareer = 1, kTimeAttack = 2;

    LevelGeneratorFixture() : dataDir_(makeGameplayDataDir()) {
        test::registerGameplayLayerComponents();
        registerCustomerComponents();
        registerGameplayComponents();
        registerComponent<LgLevelClockDouble>("LgLevelClockDouble");
        registerComponent<LgAdsDouble>("LgAdsDouble");
        registerComponent<LgTipEventsDouble>("LgTipEventsDouble");
        // Registration restores nothing once the types exist: every case starts from a new process.
        resetClassFields();
        engine_ = std::make_unique<TestEngine>(dataDir_);
        prefsFile_ = engine_->userDir() / "prefs.json";
        prefs().open(prefsFile_);
        gh::random().clearForced();
        gh::random().seed(20240611);
        gh::random().takeDrawLog();
        takeSoundEvents();
    }
    ~LevelGeneratorFixture() override {
        gh::random().clearForced();
        prefs().reset();
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // A new run with the given unlocks and order limits in place of the level's own (level 0, world 1),
    // after the first frame (scene start).
    LevelGenerator& start(int mode, int unlockedIngredients = 5, int unlockedSideFoods = 0, int maxLayers = 5,
                          int kinds = 2) {
        startLevel(mode, 0);
        // The level's limits as given, whatever the mode's rules made of them at scene start.
        GlobalVariables::numberOfUnlockedIngredients = unlockedIngredients;
        GlobalVariables::numberOfUnlockedSideFoods = unlockedSideFoods;
        lg_->maxNumberOfSideFoodOrders = unlockedSideFoods;
        lg_->maxNumberOfIngredientsPerOrder = maxLayers;
        lg_->maxNumberOfCharachters = kinds;
        // Every part of the counter stays in play, whatever the mode put away.
        for (const char* path : {"ChampionshipHolder", "CustomerTimer", "PowerUpsHolder", "LevelTimerHolder",
                                 "HeaderHolder/GoalHolder", "HeaderHolder/CoinHolderlHolder"})
            obj(path).SetActive(true);
        obj("FoodDeliveryHolder").GetComponent<Animator>()->setEnabled(true);
        return *lg_;
    }

    // A new run: loads the fixture for level `level` of `world` in `mode` and runs the first frame
    // (creation and scene start, with the controller's own rules). The class-wide state starts from
    // its defaults and the survivors of an earlier load in the same case (the sound manager) are
    // gone, so a case may start several levels in a row.
    LevelGenerator& startLevel(int mode, int level, int world = 1, bool tutorialPassed = false) {
        std::vector<GameObject*> survivors;
        for (const auto& r : engine().persistentScene().roots()) survivors.push_back(r.get());
        for (GameObject* r : survivors) engine().Destroy(r);
        if (!survivors.empty()) frames(1);
        resetClassFields();
        prefs().DeleteAll();
        GlobalVariables::GameplayMode = mode;
        GlobalVariables::currentLevel = level;
        GlobalVariables::numberOfWorldSelected = world;
        GlobalVariables::tutorialPassed = tutorialPassed;
        engine_->load(gameplayFixtureXml());
        engine_->frames(1, kStep);
        lg_ = engine().Find("LevelGenerator")->GetComponent<LevelGenerator>();
        startFaults.clear();
        for (const auto& line : logger().linesSince(0))
            if (line.text.find("Scene fault") != std::string::npos) startFaults.push_back(line.text);
        logger().clear();
        takeSoundEvents();
        return *lg_;
    }

    // The fixture scene loaded again in the same run: the class-wide state stays as it is.
    LevelGenerator& reload() {
        engine_->load(gameplayFixtureXml());
        engine_->frames(1, kStep);
        lg_ = engine().Find("LevelGenerator")->GetComponent<LevelGenerator>();
        return *lg_;
    }

    Engine& engine() { return **engine_; }
    LevelGenerator& lg() { return *lg_; }
    void frames(int n) { engine_->frames(n, kStep); }
    // Runs frames of kStep until `seconds` of game time have passed since `from`.
    void runUntil(double from, double seconds) {
        while (engine().time() - from < seconds - 1e-9) frames(1);
    }

    // A path from the roots, or else a bare name or slash path anywhere, inactive objects included.
    GameObject& obj(const std::string& path) {
        GameObject* o = engine().FindPath(path);
        if (!o)
            engine().forEachObject([&](GameObject& g) {
                const std::string full = g.path();
                if (!o && full.size() > path.size() && full.ends_with("/" + path)) o = &g;
            });
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : *engine().FindPath("LevelGenerator");
    }
    std::string sprite(const std::string& path) { return obj(path).GetComponent<Image>()->sprite.name; }
    std::string state(const std::string& path) { return obj(path).GetComponent<Animator>()->currentState(); }
    std::string trayLayer(int i) { return sprite("DeliveryHolder/Layer" + std::to_string(i)); }
    std::string trayLayerState(int i) { return state("DeliveryHolder/Layer" + std::to_string(i)); }
    std::string traySide(int j) { return sprite("DeliverySideFoodHolder/Side" + std::to_string(j)); }
    std::string traySideState(int j) { return state("DeliverySideFoodHolder/Side" + std::to_string(j)); }
    std::string orderLayer(int i) { return sprite("MainMealOrder/Layer" + std::to_string(i)); }
    std::string orderSide(int j) { return sprite("SideFoodOrder/Side" + std::to_string(j)); }
    std::string badge() { return sprite("CorrectHolder/Badge"); }
    GameObject& ingredientButton(int id) { return obj("IngredientsHolder/Slot" + std::to_string(id - 1) + "/Button"); }
    GameObject& sideButton(int slot) { return obj("SideFoodsHolder/Side" + std::to_string(slot) + "/Button"); }
    bool ingredientArrow(int slot) { return obj("IngredientsHolder/Slot" + std::to_string(slot) + "/Button/Arrow").activeSelf(); }
    bool sideArrow(int slot) { return obj("SideFoodsHolder/Side" + std::to_string(slot) + "/Button/Arrow").activeSelf(); }
    // Slots whose hint arrow shows.
    std::vector<int> ingredientArrows() {
        std::vector<int> out;
        for (int s = 0; s < 14; ++s)
            if (ingredientArrow(s)) out.push_back(s);
        return out;
    }
    std::vector<int> sideArrows() {
        std::vector<int> out;
        for (int s = 0; s < 4; ++s)
            if (sideArrow(s)) out.push_back(s);
        return out;
    }
    // A tap on an item button through its scene binding; the button must be interactive.
    void tapIngredient(int id) {
        Button* b = ingredientButton(id).GetComponent<Button>();
        ASSERT_TRUE(b->interactable) << "ingredient button " << id << " is not interactive";
        b->click();
    }
    void tapSide(int slot) {
        Button* b = sideButton(slot).GetComponent<Button>();
        ASSERT_TRUE(b->interactable) << "side-food button " << slot << " is not interactive";
        b->click();
    }
    // The pop-up the menu controller opened last, as a list: empty when none was opened.
    std::vector<std::string> popUpsOpened() {
        Menu* shown = obj("Canvas").GetComponent<MenuManager>()->currentPopUpMenu.get();
        if (!shown) return {};
        EXPECT_TRUE(shown->IsOpen() && shown->gameObject().activeSelf()) << shown->gameObject().path();
        return {shown->gameObject().name()};
    }
    LgLevelClockDouble& levelClock() { return *obj("LevelTimer").GetComponent<LgLevelClockDouble>(); }
    CustomerTimer& customerTimer() { return *obj("CustomerTimer/CustomerTimerBar").GetComponent<CustomerTimer>(); }
    // The sound operations played since the last call ("Play_Ingredient", …), in order.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const SoundEvent& e : takeSoundEvents())
            if (e.action == "played" || e.action == "stopped") out.push_back(e.op);
        return out;
    }
    // Seven customer kinds whose maximum tips are `tips`.
    static void setTips(const std::vector<int>& tips) {
        CharacterParser::ListOfCharacters.clear();
        for (size_t k = 0; k < tips.size(); ++k)
            CharacterParser::ListOfCharacters.push_back(CharacterStruct{"Kind" + std::to_string(k), tips[k], 12});
        CharacterParser::rowsOfFirstRead = static_cast<int>(tips.size());
    }
    // A level table whose level n has the goal goals[n - 1].
    static void setGoals(const std::vector<int>& goals) {
        LevelsParser::ListOfLevels.clear();
        for (size_t i = 0; i < goals.size(); ++i) {
            LevelStruct l;
            l.levelNumber = static_cast<int>(i) + 1;
            l.levelGoal = goals[i];
            LevelsParser::ListOfLevels.push_back(l);
        }
        LevelsParser::levelsOfFirstRead = static_cast<int>(goals.size());
    }
    // The coins on disk once this frame ends (progress is written at the end of the frame in which
    // it changed).
    int storedCoins() {
        prefs().saveIfRequested();
        PreferenceStore disk;
        disk.open(prefsFile_);
        return disk.GetInt("coins", -1);
    }
    bool logged(const std::string& fragment) { return logger().contains(fragment); }

    std::vector<std::string> startFaults;  // scene faults logged while the scene started

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<TestEngine> engine_;
    std::filesystem::path prefsFile_;
    LevelGenerator* lg_ = nullptr;
};

}  // namespace gh::test
