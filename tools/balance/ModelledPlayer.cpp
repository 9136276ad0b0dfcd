#include "ModelledPlayer.h"

#include <algorithm>
#include <set>

namespace gh::balance {

ModelledPlayer::ModelledPlayer(Profile profile, std::uint64_t seed) : profile_(std::move(profile)), rng_(seed) {}

double ModelledPlayer::jittered(double mean) {
    std::uniform_real_distribution<double> spread(1.0 - profile_.jitter, 1.0 + profile_.jitter);
    return mean * spread(rng_);
}

// An order is new when what it asks for changes, or when the buttons open again after a serve (two
// equal orders in a row look alike but the buttons were shut in between).
bool ModelledPlayer::newOrder(const CounterView& v) const {
    if (v.burger.empty() && v.sidesOrdered.empty()) return false;
    if (v.buttonsOpen && !lastOpen_) return true;
    return v.customerKind != lastKind_ || v.burger != lastBurger_ || v.sidesOrdered != lastSidesOrdered_;
}

Tap ModelledPlayer::decide(const CounterView& v) {
    if (newOrder(v)) {
        ++ordersSeen_;
        orderReadAt_ = v.now + jittered(profile_.readSeconds);
    }
    lastBurger_ = v.burger;
    lastSidesOrdered_ = v.sidesOrdered;
    lastKind_ = v.customerKind;
    lastOpen_ = v.buttonsOpen;

    // Tips: noticed when they land, forgotten when they leave.
    std::set<std::uintptr_t> present(v.tips.begin(), v.tips.end());
    for (auto it = tipDue_.begin(); it != tipDue_.end();)
        it = present.count(it->first) ? std::next(it) : tipDue_.erase(it);
    for (std::uintptr_t t : v.tips)
        if (!tipDue_.count(t)) tipDue_[t] = v.now + jittered(profile_.tipDelay);

    if (v.now < nextTapAt_) return {};
    Tap tap;
    for (const auto& [tip, due] : tipDue_) {
        if (due <= v.now) {
            tap.kind = Tap::Kind::Tip;
            tap.tip = tip;
            tipDue_.erase(tip);
            break;
        }
    }
    if (tap.kind == Tap::Kind::None && v.levelRunning && v.buttonsOpen && v.now >= orderReadAt_) tap = itemTap(v);
    if (tap.kind != Tap::Kind::None) nextTapAt_ = v.now + jittered(profile_.tapSeconds);
    return tap;
}

Tap ModelledPlayer::itemTap(const CounterView& v) {
    Tap tap;
    if (!v.burgerDone && v.layersPlaced < static_cast<int>(v.burger.size())) {
        tap.kind = Tap::Kind::Ingredient;
        tap.id = v.burger[static_cast<std::size_t>(v.layersPlaced)];
    } else if (!v.sidesLeft.empty()) {
        tap.kind = Tap::Kind::SideFood;
        tap.id = v.sidesLeft.front();
    } else {
        return tap;
    }
    std::bernoulli_distribution slip(profile_.misTapRate);
    if (slip(rng_)) {
        Tap wrong = wrongItem(v);
        if (wrong.kind != Tap::Kind::None) return wrong;
    }
    return tap;
}

// Any button the game would not take now: another ingredient than the next layer (every ingredient
// once the burger is done), a side food that is not wanted.
Tap ModelledPlayer::wrongItem(const CounterView& v) {
    std::vector<Tap> wrong;
    const int next = !v.burgerDone && v.layersPlaced < static_cast<int>(v.burger.size())
                         ? v.burger[static_cast<std::size_t>(v.layersPlaced)]
                         : 0;
    for (int id = 1; id <= v.unlockedIngredients; ++id)
        if (id != next) wrong.push_back({Tap::Kind::Ingredient, id, 0, true});
    for (int id = 1; id <= v.unlockedSides; ++id)
        if (std::find(v.sidesLeft.begin(), v.sidesLeft.end(), id) == v.sidesLeft.end())
            wrong.push_back({Tap::Kind::SideFood, id, 0, true});
    if (wrong.empty()) return {};
    std::uniform_int_distribution<std::size_t> pick(0, wrong.size() - 1);
    return wrong[pick(rng_)];
}

}  // namespace gh::balance
