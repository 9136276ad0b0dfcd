#include "menus/MenuManager.h"
#include "menus/LevelControls.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/scene/SceneLookups.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "sound/SoundManager.h"
#include "progress/GlobalVariables.h"

namespace gh {

int MenuManager::popupType = 1;
int MenuManager::mainSceneLoadCount = 0;

namespace {

constexpr const char* kMessagePanel = "PopUps/PopUpMessage";
constexpr const char* kMessageTitle = "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
constexpr const char* kMessageText = "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";
constexpr const char* kWorldsHolder = "Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/WorldsHolder";
constexpr const char* kWorlds = "Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/WorldsHolder/";

// A component of a later subsystem, found by its object's name and its type name; null, without a
// fault, when the scene does not have it.
Component* optionalComponent(const char* objectName, const char* typeName) {
    GameObject* obj = engine().Find(objectName);
    return obj ? obj->componentByType(typeName) : nullptr;
}

// Calls a bound operation of the named object when the object is there.
void callIfPresent(const char* objectName, const char* op, const Value& arg = {}) {
    if (GameObject* obj = engine().Find(objectName)) engine().callOnObject(*obj, op, arg);
}

// A class-wide field of another component type, or a null value when that type is not registered.
Value classFieldOf(const char* className, const char* field) {
    const ClassFieldInfo* f = TypeRegistry::instance().findClassField(className, field);
    return f && f->get ? f->get() : Value();
}

// A bound field of a component by name; null when the component or the field is absent.
Value fieldOf(const Component* c, const char* field) {
    if (!c) return {};
    const FieldInfo* f = c->type().findField(field);
    return f ? f->get(*c) : Value();
}

SoundManager* sound() { return SoundManager::Instance(); }

void setLabel(GameObject* obj, const std::string& text, std::string_view who) {
    if (!obj) return;
    if (auto* label = obj->GetComponent<Text>()) label->text = text;
    else engine().sceneFault(who, "'" + obj->path() + "' has no label");
}

}  // namespace

void MenuManager::describe(Binder<MenuManager>& b) {
    b.field("currentMenu", &MenuManager::currentMenu);
    b.field("currentPopUpMenu", &MenuManager::currentPopUpMenu);
    b.field("canEscape", &MenuManager::canEscape);
    b.field("Siva", &MenuManager::Siva);
    b.field("disabledObjects", &MenuManager::disabledObjects);
    b.field("worldSelectHeader", &MenuManager::worldSelectHeader);
    b.field("levelSelectHeader", &MenuManager::levelSelectHeader);
    b.field("shopHeader", &MenuManager::shopHeader);
    b.field("ratePopUp", &MenuManager::ratePopUp);
    b.field("crossPromotionInterstitial", &MenuManager::crossPromotionInterstitial);
    b.field("Levels", &MenuManager::Levels);
    b.field("CoinsWorld", &MenuManager::CoinsWorld);
    b.field("CoinsLevel", &MenuManager::CoinsLevel);
    b.field("CoinsShop", &MenuManager::CoinsShop);
    b.field("timePopUp", &MenuManager::timePopUp);
    b.classField("popupType", &MenuManager::popupType);
    b.classField("mainSceneLoadCount", &MenuManager::mainSceneLoadCount);

    b.op("ShowMenu", &MenuManager::ShowMenu);
    b.op("CloseMenu", &MenuManager::CloseMenu);
    b.op("ShowPopUpMenu", &MenuManager::ShowPopUpMenu);
    b.op("AddCoins", &MenuManager::AddCoins);
    b.op("RefreshCoins", &MenuManager::RefreshCoins);
    b.op("RefreshShopCoins", &MenuManager::RefreshShopCoins);
    b.op("BuyInApp", &MenuManager::BuyInApp);
    b.op("ClosePopUpMenu", &MenuManager::ClosePopUpMenu);
    b.op("ChangePopUpType", &MenuManager::ChangePopUpType);
    b.op("EnableObject", &MenuManager::EnableObject);
    b.op("DisableObject", &MenuManager::DisableObject);
    b.op("ShowPopUpMessageTitleText", &MenuManager::ShowPopUpMessageTitleText);
    b.op("ShowPopUpMessageCustomMessageText", &MenuManager::ShowPopUpMessageCustomMessageText);
    b.op("ShowPopUpDialogTitleText", &MenuManager::ShowPopUpDialogTitleText);
    b.op("ShowPopUpDialogCustomMessageText", &MenuManager::ShowPopUpDialogCustomMessageText);
    b.op("LoadScene", &MenuManager::LoadScene);
    b.op("LoadSceneAsync", &MenuManager::LoadSceneAsync);
    b.op("PlayButtonSound", &MenuManager::PlayButtonSound);
    b.op("PlayWorldChooseSound", &MenuManager::PlayWorldChooseSound);
    b.op("PlayIngredientSound", &MenuManager::PlayIngredientSound);
    b.op("PlayWrongIngredientSound", &MenuManager::PlayWrongIngredientSound);
    b.op("PlaySideFoodSound", &MenuManager::PlaySideFoodSound);
    b.op("PlayPowerUpSound", &MenuManager::PlayPowerUpSound);
    b.op("ShowInterstitial", &MenuManager::ShowInterstitial);
    b.op("ShowVideoReward", &MenuManager::ShowVideoReward);
    b.op("VideoRewardAvailable", &MenuManager::VideoRewardAvailable);
    b.op("ShowBanner", &MenuManager::ShowBanner);
    b.op("BannerSet", &MenuManager::BannerSet);
    b.op("RegulateBannerHeight", &MenuManager::RegulateBannerHeight);
    b.op("InterstitialAvailable", &MenuManager::InterstitialAvailable);
    b.op("ShowStartInterstitial", &MenuManager::ShowStartInterstitial);
    b.op("ShowSpecialOffer", &MenuManager::ShowSpecialOffer);
    b.op("ShowExitInterstitial", &MenuManager::ShowExitInterstitial);
    b.op("ChampionshipLoadNative", &MenuManager::ChampionshipLoadNative);
    b.op("OpenURL", &MenuManager::OpenURL);
    b.op("OpenPrivacyPolicy", &MenuManager::OpenPrivacyPolicy);
    b.op("ShowMessage", &MenuManager::ShowMessage);
    b.op("ShowRatePopUp", &MenuManager::ShowRatePopUp);
    b.sequence("HidePopUp", &MenuManager::HidePopUp);
    b.op("CloseUnlockedPopUpAndStartGoalPopUp", &MenuManager::CloseUnlockedPopUpAndStartGoalPopUp);
    b.sequence("CloseUnlockedPopUp", &MenuManager::CloseUnlockedPopUp);
    b.sequence("ChangeEscapeBool", &MenuManager::ChangeEscapeBool);
    b.op("StartWorldChooser", &MenuManager::StartWorldChooser);
    b.op("MoveLeftWorld", &MenuManager::MoveLeftWorld);
    b.op("MoveRightWorld", &MenuManager::MoveRightWorld);
    b.op("SelectGameMode", &MenuManager::SelectGameMode);
    b.op("SetEmptyStateOfWorldChooser", &MenuManager::SetEmptyStateOfWorldChooser);
    b.op("SetArrivingStateOfWorldChooser", &MenuManager::SetArrivingStateOfWorldChooser);
    b.op("StartModeOrLevelSelector", &MenuManager::StartModeOrLevelSelector);
    b.op("PrepareLevels", &MenuManager::PrepareLevels);
    b.op("LoadLevel", &MenuManager::LoadLevel);
    b.op("LoadNextLevel", &MenuManager::LoadNextLevel);
}

// ---------------------------------------------------------------------------------------------
// Scene entry

void MenuManager::Start() {
    GlobalVariables::numberOfStart += 1;
    const std::string scene = engine().currentSceneName();
    if (scene == kMainScene) enterMainScene();
    else if (scene == kGamePlayScene) enterGamePlayScene();

    if (!disabledObjects.empty()) {
        logger().debug("disabledObjects " + std::to_string(disabledObjects.size()));
        for (const Ref<GameObject>& obj : disabledObjects)
            if (obj) obj->SetActive(false);
    }
    if (scene != kMapScene) {
        if (currentMenu) ShowMenu(&currentMenu->gameObject());
        else engine().sceneFault("MenuManager.Start", "no currentMenu set on '" + gameObject().path() + "'");
    }
    if (scene == kMainScene && GlobalVariables::numberOfStart >= 2) mainMenuPopUpDecision();
}

void MenuManager::enterMainScene() {
    constexpr const char* who = "MenuManager.Start";
    mainSceneLoadCount += 1;
    popupType = 1;
    callIfPresent("AndroidInApps", "SetPriceForInApps");
    if (auto* s = sound()) s->Play_MenuMusic();

    Levels = engine().Find("LevelsHolder", who);
    crossPromotionInterstitial = engine().FindBelow(gameObject(), "PopUps/PopUpInterstitial", who);
    ratePopUp = engine().FindBelow(gameObject(), "PopUps/PopUpRate", who);
    showCoinsAndStars();
    unlockWorlds();
    findHeaders();
    if (engine().Find("AdsManager")) callIfPresent("AdsManager", "ShowBanner", Value(true));
    setUpPromotionButtons();
}

void MenuManager::enterGamePlayScene() {
    popupType = 0;
    callIfPresent("AndroidInApps", "SetPriceForInApps");
    if (auto* s = sound()) s->Play_GameplayMusic();
    callIfPresent("AdsManager", "HideBanner", Value(true));
}

void MenuManager::showCoinsAndStars() {
    constexpr const char* who = "MenuManager.Start";
    auto text = [&](const char* lookup) {
        GameObject* obj = engine().Find(lookup, who);
        Text* t = obj ? obj->GetComponent<Text>() : nullptr;
        if (obj && !t) engine().sceneFault(who, "'" + obj->path() + "' has no label");
        return t;
    };
    CoinsWorld = text("CoinlWorldChooserText");
    CoinsLevel = text("CoinlLevelsChooserText");
    CoinsShop = text("CoinShopText");
    const std::string coins = std::to_string(GlobalVariables::coins);
    for (const Ref<Text>& t : {CoinsWorld, CoinsLevel, CoinsShop})
        if (t) t->text = coins;

    if (auto* progress = GlobalVariables::Instance()) progress->ReadLevels();
    const std::string stars = std::to_string(GlobalVariables::currentStars);
    setLabel(engine().Find("TextStarsCurrentWorldChooser", who), stars, who);
    setLabel(engine().Find("TextStarsCurrentLevelChooser", who), stars, who);
    const std::pair<const char*, int> worlds[] = {{"WorldsHolder/World1/StarsHolder/NumberHolder/TextStarsCurrent",
                                                   GlobalVariables::currentStarsWorld1},
                                                  {"WorldsHolder/World2/StarsHolder/NumberHolder/TextStarsCurrent",
                                                   GlobalVariables::currentStarsWorld2},
                                                  {"WorldsHolder/World3/StarsHolder/NumberHolder/TextStarsCurrent",
                                                   GlobalVariables::currentStarsWorld3}};
    for (const auto& [path, total] : worlds) setLabel(engine().Find(path, who), std::to_string(total), who);
}

void MenuManager::unlockWorlds() {
    constexpr const char* who = "MenuManager.Start";
    auto lock = [&](const char* world) {
        GameObject* card = engine().FindBelow(gameObject(), std::string(kWorlds) + world, who);
        return card ? engine().FindBelow(*card, "Locked", who) : nullptr;
    };
    if (GlobalVariables::currentStars >= GlobalVariables::kStarsForWorld3) {
        if (GameObject* l = lock("World3")) l->SetActive(false);
        if (GameObject* l = lock("World2")) l->SetActive(false);
    } else if (GlobalVariables::currentStars >= GlobalVariables::kStarsForWorld2) {
        if (GameObject* l = lock("World2")) l->SetActive(false);
    }
}

void MenuManager::findHeaders() {
    constexpr const char* who = "MenuManager.Start";
    worldSelectHeader = engine().Find("Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/HeaderHolder", who);
    levelSelectHeader = engine().Find("Canvas/Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/HeaderHolder", who);
    shopHeader = engine().Find("Canvas/Menus/ShopHolder/AnimationHolder/HeaderHolder", who);
}

void MenuManager::setUpPromotionButtons() {
    constexpr const char* who = "MenuManager.Start";
    GameObject* promotionCanvas = engine().Find("CanvasPromotion");
    cpmm = promotionCanvas ? promotionCanvas->componentByType("CrosspromotionMenuManager") : nullptr;
    // The promotion data's master switch; off when the promotion component is not in the run.
    const Value data = fieldOf(optionalComponent("Crosspromotion", "Crosspromotion"), "promotionData");
    const Value* active = data.find("promotionActive");
    const bool promotionOn = active && ((active->isNumber() && active->asInt() == 1) ||
                                        (active->isString() && active->asString() == "On"));
    if (promotionOn) {
        auto buttonOf = [&](const Value& v) {
            GameObject* obj = v.isObject() ? v.asObject() : nullptr;
            return obj ? obj->GetComponent<Button>() : nullptr;
        };
        if (GameObject* more = engine().Find("ButtonScriptMoreGames", who))
            if (Button* b = more->GetComponent<Button>())
                b->addListener([] { callIfPresent("AdsManager", "HideBanner", Value(true)); });
        for (const char* exit : {"exitOfferwall", "exitInterstitial"})
            if (Button* b = buttonOf(fieldOf(cpmm.get(), exit)))
                b->addListener([] { callIfPresent("AdsManager", "ShowBanner", Value(true)); });
    } else {
        if (GameObject* bg = engine().Find("CrossPromotionButtonBG", who)) bg->SetActive(false);
        if (GameObject* more = engine().Find("ButtonScriptMoreGames", who)) more->SetActive(false);
    }
}

// Which pop-up a return to the main menu brings: the start-up or promotion interstitial, or the
// rate pop-up every sixth launch, until the player has rated or declined.
void MenuManager::mainMenuPopUpDecision() {
    const int alreadyRated = prefs().HasKey("alreadyRated") ? prefs().GetInt("alreadyRated") : 0;
    const ClassFieldInfo* counter = TypeRegistry::instance().findClassField("Rate", "appStartedNumber");
    auto storeCounter = [&](int n) {
        std::string error;
        if (counter && counter->set) counter->set(Value(n), error);
        prefs().SetInt("appStartedNumber", n);
        prefs().Save();
    };
    if (alreadyRated != 0) {
        const Value held = classFieldOf("Rate", "appStartedNumber");
        const int n = held.isNumber() ? static_cast<int>(held.asInt()) : 0;
        if (n == 2 && !prefs().HasKey("DoubleCoins")) storeCounter(0);
        else if (n >= 4) storeCounter(0);
        return;
    }
    const int n = prefs().HasKey("appStartedNumber") ? prefs().GetInt("appStartedNumber") : 0;
    std::string error;
    if (counter && counter->set) counter->set(Value(n), error);
    logger().debug("appStartedNumber " + std::to_string(n));
    if (n >= 6) {
        storeCounter(0);
        Invoke("ShowRatePopUp", timePopUp);
        return;
    }
    if (mainSceneLoadCount < 2) return;
    callIfPresent("AdsManager", "HideBanner", Value(true));
    if (n == 2) {
        engine().forEachObject([](GameObject& o) {
            if (Component* c = o.componentByType("StartInterstitial")) c->call("ShowStartInterstitial");
        });
    } else if (GameObject* view = engine().Find("CanvasPromotion/CrosspromotionInterstital")) {
        engine().callOnObject(*view, "ShowPromotionInterstital", {});
    }
}

// ---------------------------------------------------------------------------------------------
// Panels

namespace {
// Activates a panel object and gives its Menu; a missing object or Menu is a scene fault of `who`.
Menu* activatePanel(GameObject* menu, const char* who) {
    if (!menu) {
        engine().sceneFault(who, "no panel given");
        return nullptr;
    }
    menu->SetActive(true);
    Menu* panel = menu->GetComponent<Menu>();
    if (!panel) engine().sceneFault(who, "'" + menu->path() + "' has no Menu");
    return panel;
}
}  // namespace

void MenuManager::ShowMenu(GameObject* menu) {
    if (currentMenu) currentMenu->SetIsOpen(false);
    Menu* panel = activatePanel(menu, "MenuManager.ShowMenu");
    if (!panel) return;
    currentMenu = panel;
    panel->SetIsOpen(true);
}

void MenuManager::CloseMenu(GameObject* menu) {
    if (!menu) return;
    if (Menu* panel = menu->GetComponent<Menu>()) panel->SetIsOpen(false);
    menu->SetActive(false);
}

void MenuManager::ShowPopUpMenu(GameObject* menu) {
    Menu* panel = activatePanel(menu, "MenuManager.ShowPopUpMenu");
    if (!panel) return;
    currentPopUpMenu = panel;
    panel->SetIsOpen(true);
}

void MenuManager::ClosePopUpMenu(GameObject* menu) {
    if (!menu) {
        engine().sceneFault("MenuManager.ClosePopUpMenu", "no panel given");
        return;
    }
    StartSequence(std::string("HidePopUp"), HidePopUp(menu));
}

Sequence MenuManager::HidePopUp(GameObject* menu) {
    Ref<GameObject> panel(menu);
    if (Menu* m = panel ? panel->GetComponent<Menu>() : nullptr) m->SetIsOpen(false);
    co_await wait(kHidePopUpSeconds);
    if (panel) panel->SetActive(false);
}

void MenuManager::CloseUnlockedPopUpAndStartGoalPopUp() { StartSequence("CloseUnlockedPopUp"); }

Sequence MenuManager::CloseUnlockedPopUp() {
    constexpr const char* who = "MenuManager.CloseUnlockedPopUp";
    if (GameObject* unlocked = engine().Find("Canvas/PopUps/PopUpUnlocked", who)) ClosePopUpMenu(unlocked);
    co_await wait(kUnlockedToGoalSeconds);
    GameObject* popUps = engine().Find("Canvas/PopUps", who);
    if (GameObject* goal = popUps ? engine().FindBelow(*popUps, "PopUpGoal", who) : nullptr) ShowPopUpMenu(goal);
}

void MenuManager::ChangePopUpType(int number) { popupType = number; }

void MenuManager::EnableObject(GameObject* obj) {
    if (obj && !obj->activeSelf()) obj->SetActive(true);
}

void MenuManager::DisableObject(GameObject* obj) {
    if (obj && obj->activeSelf()) obj->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Message pop-up

GameObject* MenuManager::messagePart(const char* path) {
    return engine().FindBelow(gameObject(), path, "MenuManager.ShowPopUpMessage");
}

void MenuManager::setMessageTitle(const std::string& text) {
    setLabel(messagePart(kMessageTitle), text, "MenuManager.ShowPopUpMessage");
}

void MenuManager::setMessageText(const std::string& text) {
    setLabel(messagePart(kMessageText), text, "MenuManager.ShowPopUpMessage");
}

void MenuManager::openMessage() {
    if (GameObject* panel = messagePart(kMessagePanel)) ShowPopUpMenu(panel);
}

void MenuManager::ShowPopUpMessage(const std::string& messageTitleText, const std::string& messageText) {
    setMessageTitle(messageTitleText);
    setMessageText(messageText);
    openMessage();
}

void MenuManager::ShowPopUpMessageTitleText(std::string messageTitleText) { setMessageTitle(messageTitleText); }

void MenuManager::ShowPopUpMessageCustomMessageText(std::string messageText) {
    setMessageText(messageText);
    openMessage();
}

void MenuManager::ShowPopUpDialog(const std::string& dialogTitleText, const std::string& dialogMessageText) {
    ShowPopUpMessage(dialogTitleText, dialogMessageText);
}

void MenuManager::ShowPopUpDialogTitleText(std::string dialogTitleText) { setMessageTitle(dialogTitleText); }

void MenuManager::ShowPopUpDialogCustomMessageText(std::string dialogMessageText) {
    ShowPopUpMessageCustomMessageText(std::move(dialogMessageText));
}

// ---------------------------------------------------------------------------------------------
// Scene loading

bool MenuManager::loadScene(const std::string& levelName) {
    if (levelName.empty()) {
        logger().error("Can't load scene: Level name to set");
        return false;
    }
    // The engine replaces the scene at the next frame; a scene that is not in the build would only
    // fail then, so it is refused here and the current scene goes on.
    const std::filesystem::path file = engine().dataPath("scenes/" + levelName + ".xml");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        logger().error("Can't load scene: Scene '" + levelName + "' is not in the build (no " + file.string() + ")");
        return false;
    }
    engine().LoadScene(levelName);
    return true;
}

void MenuManager::LoadScene(std::string levelName) { loadScene(levelName); }

// The engine reads a scene between two frames, so the background load and the plain one are the
// same request: the current scene keeps running until the next frame begins.
void MenuManager::LoadSceneAsync(std::string levelName) { loadScene(levelName); }

// ---------------------------------------------------------------------------------------------
// Sound

void MenuManager::PlayButtonSound() {
    if (auto* s = sound()) s->Play_ButtonClick();
}
void MenuManager::PlayWorldChooseSound() {
    if (auto* s = sound()) s->Play_WorldChosse();
}
void MenuManager::PlayIngredientSound() {
    if (auto* s = sound()) s->Play_Ingredient();
}
void MenuManager::PlayWrongIngredientSound() {
    if (auto* s = sound()) s->Play_WrongIngredient();
}
void MenuManager::PlaySideFoodSound() {
    if (auto* s = sound()) s->Play_SideFood();
}
void MenuManager::PlayPowerUpSound() {
    if (auto* s = sound()) s->Play_PowerUp();
}

// ---------------------------------------------------------------------------------------------
// Ads and addresses

void MenuManager::ShowInterstitial() {
    if (!GlobalVariables::removeAds) callIfPresent("AdsManager", "ShowInterstitial");
}

void MenuManager::ShowVideoReward(int) { callIfPresent("AdsManager", "ShowVideoReward"); }

void MenuManager::VideoRewardAvailable(int) { callIfPresent("AdsManager", "IsVideoRewardAvailable"); }

void MenuManager::ShowBanner(int) {
    if (!GlobalVariables::removeAds) callIfPresent("AdsManager", "ShowBanner", Value(false));
}

void MenuManager::BannerSet() {
    if (GlobalVariables::removeAds) callIfPresent("AdsManager", "HideBanner", Value(false));
    else callIfPresent("AdsManager", "ShowBanner", Value(false));
}

void MenuManager::RegulateBannerHeight() {
    const Value height = classFieldOf("AdsManager", "bannerHeight");
    const float h = height.isNumber() ? static_cast<float>(height.asDouble()) : 0.f;
    for (const Ref<GameObject>& header : {worldSelectHeader, levelSelectHeader, shopHeader})
        if (header) header->setAnchoredPosition({0.f, -h});
}

void MenuManager::OpenURL(std::string url) { engine().device().OpenURL(url); }

void MenuManager::OpenPrivacyPolicy() {
    const Value link = fieldOf(optionalComponent("AdsManager", "AdsManager"), "privacyPolicyLink");
    if (link.isString()) engine().device().OpenURL(link.asString());
}

void MenuManager::ShowMessage(std::string message) { logger().debug(message); }

void MenuManager::ShowRatePopUp() {
    popupType = 9;
    ShowPopUpMenu(ratePopUp.get());
}

// ---------------------------------------------------------------------------------------------
// Back key

Sequence MenuManager::ChangeEscapeBool(float time) {
    canEscape = false;
    co_await wait(time);
    canEscape = true;
}

void MenuManager::Update() {
    const Input& in = engine().input();
    if (in.GetKeyDown(Key::Back)) backKeyDown();
    if (in.GetKeyUp(Key::Back) && canEscape) backKeyUp();
}

bool MenuManager::pressIfShowing(Component* owner, const char* buttonField) {
    const Value v = fieldOf(owner, buttonField);
    GameObject* obj = v.isObject() ? v.asObject() : nullptr;
    Button* button = obj ? obj->GetComponent<Button>() : nullptr;
    if (!button || !obj->activeInHierarchy()) return false;
    button->click();
    return true;
}

void MenuManager::backKeyDown() {
    if (cpmm && (pressIfShowing(cpmm.get(), "exitOfferwall") || pressIfShowing(cpmm.get(), "exitInterstitial")))
        return;
    GameObject* getCoins = engine().FindBelow(gameObject(), "PopUps/PopUpGetCoins");
    if (getCoins && getCoins->activeInHierarchy()) ClosePopUpMenu(getCoins);
}

const MenuManager::BackRow* MenuManager::backRow(const std::string& scene, int mode, int type) {
    static constexpr const char* menus = "Canvas/Menus";
    static constexpr const char* popUps = "Canvas/PopUps";
    static const BackRow mainScene[] = {
        {2, Panel::Close, menus, "ShopHolder", Level::None, 1.0f, 1},
        {3, Panel::Close, popUps, "PopUpCrossPromotionOfferWall", Level::None, 1.0f, 1},
        {4, Panel::Close, popUps, "PopUpSettings", Level::None, 1.0f, 1},
        {5, Panel::Close, popUps, "PopUpInterstitial", Level::None, 1.0f, 1},
        {6, Panel::Close, menus, "WorldChooserMenu", Level::None, 1.5f, 1},
        {7, Panel::Close, menus, "LevelChooserMenu", Level::None, 1.0f, 6},
        {8, Panel::Close, popUps, "PopUpDoubleCoins", Level::None, 1.0f, 1},
        {9, Panel::Close, popUps, "PopUpRate", Level::None, 1.0f, 1},
        {10, Panel::Close, popUps, "PopUpMessage", Level::None, 1.0f, 2},
    };
    static const BackRow timedLevel[] = {
        {1, Panel::Show, popUps, "PopUpPause", Level::Pause, 1.5f, 2},
        {2, Panel::Close, popUps, "PopUpPause", Level::Resume, 1.5f, 1},
        {3, Panel::Show, popUps, "ShopHolder", Level::Pause, 1.5f, 1},
    };
    static const BackRow championship[] = {
        {1, Panel::Show, popUps, "PopUpPause", Level::None, 2.0f, 2},
        {2, Panel::Close, popUps, "PopUpPause", Level::None, 1.5f, 1},
        {3, Panel::Show, popUps, "ShopHolder", Level::None, 1.5f, 1},
        {4, Panel::None, nullptr, nullptr, Level::LeaveHome, 2.0f, kUnchanged},
        {5, Panel::Close, popUps, "PopUpMessage", Level::None, 2.0f, 3},
    };
    auto pick = [type](const auto& table) -> const BackRow* {
        for (const BackRow& row : table)
            if (row.type == type) return &row;
        return nullptr;
    };
    if (scene == kMainScene) return pick(mainScene);
    if (scene != kGamePlayScene) return nullptr;
    if (mode == 1 || mode == 2) return pick(timedLevel);
    if (mode == 0) return pick(championship);
    return nullptr;
}

void MenuManager::backKeyUp() {
    const std::string scene = engine().currentSceneName();
    if (scene == kMainScene) logger().debug("Ulazi ovde " + std::to_string(popupType));
    if (const BackRow* row = backRow(scene, GlobalVariables::GameplayMode, popupType)) runBackRow(*row);
}

void MenuManager::runBackRow(const BackRow& row) {
    constexpr const char* who = "MenuManager.BackKey";
    StartSequence(std::string("ChangeEscapeBool"), ChangeEscapeBool(row.lock));
    if (row.panel != Panel::None) {
        GameObject* holder = engine().Find(row.holder, who);
        GameObject* panel = holder ? engine().FindBelow(*holder, row.name, who) : nullptr;
        if (panel && row.panel == Panel::Show) ShowPopUpMenu(panel);
        if (panel && row.panel == Panel::Close) ClosePopUpMenu(panel);
    }
    switch (row.level) {
        case Level::Pause:
            if (auto* level = lookups::componentOn<LevelPauseControl>("LevelTimer", "level clock", who)) level->PauseGame();
            break;
        case Level::Resume:
            if (auto* level = lookups::componentOn<LevelPauseControl>("LevelTimer", "level clock", who)) level->SetGameActive();
            break;
        case Level::LeaveHome:
            if (auto* level = lookups::componentOn<LevelExitControl>("LevelGenerator", "gameplay controller", who))
                level->StartLoadingSceneFromGameplay("home");
            break;
        case Level::None: break;
    }
    if (row.next != kUnchanged) popupType = row.next;
}

// ---------------------------------------------------------------------------------------------
// World, mode and level selection

namespace {
constexpr const char* kWorldChooserBody = "Menus/WorldChooserMenu/WorldChooseHolder";
constexpr const char* kWorldChooserCoins =
    "Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/HeaderHolder/CoinHolderlHolder/CoinlWorldChooserText";
constexpr const char* kLevelChooserCoins =
    "Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/HeaderHolder/CoinHolderlHolder/CoinlLevelsChooserText";
constexpr const char* kLevelChooserTitle = "Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/LevelChooseText";

void hideBanner() { callIfPresent("AdsManager", "HideBanner", Value(false)); }

void stopMenuMusic() {
    if (auto* s = sound()) s->Stop_MenuMusic();
}
}  // namespace

GameObject* MenuManager::below(const char* path, std::string_view who) {
    return engine().FindBelow(gameObject(), path, who);
}

void MenuManager::StartWorldChooser() {
    constexpr const char* who = "MenuManager.StartWorldChooser";
    if (GlobalVariables::tutorialPassed) {
        lookups::playState(below("Menus/MainMenu", who), "Departing", who);
        setLabel(below(kWorldChooserCoins, who), std::to_string(GlobalVariables::coins), who);
        return;
    }
    hideBanner();
    GlobalVariables::SceneToLoad = 1;
    GlobalVariables::currentLevel = 1;
    startLoadingLevel();
}

// The loading panel of a career level: the panel's arrival loads the bridge scene.
void MenuManager::startLoadingLevel() {
    if (GameObject* loading = below("PopUps/LoadingMenu", "MenuManager.LoadLevel")) ShowMenu(loading);
    stopMenuMusic();
    if (auto* s = sound()) s->Play_LoadingArrival();
}

namespace {
struct WorldMove {
    int from, to;
    const char* state;
};
// Left moves the strip to the next world, right to the one before; 0 is world 3.
constexpr WorldMove kMovesLeft[] = {{1, 2, "WorldsMove1"}, {2, 0, "WorldsMove2"}, {0, 1, "WorldsMove3"}};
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
    GlobalVariables::numberOfWorldSelected = m->to;
    lookups::playState("WorldsHolder", m->state, who);
    return true;
}
}  // namespace

void MenuManager::MoveLeftWorld() {
    if (moveWorld(kMovesLeft, "MenuManager.MoveLeftWorld"))
        logger().debug(std::to_string(GlobalVariables::numberOfWorldSelected));
}

void MenuManager::MoveRightWorld() { moveWorld(kMovesRight, "MenuManager.MoveRightWorld"); }

void MenuManager::SelectGameMode(int numberOfGameMode) {
    constexpr const char* who = "MenuManager.SelectGameMode";
    GameObject* deselected = engine().Find("DeselectedHolder", who);
    GameObject* selected = engine().Find("SelectedHolder", who);
    if (!deselected || !selected) return;
    auto show = [&](int mode, bool highlighted) {
        lookups::setActive(deselected->child(mode), !highlighted);
        lookups::setActive(selected->child(mode), highlighted);
    };
    show(GlobalVariables::GameplayMode, false);
    show(numberOfGameMode, true);
    GlobalVariables::GameplayMode = numberOfGameMode;
}

void MenuManager::SetEmptyStateOfWorldChooser() {
    constexpr const char* who = "MenuManager.SetEmptyStateOfWorldChooser";
    lookups::playState(below(kWorldChooserBody, who), "Empty", who);
}

// The strip's animator starts on world 1 whenever the chooser is switched on again, while the
// selected world lives on for the run (and a level left in world 2 comes home to world 2); the
// arriving chooser is therefore put on the selected world's card, or the go button would act on a
// world the player cannot see.
void MenuManager::SetArrivingStateOfWorldChooser() {
    constexpr const char* who = "MenuManager.SetArrivingStateOfWorldChooser";
    lookups::playState(below(kWorldChooserBody, who), "LevelChooseArriving", who);
    const char* rest = nullptr;
    switch (GlobalVariables::numberOfWorldSelected) {
        case 1: rest = "WorldsRest1"; break;
        case 2: rest = "WorldsRest2"; break;
        case 0: rest = "WorldsRest3"; break;
        default: return;
    }
    lookups::playState(below(kWorldsHolder, who), rest, who);
}

// World 1 is always open; 2 and 3 open with the unlocked-world count; 0 stands for world 3.
bool MenuManager::worldPlayable(int world) const {
    switch (world) {
        case 1: return true;
        case 2: return GlobalVariables::numberOfWorldUnlocked >= 2;
        case 0: return GlobalVariables::numberOfWorldUnlocked == 3;
        default: return false;
    }
}

void MenuManager::shakeLock(int world) {
    constexpr const char* who = "MenuManager.StartModeOrLevelSelector";
    if (world == 2) lookups::playState("World2/Locked", "LockedWorldClick", who);
    else if (world == 0) lookups::playState("World3/Locked", "LockedWorldClick", who);
}

void MenuManager::StartModeOrLevelSelector() {
    constexpr const char* who = "MenuManager.StartModeOrLevelSelector";
    const int world = GlobalVariables::numberOfWorldSelected;
    if (world < 0 || world > 2) return;
    const bool playable = worldPlayable(world);
    switch (GlobalVariables::GameplayMode) {
        case GlobalVariables::kModeTimeAttack:
            logger().debug("Pusti TIME-ATTACK mode");
            stopMenuMusic();
            if (!playable) break;
            GlobalVariables::SceneToLoad = 2;
            if (GameObject* loading = below("PopUps/LoadingMenu", who)) ShowMenu(loading);
            hideBanner();
            return;
        case GlobalVariables::kModeCareer: {
            setLabel(below(kLevelChooserCoins, who), std::to_string(GlobalVariables::coins), who);
            if (!playable) break;
            GameObject* chooser = below("Menus/LevelChooserMenu", who);
            if (!chooser) return;
            ShowPopUpMenu(chooser);
            // The go button cannot know whether the level chooser opens, so the Back state of an
            // open level chooser is set here, where it does.
            popupType = 7;
            const char* titles[] = {"WORLD 3", "WORLD 1", "WORLD 2"};
            setLabel(below(kLevelChooserTitle, who), titles[world], who);
            PrepareLevels();
            return;
        }
        case GlobalVariables::kModeChampionship:
            logger().debug("Pusti SAMPIONAT mode");
            hideBanner();
            stopMenuMusic();
            if (!playable) break;
            GlobalVariables::SceneToLoad = 3;
            if (GameObject* loading = below("PopUps/LoadingMenu", who)) ShowPopUpMenu(loading);
            return;
        default: return;
    }
    shakeLock(world);
}

float MenuManager::levelGridPosition(int levelIndex) {
    return kLevelGridTop + kLevelRowStep * static_cast<float>(levelIndex / kLevelsPerRow);
}

// One level button from its star entry: "-1" locked, "0" open and next to play, "1".."3" stars.
void MenuManager::showLevelButton(GameObject& button, const std::string& entry) {
    constexpr const char* who = "MenuManager.PrepareLevels";
    GameObject* unlocked = button.child(1);
    GameObject* lockedView = button.child(2);
    GameObject* starsHolder = unlocked ? engine().FindBelow(*unlocked, "StarsHolder", who) : nullptr;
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
    lookups::playState(unlocked, "New State", who);
    if (isLocked || !starsHolder) return;
    const int stars = std::atoi(entry.c_str());
    for (int s = 0; s < std::min(stars, 3); ++s) lookups::setActive(starsHolder->child(s), true);
}

void MenuManager::PrepareLevels() {
    constexpr const char* who = "MenuManager.PrepareLevels";
    const int world = GlobalVariables::numberOfWorldSelected;
    GlobalVariables* progress = GlobalVariables::Instance();
    const std::vector<std::string>* stars = progress ? progress->starsOfWorld(world) : nullptr;
    int next = 0;
    if (stars && Levels) {
        for (int i = 0; i < kLevelsPerWorld; ++i) {
            if (i >= static_cast<int>(stars->size())) {
                logger().error("MenuManager.PrepareLevels: world " + std::to_string(world) + " has no star entry for level " +
                               std::to_string(i + 1));
                break;
            }
            const std::string& entry = (*stars)[i];
            logger().debug("world " + std::to_string(world) + " level " + std::to_string(i) + ": " + entry);
            GameObject* button = Levels->child(i);
            if (!button) break;
            showLevelButton(*button, entry);
            if (entry == "0") next = i;
        }
    } else if (!Levels) {
        engine().sceneFault(who, "no level grid 'LevelsHolder' was found at entry");
    }
    if (GameObject* content = engine().Find("Content", who)) content->setAnchoredPosition({0.f, levelGridPosition(next)});
}

void MenuManager::LoadLevel(int lvl) {
    hideBanner();
    GlobalVariables::SceneToLoad = 1;
    GlobalVariables::currentLevel = lvl;
    startLoadingLevel();
}

// Drops the gameplay scene's loading curtain; its arrival loads the bridge into the next level.
void MenuManager::LoadNextLevel() {
    constexpr const char* who = "MenuManager.LoadNextLevel";
    GlobalVariables::SceneToLoad = 1;
    GlobalVariables::currentLevel += 1;
    GameObject* holder = below("PopUps/LoadingHolder", who);
    if (!holder) return;
    holder->SetActive(true);
    lookups::playState(engine().FindBelow(*holder, "LoadingHolder/AnimationHolder", who), "LoadingGameplayArriving", who);
    ShowMenu(holder);
}

}  // namespace gh
