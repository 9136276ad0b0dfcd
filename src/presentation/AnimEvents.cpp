#include "presentation/AnimEvents.h"

#include "gameplay/LevelGenerator.h"
#include "gameplay/SceneLookups.h"
#include "gameplay/TipsCollect.h"
#include "platform/Binder.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "presentation/SoundManager.h"

namespace gh {

namespace {
constexpr const char* kGamePlayScene = "GamePlay";

// The tip root an event of the tip's holder acts on; null (a scene fault) when the holder is a root.
GameObject* tipRoot(GameObject& holder, const char* caller) {
    GameObject* root = holder.parent();
    if (!root) engine().sceneFault(caller, "'" + holder.path() + "' has no parent (the tip root)");
    return root;
}
}  // namespace

void AnimEvents::describe(Binder<AnimEvents>& b) {
    b.op("AddTips", &AnimEvents::AddTips);
    b.op("StartTipsDeparting", &AnimEvents::StartTipsDeparting);
    b.op("CleanTipsAnimEvent", &AnimEvents::CleanTipsAnimEvent);
    b.op("CustomerArrivalSound", &AnimEvents::CustomerArrivalSound);
}

void AnimEvents::AddTips() {
    constexpr const char* who = "AnimEvents.AddTips";
    auto* tip = lookups::componentOn<TipsCollect>(tipRoot(gameObject(), who), "TipsCollect", who);
    if (!tip) return;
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
    if (GameObject* root = tipRoot(gameObject(), "AnimEvents.CleanTipsAnimEvent")) engine().Destroy(root);
    if (LevelGenerator::numberOfTips > 0) --LevelGenerator::numberOfTips;
}

void AnimEvents::CustomerArrivalSound() {
    if (engine().currentSceneName() != kGamePlayScene) return;
    if (auto* s = SoundManager::Instance()) s->Play_CustomerArrival();
}

}  // namespace gh
