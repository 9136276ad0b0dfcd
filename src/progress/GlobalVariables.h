#pragma once
// GlobalVariables: the player's progress and the navigation values for the whole run, and their
// mirror in the preference store.
//
// The progress itself is class-wide (static) state, read and written directly by every subsystem;
// the values below are the defaults before anything is loaded, and resetClassFields() brings them
// back (a new process). The per-world star lists live on the one long-lived component, reached
// through Instance().
//
// Lifetime: the component sits in a scene loaded once per run (before the main menu). When it starts
// it loads the progress from the preference store (on the first run it writes the defaults there
// instead), reads or creates the star record, and only then registers itself as the instance,
// renames its object to "GlobalVariables" (other code and platform messages find it by that name)
// and moves its object to the survivors of scene loads, so the same component serves the whole run.
// It does not check for an instance already registered.
//
// At quit it stores "VremeQuit" = now and the championship cooldown left under "ChefTimer": the
// championship timer's countdown (championshipCountdown, counted by the menus' Timer), but never more
// than the stored cooldown less the time since it was stored, and nothing at all when no cooldown was
// ever stored — a run that never showed the timer must not start or lengthen a cooldown.
//
// GlobalVariables is the one writer of the progress in the store. Its writes ask the store for a save
// at the end of the frame (PreferenceStore::requestSave), so a frame that changes the coins five
// times writes the file once; the quit save alone writes at once.
//
// Preference keys it reads and writes (names in PreferenceKeys.h, keys::k...): "coins",
// "tutorialPassed", "numberOfWorldUnlocked", "numberOfLvl", "numberOfUnlockedIngredients",
// "numberOfUnlockedSideFoods", "maxLevelWorld1".."maxLevelWorld3", "AllLevels" (format in
// StarRecord.h), "RemoveAds" (read only), "ChefTimer" (float seconds) and "VremeQuit" (date-time text,
// the form of Clock.h). The complete table of the game's keys is in PreferenceKeys.h.
//
// Bad stored values never stop the game and never pass silently: each gets one logged error naming
// the store file, the key and the value. A value of another type that holds a whole number (a float
// 120.0, a text "120") is taken and stored back as an int; anything else, or a number outside the
// field's range, is not used and the field keeps its default. A broken "AllLevels" record is repaired
// as StarRecord describes, keeping every entry that can be read, and stored back repaired.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace gh {

template <class T>
class Binder;
class Text;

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
    // The championship cooldown left, in seconds. The main menu's championship timer counts it (under
    // its own class-wide name "Timer.counterTime"); it lives here so the quit save can read it.
    static float championshipCountdown;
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

    // --- persistence ---
    // Values of GameplayMode.
    static constexpr int kModeChampionship = 0;
    static constexpr int kModeCareer = 1;
    static constexpr int kModeTimeAttack = 2;
    // The values stored under "RemoveAds" / "DoubleCoins" when the purchase is owned; every writer and
    // reader of those keys uses these.
    static constexpr int kRemoveAdsMarker = 52617;
    static constexpr int kDoubleCoinsMarker = 52618;
    // Star totals (over all worlds) from which worlds 2 and 3 are playable.
    static constexpr int kStarsForWorld2 = 150;
    static constexpr int kStarsForWorld3 = 310;
    // Seconds between two steps of the coin count.
    static constexpr double kCoinStepSeconds = 0.07;

    // Writes the record of a fresh install under "AllLevels", asks for a save, then ReadLevels().
    void InitializeLevels();
    // Reads "AllLevels" into the three star lists (repairing a broken record, creating an absent one)
    // and recomputes the star totals, maxLevelWorld1..3 and the world count (raised to 2 from 150
    // stars and to 3 from 310, never lowered); stores the level indexes and the world count (saved at
    // the end of the frame). The main menu calls it each time it starts. A record that vanished from the store during
    // the run is stored again from the lists.
    void ReadLevels();
    // Records the result of career level currentLevel (1..60) in a world numbered as
    // numberOfWorldSelected counts them (1, 2, 0 = world 3): the better of the stored and the new
    // stars (0..3) stays, the next level opens; winning level 60 opens nothing and hides the next-level
    // button of the scene's "WinMenu". Any other world number changes no entry. Then "AllLevels" is
    // rebuilt from the lists and saved at the end of the frame. Star totals wait for the next ReadLevels().
    void ChangeStarsOnWorld(int numberOfWorldSelected, int newStars);

    // The coin counting sequence. The call itself adds `kolicina` coins (negative to spend), stores
    // "coins" (saved at the end of the frame) and plays the coin sound for a gain; the returned sequence then counts the
    // number shown in `moneyText` to that number plus `kolicina`, showing the first step at once and
    // each further one kCoinStepSeconds later (steps of kolicina / 10 from ±10 on, else ±1; the last
    // step lands on the target). A display that shows no number counts from the balance before. Start
    // it on the caller's own component, which owns it:
    //     StartSequence("moneyCounter", GlobalVariables::moneyCounter(100, coinsText));
    // It ends with that component's object, or early when the display is destroyed. Being a
    // two-argument routine it is reached from code, not by name.
    static Sequence moneyCounter(int kolicina, Ref<Text> moneyText);

    // The one writer of the coin balance: adds `amount` (negative to spend; the sum saturates at the
    // int range, never below 0) and stores "coins"; the store writes it to disk at the end of the
    // frame, once however many changes the frame made. Returns the new balance. Every coin change of
    // the game goes through here.
    static int addCoins(int amount);

    // Platform messages to the object "GlobalVariables". DisableLog turns the debug log off for the
    // rest of the run; GetStars logs how many "%"-separated parts `msg` has. The text of DisableLog is
    // ignored.
    void DisableLog(std::string msg);
    void GetStars(std::string msg);

    // The championship cooldown to store with a new "VremeQuit" (at quit, and when the app goes to the
    // background): nothing when none was ever stored; see the header comment.
    static std::optional<float> championshipCooldownAtQuit();

private:
    void Start() override;
    void OnApplicationQuit() override;

    void loadPurchases();
    void loadProgress();
    void writeFirstRunValues();
    void registerAsInstance();
    void applyStarRecord(const std::array<std::vector<std::string>, 3>& worlds);
    void countStars();
    void saveStarRecord();
    void ensureStarListsLoaded();
    bool starListsValid() const;
    int* maxLevelOfWorld(int worldNumber);
    void recordLevelResult(std::vector<std::string>& stars, int worldNumber, int newStars);
    static void hideNextLevelButton();
    static Sequence countCoins(int before, int kolicina, Ref<Text> moneyText);

    static Ref<GlobalVariables> instance_;
};

}  // namespace gh
