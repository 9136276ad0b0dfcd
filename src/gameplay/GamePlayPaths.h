#pragma once
// The GamePlay scene's object paths that more than one gameplay unit (and the scene contract tests)
// rely on, and the two small questions every gameplay unit asks: which mode is running, and where
// the sound service is.
#include "progress/GlobalVariables.h"
#include "sound/SoundManager.h"

namespace gh::gameplay {

// Where the tips lying on the counter live: CreateTip puts each new tip here, the level clock
// pauses and resumes their animations here.
inline constexpr const char* kTipsContainer = "Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips";

// The pop-up panels and the parts the level fills, relative to "Canvas/PopUps" (found with
// popUpPanel(), inactive panels included).
inline constexpr const char* kPopUps = "Canvas/PopUps";
inline constexpr const char* kGoalPanel = "PopUpGoal";
inline constexpr const char* kGoalHeader = "PopUpGoal/AnimationHolder/Body/HeaderHolder/TextHeaderGoalLevel";
inline constexpr const char* kGoalStartText = "PopUpGoal/AnimationHolder/Body/ContentHolder/GoalHolder/StartGoalText";
inline constexpr const char* kGoalCoins = "PopUpGoal/AnimationHolder/Body/ContentHolder/CoinsHolder/NumberOfCoinsGoal";
inline constexpr const char* kPowerRows = "PopUpGoal/AnimationHolder/Body/ContentHolder/PowerslHolder";
inline constexpr const char* kUnlockPanel = "PopUpUnlocked";
inline constexpr const char* kUnlockTitle = "PopUpUnlocked/AnimationHolder/Body/HeaderHolder/TextHeader";
inline constexpr const char* kUnlockMessage = "PopUpUnlocked/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";
inline constexpr const char* kUnlockImage = "PopUpUnlocked/AnimationHolder/Body/ContentHolder/ItemBG/Item";
inline constexpr const char* kMessagePanel = "PopUpMessage";
inline constexpr const char* kWinMenu = "WinMenu";
inline constexpr const char* kLoseMenu = "LoseMenu";
inline constexpr const char* kTimeAttackEndMenu = "TimeAttackEndMenu";
inline constexpr const char* kLoadingPanel = "LoadingHolder";
inline constexpr const char* kCurtain = "LoadingHolder/LoadingHolder/AnimationHolder";
inline constexpr const char* kChampionshipMenu = "ChefChampionshipMenu";
inline constexpr const char* kJudgesPanel = "ChefChampionshipMenu/AnimationHolder/WaitingForJudgesHolder";
inline constexpr const char* kVideoPanel = "ChefChampionshipMenu/AnimationHolder/WatchVideoHolder";
inline constexpr const char* kLeaderboard = "ChefChampionshipMenu/AnimationHolder/ChampionshipLeaderBoard";

// The level's objects looked up by name.
inline constexpr const char* kMenuController = "Canvas";
inline constexpr const char* kLevelGenerator = "LevelGenerator";
inline constexpr const char* kLevelTimer = "LevelTimer";
inline constexpr const char* kCustomerTimerBar = "CustomerTimerBar";
inline constexpr const char* kCoinsText = "CoinsText";
inline constexpr const char* kMainGoalText = "MainGoalText";
inline constexpr const char* kTopSign = "SignText";
inline constexpr const char* kClock = "ClockHolder";
inline constexpr const char* kPlate = "Plate";

inline bool isMode(int mode) { return GlobalVariables::GameplayMode == mode; }

inline SoundManager* sound() { return SoundManager::Instance(); }

}  // namespace gh::gameplay
