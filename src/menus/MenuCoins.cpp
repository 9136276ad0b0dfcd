// The menu controller's coin operations: grants from outside a level (a store purchase, a watched
// video) and the coin displays of the menus and the shop.
#include <string>

#include "menus/MenuManager.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"

namespace gh {
namespace {

constexpr const char* kShopCoins = "CoinShopText";
constexpr const char* kGameplayCoins = "CoinsText";
constexpr const char* kChooserCoins[] = {
    "Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/HeaderHolder/CoinHolderlHolder/CoinlWorldChooserText",
    "Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/HeaderHolder/CoinHolderlHolder/CoinlLevelsChooserText"};

Text* activeLabel(std::string_view name) {
    GameObject* obj = engine().Find(name);
    return obj ? obj->GetComponent<Text>() : nullptr;
}

void showBalance(GameObject* obj, std::string_view who) {
    if (!obj) return;
    if (auto* label = obj->GetComponent<Text>()) label->text = std::to_string(GlobalVariables::coins);
    else engine().sceneFault(who, "'" + obj->path() + "' has no label");
}

}  // namespace

void MenuManager::AddCoins(int ammount) {
    Text* display = activeLabel(kShopCoins);
    if (!display) display = activeLabel(kGameplayCoins);
    if (display) {
        StartSequence(std::string("moneyCounter"), GlobalVariables::moneyCounter(ammount, Ref<Text>(display)));
        return;
    }
    // No display to count on: the coins are still paid and stored.
    GlobalVariables::addCoins(ammount);
    RefreshCoins();
}

void MenuManager::RefreshCoins() {
    constexpr const char* who = "MenuManager.RefreshCoins";
    if (engine().currentSceneName() == kMainScene) {
        for (const char* path : kChooserCoins) showBalance(engine().FindBelow(gameObject(), path, who), who);
        return;
    }
    showBalance(engine().Find(kGameplayCoins, who), who);
}

void MenuManager::RefreshShopCoins() {
    constexpr const char* who = "MenuManager.RefreshShopCoins";
    showBalance(engine().Find(kShopCoins, who), who);
}

}  // namespace gh
