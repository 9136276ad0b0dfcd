#pragma once
// TipsCollect: the tip a served career customer leaves on the counter. It sits on the root of every
// clone of LevelGenerator::TipsPrefab, whose shape the code relies on:
//
//   root          TipsCollect and a button bound to Collect
//   └ child 0     the animated holder: states "TipsArriving", "TipsCollected", "TipsCollectedShort",
//                 "TipsDeparting", and the animation events that pay the tip (AddTips) and destroy
//                 the root at the end of the collected and departing states
//     └ 0..3      the money pieces; piece 2 is shown only for tips above 20
//
// Collecting only starts the collection animation; the payment is the animation's event, so a tip
// pays exactly once however it is collected. The tip belongs to its scene: the collection or
// departure animation destroys it.
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;
class GameObject;

class TipsCollect final : public Component {
public:
    static void describe(Binder<TipsCollect>& b);

    int tipsAmount = 0;  // points this tip pays when collected

    // The tip's button: one fewer tip on the counter, the collect sound, and the holder plays its
    // collected state ("TipsCollected" when piece 2 is shown, else "TipsCollectedShort"). A tip that
    // is already being collected ignores further taps, so it cannot restart its paying animation.
    void Collect();
    // The tips tutorial's control: the level runs again (clock, customer timer), the tutorial
    // arrow and panel leave, and the tutorial is over for the run. Only while the tutorial shows.
    void ContinueTutorial();

    // The collected state for a tip whose holder is `holder`, read from whether money piece 2 shows.
    static const char* collectedState(const GameObject& holder);

private:
    bool collecting_ = false;
};

}  // namespace gh
