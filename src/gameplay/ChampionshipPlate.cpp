/*
 * Runs the championship round on the state held by LevelGenerator: taps build a burger and side
 * foods on the tray, undo takes the last entry back, and submit draws a place and fills the
 * leaderboard. championshipallMealsOrder records layers and side foods together in the order
 * tapped, while two counters follow how many of each there are. The result is drawn, paid and
 * saved at the moment of submitting; the judges' panel and its waits are a show played alongside
 * it. When a video is on offer, that show starts from CloseWatchVideoReview instead of SubmitMeal.
 */
#include "gameplay/ChampionshipPlate.h"

#include "ads/BannerControl.h"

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

// The banner while the judges decide, through the ad component on "AdsManager" when the run has one
// (a run without ads has nothing to show, which is no scene fault).
BannerControl* banner() {
    GameObject* ads = engine().Find("AdsManager");
    return ads ? ads->GetComponent<BannerControl>() : nullptr;
}
void showBanner() {
    if (BannerControl* b = banner()) b->ShowBanner(false);
}
void hideBanner() {
    if (BannerControl* b = banner()) b->HideBanner(false);
}

// All three tables are indexed by a place counted from 0, so their entries must stay in the same
// order.
constexpr std::array<const char*, 3> kPlaceHolders{"FirstPlaceHolder", "SecondPlaceHolder", "ThirdPlaceHolder"};
constexpr std::array<const char*, 3> kPlaceNames{"Name1", "Name2", "Name3"};
constexpr std::array<int, 3> kPrizes{500, 100, 50};

// The first object at `path` below `from` or below any of its descendants, inactive ones included.
GameObject* findInside(GameObject& from, std::string_view path) {
    // Depth first: the path is tried below this object, then below each child in turn, so with
    // several matches the first in child order wins.
    if (GameObject* hit = engine().FindBelow(from, path)) return hit;
    for (const auto& c : from.children())
        if (GameObject* hit = findInside(*c, path)) return hit;
    return nullptr;
}

// A leaderboard part: somewhere inside the championship menu, which may still be closed.
GameObject* inChampionshipMenu(const std::string& path, std::string_view caller) {
    GameObject* menu = popUpPanel(kChampionshipMenu, caller);
    // A missing menu ends the search here; the fault below is for a menu that exists but lacks the
    // part.
    if (!menu) return nullptr;
    GameObject* hit = findInside(*menu, path);
    if (!hit) engine().sceneFault(caller, "no '" + path + "' inside '" + menu->path() + "'");
    return hit;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The plate

void ChampionshipPlate::championshipIngredient(LevelGenerator& g, int id) {
    constexpr const char* who = "LevelGenerator.ClickedIngredient";
    // A finished burger takes no more layers; a further tap pulses the submit button instead.
    if (g.championshipEndOrder) {
        lookups::playState("SubmitHolder", "SubmitPulsing", who);
        return;
    }
    // A reference, so changes to `layers` change the generator's own count. The count is also the
    // index of the next free slot.
    int& layers = g.championshipMainOrderIndex;
    if (layers == 0) {
        // The first layer has to be the bottom bun. Any other tap leaves the plate as it is, plays
        // the wrong sound and points at the bun. Ids count from 1 and pointers from 0, hence the
        // -1.
        if (id != LevelGenerator::kBottomBun) {
            if (auto* s = sound()) s->Play_WrongIngredient();
            g.playIngredientPointer(LevelGenerator::kBottomBun - 1);
            return;
        }
        g.championshipallMealsOrder.push_back(LevelGenerator::kBottomBun);
        lookups::playState("TrayHolder/Plate", "IgredientArrival", who);
        layers = 1;
        if (auto* s = sound()) s->Play_Ingredient();
        g.setTraySlot(g.DeliveryHolder, 0, g.ingredientSprite(LevelGenerator::kBottomBun), "IgredientArrival");
        return;
    }
    // One slot is left, and it is reserved for the top bun; a filling placed there would leave no
    // room to close the burger.
    if (layers == LevelGenerator::kLayerSlots - 1) {
        if (id != LevelGenerator::kTopBun) {
            if (auto* s = sound()) s->Play_WrongIngredient();
            g.playIngredientPointer(LevelGenerator::kTopBun - 1);
            return;
        }
        g.championshipallMealsOrder.push_back(LevelGenerator::kTopBun);
        g.championshipEndOrder = true;
        layers = LevelGenerator::kLayerSlots;
        if (auto* s = sound()) s->Play_Ingredient();
        g.setTraySlot(g.DeliveryHolder, LevelGenerator::kLayerSlots - 1, g.ingredientSprite(LevelGenerator::kTopBun),
                      "IgredientArrival");
        return;
    }
    // Between the first and the last slot any id is accepted, and a top bun closes the burger
    // early.
    g.championshipallMealsOrder.push_back(id);
    ++layers;
    // The count has already gone up, so the new picture belongs one below it: with one layer on
    // the plate, `layers` becomes 2 and slot 1 is filled.
    g.setTraySlot(g.DeliveryHolder, layers - 1, g.ingredientSprite(id), "IgredientArrival");
    if (auto* s = sound()) s->Play_Ingredient();
    if (id == LevelGenerator::kTopBun) g.championshipEndOrder = true;
}

void ChampionshipPlate::championshipSideFood(LevelGenerator& g, int slot) {
    // The offset keeps side foods apart from ingredient ids in the shared list, so undo can tell
    // from the number alone which kind it is taking back.
    const int entry = LevelGenerator::kPlateSideFoodBase + slot;
    auto& plate = g.championshipallMealsOrder;
    // Each side food can be on the plate once; a second tap does nothing. A finished burger does
    // not block side foods, as championshipEndOrder is not looked at here.
    if (std::find(plate.begin(), plate.end(), entry) != plate.end()) return;
    plate.push_back(entry);
    ++g.championshipSideOrderIndex;
    g.setTraySlot(g.DeliverySideFoodHolder, slot, g.sideFoodSprite(slot), "IgredientArrival");
    if (auto* s = sound()) s->Play_SideFood();
}

void ChampionshipPlate::UndoMeal(LevelGenerator& g) {
    // With nothing to undo, no sequence is started.
    if (g.championshipallMealsOrder.empty()) return;
    g.StartSequence(std::string("UndoMealCoorutine"), g.UndoMealCoorutine());
}

Sequence ChampionshipPlate::UndoMealCoorutine(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.UndoMealCoorutine";
    if (g.championshipallMealsOrder.empty()) co_return;
    const int last = g.championshipallMealsOrder.back();
    logger().debug("Trenutno je " + std::to_string(last));
    // The range of the number tells the kind: up to kIngredients it is a burger layer, from
    // kPlateSideFoodBase on a side food.
    if (last <= LevelGenerator::kIngredients) {
        // Reopens the burger before the wait, since the layer leaving may be the top bun that
        // closed it. Undoing a side food leaves the flag alone, so a closed burger stays closed.
        g.championshipEndOrder = false;
        lookups::playState(childOf(g.DeliveryHolder, g.championshipMainOrderIndex - 1), "IgredientDeparting", who);
        co_await wait(LevelGenerator::kUndoDelay);
        // Taps may have changed the plate during the wait: the layer count is read again.
        if (g.championshipMainOrderIndex > 0)
            setImage(childOf(g.DeliveryHolder, g.championshipMainOrderIndex - 1), g.empty, who);
        if (!g.championshipallMealsOrder.empty()) g.championshipallMealsOrder.pop_back();
        // Held at zero or above, because the count serves as a slot index elsewhere.
        g.championshipMainOrderIndex = std::max(0, g.championshipMainOrderIndex - 1);
    } else if (last >= LevelGenerator::kPlateSideFoodBase &&
               last < LevelGenerator::kPlateSideFoodBase + LevelGenerator::kSideFoods) {
        // Side foods can be added in any order, so the slot comes from the entry and not from the
        // counter: kPlateSideFoodBase + 2 is slot 2.
        const int slot = last - LevelGenerator::kPlateSideFoodBase;
        lookups::playState(childOf(g.DeliverySideFoodHolder, slot), "IgredientDeparting", who);
        co_await wait(LevelGenerator::kUndoDelay);
        setImage(childOf(g.DeliverySideFoodHolder, slot), g.empty, who);
        if (!g.championshipallMealsOrder.empty()) g.championshipallMealsOrder.pop_back();
        g.championshipSideOrderIndex = std::max(0, g.championshipSideOrderIndex - 1);
    }
}

void ChampionshipPlate::SubmitMeal(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.SubmitMeal";
    // An empty plate cannot be submitted; the pointer shows the bottom bun as the place to start.
    if (g.championshipallMealsOrder.empty()) {
        g.playIngredientPointer(LevelGenerator::kBottomBun - 1);
        return;
    }
    // With a video on offer, the judges do not start yet: CloseWatchVideoReview opens their panel
    // and starts WaitForJudges later.
    if (g.videoChampAvailable) {
        lookups::setActive(popUpPanel(kVideoPanel, who), true);
    } else {
        if (!GlobalVariables::removeAds) showBanner();
        lookups::setActive(popUpPanel(kJudgesPanel, who), true);
        g.StartSequence(std::string("WaitForJudges"), g.WaitForJudges());
    }
    if (GameObject* menu = popUpPanel(kChampionshipMenu, who))
        if (MenuManager* menus = g.menuController(who)) menus->ShowPopUpMenu(menu);
    // Runs on both branches and does not wait for the judges, so the places are settled while a
    // panel is still showing. Whether the video was watched counts as it stands at this moment.
    g.GenerateLeaderBoardFood(g.videoChampWatched);
}

// ---------------------------------------------------------------------------------------------
// Judging

int ChampionshipPlate::championshipPlace(float r, bool videoWatched) {
    // For an `r` spread evenly over 0 to 1, first, second and third have chances of 60, 25 and 15
    // percent, or 85, 13 and 2 percent after a video. An `r` of 0.9 gives third place without the
    // video and second with it.
    const float first = videoWatched ? 0.85f : 0.6f;
    const float second = videoWatched ? 0.98f : 0.85f;
    if (r <= first) return LevelGenerator::kFirstPlace;
    if (r <= second) return LevelGenerator::kSecondPlace;
    return LevelGenerator::kThirdPlace;
}

int ChampionshipPlate::championshipPrize(int place) {
    // The place is used directly as an index into kPrizes. The assert is gone in builds with
    // NDEBUG, so callers must pass one of the three places.
    assert(place >= LevelGenerator::kFirstPlace && place <= LevelGenerator::kThirdPlace &&
           "championshipPrize: no such place");
    return kPrizes[static_cast<size_t>(place)];
}

void ChampionshipPlate::GenerateLeaderBoardFood(LevelGenerator& g, bool videoWatched) {
    constexpr const char* who = "LevelGenerator.GenerateLeaderBoardFood";
    // The place is drawn first, then the rivals' names, heights, side food counts and fillings.
    // Moving a draw changes what a given random seed produces for all that follow.
    const float r = gh::random().range(0.f, 1.f);
    const int place = championshipPlace(r, videoWatched);
    logger().debug("Championship draw " + std::to_string(r) + ": place " + std::to_string(place + 1));
    copyPlayersPlate(g, place);
    GlobalVariables::addCoins(championshipPrize(place));
    for (int p = LevelGenerator::kFirstPlace; p <= LevelGenerator::kThirdPlace; ++p) {
        std::string name = p == place ? std::string("YOU") : g.GetRandomName();
        // A missing label skips that name; the rest of the board is still filled.
        if (auto* label =
                lookups::componentOn<Text>(inChampionshipMenu(kPlaceNames[static_cast<size_t>(p)], who), "label", who))
            label->text = std::move(name);
    }
    // The upper bound is left out, so heights run from 5 to 8 and side foods from 0 to 4. A height
    // is the slot of the top bun: 5 means a bottom bun, four fillings in slots 1 to 4 and the top
    // bun in slot 5.
    const int upperHeight = gh::random().range(5, 9);
    const int lowerHeight = gh::random().range(5, 9);
    const int upperSides = gh::random().range(0, 5);
    const int lowerSides = gh::random().range(0, 5);
    // The rivals take the two places the player did not: a player in second leaves first and
    // third, one in third leaves first and second.
    const int upper = place == LevelGenerator::kFirstPlace ? LevelGenerator::kSecondPlace : LevelGenerator::kFirstPlace;
    const int lower = place == LevelGenerator::kThirdPlace ? LevelGenerator::kSecondPlace : LevelGenerator::kThirdPlace;
    fillRivalBurger(g, upper, upperHeight, upperSides);
    fillRivalBurger(g, lower, lowerHeight, lowerSides);
    // The cooldown, the played flag and the current time are all set before the one Save, so they
    // are stored together.
    PreferenceStore& store = prefs();
    store.SetFloat("ChefTimer", LevelGenerator::kChefCooldownSeconds);
    store.SetInt("ChefPlayed", 1);
    store.SetString("VremeQuit", formatDateTime(gh::clock().now()));
    store.Save();
}

void ChampionshipPlate::copyPlayersPlate(LevelGenerator& g, int place) {
    constexpr const char* who = "LevelGenerator.GenerateLeaderBoardFood";
    const std::string holder = kPlaceHolders[static_cast<size_t>(place)];
    const Ref<GameObject> layers(inChampionshipMenu(holder + "/FoodHolder/DeliveryHolderPlace", who));
    const Ref<GameObject> sides(inChampionshipMenu(holder + "/FoodHolder/DeliverySideFoodHolderPlace", who));
    auto copy = [&](const Ref<GameObject>& from, const Ref<GameObject>& to, int count) {
        // Copies the pictures the tray shows, slot by slot, instead of rebuilding them from the
        // ids. Unused slots are copied too, and a tray slot without an Image is passed over.
        for (int i = 0; i < count; ++i)
            if (auto* img = lookups::componentOn<Image>(childOf(from, i), "image", who))
                setImage(childOf(to, i), img->sprite, who);
    };
    copy(g.DeliveryHolder, layers, LevelGenerator::kLayerSlots);
    copy(g.DeliverySideFoodHolder, sides, LevelGenerator::kSideFoods);
}

void ChampionshipPlate::fillRivalBurger(LevelGenerator& g, int place, int height, int sideFoods) {
    constexpr const char* who = "LevelGenerator.GenerateLeaderBoardFood";
    const std::string holder = kPlaceHolders[static_cast<size_t>(place)];
    const Ref<GameObject> layers(inChampionshipMenu(holder + "/FoodHolder/DeliveryHolderPlace", who));
    const Ref<GameObject> sides(inChampionshipMenu(holder + "/FoodHolder/DeliverySideFoodHolderPlace", who));
    setImage(childOf(layers, 0), g.ingredientSprite(LevelGenerator::kBottomBun), who);
    // Fillings go between the buns, from slot 1 up to the one below `height`, so `height` has to
    // be a valid slot for the top bun.
    for (int i = 1; i < height; ++i) {
        const int picture = gh::random().range(2, 11);  // a filling: pictures 2..10, ids 3..11
        setImage(childOf(layers, i), g.ingredientSprite(picture + 1), who);
    }
    setImage(childOf(layers, height), g.ingredientSprite(LevelGenerator::kTopBun), who);
    // Side foods are taken in slot order, not at random: a count of 3 shows slots 0, 1 and 2.
    for (int j = 0; j < sideFoods; ++j) setImage(childOf(sides, j), g.sideFoodSprite(j), who);
}

Sequence ChampionshipPlate::WaitForJudges(LevelGenerator&) {
    constexpr const char* who = "LevelGenerator.WaitForJudges";
    // The caller has to activate the judges' panel before starting this sequence; here it is only
    // animated in and out. It is looked up again after the second wait instead of being held
    // across it.
    co_await wait(LevelGenerator::kJudgesArrivalDelay);
    lookups::playState(popUpPanel(kJudgesPanel, who), "WaitingForJudgesArriving", who);
    co_await wait(LevelGenerator::kJudgesSeconds);
    hideBanner();
    lookups::playState(popUpPanel(kJudgesPanel, who), "WaitingForJudgesDeparting", who);
}

void ChampionshipPlate::CloseWatchVideoReview(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.CloseWatchVideoReview";
    // Continues a submission that stopped at the video panel. The leaderboard was already filled
    // by SubmitMeal, so this starts the judges' show and draws nothing again.
    lookups::playState(popUpPanel(kVideoPanel, who), "WatchVideoDeparting", who);
    if (!GlobalVariables::removeAds) showBanner();
    lookups::setActive(popUpPanel(kJudgesPanel, who), true);
    g.StartSequence(std::string("WaitForJudges"), g.WaitForJudges());
}

}  // namespace gh
