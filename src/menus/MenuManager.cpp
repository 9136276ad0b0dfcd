/*
 * Runs the menus of whichever scene is loaded. Start prepares the scene by its name, switches off
 * the listed objects and opens the first menu; after that, scene buttons call the bound operations
 * and Update handles the Back key. Panels open by activating the object and then setting its Menu
 * flag, and pop-ups close through a timed sequence. The static popupType ties the parts together:
 * whoever opens a pop-up sets it, and on release of Back it selects, with scene and game mode, the
 * table row to run. World and level choice is handed to LevelSelection.
 */
#include "menus/MenuManager.h"
#include "menus/AndroidInApps.h"
#include "menus/Rate.h"
#include "ads/AdsManager.h"
#include "ads/StartInterstitial.h"
#include "promotion/CrosspromotionMenuManager.h"
#include "menus/BackKeyTable.h"
#include "menus/LevelControls.h"
#include "menus/LevelSelection.h"
#include "menus/MainScenePaths.h"
#include "menus/PopUpPanels.h"

#include <filesystem>
#include <optional>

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
#include "progress/PreferenceKeys.h"

namespace gh {

// Class-wide, so it outlives the controller of one scene: MainScene entry sets it to 1 and
// GamePlay entry to 0, while other scenes keep the value they find.
int MenuManager::popupType = 1;
// Counts entries to MainScene alone, unlike numberOfStart, which grows with each controller start
// in whatever scene.
int MenuManager::mainSceneLoadCount = 0;

namespace {

// The banner at a scene's entry and around the promotion views; nothing without an ad layer.
void showBanner(bool atEntry) {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner(atEntry);
}
void hideBanner(bool atEntry) {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner(atEntry);
}

}  // namespace

namespace {

namespace paths = scenepaths;

// May be null, so each use tests it and a scene without a sound manager just stays silent.
SoundManager* sound() { return SoundManager::Instance(); }

// A null object is passed over quietly because the lookup that failed has the job of reporting it;
// an object without a Text is reported here under the caller's name.
void setLabel(GameObject* obj, const std::string& text, std::string_view who) {
    if (!obj) return;
    if (auto* label = obj->GetComponent<Text>()) label->text = text;
    else engine().sceneFault(who, "'" + obj->path() + "' has no label");
}

}  // namespace

// The strings are the names scene data and by-name calls use. This class itself starts
// CloseUnlockedPopUp and invokes ShowRatePopUp by string, so renaming either means changing those
// calls as well.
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
    // Coroutines are bound with sequence instead of op, since they run over several frames and
    // have to be started, not just called.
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
    // Counted before the pop-up test below: a first start in MainScene gives 1 and brings no
    // pop-up; going to GamePlay gives 2 and coming back gives 3, which passes the test.
    GlobalVariables::numberOfStart += 1;
    const std::string scene = engine().currentSceneName();
    // Scene entry comes before disabledObjects are switched off, because Find sees active objects
    // only and the lookups made there would miss them afterwards.
    if (scene == kMainScene) enterMainScene();
    else if (scene == kGamePlayScene) enterGamePlayScene();

    if (!disabledObjects.empty()) {
        logger().debug("disabledObjects " + std::to_string(disabledObjects.size()));
        for (const Ref<GameObject>& obj : disabledObjects)
            if (obj) obj->SetActive(false);
    }
    // The first menu is opened after the switching off, so a currentMenu that is also in
    // disabledObjects ends up active. MapScene may do without a menu; in the other scenes a
    // missing one is a scene fault.
    if (scene != kMapScene) {
        if (currentMenu) ShowMenu(&currentMenu->gameObject());
        else engine().sceneFault("MenuManager.Start", "no currentMenu set on '" + gameObject().path() + "'");
    }
    if (scene == kMainScene && GlobalVariables::numberOfStart >= 2) mainMenuPopUpDecision();
    // Done on each entry to MainScene, including the very first, which the pop-up decision above
    // leaves out.
    if (scene == kMainScene) tellOfBrokenSave();
}

void MenuManager::enterMainScene() {
    constexpr const char* who = "MenuManager.Start";
    mainSceneLoadCount += 1;
    popupType = 1;
    if (AndroidInApps* store = AndroidInApps::Instance()) store->SetPriceForInApps();
    if (auto* s = sound()) s->Play_MenuMusic();

    // These lookups fill the fields before LevelSelection is given this controller, and ratePopUp
    // is what ShowRatePopUp opens later.
    Levels = engine().Find(paths::kLevelsHolder, who);
    crossPromotionInterstitial = engine().FindBelow(gameObject(), paths::kPromotionInterstitialPopUp, who);
    ratePopUp = engine().FindBelow(gameObject(), paths::kRatePopUp, who);
    LevelSelection selection(*this);
    selection.showCoinsAndStars();
    selection.unlockWorlds();
    // Headers and banner room are found before the banner is asked for, so RegulateBannerHeight
    // has something to move once a height is known.
    findHeaders();
    showBanner(true);
    setUpPromotionButtons();
}

void MenuManager::enterGamePlayScene() {
    popupType = 0;
    if (AndroidInApps* store = AndroidInApps::Instance()) store->SetPriceForInApps();
    if (auto* s = sound()) s->Play_GameplayMusic();
    hideBanner(true);
}

void MenuManager::findHeaders() {
    constexpr const char* who = "MenuManager.Start";
    // Find wants the path from the scene roots, so the prefix is added: kShopHeader becomes
    // "Canvas/Menus/ShopHolder/AnimationHolder/HeaderHolder". A header that is not found stays
    // null and RegulateBannerHeight skips it.
    worldSelectHeader = engine().Find(paths::onCanvas(paths::kWorldChooserHeader), who);
    levelSelectHeader = engine().Find(paths::onCanvas(paths::kLevelChooserHeader), who);
    shopHeader = engine().Find(paths::onCanvas(paths::kShopHeader), who);
    bannerRoom_.find(gameObject());
}

// Which pop-up a return to the main menu brings: the start-up or promotion interstitial, or the
// rate pop-up every sixth launch, until the player has rated or declined.
void MenuManager::mainMenuPopUpDecision() {
    const int alreadyRated = prefs().HasKey(keys::kAlreadyRated) ? prefs().GetInt(keys::kAlreadyRated) : 0;
    // Keeps the counter in memory and the stored one equal, and saves at once so that a reset
    // survives the app being closed.
    auto storeCounter = [](int n) {
        Rate::appStartedNumber = n;
        prefs().SetInt(keys::kAppStartedNumber, n);
        prefs().Save();
    };
    // Once the player has answered, no pop-up comes from here and the counter is merely wrapped: 2
    // goes back to 0 unless kDoubleCoins is stored, 3 is kept, and 4 or more goes back to 0.
    if (alreadyRated != 0) {
        const int n = Rate::appStartedNumber;
        if (n == 2 && !prefs().HasKey(keys::kDoubleCoins)) storeCounter(0);
        else if (n >= 4) storeCounter(0);
        return;
    }
    // Here the stored number is the source and the one in memory is overwritten with it; a missing
    // key counts as 0.
    const int n = prefs().HasKey(keys::kAppStartedNumber) ? prefs().GetInt(keys::kAppStartedNumber) : 0;
    Rate::appStartedNumber = n;
    logger().debug("appStartedNumber " + std::to_string(n));
    // Comes before the load-count test, so the rate pop-up can appear on the first load of
    // MainScene if another scene was started earlier. The reset to 0 begins the next round, and
    // the return keeps an interstitial from opening together with it.
    if (n >= 6) {
        storeCounter(0);
        Invoke("ShowRatePopUp", timePopUp);
        return;
    }
    if (mainSceneLoadCount < 2) return;
    // Scene entry has just asked for the banner, so it is taken away again before a full-screen
    // view opens over the menu.
    hideBanner(true);
    // With a counter of 2 the start interstitial is asked for; 0, 1, 3, 4 and 5 bring the
    // promotion one.
    if (n == 2) {
        if (StartInterstitial* start = StartInterstitial::Instance()) start->ShowStartInterstitial();
    } else {
        showPromotionInterstitial();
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
    // The object is activated before its Menu is used, so the caller sets the open flag on a panel
    // that is already switched on. Without a Menu the result is null, and both callers then leave
    // their current panel field as it was.
    menu->SetActive(true);
    Menu* panel = menu->GetComponent<Menu>();
    if (!panel) engine().sceneFault(who, "'" + menu->path() + "' has no Menu");
    return panel;
}
}  // namespace

void MenuManager::ShowMenu(GameObject* menu) {
    // The previous menu just has its flag cleared and its object stays active, which lets the
    // closing animation play. In Start the previous and the new menu are the same one, and the
    // flag ends up true.
    if (currentMenu) currentMenu->SetIsOpen(false);
    Menu* panel = activatePanel(menu, "MenuManager.ShowMenu");
    if (!panel) return;
    currentMenu = panel;
    panel->SetIsOpen(true);
}

// Switches the object off in the same call, so no closing animation is seen; ClosePopUpMenu is the
// way to close with one. currentMenu is not changed.
void MenuManager::CloseMenu(GameObject* menu) {
    if (!menu) return;
    if (Menu* panel = menu->GetComponent<Menu>()) panel->SetIsOpen(false);
    menu->SetActive(false);
}

void MenuManager::ShowPopUpMenu(GameObject* menu) {
    Menu* panel = activatePanel(menu, "MenuManager.ShowPopUpMenu");
    if (!panel) return;
    // Holds the pop-up opened last; ClosePopUpMenu does not clear it, so a value here does not
    // prove that a pop-up is open.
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
    // A Ref is held across the wait instead of the raw pointer, and it is tested again afterwards
    // because the object may be gone by then.
    Ref<GameObject> panel(menu);
    if (Menu* m = panel ? panel->GetComponent<Menu>() : nullptr) m->SetIsOpen(false);
    // The flag starts the closing animation and the object must stay active while it plays; a wait
    // shorter than the animation would cut it off.
    co_await wait(kHidePopUpSeconds);
    if (panel) panel->SetActive(false);
}

void MenuManager::CloseUnlockedPopUpAndStartGoalPopUp() { StartSequence("CloseUnlockedPopUp"); }

Sequence MenuManager::CloseUnlockedPopUp() {
    constexpr const char* who = "MenuManager.CloseUnlockedPopUp";
    // ClosePopUpMenu starts its own sequence and returns at once, so the hiding delay and the wait
    // below run side by side and do not add up. The goal pop-up follows even if the unlocked one
    // was not found.
    if (GameObject* unlocked = engine().Find(paths::kUnlockedPopUp, who)) ClosePopUpMenu(unlocked);
    co_await wait(kUnlockedToGoalSeconds);
    if (GameObject* goal = popUpPanel(paths::kGoalPopUp, who)) ShowPopUpMenu(goal);
}

void MenuManager::ChangePopUpType(int number) { popupType = number; }

void MenuManager::EnableObject(GameObject* obj) {
    // Tests the object's own flag, not its parents': an object that is switched on below an
    // inactive parent is left alone.
    if (obj && !obj->activeSelf()) obj->SetActive(true);
}

void MenuManager::DisableObject(GameObject* obj) {
    if (obj && obj->activeSelf()) obj->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Message pop-up

GameObject* MenuManager::messagePart(const char* path) {
    // One path below the canvas leads to each part, and all the message lookups report under the
    // same name whichever operation was called.
    return engine().FindBelow(gameObject(), path, "MenuManager.ShowPopUpMessage");
}

void MenuManager::setMessageTitle(const std::string& text) {
    setLabel(messagePart(paths::kMessageTitle), text, "MenuManager.ShowPopUpMessage");
}

void MenuManager::setMessageText(const std::string& text) {
    setLabel(messagePart(paths::kMessageText), text, "MenuManager.ShowPopUpMessage");
}

void MenuManager::openMessage() {
    if (GameObject* panel = messagePart(paths::kMessagePopUp)) ShowPopUpMenu(panel);
}

void MenuManager::ShowPopUpMessage(const std::string& messageTitleText, const std::string& messageText) {
    // Both labels are written before the panel opens, so it does not appear with the previous
    // message.
    setMessageTitle(messageTitleText);
    setMessageText(messageText);
    openMessage();
}

// Sets the title without opening anything. A button that uses the one-string operations has to
// call this first and the message text operation second, since that one opens the pop-up.
void MenuManager::ShowPopUpMessageTitleText(std::string messageTitleText) { setMessageTitle(messageTitleText); }

void MenuManager::ShowPopUpMessageCustomMessageText(std::string messageText) {
    setMessageText(messageText);
    openMessage();
}

// Dialogs share the panel and labels of the message pop-up, so a dialog replaces a message that is
// showing.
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
    // An empty name is refused first, as it would otherwise be looked up as "scenes/.xml".
    if (levelName.empty()) {
        logger().error("Can't load scene: Level name to set");
        return false;
    }
    // The engine replaces the scene at the next frame; a scene that is not in the build would only
    // fail then, so it is refused here and the current scene goes on.
    const std::filesystem::path file = engine().dataPath("scenes/" + levelName + ".xml");
    // The overload with an error code does not throw; a file that cannot be examined reads as
    // false and is refused like an absent one. For "GamePlay" the file looked for is
    // "scenes/GamePlay.xml" in the data folder.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        logger().error("Can't load scene: Scene '" + levelName + "' is not in the build (no " + file.string() + ")");
        return false;
    }
    engine().LoadScene(levelName);
    return true;
}

// The result is dropped because a scene operation returns nothing; a refusal shows in the log and
// the current scene goes on.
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
// Addresses (the ad wrappers are in MenuAds.cpp)

void MenuManager::OpenURL(std::string url) { engine().device().OpenURL(url); }

void MenuManager::ShowMessage(std::string message) { logger().debug(message); }

void MenuManager::ShowRatePopUp() {
    // The Back key must find the row of this pop-up, so the type changes together with the panel.
    // ratePopUp is looked up at MainScene entry, and a null one is reported by ShowPopUpMenu.
    popupType = 9;
    ShowPopUpMenu(ratePopUp.get());
}

// ---------------------------------------------------------------------------------------------
// Back key

Sequence MenuManager::ChangeEscapeBool(float time) {
    // While this is false a release of Back is dropped, not stored for later, so a quick second
    // press cannot act on a panel that is still moving.
    canEscape = false;
    co_await wait(time);
    canEscape = true;
}

void MenuManager::Update() {
    const Input& in = engine().input();
    if (in.GetKeyDown(Key::Back)) backKeyDown();
    // Press and release do different work: the press closes promotion views or the coin pop-up
    // whatever canEscape says, and the release runs the table row if the lock is off.
    if (in.GetKeyUp(Key::Back) && canEscape) backKeyUp();
}

bool MenuManager::pressIfShowing(Button* button) {
    // A button may be switched on itself while the view around it is closed, so the whole chain of
    // parents has to be active. True tells the caller that the key has been used.
    if (!button || !button->gameObject().activeInHierarchy()) return false;
    button->click();
    return true;
}

void MenuManager::backKeyDown() {
    // A null or different cpmm makes the cast null and the promotion views are skipped. The offer
    // wall is tried first, and the short circuit lets one press close at most one view.
    if (auto* views = dynamic_cast<CrosspromotionMenuManager*>(cpmm.get()))
        if (pressIfShowing(views->exitOfferwall.get()) || pressIfShowing(views->exitInterstitial.get())) return;
    // Looked up without a name to report under, since this pop-up is optional in the scene.
    GameObject* getCoins = engine().FindBelow(gameObject(), paths::kGetCoinsPopUp);
    if (getCoins && getCoins->activeInHierarchy()) ClosePopUpMenu(getCoins);
}

void MenuManager::backKeyUp() {
    const std::string scene = engine().currentSceneName();
    if (scene == kMainScene) logger().debug("Ulazi ovde " + std::to_string(popupType));
    // No row for this scene, mode and popupType means Back does nothing. OnApplicationFocus looks
    // up the same table and also goes through runBackRow, so a change there affects pausing on
    // lost focus too.
    if (const BackKeyRow* row = backKeyRow(scene, GlobalVariables::GameplayMode, popupType)) runBackRow(*row);
}

void MenuManager::runBackRow(const BackKeyRow& row) {
    using Panel = BackKeyRow::Panel;
    using Level = BackKeyRow::Level;
    constexpr const char* who = "MenuManager.BackKey";
    // The lock is started before anything opens or closes and lasts for the time given in the row.
    StartSequence(std::string("ChangeEscapeBool"), ChangeEscapeBool(row.lock));
    if (row.panel != Panel::None) {
        // The holder is active and can be found from the roots; the panel to show may still be
        // inactive, so it is looked up below the holder. If either is missing, the level step and
        // the new popupType still follow.
        GameObject* holder = engine().Find(row.holder, who);
        GameObject* panel = holder ? engine().FindBelow(*holder, row.name, who) : nullptr;
        if (panel && row.panel == Panel::Show) ShowPopUpMenu(panel);
        if (panel && row.panel == Panel::Close) ClosePopUpMenu(panel);
    }
    switch (row.level) {
        case Level::Pause:
            // The level is reached through an interface on a named object, so the menu code needs
            // no knowledge of the class behind it; without that component the step is skipped.
            if (auto* level = lookups::componentOn<LevelPauseControl>(paths::kLevelClock, "level clock", who)) level->PauseGame();
            break;
        case Level::Resume:
            if (auto* level = lookups::componentOn<LevelPauseControl>(paths::kLevelClock, "level clock", who)) level->SetGameActive();
            break;
        case Level::LeaveHome:
            if (auto* level = lookups::componentOn<LevelExitControl>(paths::kLevelController, "gameplay controller", who))
                level->StartLoadingSceneFromGameplay("home");
            break;
        case Level::None: break;
    }
    // Written last, as it decides which row the next Back press gets. kUnchanged marks rows that
    // leave the type as it is.
    if (row.next != BackKeyRow::kUnchanged) popupType = row.next;
}

// ---------------------------------------------------------------------------------------------
// World, mode and level selection

void MenuManager::StartWorldChooser() { LevelSelection(*this).startWorldChooser(); }
// A LevelSelection is built for each call and gone after it, so state that has to last between two
// presses cannot live in its own members.
void MenuManager::MoveLeftWorld() { LevelSelection(*this).moveLeftWorld(); }
void MenuManager::MoveRightWorld() { LevelSelection(*this).moveRightWorld(); }
void MenuManager::SelectGameMode(int numberOfGameMode) { LevelSelection(*this).selectGameMode(numberOfGameMode); }
void MenuManager::SetEmptyStateOfWorldChooser() { LevelSelection(*this).setEmptyStateOfWorldChooser(); }
void MenuManager::SetArrivingStateOfWorldChooser() { LevelSelection(*this).setArrivingStateOfWorldChooser(); }
void MenuManager::StartModeOrLevelSelector() { LevelSelection(*this).startModeOrLevelSelector(); }
void MenuManager::PrepareLevels() { LevelSelection(*this).prepareLevels(); }
void MenuManager::LoadLevel(int lvl) { LevelSelection(*this).loadLevel(lvl); }
void MenuManager::LoadNextLevel() { LevelSelection(*this).loadNextLevel(); }

}  // namespace gh
