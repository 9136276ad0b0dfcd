/*
 * Brings a level to life in stages and takes it down again, with the controller's phase deciding
 * who may act. The start sequence moves the phase from Starting to Playing, after which clock,
 * customer and buttons come alive; leaving sets it to Leaving, which stops a pending start and
 * turns away further requests to leave. Start power-ups are paid for in coins and remembered in
 * the controller's flags, which leaving clears again. The game mode decides which parts take part:
 * the championship has no clock and no order made here, and the customer belongs to the career
 * alone.
 */
#include "gameplay/LevelStart.h"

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

// Child index, inside a goal pop-up row, of the object shown once that row's power-up is bought.
constexpr int kPowerRowBought = 4;

std::string lowerCase(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII text.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// Runs over several frames, so the phase is checked again after the waits: the player may have
// paused or left in the meantime.
Sequence LevelStart::StartGameCoorutine(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.StartGameCoorutine";
    if (g.phase == LevelGenerator::LevelPhase::Leaving) co_return;
    g.phase = LevelGenerator::LevelPhase::Starting;
    if (!isMode(GlobalVariables::kModeChampionship)) g.GenerateNewOrder();
    co_await wait(LevelGenerator::kStartDelay);
    // Paused within the start delay: the level comes to life only once it is resumed, and never
    // once it is being left.
    while (g.levelPaused && g.phase == LevelGenerator::LevelPhase::Starting) co_await nextFrame();
    // Leaving during the delay has already changed the phase; returning here keeps it from being
    // overwritten with Playing.
    if (g.phase != LevelGenerator::LevelPhase::Starting) co_return;
    g.phase = LevelGenerator::LevelPhase::Playing;
    const bool championship = isMode(GlobalVariables::kModeChampionship);
    if (!championship) lookups::playState(kClock, "ClockIdle", who);
    // Must be set before the level timer starts below, because the ticking loop runs only while
    // the game is active.
    g.gameActive = true;
    g.Invoke("FoodDeliveryStart", LevelGenerator::kTrayDelay);
    if (isMode(GlobalVariables::kModeCareer)) {
        if (g.Character) g.Character->Play("CharacterIArriving");
        g.customerActive = true;
        if (auto* timer = lookups::componentOn<CustomerTimer>(kCustomerTimerBar, "customer timer", who))
            timer->StartCustomerTimer();
    }
    g.setInteraction(true);
    if (!championship) {
        if (LevelClockControl* timer = g.levelTimer(who)) timer->StartLevelTimer();
    }
    g.ActivatePauseButton();
}

void LevelStart::ActivatePauseButton(LevelGenerator&) {
    setInteractable(engine().Find("ButtonPause", "LevelGenerator.ActivatePauseButton"), true,
                    "LevelGenerator.ActivatePauseButton");
}

// Matches msg without regard to case: "next" moves on a level, "home" returns to the menus, and
// other text replays the current level, since neither level nor mode is changed.
void LevelStart::StartLoadingSceneFromGameplay(LevelGenerator& g, std::string msg) {
    constexpr const char* who = "LevelGenerator.StartLoadingSceneFromGameplay";
    // The curtain is already coming: a second restart, next or home (a quick second tap on the
    // pause pop-up) would leave a level that the first has already switched to its next mode.
    if (g.phase == LevelGenerator::LevelPhase::Leaving) {
        logger().debug("LevelGenerator: the level is already being left; '" + msg + "' is ignored");
        return;
    }
    g.phase = LevelGenerator::LevelPhase::Leaving;
    // Tested before winGame is cleared below; the win sparkles are looked up only after a won
    // level.
    if (g.winGame)
        lookups::setActive(below(engine().Find("WinHolder", who), "AnimationHolder/SparklesMain", who), false);
    g.score = 0;
    g.winGame = false;
    LevelGenerator::startShowned = false;
    g.hintsPowerActive = g.tipsMasterPowerActive = g.happyTimePowerActive = false;
    GameObject* head = engine().Find("HeadBG", who);
    lookups::setActive(below(head, "ParticlesHolder/SmokeParticleRight", who), false);
    lookups::setActive(below(head, "ParticlesHolder/SmokeParticleLeft", who), false);
    // The mode has to be read here, before goHome can switch it to career.
    if (!isMode(GlobalVariables::kModeChampionship))
        lookups::setActive(below(engine().Find(kClock, who), "AnimationHolder/SmokeHolder/SmokeParticleMidle", who),
                           false);
    g.hideAllIngredientHints();
    g.hideAllSideFoodHints();
    if (auto* s = sound()) s->Play_LoadingArrival();
    // Puts the selection back to world 1, career mode and scene 0, and stops the gameplay music.
    // Shared by "home" and by "next" after a world's last level.
    auto goHome = [] {
        GlobalVariables::numberOfWorldSelected = 1;
        LevelGenerator::videoChampWatched = false;
        if (auto* s = sound()) s->Stop_GameplayMusic();
        GlobalVariables::SceneToLoad = 0;
        GlobalVariables::GameplayMode = GlobalVariables::kModeCareer;
    };
    const std::string choice = lowerCase(std::move(msg));
    if (choice == "next") {
        // A world has no level after its last one: the player goes back to the menus to choose.
        if (GlobalVariables::currentLevel >= LevelsParser::kLevelsPerWorld)
            goHome();
        else
            GlobalVariables::currentLevel += 1;
    } else if (choice == "home") {
        goHome();
    }
    // Also ends the clock's ticking loop at its next check.
    g.gameActive = false;
    g.isMadCustomer = false;
    if (GameObject* loading = popUpPanel(kLoadingPanel, who))
        if (MenuManager* menus = g.menuController(who)) menus->ShowPopUpMenu(loading);
    lookups::playState(popUpPanel(kCurtain, who), "LoadingGameplayArriving", who);
}

// ---------------------------------------------------------------------------------------------
// Start power-ups and hints

void LevelStart::ActivateHappyTimePowerUp(LevelGenerator& g) {
    // The effect on the customer timer plays only when the purchase went through; row 2 is this
    // power-up's row in the goal pop-up.
    if (buyStartPowerUp(g, g.happyTimePowerActive, g.happyTimePowerPrice, 2))
        lookups::playState("CustomerTimer", "CustomerTimerIdle", "LevelGenerator.ActivateHappyTimePowerUp");
}

// The flag guards against paying twice, and it is set only after the coins suffice, so a refused
// purchase can be tried again. A balance equal to the price is enough: 200 coins buy a power-up
// costing 200.
bool LevelStart::buyStartPowerUp(LevelGenerator& g, bool& flag, int price, int row) {
    constexpr const char* who = "LevelGenerator.BuyStartPowerUp";
    if (flag) return false;
    if (GlobalVariables::coins < price) {
        if (auto* s = sound()) s->Play_NoMoney();
        lookups::playState("CoinsHolder", "NotEnoughCoins", who);
        return false;
    }
    if (auto* s = sound()) s->Play_Boost();
    // The price is negated because the called method takes a signed change in coins.
    g.BuyStartPowerUp(-price);
    flag = true;
    const Ref<GameObject> rows(engine().Find("PowerslHolder", who));
    if (GameObject* r = childOf(rows, row)) lookups::setActive(r->child(kPowerRowBought), true);
    return true;
}

// numberOfCoins is a signed change, negative for a purchase. The counter sequence works on the
// goal pop-up's label, while the controller's own coin label is written directly.
void LevelStart::BuyStartPowerUp(LevelGenerator& g, int numberOfCoins) {
    Ref<Text> label(lookups::componentOn<Text>("NumberOfCoinsGoal", "label", "LevelGenerator.BuyStartPowerUp"));
    g.StartSequence(std::string("moneyCounter"), GlobalVariables::moneyCounter(numberOfCoins, label));
    if (g.CoinsNumberText) g.CoinsNumberText->text = std::to_string(GlobalVariables::coins);
}

// The panel stays as it is for the delay and is switched off afterwards; the show sequence below
// uses the same delay.
Sequence LevelStart::HideHintsCoorutine(LevelGenerator& g) {
    co_await wait(LevelGenerator::kHintsPanelDelay);
    lookups::setActive(g.hintHolder.get(), false);
}

Sequence LevelStart::ActivateHintsCoorutine(LevelGenerator& g) {
    co_await wait(LevelGenerator::kHintsPanelDelay);
    lookups::setActive(g.hintHolder.get(), true);
}
}  // namespace gh
