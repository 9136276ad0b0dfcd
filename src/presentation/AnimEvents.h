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
//
// No instance state. Objects are found at the moment of use; a missing one is a scene fault naming
// the event (logged) and the step that needed it is skipped.
#include "platform/Component.h"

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
};

}  // namespace gh
