/*
 * Carries out what animation events ask for: paying and removing tips, changing scenes, opening
 * pop-ups, playing sounds and disabling buttons at time-up. describe() binds the methods to names,
 * and each then finds its objects by path or by its place in the hierarchy, so scene layout and
 * code must agree. Start() also runs a sequence that shows the opening pop-up of a level, chosen
 * by the game mode. Progress is shared through static fields of LevelGenerator and
 * GlobalVariables, not kept in the component.
 */
#include "presentation/AnimEvents.h"

#include "gameplay/GamePlayPaths.h"
#include "gameplay/LevelGenerator.h"
#include "menus/MenuManager.h"
#include "menus/PopUpPanels.h"
#include "platform/scene/SceneLookups.h"
#include "gameplay/TipsCollect.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "sound/SoundManager.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"

namespace gh {

namespace {
constexpr const char* kGamePlayScene = "GamePlay";
constexpr const char* kMainScene = "MainScene";
constexpr const char* kBridgeScene = "LoadingGamePlayScene";

// The menu controller on "Canvas"; null when missing (reported).
MenuManager* menuController(const char* caller) {
    return lookups::componentOn<MenuManager>(gameplay::kMenuController, "menu controller", caller);
}

// The panel `name` under "Canvas/PopUps" (inactive too); null when missing (reported).
GameObject* popUp(const char* name, const char* caller) { return popUpPanel(name, caller); }

// Opens `panel` through the menu controller's ShowPopUpMenu; a missing panel opens nothing.
void showPopUpMenu(GameObject* panel, const char* caller) {
    if (!panel) return;
    if (MenuManager* menus = menuController(caller)) menus->ShowPopUpMenu(panel);
}

// The message pop-up with a title and a text, as the menu controller's ShowPopUpMessage shows it:
// the title is set, then the text, which opens the pop-up.
void showPopUpMessage(const std::string& title, const std::string& text, const char* caller) {
    if (MenuManager* menus = menuController(caller)) {
        menus->ShowPopUpMessageTitleText(title);
        menus->ShowPopUpMessageCustomMessageText(text);
    }
}

// Only the button's interactable flag changes; the object itself stays active and visible.
void makeNonInteractive(GameObject* obj, const char* caller) {
    if (auto* button = lookups::componentOn<Button>(obj, "Button", caller)) button->interactable = false;
}

// The tip root an event of the tip's holder acts on; null (a scene fault) when the holder is a root.
GameObject* tipRoot(GameObject& holder, const char* caller) {
    GameObject* root = holder.parent();
    if (!root) engine().sceneFault(caller, "'" + holder.path() + "' has no parent (the tip root)");
    return root;
}
}  // namespace

// The strings are the names by which the methods are found, so they must stay as they are even if
// a method is renamed. Start() relies on "StartingPopUp" in the same way.
void AnimEvents::describe(Binder<AnimEvents>& b) {
    b.op("AddTips", &AnimEvents::AddTips);
    b.op("StartTipsDeparting", &AnimEvents::StartTipsDeparting);
    b.op("CleanTipsAnimEvent", &AnimEvents::CleanTipsAnimEvent);
    b.op("CustomerArrivalSound", &AnimEvents::CustomerArrivalSound);
    b.op("LoadGamePlayScene", &AnimEvents::LoadGamePlayScene);
    b.op("LoadMainScene", &AnimEvents::LoadMainScene);
    b.op("LoadAdequateScene", &AnimEvents::LoadAdequateScene);
    b.op("TurnOfLoading", &AnimEvents::TurnOfLoading);
    b.op("StartWorldChooser", &AnimEvents::StartWorldChooser);
    b.op("ChampionshipLeaderboard", &AnimEvents::ChampionshipLeaderboard);
    b.op("WinSparkles", &AnimEvents::WinSparkles);
    b.op("TimeUpDisableInteraction", &AnimEvents::TimeUpDisableInteraction);
    b.op("LoadHomeNativeAd", &AnimEvents::LoadHomeNativeAd);
    b.sequence("StartingPopUp", &AnimEvents::StartingPopUp);
    // The flag lives with the level (LevelGenerator::startShowned), which clears it when a level is
    // left; the driver and the scenes know it by this class-wide name.
    b.classField("startShowned", &LevelGenerator::startShowned);
}

// A reference, not a copy: setting the flag here or in LevelGenerator changes the same variable,
// so clearing it there lets the opening pop-up appear again.
bool& AnimEvents::startShowned = LevelGenerator::startShowned;

void AnimEvents::Start() { StartSequence("StartingPopUp"); }

void AnimEvents::AddTips() {
    constexpr const char* who = "AnimEvents.AddTips";
    auto* tip = lookups::componentOn<TipsCollect>(tipRoot(gameObject(), who), "TipsCollect", who);
    if (!tip) return;
    // With an amount of 5, a tips total of 20 becomes 25 and the score is given 5 points. The
    // total is raised before the controller is looked up, so it counts even when no controller is
    // found.
    const int amount = tip->tipsAmount;
    LevelGenerator::tipsEarningsFinal += amount;
    if (auto* controller = lookups::componentOn<LevelGenerator>("LevelGenerator", "LevelGenerator", who))
        controller->AddPointsToScore(amount);
}

void AnimEvents::StartTipsDeparting() {
    // During the tips tutorial the first tip waits on the counter until the player collects it.
    if (!LevelGenerator::tipsTutorial) return;
    lookups::playState(&gameObject(), "TipsDeparting", "AnimEvents.StartTipsDeparting");
}

void AnimEvents::CleanTipsAnimEvent() {
    // Destroying the root removes the whole tip, including the holder this component sits on.
    if (GameObject* root = tipRoot(gameObject(), "AnimEvents.CleanTipsAnimEvent")) engine().Destroy(root);
    // The count goes down even when no root was found, and the check keeps it from falling below
    // zero.
    if (LevelGenerator::numberOfTips > 0) --LevelGenerator::numberOfTips;
}

void AnimEvents::CustomerArrivalSound() {
    // The same animation event can fire in another scene, where the sound is left out.
    if (engine().currentSceneName() != kGamePlayScene) return;
    if (auto* s = SoundManager::Instance()) s->Play_CustomerArrival();
}

// 0 gives "MainScene"; every other value, such as 1 or 2, gives "LoadingGamePlayScene".
const char* AnimEvents::adequateSceneFor(int sceneToLoad) { return sceneToLoad == 0 ? kMainScene : kBridgeScene; }

// Loads the bridge scene, not "GamePlay" itself, which is the name the scene checks in this class
// compare with.
void AnimEvents::LoadGamePlayScene() { engine().LoadScene(kBridgeScene); }

void AnimEvents::LoadMainScene() { engine().LoadScene(kMainScene); }

void AnimEvents::LoadAdequateScene() { engine().LoadScene(adequateSceneFor(GlobalVariables::SceneToLoad)); }

// For an object at A/B/C this switches off A, and with it B and C. At B/C there is no second level
// above, so a scene fault is reported and nothing is switched off.
void AnimEvents::TurnOfLoading() {
    constexpr const char* who = "AnimEvents.TurnOfLoading";
    GameObject* middle = gameObject().parent();
    GameObject* holder = middle ? middle->parent() : nullptr;
    if (!holder) {
        engine().sceneFault(who, "'" + gameObject().path() + "' has no object two levels above it");
        return;
    }
    holder->SetActive(false);
}

// The chooser is searched for below "Canvas/Menus"; if either is missing, no pop-up opens and the
// arriving state is not set.
void AnimEvents::StartWorldChooser() {
    constexpr const char* who = "AnimEvents.StartWorldChooser";
    GameObject* menus = engine().Find("Canvas/Menus", who);
    GameObject* chooser = menus ? engine().FindBelow(*menus, "WorldChooserMenu", who) : nullptr;
    if (!chooser) return;
    showPopUpMenu(chooser, who);
    if (MenuManager* menus = menuController(who)) menus->SetArrivingStateOfWorldChooser();
}

void AnimEvents::ChampionshipLeaderboard() {
    constexpr const char* who = "AnimEvents.ChampionshipLeaderboard";
    // Without a menu controller only the type change is skipped; the leaderboard's arrival is
    // still played.
    if (MenuManager* menus = menuController(who)) menus->ChangePopUpType(4);
    lookups::playState(popUp(gameplay::kLeaderboard, who),
                       "ChampionshipLeaderBoardArriving", who);
}

void AnimEvents::WinSparkles() {
    constexpr const char* who = "AnimEvents.WinSparkles";
    // Only mode 1 has sparkles, the same mode whose levels open with the goal or unlock pop-up.
    if (GlobalVariables::GameplayMode != 1) return;
    GameObject* holder = engine().Find("WinHolder/AnimationHolder", who);
    lookups::setActive(holder ? engine().FindBelow(*holder, "SparklesMain", who) : nullptr, true);
}

// Goes through up to 18 slots, 14 for ingredients and 4 for side foods, then the two time images.
// The slot counts are fixed here, so a holder given more slots would keep its extra buttons active
// until its row is changed.
void AnimEvents::TimeUpDisableInteraction() {
    constexpr const char* who = "AnimEvents.TimeUpDisableInteraction";
    struct Row {
        const char* holder;
        int slots;
    };
    for (const Row& row : {Row{"IngredientsHolder", 14}, Row{"SideFoodsHolder", 4}}) {
        GameObject* holder = engine().Find(row.holder, who);
        // A missing holder skips its own row only; the other row and the time images are still
        // handled.
        if (!holder) continue;
        for (int i = 0; i < row.slots; ++i) {
            // The button sits on the slot's first child, not on the slot, while the time images
            // below carry theirs directly.
            GameObject* slot = holder->child(i);
            makeNonInteractive(slot ? slot->child(0) : nullptr, who);
        }
    }
    for (const char* name : {"AddTimeImage", "StopTimeImage"}) makeNonInteractive(engine().Find(name, who), who);
}

// Does nothing, but stays bound in describe() so that the name still resolves.
void AnimEvents::LoadHomeNativeAd() {}

// Runs once per component start and ends early if the pop-up was already shown, another scene is
// current, or play or a time freeze is under way. These checks come before the wait, so the
// departing sound is not played in those cases either.
Sequence AnimEvents::StartingPopUp() {
    logger().debug(gameObject().name());
    if (startShowned || engine().currentSceneName() != kGamePlayScene) co_return;
    if (LevelGenerator::gameActive || LevelGenerator::timeFreezeActive) co_return;
    if (auto* s = SoundManager::Instance()) s->Play_LoadingDeparting();
    co_await wait(1.0);
    showStartPopUp();
    // Set only after the wait and the pop-up, so a sequence that ends early leaves the flag
    // unchanged.
    startShowned = true;
}

// Mode 1 chooses by the level's table entry, modes 0 and 2 show fixed texts, and any other mode
// shows nothing. The caller sets startShowned in every case, so a missing panel is not tried
// again.
void AnimEvents::showStartPopUp() {
    constexpr const char* who = "AnimEvents.StartingPopUp";
    switch (GlobalVariables::GameplayMode) {
        case 1: {
            // A level missing from the table (logged by the table) gets the goal pop-up, so the
            // level can still be started.
            const auto level = LevelsParser::levelEntry(GlobalVariables::currentLevel);
            // An unlocked item of 0 means the level brings nothing new and the goal panel opens;
            // with 3, say, the unlock sound plays and the unlock panel opens instead. The null
            // test must come first, as the entry is read right after it.
            if (!level || level->levelUnlockedItem == 0) {
                showPopUpMenu(popUp(gameplay::kGoalPanel, who), who);
                return;
            }
            if (auto* s = SoundManager::Instance()) s->Play_UnlockNewItem();
            showPopUpMenu(popUp(gameplay::kUnlockPanel, who), who);
            return;
        }
        case 0:
            showPopUpMessage("Chef Championship", "Make a unique burger and compete with other chefs!", who);
            return;
        case 2:
            showPopUpMenu(popUp(gameplay::kMessagePanel, who), who);
            showPopUpMessage("Time Attack", "Follow the recipes, be fast and win great bonuses!", who);
            return;
        default: return;
    }
}

}  // namespace gh
