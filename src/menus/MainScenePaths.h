#pragma once
// The scene-contract paths of the two interactive scenes that the menu code looks up, in one place
// for the code and for the tests that hold the shipped scenes to them. Paths are below the scene
// object "Canvas" (the menu controller's own object) unless they say otherwise; onCanvas() gives
// the full path from the scene roots.
#include <string>
#include <string_view>

namespace gh::scenepaths {

// Scene names.
inline constexpr char kMainScene[] = "MainScene";
inline constexpr char kGamePlayScene[] = "GamePlay";
inline constexpr char kMapScene[] = "MapScene";

inline constexpr char kCanvas[] = "Canvas";
inline constexpr char kPromotionCanvas[] = "CanvasPromotion";
inline constexpr char kPromotionInterstitialView[] = "CanvasPromotion/CrosspromotionInterstital";  // from the roots

// Holders of the full-screen menus and of the pop-ups, from the scene roots.
inline constexpr char kMenusHolder[] = "Canvas/Menus";
inline constexpr char kPopUpsHolder[] = "Canvas/PopUps";

// --- below "Canvas" ---
inline constexpr char kMainMenu[] = "Menus/MainMenu";
inline constexpr char kWorldChooserMenu[] = "Menus/WorldChooserMenu";
inline constexpr char kLevelChooserMenu[] = "Menus/LevelChooserMenu";
inline constexpr char kShop[] = "Menus/ShopHolder";
inline constexpr char kWorldChooserBody[] = "Menus/WorldChooserMenu/WorldChooseHolder";
inline constexpr char kWorldsHolder[] = "Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/WorldsHolder";
inline constexpr char kWorldChooserHeader[] = "Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/HeaderHolder";
inline constexpr char kWorldChooserCoins[] =
    "Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/HeaderHolder/CoinHolderlHolder/CoinlWorldChooserText";
inline constexpr char kLevelChooserHeader[] = "Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/HeaderHolder";
inline constexpr char kLevelChooserCoins[] =
    "Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/HeaderHolder/CoinHolderlHolder/CoinlLevelsChooserText";
inline constexpr char kLevelChooserTitle[] = "Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/LevelChooseText";
inline constexpr char kShopHeader[] = "Menus/ShopHolder/AnimationHolder/HeaderHolder";
// The parts of the menus' bodies that make room for the top banner (menus/BannerRoom.h).
inline constexpr char kWorldChooserTitle[] = "Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/HeaderHolder/Title";
inline constexpr char kTitleCorner[] = "Menus/MainMenu/AnimationHolder/TopRight";
inline constexpr char kLevelChooserRibbon[] = "Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/TitleRibbon";
inline constexpr char kLevelChooserBoard[] = "Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/Board";
inline constexpr char kLevelChooserScroll[] = "Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/LevelsScroll";

inline constexpr char kLoadingMenu[] = "PopUps/LoadingMenu";          // "MainScene"
inline constexpr char kLoadingHolder[] = "PopUps/LoadingHolder";      // "GamePlay"
inline constexpr char kPromotionInterstitialPopUp[] = "PopUps/PopUpInterstitial";
inline constexpr char kRatePopUp[] = "PopUps/PopUpRate";
inline constexpr char kGetCoinsPopUp[] = "PopUps/PopUpGetCoins";      // optional
inline constexpr char kMessagePopUp[] = "PopUps/PopUpMessage";
inline constexpr char kMessageTitle[] = "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
inline constexpr char kMessageText[] = "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";

// --- the world cards' star totals, found from the strip by name ---
inline constexpr char kWorld1Stars[] = "WorldsHolder/World1/StarsHolder/NumberHolder/TextStarsCurrent";
inline constexpr char kWorld2Stars[] = "WorldsHolder/World2/StarsHolder/NumberHolder/TextStarsCurrent";
inline constexpr char kWorld3Stars[] = "WorldsHolder/World3/StarsHolder/NumberHolder/TextStarsCurrent";

// --- names found across the whole scene (each carried by exactly one object) ---
inline constexpr char kLevelsHolder[] = "LevelsHolder";
inline constexpr char kLevelGridContent[] = "Content";
inline constexpr char kWorldStrip[] = "WorldsHolder";
inline constexpr char kModesDeselected[] = "DeselectedHolder";
inline constexpr char kModesSelected[] = "SelectedHolder";
inline constexpr char kWorld2Lock[] = "World2/Locked";
inline constexpr char kWorld3Lock[] = "World3/Locked";
inline constexpr char kCoinsWorldChooser[] = "CoinlWorldChooserText";
inline constexpr char kCoinsLevelChooser[] = "CoinlLevelsChooserText";
inline constexpr char kCoinsShop[] = "CoinShopText";
inline constexpr char kStarsWorldChooser[] = "TextStarsCurrentWorldChooser";
inline constexpr char kStarsLevelChooser[] = "TextStarsCurrentLevelChooser";
inline constexpr char kMoreGamesButton[] = "ButtonScriptMoreGames";
inline constexpr char kPromotionButtonBackground[] = "CrossPromotionButtonBG";

// --- "GamePlay" ---
inline constexpr char kLevelClock[] = "LevelTimer";            // implements LevelPauseControl
inline constexpr char kLevelController[] = "LevelGenerator";   // implements LevelExitControl
inline constexpr char kUnlockedPopUp[] = "Canvas/PopUps/PopUpUnlocked";
inline constexpr char kGoalPopUp[] = "PopUpGoal";  // below kPopUpsHolder

// The full path from the scene roots of a path below "Canvas".
inline std::string onCanvas(std::string_view below) { return std::string(kCanvas) + "/" + std::string(below); }

}  // namespace gh::scenepaths
