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

// Pop-up panels, relative to "Canvas/PopUps" (found with popUpPanel()).
inline constexpr const char* kChampionshipMenu = "ChefChampionshipMenu";
inline constexpr const char* kJudgesPanel = "ChefChampionshipMenu/AnimationHolder/WaitingForJudgesHolder";
inline constexpr const char* kVideoPanel = "ChefChampionshipMenu/AnimationHolder/WatchVideoHolder";
inline constexpr const char* kCurtain = "LoadingHolder/LoadingHolder/AnimationHolder";
inline constexpr const char* kLoadingPanel = "LoadingHolder";
inline constexpr const char* kGoalPanel = "PopUpGoal";
inline constexpr const char* kUnlockPanel = "PopUpUnlocked";
// The goal pop-up's body, as a full path from the scene root.
inline constexpr const char* kGoalBody = "Canvas/PopUps/PopUpGoal/AnimationHolder/Body/";
// The goal pop-up's power-up rows, relative to "Canvas".
inline constexpr const char* kPowerRows = "PopUps/PopUpGoal/AnimationHolder/Body/ContentHolder/PowerslHolder";

// The level's objects looked up by name.
inline constexpr const char* kMenuController = "Canvas";
inline constexpr const char* kLevelGenerator = "LevelGenerator";
inline constexpr const char* kLevelTimer = "LevelTimer";
inline constexpr const char* kCustomerTimerBar = "CustomerTimerBar";
inline constexpr const char* kCoinsText = "CoinsText";
inline constexpr const char* kMainGoalText = "MainGoalText";
inline constexpr const char* kClock = "ClockHolder";

inline bool isMode(int mode) { return GlobalVariables::GameplayMode == mode; }

inline SoundManager* sound() { return SoundManager::Instance(); }

}  // namespace gh::gameplay
