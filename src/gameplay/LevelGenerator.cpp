#include "gameplay/LevelGenerator.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "gameplay/CharacterChanger.h"
#include "gameplay/CharacterParser.h"
#include "gameplay/CustomerTimer.h"
#include "platform/scene/SceneLookups.h"
#include "gameplay/TipsCollect.h"
#include "platform/scene/Binder.h"
#include "platform/core/Clock.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/core/Random.h"
#include "sound/SoundManager.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"
#include "util/StringLoggingExtensions.h"

namespace gh {

bool LevelGenerator::videoChampAvailable = false;
bool LevelGenerator::videoChampWatched = false;
bool LevelGenerator::timeFreezeActive = false;
bool LevelGenerator::winGame = false;
int LevelGenerator::currentCharacter = -1;
int LevelGenerator::lastCharacter = 99;
int LevelGenerator::score = 0;
int LevelGenerator::tipsEarningsFinal = 0;
int LevelGenerator::mealEarningFinal = 0;
bool LevelGenerator::gameActive = false;
bool LevelGenerator::gameStarted = false;
bool LevelGenerator::customerActive = false;
bool LevelGenerator::hintsPowerActive = false;
bool LevelGenerator::tipsMasterPowerActive = false;
bool LevelGenerator::happyTimePowerActive = false;
int LevelGenerator::numberOfTips = 0;
bool LevelGenerator::isMadCustomer = false;
int LevelGenerator::numberOfCoinsTaken = 0;
bool LevelGenerator::tutorial = false;
bool LevelGenerator::tipsTutorial = true;
bool LevelGenerator::timeVideoWatched = false;
bool LevelGenerator::levelPaused = false;
bool LevelGenerator::clockRanOut = false;
LevelGenerator::LevelPhase LevelGenerator::phase = LevelGenerator::LevelPhase::SettingUp;

namespace {

constexpr const char* kTipsContainer = "Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips";
constexpr const char* kChampionshipMenu = "ChefChampionshipMenu";
constexpr const char* kPointerState = "IngredientChampionshipWrongIdle";

bool isMode(int mode) { return GlobalVariables::GameplayMode == mode; }

SoundManager* sound() { return SoundManager::Instance(); }

const std::array<int LevelGenerator::*, LevelGenerator::kCharacterKinds> kRandomCurrent{
    &LevelGenerator::character1RandomCurrent, &LevelGenerator::character2RandomCurrent,
    &LevelGenerator::character3RandomCurrent, &LevelGenerator::character4RandomCurrent,
    &LevelGenerator::character5RandomCurrent, &LevelGenerator::character6RandomCurrent,
    &LevelGenerator::character7RandomCurrent};
const std::array<int LevelGenerator::*, LevelGenerator::kCharacterKinds> kRandomLast{
    &LevelGenerator::character1RandomLast, &LevelGenerator::character2RandomLast,
    &LevelGenerator::character3RandomLast, &LevelGenerator::character4RandomLast,
    &LevelGenerator::character5RandomLast, &LevelGenerator::character6RandomLast,
    &LevelGenerator::character7RandomLast};

// Child `index` of `holder`, or null: a null holder was reported by its lookup, an index out of
// range is reported by child().
GameObject* childOf(const Ref<GameObject>& holder, int index) {
    GameObject* h = holder.get();
    return h ? h->child(index) : nullptr;
}

// The button object of button slot `slot` (the slot's child 0) and its hint arrow (the button's child 0).
GameObject* slotButton(const Ref<GameObject>& holder, int slot) {
    GameObject* s = childOf(holder, slot);
    return s ? s->child(0) : nullptr;
}

GameObject* hintArrow(const Ref<GameObject>& holder, int slot) {
    GameObject* button = slotButton(holder, slot);
    return button ? button->child(0) : nullptr;
}

void setImage(GameObject* obj, const Sprite& picture, std::string_view caller) {
    if (auto* img = lookups::componentOn<Image>(obj, "image", caller)) img->sprite = picture;
}

}  // namespace

void LevelGenerator::describe(Binder<LevelGenerator>& b) {
    b.field("maxNumberOfCharachters", &LevelGenerator::maxNumberOfCharachters);
    b.field("WorldOneSprites", &LevelGenerator::WorldOneSprites);
    b.field("WorldTwoSprites", &LevelGenerator::WorldTwoSprites);
    b.field("WorldThreeSprites", &LevelGenerator::WorldThreeSprites);
    b.field("IngredientsSprites", &LevelGenerator::IngredientsSprites);
    b.field("IngredientWorld1ReferenceSprites", &LevelGenerator::IngredientWorld1ReferenceSprites);
    b.field("IngredientWorld2ReferenceSprites", &LevelGenerator::IngredientWorld2ReferenceSprites);
    b.field("IngredientWorld3ReferenceSprites", &LevelGenerator::IngredientWorld3ReferenceSprites);
    b.field("IngredientOnTableWorld1ReferenceSprites", &LevelGenerator::IngredientOnTableWorld1ReferenceSprites);
    b.field("IngredientOnTableWorld2ReferenceSprites", &LevelGenerator::IngredientOnTableWorld2ReferenceSprites);
    b.field("IngredientOnTableWorld3ReferenceSprites", &LevelGenerator::IngredientOnTableWorld3ReferenceSprites);
    b.field("empty", &LevelGenerator::empty);
    b.field("SideFoodSprites", &LevelGenerator::SideFoodSprites);
    b.field("SideFoodSpritesWorld1", &LevelGenerator::SideFoodSpritesWorld1);
    b.field("SideFoodSpritesWorld2", &LevelGenerator::SideFoodSpritesWorld2);
    b.field("SideFoodSpritesWorld3", &LevelGenerator::SideFoodSpritesWorld3);
    b.field("UnlockedSpritesWorld1", &LevelGenerator::UnlockedSpritesWorld1);
    b.field("UnlockedSpritesWorld2", &LevelGenerator::UnlockedSpritesWorld2);
    b.field("UnlockedSpritesWorld3", &LevelGenerator::UnlockedSpritesWorld3);
    b.field("TipsPrefab", &LevelGenerator::TipsPrefab);
    b.field("hintHolder", &LevelGenerator::hintHolder);
    b.field("sideFoodHintsHolder", &LevelGenerator::sideFoodHintsHolder);
    b.field("hintPowerPrice", &LevelGenerator::hintPowerPrice);
    b.field("tipsMasterPowerPrice", &LevelGenerator::tipsMasterPowerPrice);
    b.field("happyTimePowerPrice", &LevelGenerator::happyTimePowerPrice);
    b.field("titleUnlock", &LevelGenerator::titleUnlock);
    b.field("messageUnlock", &LevelGenerator::messageUnlock);
    b.field("imageUnlock", &LevelGenerator::imageUnlock);
    b.field("tipsPositions", &LevelGenerator::tipsPositions);
    b.field("firstOrder", &LevelGenerator::firstOrder);
    b.field("mealPrice", &LevelGenerator::mealPrice);
    b.field("CoinsNumberText", &LevelGenerator::CoinsNumberText);
    b.field("DeliveryHolder", &LevelGenerator::DeliveryHolder);
    b.field("MainMealOrder", &LevelGenerator::MainMealOrder);
    b.field("SideFoodOrder", &LevelGenerator::SideFoodOrder);
    b.field("DeliverySideFoodHolder", &LevelGenerator::DeliverySideFoodHolder);
    b.field("FoodDeliveryHolder", &LevelGenerator::FoodDeliveryHolder);
    b.field("CorrectHolder", &LevelGenerator::CorrectHolder);
    b.field("CharacterChangerObject", &LevelGenerator::CharacterChangerObject);
    b.field("CorrectSprite", &LevelGenerator::CorrectSprite);
    b.field("IncorectSprite", &LevelGenerator::IncorectSprite);
    b.field("lastNumberOfSideFoodOrders", &LevelGenerator::lastNumberOfSideFoodOrders);
    b.field("lastNumberofMainMealOrders", &LevelGenerator::lastNumberofMainMealOrders);
    b.field("numberofMainMealOrders", &LevelGenerator::numberofMainMealOrders);
    b.field("numberOfOrders", &LevelGenerator::numberOfOrders);
    b.field("maxNumberOfSideFoodOrders", &LevelGenerator::maxNumberOfSideFoodOrders);
    b.field("numberOfSideFoodOrders", &LevelGenerator::numberOfSideFoodOrders);
    b.field("numberOfIngredientsForMainMeal", &LevelGenerator::numberOfIngredientsForMainMeal);
    b.field("currentIndexOfIngredient", &LevelGenerator::currentIndexOfIngredient);
    b.field("maxNumberOfIngredientsPerOrder", &LevelGenerator::maxNumberOfIngredientsPerOrder);
    b.field("lastIngredient", &LevelGenerator::lastIngredient);
    b.field("ingredientsList", &LevelGenerator::ingredientsList);
    b.field("sideFoodOrders", &LevelGenerator::sideFoodOrders);
    b.field("sideFoodOrdersBackUp", &LevelGenerator::sideFoodOrdersBackUp);
    b.field("allPosiblleSideFoodOrders", &LevelGenerator::allPosiblleSideFoodOrders);
    b.field("championshipallMealsOrder", &LevelGenerator::championshipallMealsOrder);
    b.field("currentSideOrder", &LevelGenerator::currentSideOrder);
    b.field("Character", &LevelGenerator::Character);
    b.field("sideFoodChecked", &LevelGenerator::sideFoodChecked);
    b.field("mainFoodFoodChecked", &LevelGenerator::mainFoodFoodChecked);
    b.field("championshipMainOrderIndex", &LevelGenerator::championshipMainOrderIndex);
    b.field("championshipSideOrderIndex", &LevelGenerator::championshipSideOrderIndex);
    b.field("championshipEndOrder", &LevelGenerator::championshipEndOrder);
    b.field("girlNames", &LevelGenerator::girlNames);
    b.field("boyNames", &LevelGenerator::boyNames);
    b.field("character1RandomCurrent", &LevelGenerator::character1RandomCurrent);
    b.field("character2RandomCurrent", &LevelGenerator::character2RandomCurrent);
    b.field("character3RandomCurrent", &LevelGenerator::character3RandomCurrent);
    b.field("character4RandomCurrent", &LevelGenerator::character4RandomCurrent);
    b.field("character5RandomCurrent", &LevelGenerator::character5RandomCurrent);
    b.field("character6RandomCurrent", &LevelGenerator::character6RandomCurrent);
    b.field("character7RandomCurrent", &LevelGenerator::character7RandomCurrent);
    b.field("character1RandomLast", &LevelGenerator::character1RandomLast);
    b.field("character2RandomLast", &LevelGenerator::character2RandomLast);
    b.field("character3RandomLast", &LevelGenerator::character3RandomLast);
    b.field("character4RandomLast", &LevelGenerator::character4RandomLast);
    b.field("character5RandomLast", &LevelGenerator::character5RandomLast);
    b.field("character6RandomLast", &LevelGenerator::character6RandomLast);
    b.field("character7RandomLast", &LevelGenerator::character7RandomLast);

    b.classField("videoChampAvailable", &LevelGenerator::videoChampAvailable);
    b.classField("videoChampWatched", &LevelGenerator::videoChampWatched);
    b.classField("timeFreezeActive", &LevelGenerator::timeFreezeActive);
    b.classField("winGame", &LevelGenerator::winGame);
    b.classField("currentCharacter", &LevelGenerator::currentCharacter);
    b.classField("lastCharacter", &LevelGenerator::lastCharacter);
    b.classField("score", &LevelGenerator::score);
    b.classField("tipsEarningsFinal", &LevelGenerator::tipsEarningsFinal);
    b.classField("mealEarningFinal", &LevelGenerator::mealEarningFinal);
    b.classField("gameActive", &LevelGenerator::gameActive);
    b.classField("gameStarted", &LevelGenerator::gameStarted);
    b.classField("customerActive", &LevelGenerator::customerActive);
    b.classField("hintsPowerActive", &LevelGenerator::hintsPowerActive);
    b.classField("tipsMasterPowerActive", &LevelGenerator::tipsMasterPowerActive);
    b.classField("happyTimePowerActive", &LevelGenerator::happyTimePowerActive);
    b.classField("numberOfTips", &LevelGenerator::numberOfTips);
    b.classField("isMadCustomer", &LevelGenerator::isMadCustomer);
    b.classField("numberOfCoinsTaken", &LevelGenerator::numberOfCoinsTaken);
    b.classField("tutorial", &LevelGenerator::tutorial);
    b.classField("tipsTutorial", &LevelGenerator::tipsTutorial);
    b.classField("timeVideoWatched", &LevelGenerator::timeVideoWatched);
    b.classField("levelPaused", &LevelGenerator::levelPaused);
    b.classField("clockRanOut", &LevelGenerator::clockRanOut);

    b.op("GenerateNewOrder", &LevelGenerator::GenerateNewOrder);
    b.op("NewCharacter", &LevelGenerator::NewCharacter);
    b.op("ClickedIngredient", &LevelGenerator::ClickedIngredient);
    b.op("ClickedSideFood", &LevelGenerator::ClickedSideFood);
    b.op("SubmitMeal", &LevelGenerator::SubmitMeal);
    b.op("UndoMeal", &LevelGenerator::UndoMeal);
    b.op("FoodDeliveryStart", &LevelGenerator::FoodDeliveryStart);
    b.op("EnableInteraction", &LevelGenerator::EnableInteraction);
    b.op("DisableInteraction", &LevelGenerator::DisableInteraction);
    b.op("ResetMainFood", &LevelGenerator::ResetMainFood);
    b.op("ResetSideFood", &LevelGenerator::ResetSideFood);
    b.op("AddPointsToScore", &LevelGenerator::AddPointsToScore);
    b.sequence("UndoMealCoorutine", &LevelGenerator::UndoMealCoorutine);

    b.op("SetGoalPopUp", &LevelGenerator::SetGoalPopUp);
    b.op("StartGameChange", &LevelGenerator::StartGameChange);
    b.op("StartGame", &LevelGenerator::StartGame);
    b.op("ActivatePauseButton", &LevelGenerator::ActivatePauseButton);
    b.op("StartLoadingSceneFromGameplay", &LevelGenerator::StartLoadingSceneFromGameplay);
    b.sequence("StartGameCoorutine", &LevelGenerator::StartGameCoorutine);
    b.op("ActivateHintPowerUp", &LevelGenerator::ActivateHintPowerUp);
    b.op("ActivateTipMasterPowerUp", &LevelGenerator::ActivateTipMasterPowerUp);
    b.op("ActivateHappyTimePowerUp", &LevelGenerator::ActivateHappyTimePowerUp);
    b.op("BuyStartPowerUp", &LevelGenerator::BuyStartPowerUp);
    b.op("HideHints", &LevelGenerator::HideHints);
    b.op("ActivateHints", &LevelGenerator::ActivateHints);
    b.sequence("HideHintsCoorutine", &LevelGenerator::HideHintsCoorutine);
    b.sequence("ActivateHintsCoorutine", &LevelGenerator::ActivateHintsCoorutine);
    b.op("GenerateLeaderBoardFood", &LevelGenerator::GenerateLeaderBoardFood);
    b.sequence("WaitForJudges", &LevelGenerator::WaitForJudges);
    b.op("CloseWatchVideoReview", &LevelGenerator::CloseWatchVideoReview);
}

int& LevelGenerator::randomCurrentOfKind(int kind) {
    assert(kind >= 0 && kind < kCharacterKinds && "randomCurrentOfKind: kind out of range");
    return this->*kRandomCurrent[static_cast<size_t>(kind)];
}

int& LevelGenerator::randomLastOfKind(int kind) {
    assert(kind >= 0 && kind < kCharacterKinds && "randomLastOfKind: kind out of range");
    return this->*kRandomLast[static_cast<size_t>(kind)];
}

// ---------------------------------------------------------------------------------------------
// Scene start

namespace {

constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};
constexpr int kWorldPictures = 10;
constexpr int kPowerRowButton = 0, kPowerRowText = 2, kPowerRowLock = 3, kPowerRowBought = 4;
constexpr const char* kPowerRows = "PopUps/PopUpGoal/AnimationHolder/Body/ContentHolder/PowerslHolder";
constexpr const char* kGoalBody = "Canvas/PopUps/PopUpGoal/AnimationHolder/Body/";
constexpr const char* kCurtain = "LoadingHolder/LoadingHolder/AnimationHolder";
constexpr const char* kJudgesPanel = "ChefChampionshipMenu/AnimationHolder/WaitingForJudgesHolder";
constexpr const char* kVideoPanel = "ChefChampionshipMenu/AnimationHolder/WatchVideoHolder";
constexpr std::array<const char*, 3> kPlaceHolders{"FirstPlaceHolder", "SecondPlaceHolder", "ThirdPlaceHolder"};
constexpr std::array<const char*, 3> kPlaceNames{"Name1", "Name2", "Name3"};
constexpr std::array<int, 3> kPrizes{500, 100, 50};

// Entry `i` of a picture list, or null when the list is too short (checkPictureList reported it).
const Sprite* pictureAt(const std::vector<Sprite>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

void checkPictureList(const std::vector<Sprite>& list, int needed, const std::string& name) {
    if (static_cast<int>(list.size()) >= needed) return;
    logger().error("LevelGenerator: the picture list " + name + " has " + std::to_string(list.size()) +
                   " entries, the world dressing needs " + std::to_string(needed) +
                   "; what the missing entries would dress keeps the scene's own pictures");
}

void setImageColor(GameObject* obj, Color c, std::string_view caller) {
    if (auto* img = lookups::componentOn<Image>(obj, "image", caller)) img->color = c;
}

void setInteractable(GameObject* obj, bool on, std::string_view caller) {
    if (auto* button = lookups::componentOn<Button>(obj, "button", caller)) button->interactable = on;
}

GameObject* below(GameObject* from, std::string_view path, std::string_view caller) {
    return from ? engine().FindBelow(*from, path, caller) : nullptr;
}

GameObject* belowPopUps(std::string_view path, std::string_view caller) {
    return below(engine().Find("Canvas/PopUps", caller), path, caller);
}

// The first object at `path` below `from` or below any of its descendants, inactive ones included.
GameObject* findInside(GameObject& from, std::string_view path) {
    if (GameObject* hit = engine().FindBelow(from, path)) return hit;
    for (const auto& c : from.children())
        if (GameObject* hit = findInside(*c, path)) return hit;
    return nullptr;
}

// A leaderboard part: somewhere inside the championship menu, which may still be closed.
GameObject* inChampionshipMenu(const std::string& path, std::string_view caller) {
    GameObject* menu = belowPopUps(kChampionshipMenu, caller);
    if (!menu) return nullptr;
    GameObject* hit = findInside(*menu, path);
    if (!hit) engine().sceneFault(caller, "no '" + path + "' inside '" + menu->path() + "'");
    return hit;
}

std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The start-of-level pop-up sequence shows once per level; leaving the level lets it show again. It
// belongs to the animation events, reached through their class-wide field by name.
void allowStartPopUpAgain() {
    const ClassFieldInfo* shown = TypeRegistry::instance().findClassField("AnimEvents", "startShowned");
    std::string error;
    if (!shown || !shown->set || !shown->set(Value(false), error))
        logger().error("LevelGenerator: the class-wide field AnimEvents.startShowned cannot be cleared " + error);
}

}  // namespace

LevelGenerator::CareerRules LevelGenerator::careerRulesForLevel(int level) {
    const int L = std::max(level, 1);
    CareerRules r{};
    r.maxIngredientsPerOrder = std::min(10, 5 + L / 10);
    r.maxCharacters = L < 5 ? 2 : std::min(7, 3 + (L - 5) / 10);
    r.unlockedIngredients = L <= 9 ? 5 : std::min(kIngredients, 6 + (L - 10) / 4);
    r.unlockedSideFoods = L <= 5 ? 0 : L <= 45 ? 1 : L <= 49 ? 2 : L <= 53 ? 3 : 4;
    return r;
}

void LevelGenerator::Awake() {
    tipsEarningsFinal = 0;
    mealEarningFinal = 0;
    gameStarted = false;
    timeVideoWatched = false;
    // A new level is not running yet, whatever the last one was doing when it was left (a freeze,
    // a pause): the start pop-up refuses to come while these are set.
    gameActive = false;
    timeFreezeActive = false;
    levelPaused = false;
    clockRanOut = false;
    phase = LevelPhase::SettingUp;
    const int world = GlobalVariables::numberOfWorldSelected;
    if (world != 0 && world != 1 && world != 2) {
        logger().error("LevelGenerator: numberOfWorldSelected " + std::to_string(world) +
                       " is no world (1, 2, or 0 for world 3); the scene keeps the pictures it was built with");
        return;
    }
    if (world == 1) {
        tutorial = GlobalVariables::currentLevel == 1 && !GlobalVariables::tutorialPassed;
        tipsTutorial = !tutorial;
    }
    DressWorld(world);
}

bool LevelGenerator::DressWorld(int world) {
    constexpr const char* who = "LevelGenerator.Awake";
    const std::vector<Sprite>* pictures = nullptr;
    const std::vector<Sprite>* ingredients = nullptr;
    const std::vector<Sprite>* onTable = nullptr;
    const std::vector<Sprite>* sides = nullptr;
    std::string worldList, n;
    switch (world) {
        case 1:
            pictures = &WorldOneSprites, ingredients = &IngredientWorld1ReferenceSprites;
            onTable = &IngredientOnTableWorld1ReferenceSprites, sides = &SideFoodSpritesWorld1;
            worldList = "WorldOneSprites", n = "1";
            break;
        case 2:
            pictures = &WorldTwoSprites, ingredients = &IngredientWorld2ReferenceSprites;
            onTable = &IngredientOnTableWorld2ReferenceSprites, sides = &SideFoodSpritesWorld2;
            worldList = "WorldTwoSprites", n = "2";
            break;
        case 0:
            pictures = &WorldThreeSprites, ingredients = &IngredientWorld3ReferenceSprites;
            onTable = &IngredientOnTableWorld3ReferenceSprites, sides = &SideFoodSpritesWorld3;
            worldList = "WorldThreeSprites", n = "3";
            break;
        default:
            return false;
    }
    checkPictureList(*pictures, kWorldPictures, worldList);
    checkPictureList(*ingredients, kIngredients, "IngredientWorld" + n + "ReferenceSprites");
    checkPictureList(*onTable, kIngredients, "IngredientOnTableWorld" + n + "ReferenceSprites");
    checkPictureList(*sides, kSideFoods, "SideFoodSpritesWorld" + n);

    static constexpr std::array<const char*, 8> kDressed{
        "MainMenu/AnimationHolder/BG", "MainMenu/AnimationHolder/BG/BGBlur", "RestorantHolder", "Tray", "Plate",
        "LeftLegImage", "TableHolderImage", "BurgerPosterImage"};
    static constexpr std::array<int, 8> kEntry{0, 1, 2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < kDressed.size(); ++i)
        if (const Sprite* p = pictureAt(*pictures, kEntry[i])) setImage(engine().Find(kDressed[i], who), *p, who);
    if (const Sprite* p = pictureAt(*pictures, 5)) setImage(engine().Find("RightLegImage", who), *p, who);

    GameObject* ingredientSlots = nullptr;
    GameObject* sideSlots = nullptr;
    if (pictures->size() > 8 || !onTable->empty()) ingredientSlots = engine().Find("IngredientsHolder", who);
    if (pictures->size() > 8 || !sides->empty()) sideSlots = engine().Find("SideFoodsHolder", who);
    const Ref<GameObject> ingredientHolder(ingredientSlots), sideHolder(sideSlots);
    if (const Sprite* slot = pictureAt(*pictures, 8))
        for (int i = 0; i < kIngredients; ++i) setImage(childOf(ingredientHolder, i), *slot, who);
    if (const Sprite* decor = pictureAt(*pictures, 9)) {
        const Ref<GameObject> table(engine().Find("TableHolder", who));
        const int decorated = world == 1 ? 8 : 9;
        for (int i = 0; i < decorated; ++i) setImage(childOf(table, i), *decor, who);
    }
    if (SideFoodSprites.size() < static_cast<size_t>(kSideFoods)) SideFoodSprites.resize(kSideFoods, empty);
    for (int i = 0; i < kSideFoods; ++i) {
        if (const Sprite* slot = pictureAt(*pictures, 8)) setImage(childOf(sideHolder, i), *slot, who);
        if (const Sprite* p = pictureAt(*sides, i)) {
            SideFoodSprites[static_cast<size_t>(i)] = *p;
            setImage(slotButton(sideHolder, i), *p, who);
        }
    }
    if (IngredientsSprites.size() < static_cast<size_t>(kIngredients)) IngredientsSprites.resize(kIngredients, empty);
    for (int i = 0; i < kIngredients; ++i)
        if (const Sprite* p = pictureAt(*ingredients, i)) IngredientsSprites[static_cast<size_t>(i)] = *p;
    for (int i = 0; i < kIngredients; ++i)
        if (const Sprite* p = pictureAt(*onTable, i)) setImage(slotButton(ingredientHolder, i), *p, who);
    return true;
}

void LevelGenerator::Start() {
    constexpr const char* who = "LevelGenerator.Start";
    const bool championship = isMode(GlobalVariables::kModeChampionship);
    ApplyModeRules();
    currentCharacter = -1;
    hintHolder = engine().Find("IngredientsHolder", who);
    sideFoodHintsHolder = engine().Find("SideFoodsHolder", who);
    lookups::playState(belowPopUps(kCurtain, who), "LoadingGameplayDeparting", who);
    if (!championship) ShowCoinsOnStart();
    FindUnlockPopUpParts();
    SetGoalPopUp();
    Character = lookups::componentOn<Animator>("CharacterHolder/AnimationHolder", "animator", who);
    DeliveryHolder = engine().Find("DeliveryHolder", who);
    if (!championship) {
        MainMealOrder = engine().Find("MainMealOrder", who);
        SideFoodOrder = engine().Find("SideFoodOrder", who);
    }
    DeliverySideFoodHolder = engine().Find("DeliverySideFoodHolder", who);
    FoodDeliveryHolder = engine().Find("FoodDeliveryHolder", who);
    CorrectHolder = engine().Find("CorrectHolder", who);
    if (auto* img = lookups::componentOn<Image>("ReferenceImage/CorrectImage", "image", who)) CorrectSprite = img->sprite;
    if (auto* img = lookups::componentOn<Image>("ReferenceImage/IncorrectImage", "image", who))
        IncorectSprite = img->sprite;
    CharacterChangerObject = engine().Find("CharacterHolder", who);
    maxNumberOfSideFoodOrders = GlobalVariables::numberOfUnlockedSideFoods;
    UnlockItemSlots();
    UnlockPowerUps();
}

void LevelGenerator::ApplyModeRules() {
    constexpr const char* who = "LevelGenerator.Start";
    auto switchOff = [&](const char* lookup) { lookups::setActive(engine().Find(lookup, who), false); };
    switch (GlobalVariables::GameplayMode) {
        case GlobalVariables::kModeCareer: {
            if (GlobalVariables::currentLevel < 1)
                logger().error("LevelGenerator: career level " + std::to_string(GlobalVariables::currentLevel) +
                               " is below 1; it gets the rules of level 1");
            const CareerRules r = careerRulesForLevel(GlobalVariables::currentLevel);
            GlobalVariables::numberOfUnlockedIngredients = r.unlockedIngredients;
            GlobalVariables::numberOfUnlockedSideFoods = r.unlockedSideFoods;
            maxNumberOfIngredientsPerOrder = r.maxIngredientsPerOrder;
            maxNumberOfCharachters = r.maxCharacters;
            switchOff("ChampionshipHolder");
            logger().debug(StringLoggingExtensions::Colored("Career MODE", Colors::lime));
            break;
        }
        case GlobalVariables::kModeTimeAttack:
            GlobalVariables::numberOfUnlockedIngredients = kIngredients;
            GlobalVariables::numberOfUnlockedSideFoods = kSideFoods;
            maxNumberOfIngredientsPerOrder = kLayerSlots;
            switchOff("ChampionshipHolder");
            switchOff("CustomerTimer");
            gameStarted = true;
            logger().debug(StringLoggingExtensions::Colored("TimeAttack MODE", Colors::yellow));
            break;
        case GlobalVariables::kModeChampionship: {
            GlobalVariables::numberOfUnlockedIngredients = kIngredients;
            GlobalVariables::numberOfUnlockedSideFoods = kSideFoods;
            switchOff("PowerUpsHolder");
            switchOff("LevelTimerHolder");
            switchOff("HeaderHolder/GoalHolder");
            switchOff("MainMenu/AnimationHolder/HeaderHolder/CoinHolderlHolder");
            if (GameObject* tray = engine().Find("FoodDeliveryHolder", who)) {
                if (auto* anim = lookups::componentOn<Animator>(tray, "animator", who)) anim->setEnabled(false);
                tray->localScale = Vec3{1.f, 1.f, 1.f};
                tray->setAnchoredPosition(kChampionshipTrayPosition);
            }
            logger().debug(StringLoggingExtensions::Colored("Chef Championship MODE", Colors::cyan));
            break;
        }
        default:
            logger().error("LevelGenerator: GameplayMode " + std::to_string(GlobalVariables::GameplayMode) +
                           " is no game mode (0 championship, 1 career, 2 Time Attack); no mode rules applied");
    }
}

void LevelGenerator::ShowCoinsOnStart() {
    constexpr const char* who = "LevelGenerator.Start";
    const std::string coins = std::to_string(GlobalVariables::coins);
    CoinsNumberText = lookups::componentOn<Text>("CoinsText", "label", who);
    if (CoinsNumberText) CoinsNumberText->text = coins;
    const std::string goalCoins = std::string(kGoalBody) + "ContentHolder/CoinsHolder/NumberOfCoinsGoal";
    if (auto* label = lookups::componentOn<Text>(engine().FindPath(goalCoins, who), "label", who)) label->text = coins;
}

void LevelGenerator::FindUnlockPopUpParts() {
    constexpr const char* who = "LevelGenerator.Start";
    GameObject* canvas = engine().Find("Canvas", who);
    titleUnlock = lookups::componentOn<Text>(
        below(canvas, "PopUps/PopUpUnlocked/AnimationHolder/Body/HeaderHolder/TextHeader", who), "label", who);
    messageUnlock = lookups::componentOn<Text>(
        below(canvas, "PopUps/PopUpUnlocked/AnimationHolder/Body/ContentHolder/TextBG/TextMessage", who), "label", who);
    imageUnlock = lookups::componentOn<Image>(
        below(canvas, "PopUps/PopUpUnlocked/AnimationHolder/Body/ContentHolder/ItemBG/Item", who), "image", who);
}

void LevelGenerator::SetGoalPopUp() {
    constexpr const char* who = "LevelGenerator.SetGoalPopUp";
    auto label = [&](const std::string& lookup, bool path) {
        return lookups::componentOn<Text>(path ? engine().FindPath(lookup, who) : engine().Find(lookup, who), "label",
                                          who);
    };
    const std::string header = std::string(kGoalBody) + "HeaderHolder/TextHeaderGoalLevel";
    if (isMode(GlobalVariables::kModeCareer)) {
        const int level = GlobalVariables::currentLevel;
        if (auto* t = label(header, true)) t->text = "LEVEL " + std::to_string(level);
        const std::optional<LevelStruct> entry = LevelsParser::levelEntry(level);
        if (!entry) return;
        const std::string goal = std::to_string(entry->levelGoal);
        if (auto* t = label(std::string(kGoalBody) + "ContentHolder/GoalHolder/StartGoalText", true)) t->text = goal;
        if (auto* t = label("MainGoalText", false)) t->text = "0/" + goal;
        const int item = entry->levelUnlockedItem;
        if (item == 0) return;
        const int world = GlobalVariables::numberOfWorldSelected;
        const std::vector<Sprite>* pictures = world == 1   ? &UnlockedSpritesWorld1
                                              : world == 2 ? &UnlockedSpritesWorld2
                                              : world == 0 ? &UnlockedSpritesWorld3
                                                           : nullptr;
        if (!pictures) return;
        const Sprite* picture = pictureAt(*pictures, item - 1);
        if (!picture) {
            logger().error("LevelGenerator: the unlock picture list of world " + std::to_string(world == 0 ? 3 : world) +
                           " has no entry " + std::to_string(item - 1) + " for the item of level " +
                           std::to_string(level) + "; the unlock pop-up keeps its picture");
            if (imageUnlock) picture = &imageUnlock->sprite;
        }
        const Sprite image = picture ? *picture : empty;
        SetUnlockMessage(LevelsParser::unlockedTitle(*entry, world), LevelsParser::unlockedMessage(*entry, world), image);
    } else if (isMode(GlobalVariables::kModeTimeAttack)) {
        if (auto* t = label(header, true)) t->text = "Time Attack";
        if (auto* t = label("MainGoalText", false)) t->text = "0";
    }
}

void LevelGenerator::SetUnlockMessage(const std::string& title, const std::string& message, const Sprite& image) {
    if (titleUnlock) titleUnlock->text = title;
    if (messageUnlock) messageUnlock->text = message;
    if (imageUnlock) imageUnlock->sprite = image;
}

void LevelGenerator::UnlockItemSlots() {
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
    for (int i = 0; i < std::min(maxNumberOfSideFoodOrders, kSideFoods); ++i) unlock(sideFoodHintsHolder, i);
    for (int i = 0; i < std::min(GlobalVariables::numberOfUnlockedIngredients, kIngredients); ++i) unlock(hintHolder, i);
}

void LevelGenerator::UnlockPowerUps() {
    constexpr const char* who = "LevelGenerator.Start";
    const int level = GlobalVariables::currentLevel;
    auto flag = [](const char* key) {
        prefs().SetInt(key, 1);
        prefs().Save();
    };
    struct Row {
        int level;
        int row;
        const char* key;
    };
    static constexpr std::array<Row, 3> kRows{
        {{kHintsLevel, 0, "BoostHints"}, {kTipMasterLevel, 1, "BoostMagnet"}, {kHappyTimeLevel, 2, "BoostHappines"}}};
    const Ref<GameObject> rows(level >= kHintsLevel ? below(engine().Find("Canvas", who), kPowerRows, who) : nullptr);
    for (const Row& r : kRows) {
        if (level < r.level) continue;
        if (GameObject* row = childOf(rows, r.row)) {
            setImageColor(row->child(kPowerRowButton), kWhite, who);
            if (auto* text = lookups::componentOn<Text>(row->child(kPowerRowText), "label", who)) text->color = kWhite;
            lookups::setActive(row->child(kPowerRowLock), false);
            setInteractable(row->child(kPowerRowButton), true, who);
        }
        flag(r.key);
    }
    if (isMode(GlobalVariables::kModeChampionship)) return;
    auto unlockTimeButton = [&](const char* button, const char* lock, const char* key) {
        GameObject* b = engine().Find(button, who);
        setImageColor(b, kWhite, who);
        setInteractable(b, true, who);
        lookups::setActive(engine().Find(lock, who), false);
        flag(key);
    };
    if (level >= kFreezeTimeLevel) unlockTimeButton("StopTimeImage", "LockedStopTime", "PowerUpFreezeTime");
    if (level >= kAddTimeLevel) unlockTimeButton("AddTimeImage", "LockedAddTime", "PowerUpAddTime");
}

// ---------------------------------------------------------------------------------------------
// Start and leaving

void LevelGenerator::StartGameChange() { gameStarted = true; }

void LevelGenerator::StartGame() { StartSequence(std::string("StartGameCoorutine"), StartGameCoorutine()); }

Sequence LevelGenerator::StartGameCoorutine() {
    constexpr const char* who = "LevelGenerator.StartGameCoorutine";
    if (phase == LevelPhase::Leaving) co_return;
    phase = LevelPhase::Starting;
    if (!isMode(GlobalVariables::kModeChampionship)) GenerateNewOrder();
    co_await wait(kStartDelay);
    // Paused within the start delay: the level comes to life only once it is resumed, and never
    // once it is being left.
    while (levelPaused && phase == LevelPhase::Starting) co_await nextFrame();
    if (phase != LevelPhase::Starting) co_return;
    phase = LevelPhase::Playing;
    const bool championship = isMode(GlobalVariables::kModeChampionship);
    if (!championship) lookups::playState("ClockHolder", "ClockIdle", who);
    gameActive = true;
    Invoke("FoodDeliveryStart", kTrayDelay);
    if (isMode(GlobalVariables::kModeCareer)) {
        if (Character) Character->Play("CharacterIArriving");
        customerActive = true;
        if (auto* timer = lookups::componentOn<CustomerTimer>("CustomerTimerBar", "customer timer", who))
            timer->StartCustomerTimer();
    }
    setInteraction(true);
    if (!championship) levelTimerCall("StartLevelTimer");
    ActivatePauseButton();
}

void LevelGenerator::ActivatePauseButton() {
    setInteractable(engine().Find("ButtonPause", "LevelGenerator.ActivatePauseButton"), true,
                    "LevelGenerator.ActivatePauseButton");
}

void LevelGenerator::StartLoadingSceneFromGameplay(std::string msg) {
    constexpr const char* who = "LevelGenerator.StartLoadingSceneFromGameplay";
    // The curtain is already coming: a second restart, next or home (a quick second tap on the
    // pause pop-up) would leave a level that the first has already switched to its next mode.
    if (phase == LevelPhase::Leaving) {
        logger().debug("LevelGenerator: the level is already being left; '" + msg + "' is ignored");
        return;
    }
    phase = LevelPhase::Leaving;
    if (winGame) lookups::setActive(below(engine().Find("WinHolder", who), "AnimationHolder/SparklesMain", who), false);
    score = 0;
    winGame = false;
    allowStartPopUpAgain();
    hintsPowerActive = tipsMasterPowerActive = happyTimePowerActive = false;
    GameObject* head = engine().Find("HeadBG", who);
    lookups::setActive(below(head, "ParticlesHolder/SmokeParticleRight", who), false);
    lookups::setActive(below(head, "ParticlesHolder/SmokeParticleLeft", who), false);
    if (!isMode(GlobalVariables::kModeChampionship))
        lookups::setActive(below(engine().Find("ClockHolder", who), "AnimationHolder/SmokeHolder/SmokeParticleMidle", who),
                           false);
    hideAllIngredientHints();
    hideAllSideFoodHints();
    if (auto* s = sound()) s->Play_LoadingArrival();
    auto goHome = [] {
        GlobalVariables::numberOfWorldSelected = 1;
        videoChampWatched = false;
        if (auto* s = sound()) s->Stop_GameplayMusic();
        GlobalVariables::SceneToLoad = 0;
        GlobalVariables::GameplayMode = GlobalVariables::kModeCareer;
    };
    const std::string choice = lowerCase(std::move(msg));
    if (choice == "next") {
        // A world has no level after its last one: the player goes back to the menus to choose.
        if (GlobalVariables::currentLevel >= LevelsParser::kLevelsPerWorld) goHome();
        else GlobalVariables::currentLevel += 1;
    } else if (choice == "home") {
        goHome();
    }
    gameActive = false;
    isMadCustomer = false;
    if (GameObject* loading = belowPopUps("LoadingHolder", who))
        lookups::callOperation("Canvas", "ShowPopUpMenu", Value(ObjectValue{loading}), who);
    lookups::playState(belowPopUps(kCurtain, who), "LoadingGameplayArriving", who);
}

// ---------------------------------------------------------------------------------------------
// Start power-ups and hints

void LevelGenerator::ActivateHintPowerUp() { buyStartPowerUp(hintsPowerActive, hintPowerPrice, 0); }

void LevelGenerator::ActivateTipMasterPowerUp() { buyStartPowerUp(tipsMasterPowerActive, tipsMasterPowerPrice, 1); }

void LevelGenerator::ActivateHappyTimePowerUp() {
    if (buyStartPowerUp(happyTimePowerActive, happyTimePowerPrice, 2))
        lookups::playState("CustomerTimer", "CustomerTimerIdle", "LevelGenerator.ActivateHappyTimePowerUp");
}

bool LevelGenerator::buyStartPowerUp(bool& flag, int price, int row) {
    constexpr const char* who = "LevelGenerator.BuyStartPowerUp";
    if (flag) return false;
    if (GlobalVariables::coins < price) {
        if (auto* s = sound()) s->Play_NoMoney();
        lookups::playState("CoinsHolder", "NotEnoughCoins", who);
        return false;
    }
    if (auto* s = sound()) s->Play_Boost();
    BuyStartPowerUp(-price);
    flag = true;
    const Ref<GameObject> rows(engine().Find("PowerslHolder", who));
    if (GameObject* r = childOf(rows, row)) lookups::setActive(r->child(kPowerRowBought), true);
    return true;
}

void LevelGenerator::BuyStartPowerUp(int numberOfCoins) {
    Ref<Text> label(lookups::componentOn<Text>("NumberOfCoinsGoal", "label", "LevelGenerator.BuyStartPowerUp"));
    StartSequence(std::string("moneyCounter"), GlobalVariables::moneyCounter(numberOfCoins, label));
    if (CoinsNumberText) CoinsNumberText->text = std::to_string(GlobalVariables::coins);
}

void LevelGenerator::HideHints() { StartSequence(std::string("HideHintsCoorutine"), HideHintsCoorutine()); }

void LevelGenerator::ActivateHints() { StartSequence(std::string("ActivateHintsCoorutine"), ActivateHintsCoorutine()); }

Sequence LevelGenerator::HideHintsCoorutine() {
    co_await wait(kHintsPanelDelay);
    lookups::setActive(hintHolder.get(), false);
}

Sequence LevelGenerator::ActivateHintsCoorutine() {
    co_await wait(kHintsPanelDelay);
    lookups::setActive(hintHolder.get(), true);
}

// ---------------------------------------------------------------------------------------------
// Championship judging

int LevelGenerator::championshipPlace(float r, bool videoWatched) {
    const float first = videoWatched ? 0.85f : 0.6f;
    const float second = videoWatched ? 0.98f : 0.85f;
    if (r <= first) return kFirstPlace;
    if (r <= second) return kSecondPlace;
    return kThirdPlace;
}

int LevelGenerator::championshipPrize(int place) {
    assert(place >= kFirstPlace && place <= kThirdPlace && "championshipPrize: no such place");
    return kPrizes[static_cast<size_t>(place)];
}

void LevelGenerator::GenerateLeaderBoardFood(bool videoWatched) {
    constexpr const char* who = "LevelGenerator.GenerateLeaderBoardFood";
    const float r = gh::random().range(0.f, 1.f);
    const int place = championshipPlace(r, videoWatched);
    logger().debug("Championship draw " + std::to_string(r) + ": place " + std::to_string(place + 1));
    copyPlayersPlate(place);
    GlobalVariables::coins += championshipPrize(place);
    for (int p = kFirstPlace; p <= kThirdPlace; ++p) {
        std::string name = p == place ? std::string("YOU") : GetRandomName();
        if (auto* label = lookups::componentOn<Text>(inChampionshipMenu(kPlaceNames[static_cast<size_t>(p)], who),
                                                     "label", who))
            label->text = std::move(name);
    }
    const int upperHeight = gh::random().range(5, 9);
    const int lowerHeight = gh::random().range(5, 9);
    const int upperSides = gh::random().range(0, 5);
    const int lowerSides = gh::random().range(0, 5);
    const int upper = place == kFirstPlace ? kSecondPlace : kFirstPlace;
    const int lower = place == kThirdPlace ? kSecondPlace : kThirdPlace;
    fillRivalBurger(upper, upperHeight, upperSides);
    fillRivalBurger(lower, lowerHeight, lowerSides);
    PreferenceStore& store = prefs();
    store.SetFloat("ChefTimer", kChefCooldownSeconds);
    store.SetInt("ChefPlayed", 1);
    store.SetString("VremeQuit", formatDateTime(gh::clock().now()));
    store.SetInt("coins", GlobalVariables::coins);
    store.Save();
}

void LevelGenerator::copyPlayersPlate(int place) {
    constexpr const char* who = "LevelGenerator.GenerateLeaderBoardFood";
    const std::string holder = kPlaceHolders[static_cast<size_t>(place)];
    const Ref<GameObject> layers(inChampionshipMenu(holder + "/FoodHolder/DeliveryHolderPlace", who));
    const Ref<GameObject> sides(inChampionshipMenu(holder + "/FoodHolder/DeliverySideFoodHolderPlace", who));
    auto copy = [&](const Ref<GameObject>& from, const Ref<GameObject>& to, int count) {
        for (int i = 0; i < count; ++i)
            if (auto* img = lookups::componentOn<Image>(childOf(from, i), "image", who))
                setImage(childOf(to, i), img->sprite, who);
    };
    copy(DeliveryHolder, layers, kLayerSlots);
    copy(DeliverySideFoodHolder, sides, kSideFoods);
}

void LevelGenerator::fillRivalBurger(int place, int height, int sideFoods) {
    constexpr const char* who = "LevelGenerator.GenerateLeaderBoardFood";
    const std::string holder = kPlaceHolders[static_cast<size_t>(place)];
    const Ref<GameObject> layers(inChampionshipMenu(holder + "/FoodHolder/DeliveryHolderPlace", who));
    const Ref<GameObject> sides(inChampionshipMenu(holder + "/FoodHolder/DeliverySideFoodHolderPlace", who));
    setImage(childOf(layers, 0), ingredientSprite(kBottomBun), who);
    for (int i = 1; i < height; ++i) {
        const int picture = gh::random().range(2, 11);  // a filling: pictures 2..10, ids 3..11
        setImage(childOf(layers, i), ingredientSprite(picture + 1), who);
    }
    setImage(childOf(layers, height), ingredientSprite(kTopBun), who);
    for (int j = 0; j < sideFoods; ++j) setImage(childOf(sides, j), sideFoodSprite(j), who);
}

Sequence LevelGenerator::WaitForJudges() {
    constexpr const char* who = "LevelGenerator.WaitForJudges";
    co_await wait(kJudgesArrivalDelay);
    lookups::playState(belowPopUps(kJudgesPanel, who), "WaitingForJudgesArriving", who);
    co_await wait(kJudgesSeconds);
    lookups::callOperation("AdsManager", "HideBanner", Value(false), who);
    lookups::playState(belowPopUps(kJudgesPanel, who), "WaitingForJudgesDeparting", who);
}

void LevelGenerator::CloseWatchVideoReview() {
    constexpr const char* who = "LevelGenerator.CloseWatchVideoReview";
    lookups::playState(belowPopUps(kVideoPanel, who), "WatchVideoDeparting", who);
    if (!GlobalVariables::removeAds) lookups::callOperation("AdsManager", "ShowBanner", Value(false), who);
    lookups::setActive(belowPopUps(kJudgesPanel, who), true);
    StartSequence(std::string("WaitForJudges"), WaitForJudges());
}

// ---------------------------------------------------------------------------------------------
// Orders

int LevelGenerator::drawExcluding(int a, int b, std::initializer_list<int> excluded, const char* what) {
    std::vector<int> rule(excluded);
    auto allowed = [&rule](int v) { return std::find(rule.begin(), rule.end(), v) == rule.end(); };
    // An empty range yields its lower end (the random source does not draw then).
    auto hasCandidate = [&] {
        for (int v = a; v < std::max(b, a + 1); ++v)
            if (allowed(v)) return true;
        return false;
    };
    if (!hasCandidate()) {
        logger().error("LevelGenerator: no " + std::string(what) + " in [" + std::to_string(a) + ", " +
                       std::to_string(b) + ") passes the repeat rule; the level's limits are out of range, so the " +
                       "rule is relaxed for this draw");
        while (!rule.empty() && !hasCandidate()) rule.pop_back();
    }
    int v = gh::random().range(a, b);
    while (!allowed(v)) v = gh::random().range(a, b);
    return v;
}

void LevelGenerator::GenerateNewOrder() {
    constexpr const char* who = "LevelGenerator.GenerateNewOrder";
    // An order served (or a customer gone) in the last second calls for the next one after 00:00: the
    // level is over, so the buttons the clock shut stay shut and no customer comes.
    if (clockRanOut) return;
    EnableInteraction();
    lookups::playState("Plate", "IgredientDeparting", who);
    if (isMode(GlobalVariables::kModeCareer)) {
        currentCharacter = drawExcluding(0, maxNumberOfCharachters, {lastCharacter}, "customer kind");
        lastCharacter = currentCharacter;
    }
    ingredientsList.clear();
    sideFoodOrders.clear();
    sideFoodOrdersBackUp.clear();
    allPosiblleSideFoodOrders.clear();
    numberOfSideFoodOrders = 0;
    numberofMainMealOrders = 0;
    // Both counts are 0 here: the resets clear the tray and take every hint arrow away.
    ResetSideFood();
    ResetMainFood();
    for (int slot = 0; slot < kLayerSlots; ++slot) {
        setImage(childOf(MainMealOrder, slot), empty, who);
        setImage(childOf(DeliveryHolder, slot), empty, who);
    }
    Invoke("NewCharacter", kNewCharacterDelay);
    // The previous order is booked now: its full price once served, what was placed when the
    // customer left unserved, 0 after a wrong tap.
    mealEarningFinal += mealPrice;
    mealPrice = 0;
    currentSideOrder = 0;
    for (int id = 1; id <= maxNumberOfSideFoodOrders; ++id) allPosiblleSideFoodOrders.push_back(id);
    for (int slot = 0; slot < kSideFoods; ++slot) setImage(childOf(SideFoodOrder, slot), empty, who);
    currentIndexOfIngredient = 0;

    if (maxNumberOfSideFoodOrders >= 1 && maxNumberOfSideFoodOrders <= kSideFoods)
        numberOfSideFoodOrders = gh::random().range(0, maxNumberOfSideFoodOrders + 1);
    if (firstOrder) {
        firstOrder = false;
        numberOfSideFoodOrders = 0;
        numberofMainMealOrders = 1;
    } else if (numberOfSideFoodOrders == 0) {
        numberofMainMealOrders = 1;
    } else {
        numberofMainMealOrders = gh::random().range(0, 2);
    }
    if (numberofMainMealOrders == 0 && lastNumberofMainMealOrders == 0) {
        numberofMainMealOrders = 1;
        lastNumberofMainMealOrders = 1;
    } else {
        lastNumberofMainMealOrders = numberofMainMealOrders;
    }

    if (numberofMainMealOrders == 1) MainMealOrded();
    else mainFoodFoodChecked = true;
    if (numberOfSideFoodOrders == 0) sideFoodChecked = true;
    else SideMealOrder(numberOfSideFoodOrders);
}

void LevelGenerator::MainMealOrded() {
    constexpr const char* who = "LevelGenerator.MainMealOrded";
    int maxLayers = maxNumberOfIngredientsPerOrder;
    if (maxLayers > kLayerSlots) {
        logger().error("LevelGenerator: maxNumberOfIngredientsPerOrder " + std::to_string(maxLayers) +
                       " is more than the " + std::to_string(kLayerSlots) + " layer slots; burgers keep to " +
                       std::to_string(kLayerSlots));
        maxLayers = kLayerSlots;
    }
    int unlocked = GlobalVariables::numberOfUnlockedIngredients;
    if (unlocked > kIngredients) {
        logger().error("LevelGenerator: numberOfUnlockedIngredients " + std::to_string(unlocked) + " is more than the " +
                       std::to_string(kIngredients) + " ingredient buttons; burgers keep to ids 1.." +
                       std::to_string(kIngredients));
        unlocked = kIngredients;
    }
    numberOfIngredientsForMainMeal = gh::random().range(3, maxLayers + 1);
    const int n = numberOfIngredientsForMainMeal;
    for (int p = 0; p < n; ++p) {
        int id;
        if (p == 0) {
            id = kBottomBun;
            lastIngredient = id;
        } else if (p == n - 1) {
            id = kTopBun;
        } else if (p == n - 2) {
            id = drawExcluding(3, unlocked + 1, {kTopBun, lastIngredient}, "layer under the top bun");
            lastIngredient = id;
        } else {
            id = drawExcluding(1, unlocked + 1, {kTopBun, lastIngredient}, "burger layer");
            lastIngredient = id;
        }
        ingredientsList.push_back(id);
        setImage(childOf(MainMealOrder, p), ingredientSprite(id), who);
    }
    for (int id : ingredientsList) logger().debug("Ingredient List " + std::to_string(id));
    if (hintsShowing()) setIngredientHint(0, true);
    lastIngredient = kNoIngredient;
}

void LevelGenerator::SideMealOrder(int count) {
    constexpr const char* who = "LevelGenerator.SideMealOrder";
    for (int k = 0; k < count && !allPosiblleSideFoodOrders.empty(); ++k) {
        int index = gh::random().range(0, static_cast<int>(allPosiblleSideFoodOrders.size()));
        index = std::clamp(index, 0, static_cast<int>(allPosiblleSideFoodOrders.size()) - 1);
        const int id = allPosiblleSideFoodOrders[static_cast<size_t>(index)];
        sideFoodOrders.push_back(id);
        allPosiblleSideFoodOrders.erase(allPosiblleSideFoodOrders.begin() + index);
        setImage(childOf(SideFoodOrder, id - 1), sideFoodSprite(id - 1), who);
    }
    sideFoodOrdersBackUp = sideFoodOrders;
    if (count > 0 && hintsShowing() && !sideFoodOrders.empty()) setSideFoodHint(sideFoodOrders.front() - 1, true);
}

void LevelGenerator::NewCharacter() {
    logger().debug("NewCharacter");
    const int kind = currentCharacter;
    if (kind < 0 || kind >= kCharacterKinds) return;
    int& last = randomLastOfKind(kind);
    const int look = drawExcluding(3 * kind, 3 * kind + 3, {last}, "look variant");
    randomCurrentOfKind(kind) = look;
    last = look;
    if (auto* changer = lookups::componentOn<CharacterChanger>(CharacterChangerObject.get(), "customer appearance",
                                                               "LevelGenerator.NewCharacter"))
        changer->ChangeCharacter(look);
}

std::string LevelGenerator::GetRandomName() {
    const int group = gh::random().range(0, 2);
    const int index = gh::random().range(0, 15);
    const std::vector<std::string>& names = group == 0 ? boyNames : girlNames;
    if (index < 0 || index >= static_cast<int>(names.size())) {
        logger().error("LevelGenerator: the rival chef name list " + std::string(group == 0 ? "boyNames" : "girlNames") +
                       " has no entry " + std::to_string(index));
        return {};
    }
    return names[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Taps

void LevelGenerator::ClickedIngredient(int indexOfIngredient) {
    const int id = indexOfIngredient;
    if (id < 1 || id > kIngredients) {
        logger().error("LevelGenerator.ClickedIngredient: " + std::to_string(id) +
                       " is no ingredient id (1.." + std::to_string(kIngredients) + "); the button's binding is wrong");
        return;
    }
    if (isMode(GlobalVariables::kModeChampionship)) {
        championshipIngredient(id);
        return;
    }
    if (mainFoodFoodChecked) {
        wrongTap();
        return;
    }
    const bool expected = currentIndexOfIngredient >= 0 &&
                          currentIndexOfIngredient < static_cast<int>(ingredientsList.size()) &&
                          ingredientsList[static_cast<size_t>(currentIndexOfIngredient)] == id;
    if (expected) placeIngredient(id);
    else wrongTap();
}

void LevelGenerator::placeIngredient(int id) {
    if (auto* s = sound()) s->Play_Ingredient();
    if (currentIndexOfIngredient == 0) lookups::playState("Plate", "IgredientArrival", "LevelGenerator.ClickedIngredient");
    setTraySlot(DeliveryHolder, currentIndexOfIngredient, ingredientSprite(id), "IgredientArrival");
    ++currentIndexOfIngredient;
    ++mealPrice;
    if (currentIndexOfIngredient == static_cast<int>(ingredientsList.size())) {
        mainFoodFoodChecked = true;
        setIngredientHint(id - 1, false);
        if (sideFoodChecked) serveOrder();
    } else if (hintsShowing()) {
        setIngredientHint(id - 1, false);
        setIngredientHint(ingredientsList[static_cast<size_t>(currentIndexOfIngredient)] - 1, true);
    }
}

void LevelGenerator::ClickedSideFood(int indexOfSideFood) {
    const int slot = indexOfSideFood;
    if (slot < 0 || slot >= kSideFoods) {
        logger().error("LevelGenerator.ClickedSideFood: " + std::to_string(slot) + " is no side-food slot (0.." +
                       std::to_string(kSideFoods - 1) + "); the button's binding is wrong");
        return;
    }
    if (isMode(GlobalVariables::kModeChampionship)) {
        championshipSideFood(slot);
        return;
    }
    const int id = slot + 1;
    if (std::find(sideFoodOrders.begin(), sideFoodOrders.end(), id) != sideFoodOrders.end()) placeSideFood(slot);
    else wrongTap();
}

void LevelGenerator::placeSideFood(int slot) {
    const int id = slot + 1;
    sideFoodOrders.erase(std::find(sideFoodOrders.begin(), sideFoodOrders.end(), id));
    setTraySlot(DeliverySideFoodHolder, slot, sideFoodSprite(slot), "IgredientArrival");
    if (auto* s = sound()) s->Play_Ingredient();
    setSideFoodHint(slot, false);
    ++currentSideOrder;
    ++mealPrice;
    if (currentSideOrder == numberOfSideFoodOrders) {
        sideFoodChecked = true;
        if (mainFoodFoodChecked) serveOrder();
    } else if (hintsShowing() && !sideFoodOrders.empty()) {
        setSideFoodHint(sideFoodOrders.front() - 1, true);
    }
}

void LevelGenerator::wrongTap() {
    if (isMode(GlobalVariables::kModeTimeAttack)) levelTimerCall("AddOrRemoveTime", Value(-kTimeAttackSeconds));
    mealPrice = 0;
    showBadge(IncorectSprite);
    if (auto* s = sound()) s->Play_WrongIngredient();
    lookups::playState(CorrectHolder.get(), "CorrectArrival", "LevelGenerator.wrongTap");
    if (numberofMainMealOrders == 1) {
        if (!mainFoodFoodChecked && currentIndexOfIngredient >= 0 &&
            currentIndexOfIngredient < static_cast<int>(ingredientsList.size()))
            setIngredientHint(ingredientsList[static_cast<size_t>(currentIndexOfIngredient)] - 1, false);
        ResetMainFood();
    }
    if (numberOfSideFoodOrders >= 1) {
        currentSideOrder = 0;
        ResetSideFood();
    }
}

void LevelGenerator::serveOrder() {
    constexpr const char* who = "LevelGenerator.serveOrder";
    showBadge(CorrectSprite);
    lookups::playState(CorrectHolder.get(), "CorrectArrival", who);
    AddPointsToScore(mealPrice);
    if (isMode(GlobalVariables::kModeCareer)) {
        auto* timer = lookups::componentOn<CustomerTimer>("CustomerTimerBar", "customer timer", who);
        if (timer) timer->StopCustomerTimer();
        if (auto* s = sound()) {
            s->Stop_CustomerMad();
            s->Play_CustomerHappyDeparting();
        }
        if (Character) Character->Play("CharacterHappyDeparting");
        if (timer) timer->ResetCustomerTimer();
        CreateTip();
    } else if (isMode(GlobalVariables::kModeTimeAttack)) {
        levelTimerCall("AddOrRemoveTime", Value(kTimeAttackSeconds));
    }
    DisableInteraction();
    Invoke("GenerateNewOrder", kNextOrderDelay);
    lookups::playState(FoodDeliveryHolder.get(), "TrayDeparting", who);
}

void LevelGenerator::ResetMainFood() {
    logger().debug("ResetMainFood");
    mainFoodFoodChecked = false;
    for (int i = 0; i < kLayerSlots; ++i) setTraySlot(DeliveryHolder, i, empty, "New State");
    currentIndexOfIngredient = 0;
    if (!hintsShowing()) return;
    if (numberofMainMealOrders == 1) {
        if (hintsPowerActive) logger().debug("ResetMainFood: hint back on the bottom bun");
        setIngredientHint(0, true);
    } else {
        if (hintsPowerActive) logger().debug("ResetMainFood: no burger ordered, every ingredient hint hidden");
        hideAllIngredientHints();
    }
}

void LevelGenerator::ResetSideFood() {
    logger().debug("ResetSideFood1");
    sideFoodChecked = false;
    sideFoodOrders = sideFoodOrdersBackUp;
    for (int i = 0; i < kSideFoods; ++i) setTraySlot(DeliverySideFoodHolder, i, empty, "New State");
    if (!hintsShowing()) return;
    // The arrow that pointed at the next missing side food may be another than the first one
    // requested; it goes too, so that one side-food arrow shows, as one ingredient arrow does.
    hideAllSideFoodHints();
    if (numberOfSideFoodOrders > 0 && !sideFoodOrders.empty()) setSideFoodHint(sideFoodOrders.front() - 1, true);
}

void LevelGenerator::FoodDeliveryStart() {
    lookups::playState(FoodDeliveryHolder.get(), "TrayArriving", "LevelGenerator.FoodDeliveryStart");
}

void LevelGenerator::EnableInteraction() { setInteraction(true); }

void LevelGenerator::DisableInteraction() { setInteraction(false); }

void LevelGenerator::setInteraction(bool interactive) {
    constexpr const char* who = "LevelGenerator.EnableInteraction";
    logger().debug("maxNumberOfSideFoodOrders " + std::to_string(maxNumberOfSideFoodOrders));
    for (int i = 0; i < maxNumberOfSideFoodOrders; ++i)
        if (auto* button = lookups::componentOn<Button>(slotButton(sideFoodHintsHolder, i), "button", who))
            button->interactable = interactive;
    logger().debug("GlobalVariables.numberOfUnlockedIngredients " +
                   std::to_string(GlobalVariables::numberOfUnlockedIngredients));
    for (int i = 0; i < GlobalVariables::numberOfUnlockedIngredients; ++i)
        if (auto* button = lookups::componentOn<Button>(slotButton(hintHolder, i), "button", who))
            button->interactable = interactive;
}

// ---------------------------------------------------------------------------------------------
// Championship plate

void LevelGenerator::championshipIngredient(int id) {
    constexpr const char* who = "LevelGenerator.ClickedIngredient";
    if (championshipEndOrder) {
        lookups::playState("SubmitHolder", "SubmitPulsing", who);
        return;
    }
    int& layers = championshipMainOrderIndex;
    if (layers == 0) {
        if (id != kBottomBun) {
            if (auto* s = sound()) s->Play_WrongIngredient();
            playIngredientPointer(kBottomBun - 1);
            return;
        }
        championshipallMealsOrder.push_back(kBottomBun);
        lookups::playState("TrayHolder/Plate", "IgredientArrival", who);
        layers = 1;
        if (auto* s = sound()) s->Play_Ingredient();
        setTraySlot(DeliveryHolder, 0, ingredientSprite(kBottomBun), "IgredientArrival");
        return;
    }
    if (layers == kLayerSlots - 1) {
        if (id != kTopBun) {
            if (auto* s = sound()) s->Play_WrongIngredient();
            playIngredientPointer(kTopBun - 1);
            return;
        }
        championshipallMealsOrder.push_back(kTopBun);
        championshipEndOrder = true;
        layers = kLayerSlots;
        if (auto* s = sound()) s->Play_Ingredient();
        setTraySlot(DeliveryHolder, kLayerSlots - 1, ingredientSprite(kTopBun), "IgredientArrival");
        return;
    }
    championshipallMealsOrder.push_back(id);
    ++layers;
    setTraySlot(DeliveryHolder, layers - 1, ingredientSprite(id), "IgredientArrival");
    if (auto* s = sound()) s->Play_Ingredient();
    if (id == kTopBun) championshipEndOrder = true;
}

void LevelGenerator::championshipSideFood(int slot) {
    const int entry = kPlateSideFoodBase + slot;
    auto& plate = championshipallMealsOrder;
    if (std::find(plate.begin(), plate.end(), entry) != plate.end()) return;
    plate.push_back(entry);
    ++championshipSideOrderIndex;
    setTraySlot(DeliverySideFoodHolder, slot, sideFoodSprite(slot), "IgredientArrival");
    if (auto* s = sound()) s->Play_SideFood();
}

void LevelGenerator::UndoMeal() {
    if (championshipallMealsOrder.empty()) return;
    StartSequence(std::string("UndoMealCoorutine"), UndoMealCoorutine());
}

Sequence LevelGenerator::UndoMealCoorutine() {
    constexpr const char* who = "LevelGenerator.UndoMealCoorutine";
    if (championshipallMealsOrder.empty()) co_return;
    const int last = championshipallMealsOrder.back();
    logger().debug("Trenutno je " + std::to_string(last));
    if (last <= kIngredients) {
        championshipEndOrder = false;
        lookups::playState(childOf(DeliveryHolder, championshipMainOrderIndex - 1), "IgredientDeparting", who);
        co_await wait(kUndoDelay);
        // Taps may have changed the plate during the wait: the layer count is read again.
        if (championshipMainOrderIndex > 0)
            setImage(childOf(DeliveryHolder, championshipMainOrderIndex - 1), empty, who);
        if (!championshipallMealsOrder.empty()) championshipallMealsOrder.pop_back();
        championshipMainOrderIndex = std::max(0, championshipMainOrderIndex - 1);
    } else if (last >= kPlateSideFoodBase && last < kPlateSideFoodBase + kSideFoods) {
        const int slot = last - kPlateSideFoodBase;
        lookups::playState(childOf(DeliverySideFoodHolder, slot), "IgredientDeparting", who);
        co_await wait(kUndoDelay);
        setImage(childOf(DeliverySideFoodHolder, slot), empty, who);
        if (!championshipallMealsOrder.empty()) championshipallMealsOrder.pop_back();
        championshipSideOrderIndex = std::max(0, championshipSideOrderIndex - 1);
    }
}

void LevelGenerator::SubmitMeal() {
    constexpr const char* who = "LevelGenerator.SubmitMeal";
    if (championshipallMealsOrder.empty()) {
        playIngredientPointer(kBottomBun - 1);
        return;
    }
    GameObject* popUps = engine().Find("Canvas/PopUps", who);
    auto belowPopUps = [&](const std::string& path) {
        return popUps ? engine().FindBelow(*popUps, path, who) : nullptr;
    };
    if (videoChampAvailable) {
        lookups::setActive(belowPopUps(std::string(kChampionshipMenu) + "/AnimationHolder/WatchVideoHolder"), true);
    } else {
        if (!GlobalVariables::removeAds) lookups::callOperation("AdsManager", "ShowBanner", Value(false), who);
        lookups::setActive(belowPopUps(std::string(kChampionshipMenu) + "/AnimationHolder/WaitingForJudgesHolder"),
                           true);
        StartSequence(std::string("WaitForJudges"), WaitForJudges());
    }
    if (GameObject* menu = belowPopUps(kChampionshipMenu))
        lookups::callOperation("Canvas", "ShowPopUpMenu", Value(ObjectValue{menu}), who);
    GenerateLeaderBoardFood(videoChampWatched);
}

// ---------------------------------------------------------------------------------------------
// Earnings and tips

void LevelGenerator::AddPointsToScore(int amount) {
    constexpr const char* who = "LevelGenerator.AddPointsToScore";
    logger().debug("POZIVA SE AddPointsToScore " + std::to_string(amount));
    // The result is decided on the score at 00:00; a tip whose collection ends later pays nothing.
    if (clockRanOut) return;
    std::optional<int> goal;
    if (isMode(GlobalVariables::kModeCareer)) {
        if (auto entry = LevelsParser::levelEntry(GlobalVariables::currentLevel)) goal = entry->levelGoal;
        if (goal && score < *goal && score + amount >= *goal) lookups::playState("GoalHolder", "GoalReach", who);
    }
    score += amount;
    GlobalVariables::coins += GlobalVariables::doubleCoins ? amount * 2 : amount;
    if (auto* label = lookups::componentOn<Text>("CoinsText", "label", who))
        label->text = std::to_string(GlobalVariables::coins);
    prefs().SetInt("coins", GlobalVariables::coins);
    prefs().Save();
    if (auto* s = sound()) s->Play_Coins();
    if (isMode(GlobalVariables::kModeCareer) && goal) {
        if (auto* label = lookups::componentOn<Text>("MainGoalText", "label", who)) {
            const std::string total = "/" + std::to_string(*goal);
            label->text = score < *goal ? std::to_string(score) + total
                                        : "<color=green>" + std::to_string(score) + "</color>" + total;
        }
    } else if (isMode(GlobalVariables::kModeTimeAttack)) {
        if (auto* label = lookups::componentOn<Text>("MainGoalText", "label", who)) label->text = std::to_string(score);
    }
}

void LevelGenerator::CreateTip() {
    constexpr const char* who = "LevelGenerator.CreateTip";
    if (!tipsTutorial) {
        gameActive = false;
        levelTimerCall("StopTimerDecrease");
        lookups::setAnimatorSpeed("ClockHolder", 0.f, who);
        lookups::playState("TipsTutorialHolder", "TipsTutorialArriving", who);
    }
    // Without its container the tip still lies in the scene, so the tutorial can still be ended on it.
    GameObject* container = engine().Find(kTipsContainer, who);
    GameObject* tip = TipsPrefab.instantiate(container);
    if (!tip) return;
    const int amount = CharacterParser::maxTipOfKind(currentCharacter);
    logger().debug("tipAmount " + std::to_string(amount));
    if (auto* collect = lookups::componentOn<TipsCollect>(tip, "TipsCollect", who)) collect->tipsAmount = amount;
    const int n = ++numberOfTips;
    if (tipsMasterPowerActive)
        if (auto* button = lookups::componentOn<Button>(tip, "button", who)) button->interactable = false;
    // Tips go by count, not by free place. A fifth tip while four lie takes the first place again,
    // over the oldest tip, which is the next to leave.
    if (!tipsPositions.empty())
        tip->setLocalPosition(tipsPositions[static_cast<size_t>((n - 1) % static_cast<int>(tipsPositions.size()))]);
    if (!tipsTutorial) {
        if (GameObject* arrow = engine().InstantiatePrefab("ArrowTips", tip)) {
            arrow->setLocalPosition(Vec3{});
            arrow->setName("ArrowTips");
        }
    }
    GameObject* holder = tip->child(0);
    if (!holder) return;
    if (tipsMasterPowerActive) StartSequence(std::string("CleanTips"), CleanTips(Ref<GameObject>(holder), kTipMasterDelay));
    auto hidePiece = [&](int piece) {
        if (GameObject* p = holder->child(piece)) p->SetActive(false);
    };
    if (amount <= 10) {
        hidePiece(1);
        hidePiece(2);
        hidePiece(3);
    } else if (amount <= 20) {
        hidePiece(2);
        hidePiece(3);
    } else if (amount <= 25) {
        hidePiece(3);
    } else {
        logger().debug("Kreiraj tip nesto");
    }
    lookups::playState(holder, "TipsArriving", who);
}

Sequence LevelGenerator::CleanTips(Ref<GameObject> tips, float time) {
    co_await wait(time);
    // A tip that already left by itself has nothing left to collect.
    GameObject* holder = tips.get();
    if (!holder || holder->destroyed()) co_return;
    lookups::playState(holder, TipsCollect::collectedState(*holder), "LevelGenerator.CleanTips");
    if (auto* s = sound()) s->Play_TipsCollect();
    if (numberOfTips >= 1) --numberOfTips;
}

// ---------------------------------------------------------------------------------------------
// Scene helpers

void LevelGenerator::setIngredientHint(int slot, bool shown) { lookups::setActive(hintArrow(hintHolder, slot), shown); }

void LevelGenerator::setSideFoodHint(int slot, bool shown) {
    lookups::setActive(hintArrow(sideFoodHintsHolder, slot), shown);
}

void LevelGenerator::hideAllIngredientHints() {
    for (int slot = 0; slot < kIngredients; ++slot) setIngredientHint(slot, false);
}

void LevelGenerator::hideAllSideFoodHints() {
    for (int slot = 0; slot < kSideFoods; ++slot) setSideFoodHint(slot, false);
}

void LevelGenerator::showBadge(const Sprite& picture) { setImage(childOf(CorrectHolder, 1), picture, "LevelGenerator.badge"); }

void LevelGenerator::setTraySlot(const Ref<GameObject>& holder, int index, const Sprite& picture, const char* state) {
    GameObject* slot = childOf(holder, index);
    if (!slot) return;
    setImage(slot, picture, "LevelGenerator.tray");
    lookups::playState(slot, state, "LevelGenerator.tray");
}

void LevelGenerator::playIngredientPointer(int slot) {
    lookups::playState(childOf(hintHolder, slot), kPointerState, "LevelGenerator.ClickedIngredient");
}

const Sprite& LevelGenerator::ingredientSprite(int id) const {
    if (id >= 1 && id <= static_cast<int>(IngredientsSprites.size())) return IngredientsSprites[static_cast<size_t>(id - 1)];
    logger().error("LevelGenerator: IngredientsSprites has no picture for ingredient " + std::to_string(id));
    return empty;
}

const Sprite& LevelGenerator::sideFoodSprite(int slot) const {
    if (slot >= 0 && slot < static_cast<int>(SideFoodSprites.size())) return SideFoodSprites[static_cast<size_t>(slot)];
    logger().error("LevelGenerator: SideFoodSprites has no picture for side-food slot " + std::to_string(slot));
    return empty;
}

void LevelGenerator::levelTimerCall(const char* op, const Value& arg) {
    // The level clock is reached through its scene object and the operation's bound name.
    lookups::callOperation("LevelTimer", op, arg, std::string("LevelGenerator → LevelTimer.") + op);
}

}  // namespace gh
