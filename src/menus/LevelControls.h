#pragma once
// What the menu controller asks of a running level. The gameplay scene's components implement
// these (the level clock on "LevelTimer" the pause, the gameplay controller on "LevelGenerator" the
// leaving), so the menus reach the level typed without depending on the gameplay subsystem, which
// sits above them and calls the menus itself.
#include <string>

namespace gh {

class LevelPauseControl {
public:
    virtual void PauseGame() = 0;      // the Back key or the pause button paused the level
    virtual void SetGameActive() = 0;  // the Back key or the resume button resumed it

protected:
    ~LevelPauseControl() = default;
};

class LevelExitControl {
public:
    // Leaves the level by "restart", "next" or "home" under the loading curtain.
    virtual void StartLoadingSceneFromGameplay(std::string choice) = 0;

protected:
    ~LevelExitControl() = default;
};

}  // namespace gh
