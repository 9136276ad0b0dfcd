/*
 * Handles the collecting of a tip and the end of the tips tutorial. Collect lowers the shared tip
 * count and plays the collecting animation; ContinueTutorial sets the level active again and
 * restarts the timers its mode uses. Each guards against a second run, Collect through a flag on
 * its object and ContinueTutorial through the static LevelGenerator::tipsTutorial.
 */
#include "gameplay/TipsCollect.h"

#include <string>

#include "gameplay/CustomerTimer.h"
#include "gameplay/GamePlayPaths.h"
#include "gameplay/LevelGenerator.h"
#include "gameplay/GameplayControls.h"
#include "platform/scene/SceneLookups.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "sound/SoundManager.h"
#include "progress/GlobalVariables.h"

namespace gh {

namespace {
constexpr int kPieceShownAbove20 = 2;
}  // namespace

void TipsCollect::describe(Binder<TipsCollect>& b) {
    b.field("tipsAmount", &TipsCollect::tipsAmount);
    b.op("Collect", &TipsCollect::Collect);
    b.op("ContinueTutorial", &TipsCollect::ContinueTutorial);
}

// The longer animation needs the third child (index 2) to exist and be active; otherwise the short
// one plays.
const char* TipsCollect::collectedState(const GameObject& holder) {
    GameObject* piece = holder.childAtOrNull(kPieceShownAbove20);
    return piece && piece->activeSelf() ? "TipsCollected" : "TipsCollectedShort";
}

void TipsCollect::Collect() {
    // Collect never clears this flag, so a double tap cannot take two tips off the count.
    if (collecting_) return;
    collecting_ = true;
    // The count stops at zero; the animation below plays even then.
    if (LevelGenerator::numberOfTips > 0) {
        --LevelGenerator::numberOfTips;
        if (auto* s = SoundManager::Instance()) s->Play_TipsCollect();
    }
    logger().debug("smanjen, ukupno ih ima " + std::to_string(LevelGenerator::numberOfTips));
    GameObject* holder = gameObject().child(0);
    if (holder) lookups::playState(holder, collectedState(*holder), "TipsCollect.Collect");
}

void TipsCollect::ContinueTutorial() {
    if (LevelGenerator::tipsTutorial) return;
    constexpr const char* who = "TipsCollect.ContinueTutorial";
    // Set before the clock restarts, because the clock ticks only while gameActive is set.
    LevelGenerator::gameActive = true;
    if (GameObject* arrow = engine().Find("ArrowTips", who)) engine().Destroy(arrow);
    if (GlobalVariables::GameplayMode != GlobalVariables::kModeChampionship) {
        lookups::setAnimatorSpeed(gameplay::kClock, 1.f, who);
        if (auto* clock = lookups::componentOn<LevelClockControl>(gameplay::kLevelTimer, "level clock", who))
            clock->StartTimerDecreaseForTut();
    }
    if (GlobalVariables::GameplayMode == GlobalVariables::kModeCareer) {
        if (auto* timer = lookups::componentOn<CustomerTimer>(gameplay::kCustomerTimerBar, "customer timer", who))
            timer->ContinueCustomerTimer();
    }
    lookups::playState("TipsTutorialHolder", "TipsTutorialDeparting", who);
    LevelGenerator::tipsTutorial = true;
}

}  // namespace gh
