#pragma once
// LevelSelection: the world, mode and level choosers of "MainScene" and the next-level step of
// "GamePlay", acting for the scene's MenuManager (whose bound operations StartWorldChooser,
// MoveLeftWorld, ... call these). It opens panels through the MenuManager, so the Back state and
// the current menus stay the controller's.
//
// Worlds are numbered as GlobalVariables::numberOfWorldSelected counts them: 1, 2, and 0 for
// world 3. World 1 is always playable; 2 and 3 with the unlocked-world count.
#include <string>
#include <string_view>

namespace gh {

class GameObject;
class MenuManager;

class LevelSelection {
public:
    explicit LevelSelection(MenuManager& menus) : menus_(menus) {}

    // At the main menu's entry: the coin labels of the choosers and the shop (kept in the
    // MenuManager's CoinsWorld/CoinsLevel/CoinsShop), the star record read again and the star totals
    // shown; then the world cards the star total opens lose their lock.
    void showCoinsAndStars();
    void unlockWorlds();

    // Play on the title menu: after the tutorial the title departs (its animation opens the world
    // chooser); before it, the tutorial level starts at once.
    void startWorldChooser();
    // Move the world strip one card, cyclically 1 → 2 → 3 (0) → 1 and back.
    void moveLeftWorld();
    void moveRightWorld();
    // Highlights mode button n (0 championship, 1 career, 2 Time Attack) and makes it GameplayMode.
    void selectGameMode(int numberOfGameMode);
    void setEmptyStateOfWorldChooser();
    void setArrivingStateOfWorldChooser();
    // The go button: acts on the chosen mode and world (a locked world only shakes its lock).
    void startModeOrLevelSelector();
    // Fills the level grid from the selected world's star record and scrolls to the next level.
    void prepareLevels();
    void loadLevel(int lvl);
    void loadNextLevel();

    // Level grid scroll: rows of five levels, kLevelRowStep canvas units apart, the first row at
    // kLevelGridTop (the content's anchored y).
    static constexpr int kLevelsPerWorld = 60;
    static constexpr int kLevelsPerRow = 5;
    static constexpr float kLevelGridTop = -1745.f;
    static constexpr float kLevelRowStep = 294.f;
    // The anchored y of the level grid's content that shows the row of level index `levelIndex`.
    static float levelGridPosition(int levelIndex);

private:
    GameObject* below(const char* path, std::string_view who);
    static bool worldPlayable(int world);
    static void shakeLock(int world);
    void showLevelButton(GameObject& button, const std::string& entry);
    void startLoadingLevel();

    MenuManager& menus_;
};

}  // namespace gh
