/*
 * Prepares a level's scene and the controller's state before play. Awake clears the run flags and
 * dresses the scene with the selected world's pictures. Start then applies the game mode's rules,
 * stores the scene objects it finds in the LevelGenerator passed in, fills the labels and unlocks
 * slots and power-ups. The steps share that LevelGenerator and GlobalVariables, so their order
 * matters: the mode rules write the unlock counts that later steps read, and the holders must be
 * found before their slots are opened. A missing object or picture skips its own step and the rest
 * goes on.
 */
#include "gameplay/LevelSetUp.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "gameplay/CharacterParser.h"
#include "gameplay/CustomerTimer.h"
#include "gameplay/GamePlayPaths.h"
#include "gameplay/LevelGenerator.h"
#include "gameplay/LevelSceneParts.h"
#include "gameplay/LevelTimer.h"
#include "gameplay/TipsCollect.h"
#include "menus/MenuManager.h"
#include "menus/PopUpPanels.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneLookups.h"
#include "platform/storage/PreferenceStore.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"
#include "util/StringLoggingExtensions.h"

namespace gh {

using namespace gameplay;
using namespace sceneparts;

namespace {

constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};
// Entries 0 to 7 dress single objects, 8 is the picture behind every ingredient and side food
// slot, and 9 goes on the table's children.
constexpr int kWorldPictures = 10;
// Child positions inside one power-up row of the pop-up. Reordering the row's children in the
// scene breaks UnlockPowerUps without a compile error.
constexpr int kPowerRowButton = 0, kPowerRowText = 2, kPowerRowLock = 3;

// Only reports; the caller carries on and pictureAt skips each absent entry. With 9 world pictures
// instead of 10, entries 0 to 8 are still applied and just the table children keep their look.
void checkPictureList(const std::vector<Sprite>& list, int needed, const std::string& name) {
    if (static_cast<int>(list.size()) >= needed) return;
    logger().error("LevelGenerator: the picture list " + name + " has " + std::to_string(list.size()) +
                   " entries, the world dressing needs " + std::to_string(needed) +
                   "; what the missing entries would dress keeps the scene's own pictures");
}

}  // namespace

// Must run before Start: it clears gameStarted, which the Time Attack rules set to true again. It
// reads the world, the level and tutorialPassed from GlobalVariables, so those have to be chosen
// before the scene loads.
void LevelSetUp::Awake(LevelGenerator& g) {
    g.tipsEarningsFinal = 0;
    g.mealEarningFinal = 0;
    g.gameStarted = false;
    g.timeVideoWatched = false;
    // A new level is not running yet, whatever the last one was doing when it was left (a freeze,
    // a pause): the start pop-up refuses to come while these are set.
    g.gameActive = false;
    g.timeFreezeActive = false;
    g.levelPaused = false;
    g.clockRanOut = false;
    g.phase = LevelGenerator::LevelPhase::SettingUp;
    const int world = GlobalVariables::numberOfWorldSelected;
    // World 3 is stored as 0, so 0 is a valid choice here and 3 is not.
    if (world != 0 && world != 1 && world != 2) {
        logger().error("LevelGenerator: numberOfWorldSelected " + std::to_string(world) +
                       " is no world (1, 2, or 0 for world 3); the scene keeps the pictures it was built with");
        // Leaving here also keeps tutorial and tipsTutorial as they were; the resets above have
        // already been made.
        return;
    }
    // In world 1 exactly one of the two flags is true: level 1 with the tutorial not yet passed
    // gives tutorial, while level 4, or level 1 once passed, gives tipsTutorial. The other worlds
    // write neither flag.
    if (world == 1) {
        g.tutorial = GlobalVariables::currentLevel == 1 && !GlobalVariables::tutorialPassed;
        g.tipsTutorial = !g.tutorial;
    }
    // The result can be ignored, because the world was checked above and false is returned just
    // for an unknown one.
    DressWorld(g, world);
}

// Picks the four picture lists of the world, reports those that are too short, then applies
// whatever entries exist. True means the world was known, not that every picture was found.
// Besides the scene it fills g.SideFoodSprites and g.IngredientsSprites with this world's
// pictures.
bool LevelSetUp::DressWorld(LevelGenerator& g, int world) {
    constexpr const char* who = "LevelGenerator.Awake";
    const std::vector<Sprite>* pictures = nullptr;
    const std::vector<Sprite>* ingredients = nullptr;
    const std::vector<Sprite>* onTable = nullptr;
    const std::vector<Sprite>* sides = nullptr;
    // These strings serve the reports alone; n is the world number as written in the list names,
    // so world 0 gives "3".
    std::string worldList, n;
    switch (world) {
        case 1:
            pictures = &g.WorldOneSprites, ingredients = &g.IngredientWorld1ReferenceSprites;
            onTable = &g.IngredientOnTableWorld1ReferenceSprites, sides = &g.SideFoodSpritesWorld1;
            worldList = "WorldOneSprites", n = "1";
            break;
        case 2:
            pictures = &g.WorldTwoSprites, ingredients = &g.IngredientWorld2ReferenceSprites;
            onTable = &g.IngredientOnTableWorld2ReferenceSprites, sides = &g.SideFoodSpritesWorld2;
            worldList = "WorldTwoSprites", n = "2";
            break;
        case 0:
            pictures = &g.WorldThreeSprites, ingredients = &g.IngredientWorld3ReferenceSprites;
            onTable = &g.IngredientOnTableWorld3ReferenceSprites, sides = &g.SideFoodSpritesWorld3;
            worldList = "WorldThreeSprites", n = "3";
            break;
        default:
            return false;
    }
    checkPictureList(*pictures, kWorldPictures, worldList);
    checkPictureList(*ingredients, LevelGenerator::kIngredients, "IngredientWorld" + n + "ReferenceSprites");
    checkPictureList(*onTable, LevelGenerator::kIngredients, "IngredientOnTableWorld" + n + "ReferenceSprites");
    checkPictureList(*sides, LevelGenerator::kSideFoods, "SideFoodSpritesWorld" + n);

    // Runs in parallel with kEntry: object i gets picture kEntry[i]. Both arrays need the same
    // length, as the loop is bounded by this one.
    static constexpr std::array<const char*, 8> kDressed{"MainMenu/AnimationHolder/BG",
                                                         "MainMenu/AnimationHolder/BG/BGBlur",
                                                         "RestorantHolder",
                                                         "Tray",
                                                         "Plate",
                                                         "LeftLegImage",
                                                         "TableHolderImage",
                                                         "BurgerPosterImage"};
    static constexpr std::array<int, 8> kEntry{0, 1, 2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < kDressed.size(); ++i)
        if (const Sprite* p = pictureAt(*pictures, kEntry[i])) setImage(engine().Find(kDressed[i], who), *p, who);
    // Both legs share entry 5, which is why the right one stands outside the table.
    if (const Sprite* p = pictureAt(*pictures, 5)) setImage(engine().Find("RightLegImage", who), *p, who);

    GameObject* ingredientSlots = nullptr;
    GameObject* sideSlots = nullptr;
    // The holders are looked up just when some picture would go on them, so a world with empty
    // lists causes no needless lookup. A size above 8 means that entry 8, the slot picture,
    // exists.
    if (pictures->size() > 8 || !onTable->empty()) ingredientSlots = engine().Find("IngredientsHolder", who);
    if (pictures->size() > 8 || !sides->empty()) sideSlots = engine().Find("SideFoodsHolder", who);
    // childOf and slotButton take a Ref, so the raw pointers are wrapped once here. A null holder
    // stays null and its slots are skipped.
    const Ref<GameObject> ingredientHolder(ingredientSlots), sideHolder(sideSlots);
    if (const Sprite* slot = pictureAt(*pictures, 8))
        for (int i = 0; i < LevelGenerator::kIngredients; ++i) setImage(childOf(ingredientHolder, i), *slot, who);
    if (const Sprite* decor = pictureAt(*pictures, 9)) {
        const Ref<GameObject> table(engine().Find("TableHolder", who));
        // World 1 dresses table children 0 to 7, the other worlds 0 to 8.
        const int decorated = world == 1 ? 8 : 9;
        for (int i = 0; i < decorated; ++i) setImage(childOf(table, i), *decor, who);
    }
    // Grows the list but never shrinks it, so the indexed write in the loop below stays in range.
    // An entry without a picture keeps its old value, or g.empty if it was just added.
    if (g.SideFoodSprites.size() < static_cast<size_t>(LevelGenerator::kSideFoods))
        g.SideFoodSprites.resize(LevelGenerator::kSideFoods, g.empty);
    for (int i = 0; i < LevelGenerator::kSideFoods; ++i) {
        // The slot picture goes on the slot itself, the food picture on the button that is its
        // child 0.
        if (const Sprite* slot = pictureAt(*pictures, 8)) setImage(childOf(sideHolder, i), *slot, who);
        if (const Sprite* p = pictureAt(*sides, i)) {
            g.SideFoodSprites[static_cast<size_t>(i)] = *p;
            setImage(slotButton(sideHolder, i), *p, who);
        }
    }
    // Same growth rule as for the side foods: the loop below writes by index and relies on the
    // size.
    if (g.IngredientsSprites.size() < static_cast<size_t>(LevelGenerator::kIngredients))
        g.IngredientsSprites.resize(LevelGenerator::kIngredients, g.empty);
    for (int i = 0; i < LevelGenerator::kIngredients; ++i)
        if (const Sprite* p = pictureAt(*ingredients, i)) g.IngredientsSprites[static_cast<size_t>(i)] = *p;
    // The slot buttons show the on-table pictures, while g.IngredientsSprites holds the separate
    // reference pictures.
    for (int i = 0; i < LevelGenerator::kIngredients; ++i)
        if (const Sprite* p = pictureAt(*onTable, i)) setImage(slotButton(ingredientHolder, i), *p, who);
    return true;
}

// Runs after Awake. The order inside is deliberate: mode rules first, then lookups, then the
// unlocking that uses both.
void LevelSetUp::Start(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.Start";
    const bool championship = isMode(GlobalVariables::kModeChampionship);
    // Has to come before maxNumberOfSideFoodOrders is set and UnlockItemSlots runs, since both
    // read the unlock counts written here.
    ApplyModeRules(g);
    g.currentCharacter = -1;
    // UnlockItemSlots reaches the slots through these two fields; left null, no slot would be
    // opened.
    g.hintHolder = engine().Find("IngredientsHolder", who);
    g.sideFoodHintsHolder = engine().Find("SideFoodsHolder", who);
    lookups::playState(popUpPanel(kCurtain, who), "LoadingGameplayDeparting", who);
    if (!championship) ShowCoinsOnStart(g);
    // Comes before the goal pop-up is filled, because SetUnlockMessage skips any of these parts
    // that is still null.
    FindUnlockPopUpParts(g);
    g.SetGoalPopUp();
    NameTopSign();
    g.Character = lookups::componentOn<Animator>("CharacterHolder/AnimationHolder", "animator", who);
    g.DeliveryHolder = engine().Find("DeliveryHolder", who);
    // In the championship these two fields are not assigned here, so code that uses them has to
    // allow for that.
    if (!championship) {
        g.MainMealOrder = engine().Find("MainMealOrder", who);
        g.SideFoodOrder = engine().Find("SideFoodOrder", who);
    }
    g.DeliverySideFoodHolder = engine().Find("DeliverySideFoodHolder", who);
    g.FoodDeliveryHolder = engine().Find("FoodDeliveryHolder", who);
    g.CorrectHolder = engine().Find("CorrectHolder", who);
    // The two marks are taken from images placed in the scene; if an image is missing, the field
    // keeps its earlier value.
    if (auto* img = lookups::componentOn<Image>("ReferenceImage/CorrectImage", "image", who))
        g.CorrectSprite = img->sprite;
    if (auto* img = lookups::componentOn<Image>("ReferenceImage/IncorrectImage", "image", who))
        g.IncorectSprite = img->sprite;
    g.CharacterChangerObject = engine().Find("CharacterHolder", who);
    g.maxNumberOfSideFoodOrders = GlobalVariables::numberOfUnlockedSideFoods;
    UnlockItemSlots(g);
    UnlockPowerUps(g);
}

// Sets the unlock counts and order limits of the mode and hides the scene parts it does not use.
// Only career sets maxNumberOfCharachters, and the championship leaves
// maxNumberOfIngredientsPerOrder alone as well. An unknown mode changes nothing, so the counts of
// the previous level stay in force.
void LevelSetUp::ApplyModeRules(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.Start";
    auto switchOff = [&](const char* lookup) { lookups::setActive(engine().Find(lookup, who), false); };
    switch (GlobalVariables::GameplayMode) {
        case GlobalVariables::kModeCareer: {
            if (GlobalVariables::currentLevel < 1)
                logger().error("LevelGenerator: career level " + std::to_string(GlobalVariables::currentLevel) +
                               " is below 1; it gets the rules of level 1");
            // The unlock counts go to GlobalVariables and the order limits to g; Start copies the
            // side food count into g afterwards.
            const LevelGenerator::CareerRules r = g.careerRulesForLevel(GlobalVariables::currentLevel);
            GlobalVariables::numberOfUnlockedIngredients = r.unlockedIngredients;
            GlobalVariables::numberOfUnlockedSideFoods = r.unlockedSideFoods;
            g.maxNumberOfIngredientsPerOrder = r.maxIngredientsPerOrder;
            g.maxNumberOfCharachters = r.maxCharacters;
            switchOff("ChampionshipHolder");
            logger().debug(StringLoggingExtensions::Colored("Career MODE", Colors::lime));
            break;
        }
        case GlobalVariables::kModeTimeAttack:
            GlobalVariables::numberOfUnlockedIngredients = LevelGenerator::kIngredients;
            GlobalVariables::numberOfUnlockedSideFoods = LevelGenerator::kSideFoods;
            g.maxNumberOfIngredientsPerOrder = LevelGenerator::kLayerSlots;
            switchOff("ChampionshipHolder");
            switchOff("CustomerTimer");
            // Time Attack counts as started from here on, whereas the other two modes leave the
            // flag false as Awake set it.
            g.gameStarted = true;
            logger().debug(StringLoggingExtensions::Colored("TimeAttack MODE", Colors::yellow));
            break;
        case GlobalVariables::kModeChampionship: {
            GlobalVariables::numberOfUnlockedIngredients = LevelGenerator::kIngredients;
            GlobalVariables::numberOfUnlockedSideFoods = LevelGenerator::kSideFoods;
            switchOff("PowerUpsHolder");
            switchOff("LevelTimerHolder");
            switchOff("HeaderHolder/GoalHolder");
            switchOff("MainMenu/AnimationHolder/HeaderHolder/CoinHolderlHolder");
            if (GameObject* tray = engine().Find("FoodDeliveryHolder", who)) {
                // The animator is switched off before the tray is scaled and placed by hand, so
                // that an animation does not override these values.
                if (auto* anim = lookups::componentOn<Animator>(tray, "animator", who)) anim->setEnabled(false);
                tray->localScale = Vec3{1.f, 1.f, 1.f};
                tray->setAnchoredPosition(LevelGenerator::kChampionshipTrayPosition);
            }
            logger().debug(StringLoggingExtensions::Colored("Chef Championship MODE", Colors::cyan));
            break;
        }
        default:
            logger().error("LevelGenerator: GameplayMode " + std::to_string(GlobalVariables::GameplayMode) +
                           " is no game mode (0 championship, 1 career, 2 Time Attack); no mode rules applied");
    }
}

// The header label is kept in g for later updates; the label in the goal pop-up is written once
// and not kept.
void LevelSetUp::ShowCoinsOnStart(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.Start";
    const std::string coins = std::to_string(GlobalVariables::coins);
    g.CoinsNumberText = lookups::componentOn<Text>(kCoinsText, "label", who);
    if (g.CoinsNumberText) g.CoinsNumberText->text = coins;
    if (auto* label = lookups::componentOn<Text>(popUpPanel(kGoalCoins, who), "label", who)) label->text = coins;
}

void LevelSetUp::FindUnlockPopUpParts(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.Start";
    g.titleUnlock = lookups::componentOn<Text>(popUpPanel(kUnlockTitle, who), "label", who);
    g.messageUnlock = lookups::componentOn<Text>(popUpPanel(kUnlockMessage, who), "label", who);
    g.imageUnlock = lookups::componentOn<Image>(popUpPanel(kUnlockImage, who), "image", who);
}

// Career shows the level, its goal and any item it unlocks; Time Attack shows a title and a zero
// score. The championship writes nothing here.
void LevelSetUp::SetGoalPopUp(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.SetGoalPopUp";
    // A label of the goal pop-up (`popUp`) or one looked up by name in the scene.
    auto label = [&](const char* lookup, bool popUp) {
        return lookups::componentOn<Text>(popUp ? popUpPanel(lookup, who) : engine().Find(lookup, who), "label", who);
    };
    const char* header = kGoalHeader;
    if (isMode(GlobalVariables::kModeCareer)) {
        const int level = GlobalVariables::currentLevel;
        if (auto* t = label(header, true)) t->text = "LEVEL " + std::to_string(level);
        const std::optional<LevelStruct> entry = LevelsParser::levelEntry(level);
        // Without level data the header still names the level, but goal and unlock texts keep what
        // the scene has.
        if (!entry) return;
        const std::string goal = std::to_string(entry->levelGoal);
        if (auto* t = label(kGoalStartText, true)) t->text = goal;
        // Progress starts at zero: a goal of 150 reads "0/150".
        if (auto* t = label(kMainGoalText, false)) t->text = "0/" + goal;
        // Items count from 1 and 0 means the level unlocks nothing, so item 3 uses picture entry
        // 2.
        const int item = entry->levelUnlockedItem;
        if (item == 0) return;
        const int world = GlobalVariables::numberOfWorldSelected;
        const std::vector<Sprite>* pictures = world == 1   ? &g.UnlockedSpritesWorld1
                                              : world == 2 ? &g.UnlockedSpritesWorld2
                                              : world == 0 ? &g.UnlockedSpritesWorld3
                                                           : nullptr;
        if (!pictures) return;
        const Sprite* picture = pictureAt(*pictures, item - 1);
        if (!picture) {
            logger().error("LevelGenerator: the unlock picture list of world " +
                           std::to_string(world == 0 ? 3 : world) + " has no entry " + std::to_string(item - 1) +
                           " for the item of level " + std::to_string(level) + "; the unlock pop-up keeps its picture");
            // Falls back to the picture already on the pop-up, so that SetUnlockMessage writes the
            // same one back.
            if (g.imageUnlock) picture = &g.imageUnlock->sprite;
        }
        // Copied by value because picture may point at the very sprite that SetUnlockMessage
        // assigns to.
        const Sprite image = picture ? *picture : g.empty;
        g.SetUnlockMessage(LevelsParser::unlockedTitle(*entry, world), LevelsParser::unlockedMessage(*entry, world),
                           image);
    } else if (isMode(GlobalVariables::kModeTimeAttack)) {
        if (auto* t = label(header, true)) t->text = "Time Attack";
        if (auto* t = label(kMainGoalText, false)) t->text = "0";
    }
}

void LevelSetUp::NameTopSign() {
    GameObject* board = engine().Find(kTopSign);  // optional: a scene without the sign names nothing
    // A sign object without a Text is passed over in the same way as a missing sign.
    auto* sign = board ? board->GetComponent<Text>() : nullptr;
    if (!sign) return;
    if (isMode(GlobalVariables::kModeCareer))
        sign->text = "LEVEL " + std::to_string(GlobalVariables::currentLevel);
    else if (isMode(GlobalVariables::kModeTimeAttack))
        sign->text = "TIME ATTACK";
    else if (isMode(GlobalVariables::kModeChampionship))
        sign->text = "CHAMPIONSHIP";
}

// Each part is written on its own, so one missing part does not hold back the others.
void LevelSetUp::SetUnlockMessage(LevelGenerator& g, const std::string& title, const std::string& message,
                                  const Sprite& image) {
    if (g.titleUnlock) g.titleUnlock->text = title;
    if (g.messageUnlock) g.messageUnlock->text = message;
    if (g.imageUnlock) g.imageUnlock->sprite = image;
}

// Opens slots from 0 up to the unlocked count; slots beyond it are left as the scene built them.
// Within a slot, child 0 is the button to show and child 1 the object to hide.
void LevelSetUp::UnlockItemSlots(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.Start";
    auto unlock = [&](const Ref<GameObject>& holder, int slot) {
        GameObject* s = childOf(holder, slot);
        if (!s) return;
        if (GameObject* button = s->child(0)) {
            button->SetActive(true);
            setImageColor(button, kWhite, who);
        }
        lookups::setActive(s->child(1), false);
    };
    // The cap keeps a count larger than the holder's slots from asking for children that do not
    // exist; zero or less opens none.
    for (int i = 0; i < std::min(g.maxNumberOfSideFoodOrders, LevelGenerator::kSideFoods); ++i)
        unlock(g.sideFoodHintsHolder, i);
    for (int i = 0; i < std::min(GlobalVariables::numberOfUnlockedIngredients, LevelGenerator::kIngredients); ++i)
        unlock(g.hintHolder, i);
}

// Opens each power-up whose level has been reached and stores a 1 under its key. Nothing here
// resets a key, so replaying a lower level does not lock a power-up again.
void LevelSetUp::UnlockPowerUps(LevelGenerator&) {
    constexpr const char* who = "LevelGenerator.Start";
    const int level = GlobalVariables::currentLevel;
    auto flag = [](const char* key) {
        // Saved at once after each key, so a flag does not wait for a later save.
        prefs().SetInt(key, 1);
        prefs().Save();
    };
    struct Row {
        int level;
        int row;
        const char* key;
    };
    static constexpr std::array<Row, 3> kRows{{{LevelGenerator::kHintsLevel, 0, "BoostHints"},
                                               {LevelGenerator::kTipMasterLevel, 1, "BoostMagnet"},
                                               {LevelGenerator::kHappyTimeLevel, 2, "BoostHappines"}}};
    // The rows are fetched only from kHintsLevel on, so that must remain the lowest level in
    // kRows. A row with a lower one would store its key but stay locked on screen.
    const Ref<GameObject> rows(level >= LevelGenerator::kHintsLevel ? popUpPanel(kPowerRows, who) : nullptr);
    for (const Row& r : kRows) {
        if (level < r.level) continue;
        if (GameObject* row = childOf(rows, r.row)) {
            setImageColor(row->child(kPowerRowButton), kWhite, who);
            if (auto* text = lookups::componentOn<Text>(row->child(kPowerRowText), "label", who)) text->color = kWhite;
            lookups::setActive(row->child(kPowerRowLock), false);
            setInteractable(row->child(kPowerRowButton), true, who);
        }
        // Outside the row check on purpose: the unlock is stored even if the row could not be
        // found.
        flag(r.key);
    }
    // The championship has its PowerUpsHolder switched off, so the two time buttons are left alone
    // and their keys are not written. The boosts above are handled in every mode.
    if (isMode(GlobalVariables::kModeChampionship)) return;
    // The button and its lock are separate scene objects here, found by name, unlike the boost
    // rows, where both are children of one row.
    auto unlockTimeButton = [&](const char* button, const char* lock, const char* key) {
        GameObject* b = engine().Find(button, who);
        setImageColor(b, kWhite, who);
        setInteractable(b, true, who);
        lookups::setActive(engine().Find(lock, who), false);
        flag(key);
    };
    if (level >= LevelGenerator::kFreezeTimeLevel)
        unlockTimeButton("StopTimeImage", "LockedStopTime", "PowerUpFreezeTime");
    if (level >= LevelGenerator::kAddTimeLevel) unlockTimeButton("AddTimeImage", "LockedAddTime", "PowerUpAddTime");
}

}  // namespace gh
