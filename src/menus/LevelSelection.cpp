/*
 * Carries out the menu steps that lead to a level: showing progress, moving between world cards,
 * choosing a mode, filling the level grid and opening the loading panel. The steps share their
 * state through class-wide GlobalVariables: numberOfWorldSelected and GameplayMode are set by the
 * choosers and read by the go button, while SceneToLoad and currentLevel are set just before
 * loading. showCoinsAndStars should run before unlockWorlds, which goes by the star total after
 * the record has been read again. Missing scene objects mostly cause a step to be skipped.
 */
#include "menus/LevelSelection.h"

#include "ads/AdsManager.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "menus/MainScenePaths.h"
#include "menus/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneLookups.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "sound/SoundManager.h"

namespace gh {

namespace {
namespace paths = scenepaths;

void hideBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner(false);
}

void stopMenuMusic() {
    if (auto* s = SoundManager::Instance()) s->Stop_MenuMusic();
}

// A null object is skipped silently, so lookups can be passed in directly; an object that lacks a
// Text is reported as a scene fault.
void setLabel(GameObject* obj, const std::string& text, std::string_view who) {
    if (!obj) return;
    if (auto* label = obj->GetComponent<Text>()) label->text = text;
    else engine().sceneFault(who, "'" + obj->path() + "' has no label");
}
}  // namespace

// Searches under the MenuManager's own object, whereas the engine().Find calls in other methods
// take no starting object.
GameObject* LevelSelection::below(const char* path, std::string_view who) {
    return engine().FindBelow(menus_.gameObject(), path, who);
}

void LevelSelection::showCoinsAndStars() {
    constexpr const char* who = "MenuManager.Start";
    auto text = [&](const char* lookup) {
        GameObject* obj = engine().Find(lookup, who);
        Text* t = obj ? obj->GetComponent<Text>() : nullptr;
        if (obj && !t) engine().sceneFault(who, "'" + obj->path() + "' has no label");
        return t;
    };
    // The three references are assigned even when a lookup gave null, so the loop below tests each
    // one before writing.
    menus_.CoinsWorld = text(paths::kCoinsWorldChooser);
    menus_.CoinsLevel = text(paths::kCoinsLevelChooser);
    menus_.CoinsShop = text(paths::kCoinsShop);
    const std::string coins = std::to_string(GlobalVariables::coins);
    for (const Ref<Text>& t : {menus_.CoinsWorld, menus_.CoinsLevel, menus_.CoinsShop})
        if (t) t->text = coins;

    // The record is read before the totals are turned into text, or the labels would show the
    // totals from before the reading. Without an instance, the totals already held are shown.
    if (auto* progress = GlobalVariables::Instance()) progress->ReadLevels();
    const std::string stars = std::to_string(GlobalVariables::currentStars);
    setLabel(engine().Find(paths::kStarsWorldChooser, who), stars, who);
    setLabel(engine().Find(paths::kStarsLevelChooser, who), stars, who);
    const std::pair<const char*, int> worlds[] = {{paths::kWorld1Stars, GlobalVariables::currentStarsWorld1},
                                                  {paths::kWorld2Stars, GlobalVariables::currentStarsWorld2},
                                                  {paths::kWorld3Stars, GlobalVariables::currentStarsWorld3}};
    for (const auto& [path, total] : worlds) setLabel(engine().Find(path, who), std::to_string(total), who);
}

void LevelSelection::unlockWorlds() {
    constexpr const char* who = "MenuManager.Start";
    auto lock = [&](const char* world) {
        GameObject* card = engine().FindBelow(menus_.gameObject(), std::string(paths::kWorldsHolder) + "/" + world, who);
        return card ? engine().FindBelow(*card, "Locked", who) : nullptr;
    };
    // The higher threshold is tested first because reaching it opens both cards. This only hides
    // the lock pictures and never shows one again; whether a world can be played is decided by
    // worldPlayable from numberOfWorldUnlocked.
    if (GlobalVariables::currentStars >= GlobalVariables::kStarsForWorld3) {
        if (GameObject* l = lock("World3")) l->SetActive(false);
        if (GameObject* l = lock("World2")) l->SetActive(false);
    } else if (GlobalVariables::currentStars >= GlobalVariables::kStarsForWorld2) {
        if (GameObject* l = lock("World2")) l->SetActive(false);
    }
}

void LevelSelection::startWorldChooser() {
    constexpr const char* who = "MenuManager.StartWorldChooser";
    if (GlobalVariables::tutorialPassed) {
        lookups::playState(below(paths::kMainMenu, who), "Departing", who);
        setLabel(below(paths::kWorldChooserCoins, who), std::to_string(GlobalVariables::coins), who);
        return;
    }
    // Before the tutorial is passed the choosers are bypassed, so the scene and level they would
    // have led to are fixed here, ahead of the loading panel.
    hideBanner();
    GlobalVariables::SceneToLoad = 1;
    GlobalVariables::currentLevel = 1;
    startLoadingLevel();
}

// The loading panel of a career level: the panel's arrival loads the bridge scene.
void LevelSelection::startLoadingLevel() {
    if (GameObject* loading = below(paths::kLoadingMenu, "MenuManager.LoadLevel")) menus_.ShowMenu(loading);
    stopMenuMusic();
    if (auto* s = SoundManager::Instance()) s->Play_LoadingArrival();
}

namespace {
// One row of a strip table: the selected world before the move, the one after it, and the
// animation state that shows the change.
struct WorldMove {
    int from, to;
    const char* state;
};
// Left moves the strip to the next world, right to the one before; 0 is world 3.
constexpr WorldMove kMovesLeft[] = {{1, 2, "WorldsMove1"}, {2, 0, "WorldsMove2"}, {0, 1, "WorldsMove3"}};
// Each row undoes one of kMovesLeft with the reverse of its state: left from 0 to 1 plays
// WorldsMove3, and right from 1 to 0 plays WorldsMove3Reverse. A change to one table needs the
// matching change in the other.
constexpr WorldMove kMovesRight[] = {{1, 0, "WorldsMove3Reverse"}, {2, 1, "WorldsMove1Reverse"}, {0, 2, "WorldsMove2Reverse"}};

const WorldMove* moveFrom(const WorldMove (&moves)[3], int world) {
    for (const WorldMove& m : moves)
        if (m.from == world) return &m;
    return nullptr;
}

// Applies one strip move; false (logged) for a world number outside 0..2.
bool moveWorld(const WorldMove (&moves)[3], std::string_view who) {
    const WorldMove* m = moveFrom(moves, GlobalVariables::numberOfWorldSelected);
    if (!m) {
        logger().error("greska u GlobalVariables.numberOfWorld " + std::to_string(GlobalVariables::numberOfWorldSelected));
        return false;
    }
    // The selection follows the table, not the animation: moving left from world 2 stores 0 and
    // then plays WorldsMove2.
    GlobalVariables::numberOfWorldSelected = m->to;
    lookups::playState(paths::kWorldStrip, m->state, who);
    return true;
}
}  // namespace

void LevelSelection::moveLeftWorld() {
    if (moveWorld(kMovesLeft, "MenuManager.MoveLeftWorld"))
        logger().debug(std::to_string(GlobalVariables::numberOfWorldSelected));
}

void LevelSelection::moveRightWorld() { moveWorld(kMovesRight, "MenuManager.MoveRightWorld"); }

void LevelSelection::selectGameMode(int numberOfGameMode) {
    constexpr const char* who = "MenuManager.SelectGameMode";
    GameObject* deselected = engine().Find(paths::kModesDeselected, who);
    GameObject* selected = engine().Find(paths::kModesSelected, who);
    // Without both holders nothing changes, GameplayMode included, so the mode and its highlight
    // stay in step.
    if (!deselected || !selected) return;
    auto show = [&](int mode, bool highlighted) {
        lookups::setActive(deselected->child(mode), !highlighted);
        lookups::setActive(selected->child(mode), highlighted);
    };
    // The old mode is unlit before the new one is lit, so choosing the current mode again leaves
    // it highlighted; in the opposite order it would end up dark. Both holders must list the modes
    // in the same child order, since the mode number indexes each.
    show(GlobalVariables::GameplayMode, false);
    show(numberOfGameMode, true);
    GlobalVariables::GameplayMode = numberOfGameMode;
}

void LevelSelection::setEmptyStateOfWorldChooser() {
    constexpr const char* who = "MenuManager.SetEmptyStateOfWorldChooser";
    lookups::playState(below(paths::kWorldChooserBody, who), "Empty", who);
}

// The strip's animator starts on world 1 whenever the chooser is switched on again, while the
// selected world lives on for the run (and a level left in world 2 comes home to world 2); the
// arriving chooser is therefore put on the selected world's card, or the go button would act on a
// world the player cannot see.
void LevelSelection::setArrivingStateOfWorldChooser() {
    constexpr const char* who = "MenuManager.SetArrivingStateOfWorldChooser";
    lookups::playState(below(paths::kWorldChooserBody, who), "LevelChooseArriving", who);
    const char* rest = nullptr;
    // The resting state is chosen by world number, with 0 resting on the third card. Any other
    // number leaves the strip as it is.
    switch (GlobalVariables::numberOfWorldSelected) {
        case 1: rest = "WorldsRest1"; break;
        case 2: rest = "WorldsRest2"; break;
        case 0: rest = "WorldsRest3"; break;
        default: return;
    }
    lookups::playState(below(paths::kWorldsHolder, who), rest, who);
}

// World 1 is always open; 2 and 3 open with the unlocked-world count; 0 stands for world 3.
bool LevelSelection::worldPlayable(int world) {
    switch (world) {
        case 1: return true;
        case 2: return GlobalVariables::numberOfWorldUnlocked >= 2;
        case 0: return GlobalVariables::numberOfWorldUnlocked == 3;
        default: return false;
    }
}

void LevelSelection::shakeLock(int world) {
    constexpr const char* who = "MenuManager.StartModeOrLevelSelector";
    // World 1 has no case here because worldPlayable never reports it locked.
    if (world == 2) lookups::playState(paths::kWorld2Lock, "LockedWorldClick", who);
    else if (world == 0) lookups::playState(paths::kWorld3Lock, "LockedWorldClick", who);
}

void LevelSelection::startModeOrLevelSelector() {
    constexpr const char* who = "MenuManager.StartModeOrLevelSelector";
    const int world = GlobalVariables::numberOfWorldSelected;
    // Besides rejecting unknown worlds, this keeps the index into titles below within its three
    // entries.
    if (world < 0 || world > 2) return;
    const bool playable = worldPlayable(world);
    // In this switch, break means the world is locked and leads to shakeLock after it; return
    // means the press has been dealt with or the mode is unknown.
    switch (GlobalVariables::GameplayMode) {
        case GlobalVariables::kModeTimeAttack:
            logger().debug("Pusti TIME-ATTACK mode");
            stopMenuMusic();
            if (!playable) break;
            // Set before the loading panel opens, because the panel leads on to the scene chosen
            // here: 2 for this mode, 3 for championship, and 1 for career levels in loadLevel.
            GlobalVariables::SceneToLoad = 2;
            if (GameObject* loading = below(paths::kLoadingMenu, who)) menus_.ShowMenu(loading);
            hideBanner();
            return;
        case GlobalVariables::kModeCareer: {
            // The coin label is refreshed before the lock is checked, so it is brought up to date
            // even when the chooser stays closed.
            setLabel(below(paths::kLevelChooserCoins, who), std::to_string(GlobalVariables::coins), who);
            if (!playable) break;
            GameObject* chooser = below(paths::kLevelChooserMenu, who);
            if (!chooser) return;
            menus_.ShowPopUpMenu(chooser);
            // The go button cannot know whether the level chooser opens, so the Back state of an
            // open level chooser is set here, where it does.
            MenuManager::popupType = 7;
            // Ordered by world number, which is why world 3, numbered 0, comes first.
            const char* titles[] = {"WORLD 3", "WORLD 1", "WORLD 2"};
            setLabel(below(paths::kLevelChooserTitle, who), titles[world], who);
            prepareLevels();
            return;
        }
        case GlobalVariables::kModeChampionship:
            logger().debug("Pusti SAMPIONAT mode");
            hideBanner();
            stopMenuMusic();
            if (!playable) break;
            GlobalVariables::SceneToLoad = 3;
            if (GameObject* loading = below(paths::kLoadingMenu, who)) menus_.ShowPopUpMenu(loading);
            return;
        default: return;
    }
    shakeLock(world);
}

float LevelSelection::levelGridPosition(int levelIndex) {
    // The integer division gives the levels of a row the same position: index 12 is in row 2, so y
    // is -1745 + 2 × 294 = -1157, and indexes 10 to 14 share it.
    return kLevelGridTop + kLevelRowStep * static_cast<float>(levelIndex / kLevelsPerRow);
}

// One level button from its star entry: "-1" locked, "0" open and next to play, "1".."3" stars.
void LevelSelection::showLevelButton(GameObject& button, const std::string& entry) {
    constexpr const char* who = "MenuManager.PrepareLevels";
    // The views are found by child position, so reordering a button's children in the scene would
    // swap what is shown.
    GameObject* unlocked = button.child(1);
    GameObject* lockedView = button.child(2);
    GameObject* starsHolder = unlocked ? engine().FindBelow(*unlocked, "StarsHolder", who) : nullptr;
    // The same buttons serve every world, so all stars are put out first; otherwise those lit for
    // the world shown before would remain.
    if (starsHolder)
        for (int s = 0; s < 3; ++s) lookups::setActive(starsHolder->child(s), false);
    Button* click = button.GetComponent<Button>();
    if (!click) engine().sceneFault(who, "'" + button.path() + "' has no button");
    const bool isLocked = entry == "-1";
    if (click) click->SetInteractable(!isLocked);
    lookups::setActive(unlocked, !isLocked);
    lookups::setActive(lockedView, isLocked);
    if (entry == "0") {
        lookups::playState(unlocked, "LevelSelectSparkleIdle", who);
        return;
    }
    // Takes the view out of the sparkle that an earlier fill may have started on this button.
    lookups::playState(unlocked, "New State", who);
    if (isLocked || !starsHolder) return;
    // A text that is not a number reads as 0 and lights no star; a number above 3 is capped, as
    // only three star children are handled.
    const int stars = std::atoi(entry.c_str());
    for (int s = 0; s < std::min(stars, 3); ++s) lookups::setActive(starsHolder->child(s), true);
}

void LevelSelection::prepareLevels() {
    constexpr const char* who = "MenuManager.PrepareLevels";
    const int world = GlobalVariables::numberOfWorldSelected;
    GlobalVariables* progress = GlobalVariables::Instance();
    const std::vector<std::string>* stars = progress ? progress->starsOfWorld(world) : nullptr;
    // Stays 0 when no entry is "0", which scrolls the grid to its first row. If several entries
    // are "0", the last one decides the row.
    int next = 0;
    GameObject* levels = menus_.Levels.get();
    if (stars && levels) {
        for (int i = 0; i < kLevelsPerWorld; ++i) {
            // A record shorter than the grid ends the fill with one logged error instead of
            // reading past its end.
            if (i >= static_cast<int>(stars->size())) {
                logger().error("MenuManager.PrepareLevels: world " + std::to_string(world) + " has no star entry for level " +
                               std::to_string(i + 1));
                break;
            }
            const std::string& entry = (*stars)[i];
            logger().debug("world " + std::to_string(world) + " level " + std::to_string(i) + ": " + entry);
            GameObject* button = levels->child(i);
            if (!button) break;
            showLevelButton(*button, entry);
            if (entry == "0") next = i;
        }
    } else if (!levels) {
        engine().sceneFault(who, "no level grid 'LevelsHolder' was found at entry");
    }
    // Runs even when nothing was filled, so the grid then rests at its first row.
    if (GameObject* content = engine().Find(paths::kLevelGridContent, who)) content->setAnchoredPosition({0.f, levelGridPosition(next)});
}

void LevelSelection::loadLevel(int lvl) {
    hideBanner();
    GlobalVariables::SceneToLoad = 1;
    // The level must be recorded before the loading panel opens, as startLoadingLevel takes no
    // argument and the choice travels only through the globals.
    GlobalVariables::currentLevel = lvl;
    startLoadingLevel();
}

// Drops the gameplay scene's loading curtain; its arrival loads the bridge into the next level.
void LevelSelection::loadNextLevel() {
    constexpr const char* who = "MenuManager.LoadNextLevel";
    GlobalVariables::SceneToLoad = 1;
    // Advances from the level just played, so 7 becomes 8, before the curtain whose arrival loads
    // it is dropped.
    GlobalVariables::currentLevel += 1;
    GameObject* holder = below(paths::kLoadingHolder, who);
    if (!holder) return;
    holder->SetActive(true);
    lookups::playState(engine().FindBelow(*holder, "LoadingHolder/AnimationHolder", who), "LoadingGameplayArriving", who);
    menus_.ShowMenu(holder);
}

}  // namespace gh
