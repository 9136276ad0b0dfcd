#include "gameplay/LevelEarnings.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cstdint>
#include <limits>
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

// Points and coins stop at the largest int: a balance near the top must not wrap to a negative one.
int saturatingSum(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void LevelEarnings::AddPointsToScore(LevelGenerator& g, int amount) {
    constexpr const char* who = "LevelGenerator.AddPointsToScore";
    logger().debug("POZIVA SE AddPointsToScore " + std::to_string(amount));
    // The result is decided on the score at 00:00; a tip whose collection ends later pays nothing.
    if (LevelGenerator::clockRanOut) return;
    std::optional<int> goal;
    if (isMode(GlobalVariables::kModeCareer)) {
        if (auto entry = LevelsParser::levelEntry(GlobalVariables::currentLevel)) goal = entry->levelGoal;
        if (goal && g.score < *goal && saturatingSum(g.score, amount) >= *goal)
            lookups::playState("GoalHolder", "GoalReach", who);
    }
    g.score = saturatingSum(g.score, amount);
    GlobalVariables::addCoins(GlobalVariables::doubleCoins ? saturatingSum(amount, amount) : amount);
    if (Text* label = g.coinsLabel(who)) label->text = std::to_string(GlobalVariables::coins);
    if (auto* s = sound()) s->Play_Coins();
    if (isMode(GlobalVariables::kModeCareer) && goal) {
        if (Text* label = g.goalLabel(who)) {
            const std::string total = "/" + std::to_string(*goal);
            label->text = g.score < *goal ? std::to_string(g.score) + total
                                          : "<color=green>" + std::to_string(g.score) + "</color>" + total;
        }
    } else if (isMode(GlobalVariables::kModeTimeAttack)) {
        if (Text* label = g.goalLabel(who)) label->text = std::to_string(g.score);
    }
}

void LevelEarnings::CreateTip(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.CreateTip";
    if (!g.tipsTutorial) {
        g.gameActive = false;
        if (LevelClockControl* timer = g.levelTimer(who)) timer->StopTimerDecrease();
        lookups::setAnimatorSpeed(kClock, 0.f, who);
        lookups::playState("TipsTutorialHolder", "TipsTutorialArriving", who);
    }
    // Without its container the tip still lies in the scene, so the tutorial can still be ended on it.
    GameObject* container = g.tipsContainer(who);
    GameObject* tip = g.TipsPrefab.instantiate(container);
    if (!tip) return;
    const int amount = CharacterParser::maxTipOfKind(g.currentCharacter);
    logger().debug("tipAmount " + std::to_string(amount));
    if (auto* collect = lookups::componentOn<TipsCollect>(tip, "TipsCollect", who)) collect->tipsAmount = amount;
    const int n = ++g.numberOfTips;
    if (g.tipsMasterPowerActive)
        if (auto* button = lookups::componentOn<Button>(tip, "button", who)) button->interactable = false;
    // Tips go by count, not by free place. A fifth tip while four lie takes the first place again,
    // over the oldest tip, which is the next to leave.
    if (!g.tipsPositions.empty())
        tip->setLocalPosition(g.tipsPositions[static_cast<size_t>((n - 1) % static_cast<int>(g.tipsPositions.size()))]);
    if (!g.tipsTutorial) {
        if (GameObject* arrow = engine().InstantiatePrefab("ArrowTips", tip)) {
            arrow->setLocalPosition(Vec3{});
            arrow->setName("ArrowTips");
        }
    }
    GameObject* holder = tip->child(0);
    if (!holder) return;
    if (g.tipsMasterPowerActive)
        g.StartSequence(std::string("CleanTips"),
                        g.CleanTips(Ref<GameObject>(holder), LevelGenerator::kTipMasterDelay));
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

Sequence LevelEarnings::CleanTips(LevelGenerator& g, Ref<GameObject> tips, float time) {
    co_await wait(time);
    // A tip that already left by itself has nothing left to collect.
    GameObject* holder = tips.get();
    if (!holder || holder->destroyed()) co_return;
    lookups::playState(holder, TipsCollect::collectedState(*holder), "LevelGenerator.CleanTips");
    if (auto* s = sound()) s->Play_TipsCollect();
    if (g.numberOfTips >= 1) --g.numberOfTips;
}
}  // namespace gh
