#pragma once
// GlobalVariables: the player's progress and the navigation values for the whole run.
//
// The progress itself is class-wide (static) state, read and written directly by every subsystem;
// the values below are the defaults before anything is loaded, and resetClassFields() brings them
// back (a new process). The per-world star lists live on the one long-lived component, reached
// through Instance().
//
// Lifetime: the component sits in a scene loaded once per run (before the main menu). When it wakes
// it registers itself as the instance, renames its object to "GlobalVariables" (other code and
// platform messages find it by that name) and moves its object to the survivors of scene loads, so
// the same component serves the whole run. It does not check for an instance already registered.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace gh {

template <class T>
class Binder;

class GlobalVariables final : public Component {
public:
    static void describe(Binder<GlobalVariables>& b);

    // The registered component; when none is registered (or it was destroyed) the first active one in
    // the loaded scenes is registered and returned. Null when there is none. Valid until the
    // component is destroyed.
    static GlobalVariables* Instance();

    // --- class-wide progress and navigation ---
    static int coins;                        // coin balance
    static bool tutorialPassed;              // the tutorial level has been completed
    static int numberOfWorldSelected;        // world in the chooser: 1 world 1, 2 world 2, 0 world 3
    static int numberOfWorldUnlocked;        // playable worlds, 1..3
    static int numberOfLvl;                  // loaded from the store at start; no decision reads it
    static int numberOfUnlockedIngredients;  // burger ingredients available; set per level
    static int numberOfUnlockedSideFoods;    // side foods available; set per level
    static int currentStars;                 // star total over all worlds
    static int currentStarsWorld1;
    static int currentStarsWorld2;
    static int currentStarsWorld3;
    static int SceneToLoad;                  // next for the loading scene: 0 menu, 1 career, 2 Time Attack, 3 championship
    static int currentLevel;                 // 1-based career level being played
    static int GameplayMode;                 // 0 Chef Championship, 1 career levels, 2 Time Attack
    static int maxLevelWorld1;               // zero-based index of the highest unlocked level, per world
    static int maxLevelWorld2;
    static int maxLevelWorld3;
    static bool removeAds;                   // the remove-ads purchase is owned
    static bool doubleCoins;                 // the double-coins purchase is owned
    static int numberOfStart;                // menu-controlled scene starts in this run

    // --- the singleton's star record ---
    // Star entry per level, index = level number − 1: "-1" locked, "0" open without stars,
    // "1".."3" best stars. Empty until the progress is loaded from the preference store.
    std::vector<std::string> world1Stars;
    std::vector<std::string> world2Stars;
    std::vector<std::string> world3Stars;
    // The "AllLevels" record split into its world parts.
    std::vector<std::string> allLevels;

    // The star list of a world number as numberOfWorldSelected counts them: 1 → world1Stars,
    // 2 → world2Stars, 0 → world3Stars. Null for any other number (there is no "no world").
    std::vector<std::string>* starsOfWorld(int worldNumber);

    // The application identifier the game was published under; kept as data, never read.
    std::string appID = "com.quillmere.griddlehouse.play";

private:
    void Awake() override;

    static Ref<GlobalVariables> instance_;
};

}  // namespace gh
