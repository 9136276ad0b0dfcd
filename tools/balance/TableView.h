#pragma once
// TableView: the modelled player's eyes and finger on the running game. It reads what a player sees
// on the counter from the game's state (the order, the tray, the tips, the clock, the pop-ups) and
// taps the real buttons with pointer presses and releases at their centres, one frame each. It is the
// only part of the balance tool that knows the game's scene paths and state fields.
#include <string>

#include "LevelRun.h"
#include "ModelledPlayer.h"

namespace gh {
class Engine;
class GameObject;
class LevelGenerator;
}  // namespace gh

namespace gh::balance {

class TableView {
public:
    static constexpr float kFrame = 1.f / 60;

    explicit TableView(Engine& engine) : engine_(engine) {}

    // The progress fields of the run's mode, world and level, then the gameplay scene.
    bool enter(const RunSpec& spec);
    // Career: past the unlock pop-up when there is one, to the goal pop-up; other modes: the message
    // pop-up. False when it never opens.
    bool waitForStartPopUp();
    bool pressStart();
    // Championship: waits until the plate takes taps.
    bool awaitPlay(double seconds);
    bool submit();

    CounterView look() const;
    void tap(const Tap& tap);
    void frame();
    void seconds(double s);

    bool itemButtonsOpen() const;
    bool clockRanOut() const;
    bool resultShown() const;
    bool won() const;
    int stars() const;
    bool timeAttackEndShown() const;
    int score() const;
    int goal() const;
    int tipsEarned() const;
    int coins() const;

private:
    bool shown(const char* popUp) const;
    GameObject* awaitButton(const char* popUp, const char* button, double seconds);
    GameObject* slotButton(const char* holder, int slot, bool onlyOpen) const;
    void press(GameObject& target);

    Engine& engine_;
    LevelGenerator* lg_ = nullptr;
    Mode mode_ = Mode::Career;
    GameObject* start_ = nullptr;
};

}  // namespace gh::balance
