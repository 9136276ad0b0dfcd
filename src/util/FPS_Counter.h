#pragma once
// FPS_Counter: shows the frame rate on the Text of its own object, refreshed every updateInterval
// seconds of game time.
//
// Each frame: timeleft −= frame time; accum += time scale / frame time; frames += 1, where the frame
// time is the game-time length of the last frame (engine().deltaTime(), time scale included) and the
// time scale is engine().timeScale. When timeleft reaches 0 or below, the label becomes
// "{fps with two decimals} FPS" with fps = accum / frames, coloured red below 15, yellow from 15 to
// below 25 and green from 25; then accum and frames restart from 0 and timeleft from updateInterval.
// A frame in which no game time passed (time scale 0) is not counted: its rate is undefined.
//
// Without a Text on its object it still counts, and the missing label is logged once.
#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gh {

template <class T>
class Binder;
class Text;

class FPS_Counter final : public Component {
public:
    static void describe(Binder<FPS_Counter>& b);

    float updateInterval = 0.5f;  // seconds of game time between refreshes
    float accum = 0.f;            // sum of time scale / frame time since the last refresh
    int frames = 0;               // frames counted since the last refresh
    float timeleft = 0.f;         // seconds left until the next refresh

    // The label text and colour for a rate ("59.94 FPS").
    static std::string label(float fps);
    static Color colorFor(float fps);

private:
    void Start() override;
    void Update() override;

    Ref<Text> text_;
};

}  // namespace gh
