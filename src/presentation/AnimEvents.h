#pragma once
// AnimEvents: the operations that the scenes' animations call at marked frames (animation events).
// An event calls its operation on every component of the animator's object, so an AnimEvents sits on
// each animated object whose animation needs one of these. Most of them forward to an operation of
// another component at the right moment of the animation.
//
// The tip's events run on the tip's animated holder (child 0 of the tip root, see TipsCollect.h) and
// act on its parent, the tip root:
//   AddTips              pays the root's tipsAmount: into LevelGenerator::tipsEarningsFinal, then
//                        through AddPointsToScore of the controller on "LevelGenerator"
//   StartTipsDeparting   the holder plays "TipsDeparting", except while the tips tutorial shows
//   CleanTipsAnimEvent   destroys the root; one tip fewer on the counter (never below 0)
// The customer's arrival (on the figure's animated holder):
//   CustomerArrivalSound the arrival sound, only in the "GamePlay" scene
// Scene loads (the loading curtain's arrival, for example):
//   LoadGamePlayScene    loads the bridge "LoadingGamePlayScene"
//   LoadMainScene        loads "MainScene"
//   LoadAdequateScene    GlobalVariables::SceneToLoad 0: "MainScene"; any other value: the bridge
//   TurnOfLoading        switches off the object two levels above this one (the curtain's holder)
// Menus and results (through the menu controller, MenuManager on "Canvas"):
//   StartWorldChooser    shows "WorldChooserMenu" under "Canvas/Menus" as a pop-up, then sets the
//                        world chooser's arriving state
//   ChampionshipLeaderboard  Back state 4, and the leaderboard under "Canvas/PopUps" plays
//                        "ChampionshipLeaderBoardArriving"
//   WinSparkles          career only: "SparklesMain" under "WinHolder/AnimationHolder" comes on
//   TimeUpDisableInteraction  the ingredient and side-food buttons and the two time power-up
//                        buttons stop taking taps
//   LoadHomeNativeAd     nothing (no native ads in this build)
//
// The start-of-level pop-up, sequence "StartingPopUp" (started by name). In "GamePlay", before play
// runs and unless it was already shown for this level (startShowned), it sounds the curtain's
// departure, waits a second and shows the mode's pop-up: career the goal ("PopUpGoal") or, when the level unlocks an item, the unlock pop-up
// ("PopUpUnlocked", with its sound); championship and Time Attack the message pop-up with the mode's
// title and text. Only then is startShowned set, so several components starting together each pass
// the check; leaving a level clears it, so the next level shows its pop-up.
//
// No instance state. Objects are found at the moment of use; a missing one is a scene fault naming
// the event (logged) and the step that needed it is skipped.
#include "platform/scene/Component.h"
#include "platform/core/Sequence.h"

namespace gh {

template <class T>
class Binder;

class AnimEvents final : public Component {
public:
    static void describe(Binder<AnimEvents>& b);

    void AddTips();
    void StartTipsDeparting();
    void CleanTipsAnimEvent();
    void CustomerArrivalSound();

    void LoadGamePlayScene();
    void LoadMainScene();
    void LoadAdequateScene();
    void TurnOfLoading();
    void StartWorldChooser();
    void ChampionshipLeaderboard();
    void WinSparkles();
    void TimeUpDisableInteraction();
    void LoadHomeNativeAd();

    Sequence StartingPopUp();

    // The start-of-level pop-up was shown for the level now in play (LevelGenerator::startShowned,
    // published as the class-wide field AnimEvents.startShowned).
    static bool& startShowned;

    // Where LoadAdequateScene goes for a SceneToLoad value.
    static const char* adequateSceneFor(int sceneToLoad);

private:
    // Runs StartingPopUp: every events component starts it with its scene.
    void Start() override;
    void showStartPopUp();
};

}  // namespace gh
