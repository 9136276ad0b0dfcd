#pragma once
// MenuManager: the menu controller of "MainScene" and "GamePlay", on the scene object "Canvas" of
// each. It opens and closes the animated panels (Menu), keeps the scene-wide Back-key state
// popupType, fills the message pop-up, prepares the main menu when its scene starts, and offers
// the thin entry points (sound, ads, addresses, scene loading) that buttons are bound to.
//
// Panels open and close through their "IsOpen" flag alone. A closed pop-up stays active for
// kHidePopUpSeconds while its closing animation plays ("HidePopUp"), then is switched off; a closed
// full-screen menu is switched off at once. Several closes may overlap, each on its own panel.
//
// Back key, polled every frame: its key-down presses a showing promotion exit button (or closes the
// optional "PopUps/PopUpGetCoins"); its key-up, while canEscape, runs the row BackKeyTable.h gives
// for the scene, the mode and popupType, after locking the key for the row's time
// ("ChangeEscapeBool"). The world, mode and level choosers are LevelSelection's (LevelSelection.h);
// the operations below hand over to it.
//
// The ad layer, the store (AndroidInApps), the rate counter and the promotion views are called typed
// (MenuAds.cpp, MenuShop.cpp, MenuPromotion.cpp); a service that is not in the run is skipped
// without a fault.
//
// Units: seconds of game time; canvas units for the banner offset. Every reference is a scene
// object owned by the scene, looked up when the scene starts or at the moment of use.
#include <string>
#include <string_view>
#include <vector>

#include "ads/BannerHeightReceiver.h"
#include "ads/RewardReceiver.h"
#include "menus/BannerRoom.h"
#include "menus/MainScenePaths.h"
#include "menus/Menu.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Text.h"

namespace gh {

template <class T>
class Binder;
struct BackKeyRow;
class Button;

class MenuManager final : public Component, public RewardReceiver, public BannerHeightReceiver {
public:
    static void describe(Binder<MenuManager>& b);

    static constexpr double kHidePopUpSeconds = 1.2;  // a closed pop-up's closing animation
    static constexpr const char* kMainScene = scenepaths::kMainScene;
    static constexpr const char* kGamePlayScene = scenepaths::kGamePlayScene;
    static constexpr const char* kMapScene = scenepaths::kMapScene;

    // --- fields, under the names the scene uses ---
    Ref<Menu> currentMenu;       // scene: the full-screen menu shown at entry; then the one shown now
    Ref<Menu> currentPopUpMenu;  // the last pop-up opened
    bool canEscape = true;       // the Back key is accepted
    Color Siva{0.60784f, 0.60784f, 0.60784f, 1.f};
    std::vector<Ref<GameObject>> disabledObjects;  // scene: switched off at entry
    Ref<GameObject> worldSelectHeader, levelSelectHeader, shopHeader;
    Ref<GameObject> ratePopUp;
    Ref<GameObject> crossPromotionInterstitial;
    Ref<GameObject> Levels;
    Ref<Text> CoinsWorld, CoinsLevel, CoinsShop;
    float timePopUp = 1.2f;      // seconds before the rate pop-up opened at main-menu entry
    Ref<Component> cpmm;         // the promotion views' controller on "CanvasPromotion", when present

    // --- class-wide ---
    // Which panel the Back key closes. "MainScene": 1 main menu, 2 shop, 3 offerwall, 4 settings,
    // 5 promotion interstitial, 6 world chooser, 7 level chooser, 8 double-coins offer, 9 rate,
    // 10 message over the shop. "GamePlay": 0 Back off, 1 playing, 2 pause open, 3 shop,
    // 4 championship leaderboard, 5 message.
    static int popupType;
    static int mainSceneLoadCount;  // entries into "MainScene" in this run

    // --- panels (each takes the panel's scene object) ---
    void ShowMenu(GameObject* menu);
    void CloseMenu(GameObject* menu);
    void ShowPopUpMenu(GameObject* menu);

    // --- coins (MenuCoins.cpp) ---
    // Grants coins: counted up on the shop's coin display "CoinShopText" when it is showing, else on
    // the gameplay display "CoinsText"; with neither showing, added, stored and shown by RefreshCoins.
    void AddCoins(int ammount) override;
    // Shows the balance in the scene's coin displays (the two choosers' counters in the main scene,
    // "CoinsText" elsewhere) / in the shop's "CoinShopText".
    void RefreshCoins();
    void RefreshShopCoins();
    // A shop button: buys product `ID` through AndroidInApps (MenuShop.cpp).
    void BuyInApp(std::string ID);
    void ClosePopUpMenu(GameObject* menu);
    Sequence HidePopUp(GameObject* menu);
    // The unlock pop-up's continue button: closes "Canvas/PopUps/PopUpUnlocked" and shows the
    // level's goal pop-up "Canvas/PopUps/PopUpGoal" kUnlockedToGoalSeconds later ("CloseUnlockedPopUp").
    static constexpr double kUnlockedToGoalSeconds = 0.75;
    void CloseUnlockedPopUpAndStartGoalPopUp();
    Sequence CloseUnlockedPopUp();
    void ChangePopUpType(int number);
    void EnableObject(GameObject* obj);
    void DisableObject(GameObject* obj);

    // --- world, mode and level selection ("MainScene"; LoadNextLevel in "GamePlay"): each is the
    // LevelSelection step of the same name (LevelSelection.h says what it does) ---
    void StartWorldChooser();
    void MoveLeftWorld();
    void MoveRightWorld();
    void SelectGameMode(int numberOfGameMode);
    void SetEmptyStateOfWorldChooser();
    void SetArrivingStateOfWorldChooser();
    void StartModeOrLevelSelector();
    void PrepareLevels();
    void LoadLevel(int lvl);
    void LoadNextLevel();

    // --- the message pop-up "PopUps/PopUpMessage" (the two-text forms are reached from code) ---
    void ShowPopUpMessage(const std::string& messageTitleText, const std::string& messageText);
    void ShowPopUpMessageTitleText(std::string messageTitleText);
    void ShowPopUpMessageCustomMessageText(std::string messageText);
    void ShowPopUpDialog(const std::string& dialogTitleText, const std::string& dialogMessageText);
    void ShowPopUpDialogTitleText(std::string dialogTitleText);
    void ShowPopUpDialogCustomMessageText(std::string dialogMessageText);

    // --- scenes: an empty name, or a scene that is not in the build, is logged and loads nothing ---
    void LoadScene(std::string levelName);
    void LoadSceneAsync(std::string levelName);

    // --- sound ---
    void PlayButtonSound();
    void PlayWorldChooseSound();
    void PlayIngredientSound();
    void PlayWrongIngredientSound();
    void PlaySideFoodSound();
    void PlayPowerUpSound();

    // --- ads (MenuAds.cpp; the int arguments are ignored) ---
    void ShowInterstitial();
    void ShowVideoReward(int ID);
    void VideoRewardAvailable(int ID);
    void ShowBanner(int ID);
    void BannerSet();
    void RegulateBannerHeight() override;
    void InterstitialAvailable() {}
    void ShowStartInterstitial() {}
    void ShowSpecialOffer() {}
    void ShowExitInterstitial() {}
    void ChampionshipLoadNative() {}

    // --- addresses, messages, rate ---
    void OpenURL(std::string url);
    void OpenPrivacyPolicy();
    void ShowMessage(std::string message);
    void ShowRatePopUp();

    // Locks the Back key for `time` seconds.
    Sequence ChangeEscapeBool(float time);

private:
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void tellOfBrokenSave();
    Sequence returnFromSaveNotice();

    void enterMainScene();
    void enterGamePlayScene();
    void findHeaders();
    BannerRoom bannerRoom_;  // the menus' bodies under the banner, beyond the header bars
    // Promotion hooks (MenuPromotion.cpp).
    void setUpPromotionButtons();
    void showPromotionInterstitial();
    void mainMenuPopUpDecision();
    void backKeyDown();
    void backKeyUp();
    void runBackRow(const BackKeyRow& row);

    GameObject* messagePart(const char* path);
    void setMessageTitle(const std::string& text);
    void setMessageText(const std::string& text);
    void openMessage();
    bool loadScene(const std::string& levelName);
    bool pressIfShowing(Button* button);
};

}  // namespace gh
