// The menus and the scene chain as a player meets them: the real binary on the shipped data, started
// at its first scene with a user folder seeded beforehand, driven only through taps, the Back key and
// reads of the game's state. Buttons are found by what they are bound to (the button whose click
// runs MenuManager.StartWorldChooser is the Play button wherever the layout puts it), so these
// scenarios follow the menu contract rather than one layout. Every wait is bounded in frames: a
// scene that never comes or a level that never ends fails the scenario instead of hanging it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/DriverProcess.h"
#include "platform/storage/PreferenceStore.h"
#include "progress/StarRecord.h"

namespace gh::test {
namespace {

const fs::path kShippedData = fs::path(GH_SOURCE_DIR) / "data";

constexpr const char* kWorldChooser = "/Canvas/Menus/WorldChooserMenu";
constexpr const char* kLevelChooser = "/Canvas/Menus/LevelChooserMenu";
constexpr const char* kLevelTitle = "/Canvas/Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/LevelChooseText";
constexpr const char* kLoadingPanel = "/Canvas/PopUps/LoadingMenu";
constexpr const char* kWorldsHolder = "/Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/WorldsHolder";
constexpr const char* kGoalStart = "Canvas/PopUps/PopUpGoal/AnimationHolder/Body/ButtonStart";
constexpr const char* kWinPanel = "/Canvas/PopUps/WinMenu";
constexpr const char* kLosePanel = "/Canvas/PopUps/LoseMenu";
constexpr const char* kWinHome = "/Canvas/PopUps/WinMenu/AnimationHolder/WinHolder/AnimationHolder/ButtonsHolder/ButtonHome";
constexpr const char* kPausePanel = "/Canvas/PopUps/PopUpPause";
constexpr const char* kTips = "Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips";

constexpr int kModeChampionship = 0, kModeCareer = 1, kModeTimeAttack = 2;

// The stored progress a run starts with; nothing seeded at all is a fresh install.
struct Seed {
    bool tutorialPassed = true;
    int coins = 0;
    std::array<StarRecord::World, 3> worlds{StarRecord::initialWorld(), StarRecord::initialWorld(),
                                            StarRecord::initialWorld()};
};

// World 1 with the given best stars on its first levels, the level after them open, the rest locked.
StarRecord::World starredWorld(const std::vector<int>& stars) {
    StarRecord::World w(StarRecord::kLevelsPerWorld, "-1");
    for (size_t i = 0; i < stars.size(); ++i) w[i] = std::to_string(stars[i]);
    if (stars.size() < w.size()) w[stars.size()] = "0";
    return w;
}

// `total` stars on world 1: threes, then the remainder, in level order.
StarRecord::World worldWithStars(int total) {
    std::vector<int> stars;
    for (; total > 0; total -= 3) stars.push_back(std::min(total, 3));
    return starredWorld(stars);
}

// The real binary on the shipped data in a driver session of its own, from the first scene on.
class GameRun {
public:
    explicit GameRun(const std::optional<Seed>& seed) : user_(seededUserDir(seed)), game_(user_, {"--seed", "7"}, "", kShippedData) {}
    ~GameRun() {
        game_.send(Json{{"cmd", "quit"}});
        game_.finish();
        fs::remove_all(user_);
        fs::remove(user_.string() + ".stderr");
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // One command; a missing or failed answer fails the scenario (and reads as an empty object).
    Json send(const Json& cmd) {
        const Json answer = game_.send(cmd);
        if (answer.is_null()) return Json::object();
        if (!answer.is_object() || !answer.value("ok", false)) {
            ADD_FAILURE() << cmd.dump() << " → " << answer.dump();
            return Json::object();
        }
        return answer;
    }

    // --- reading the game ---
    std::string scene() { return send({{"cmd", "scene"}}).value("name", ""); }
    Json get(const std::string& path) { return send({{"cmd", "get"}, {"path", path}}); }
    bool shown(const std::string& path) { return get(path).value("activeInHierarchy", false); }
    bool activeSelf(const std::string& path) { return get(path).value("active", false); }
    std::string animatorState(const std::string& path) {
        const Json a = get(path).value("animator", Json());
        return a.is_object() ? a.value("state", "") : "";
    }
    Json staticField(const std::string& cls, const std::string& name) {
        return send({{"cmd", "static"}, {"class", cls}, {"name", name}}).value("value", Json());
    }
    Json field(const std::string& path, const std::string& component, const std::string& name) {
        return send({{"cmd", "field"}, {"path", path}, {"component", component}, {"name", name}}).value("value", Json());
    }
    int popupType() { return staticField("MenuManager", "popupType").get<int>(); }
    std::string storedText(const std::string& key) {
        const Json p = send({{"cmd", "prefs"}}).value("prefs", Json::object());
        return p.contains(key) ? p[key].value("value", "") : "";
    }
    // Errors and scene faults the game logged since the last call.
    std::vector<std::string> faults() {
        const Json a = send({{"cmd", "log"}, {"since", logNext_}});
        logNext_ = a.value("next", logNext_);
        std::vector<std::string> found;
        for (const Json& l : a.value("lines", Json::array())) {
            const std::string text = l.value("text", "");
            if (l.value("level", "") == "error" || text.find("Scene fault") != std::string::npos) found.push_back(text);
        }
        return found;
    }

    // --- acting ---
    void seconds(double s) { send({{"cmd", "advance"}, {"seconds", s}}); }
    void frames(int n) { send({{"cmd", "advance"}, {"frames", n}}); }
    Json tap(const std::string& path) { return send({{"cmd", "tap"}, {"path", path}}); }
    void backKey() {
        send({{"cmd", "key"}, {"key", "back"}, {"action", "down"}});
        frames(1);
        send({{"cmd", "key"}, {"key", "back"}, {"action", "up"}});
        frames(1);
    }
    int call(const std::string& path, const std::string& component, const std::string& op, const Json& arg) {
        return send({{"cmd", "call"}, {"path", path}, {"component", component}, {"op", op}, {"arg", arg}}).value("calls", 0);
    }
    // Runs frame by frame until `done` holds, at most `maxSeconds` of game time; whether it held.
    bool until(const std::function<bool()>& done, double maxSeconds) {
        for (int f = 0; f < static_cast<int>(maxSeconds * 60); ++f) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    bool reachScene(const std::string& name, double maxSeconds) {
        return until([&] { return scene() == name; }, maxSeconds);
    }

    // The path of the first active button of the current scene whose click runs `call` (for
    // example "MenuManager.StartWorldChooser"), with an argument containing `arg` when one is
    // given; "" when there is none.
    std::string buttonBoundTo(const std::string& call, const std::string& arg = "") {
        const Json root = send({{"cmd", "tree"}});
        for (const Json& top : root.value("children", Json::array())) {
            std::string found = findButton(top, "/" + top.value("name", ""), call, arg);
            if (!found.empty()) return found;
        }
        return "";
    }

private:
    // A new user folder holding the seeded preference store (none for a fresh install).
    static fs::path seededUserDir(const std::optional<Seed>& seed) {
        const fs::path dir = uniqueTempDir("menus");
        if (!seed) return dir;
        PreferenceStore store;
        EXPECT_TRUE(store.open(dir / "prefs.json"));
        store.SetInt("coins", seed->coins);
        store.SetInt("tutorialPassed", seed->tutorialPassed ? 1 : 0);
        store.SetString("AllLevels", StarRecord::build(seed->worlds[0], seed->worlds[1], seed->worlds[2]));
        EXPECT_TRUE(store.Save());
        return dir;
    }

    std::string findButton(const Json& node, const std::string& path, const std::string& call, const std::string& arg) {
        if (!node.value("active", false)) return "";
        const Json components = node.value("components", Json::array());
        if (std::find(components.begin(), components.end(), "Button") != components.end()) {
            const Json onClick = field(path, "Button", "onClick");
            for (const Json& entry : onClick.is_array() ? onClick : Json::array())
                if (entry.value("call", "") == call &&
                    (arg.empty() || entry.value("arg", "").find(arg) != std::string::npos))
                    return path;
        }
        const Json children = node.value("children", Json::array());
        for (size_t i = 0; i < children.size(); ++i) {
            std::string found = findButton(children[i], path + "/#" + std::to_string(i), call, arg);
            if (!found.empty()) return found;
        }
        return "";
    }

    fs::path user_;
    DriverProcess game_;
    int logNext_ = 0;
};

// The intro (3 s) and the splash (about 6 s) always come first.
constexpr double kToMainScene = 15.0;

void startAtMainScene(GameRun& run) {
    ASSERT_EQ(run.scene(), "Intro");
    ASSERT_TRUE(run.reachScene("Splash", 5.0));
    ASSERT_TRUE(run.reachScene("MainScene", kToMainScene)) << "stuck in " << run.scene();
    run.seconds(1.0);  // the title menu's arrival: Play cannot be tapped before it is there
}

// Play on the title menu; true once the world chooser has opened.
bool openWorldChooser(GameRun& run) {
    const std::string play = run.buttonBoundTo("MenuManager.StartWorldChooser");
    EXPECT_FALSE(play.empty()) << "no button runs StartWorldChooser";
    if (play.empty()) return false;
    const Json target = run.get(play).value("path", Json());
    EXPECT_EQ(run.tap(play).value("button", Json()), target) << "the Play tap reaches another object";
    return run.until([&] { return run.shown(kWorldChooser); }, 5.0);
}

// Picks a mode in the open world chooser: a tap on its button, or, when the tap does not take (the
// championship's button cannot be clicked during its cooldown), the operation the button runs.
void selectMode(GameRun& run, int mode) {
    const std::string button = "DeselectedHolder/#" + std::to_string(mode);
    if (run.shown(button)) run.tap(button);
    run.frames(1);
    if (run.staticField("GlobalVariables", "GameplayMode") != mode) {
        EXPECT_EQ(mode, kModeChampionship) << "the button of mode " << mode << " did not select it";
        run.call("/Canvas", "MenuManager", "SelectGameMode", mode);
    }
    EXPECT_EQ(run.staticField("GlobalVariables", "GameplayMode"), mode);
    EXPECT_TRUE(run.shown("SelectedHolder/#" + std::to_string(mode))) << "the chosen mode is highlighted";
}

void tapGo(GameRun& run) {
    const std::string go = run.buttonBoundTo("MenuManager.StartModeOrLevelSelector");
    ASSERT_FALSE(go.empty()) << "no button runs StartModeOrLevelSelector";
    run.tap(go);
}

// A level button of the open grid (child i of the grid is level i + 1).
std::string levelButton(int level) {
    return "LevelsHolder/#" + std::to_string(level - 1);
}

// Stars shown on a level button of the open grid.
int starsShown(GameRun& run, int level) {
    int n = 0;
    for (int s = 0; s < 3; ++s) n += run.shown(levelButton(level) + "/Unlocked/StarsHolder/#" + std::to_string(s));
    return n;
}

// --- playing a level through the driver, as LevelBotTest plays one in process ---

// Taps one tip lying on the counter that is not yet on its way to the coins (a tapped tip plays its
// collect state and ignores further taps); false when there is none.
bool collectTip(GameRun& run) {
    const int lying = run.get(kTips).value("childCount", 0);
    for (int k = 0; k < lying; ++k) {
        const std::string tip = std::string(kTips) + "/#" + std::to_string(k);
        if (run.animatorState(tip + "/#0").rfind("TipsCollected", 0) == 0) continue;
        if (run.get(tip).value("interactable", false) != true) continue;
        run.tap(tip);
        return true;
    }
    return false;
}

// One move while the level runs: the next item the order still needs, or a tip. False when there
// is nothing to tap now (between two orders).
bool serveMove(GameRun& run) {
    if (collectTip(run)) return true;
    auto lg = [&](const char* name) { return run.field("LevelGenerator", "LevelGenerator", name); };
    const Json burger = lg("ingredientsList");
    const int next = lg("currentIndexOfIngredient").get<int>();
    std::string slot;
    if (lg("mainFoodFoodChecked") != true && next < static_cast<int>(burger.size())) {
        slot = "IngredientsHolder/#" + std::to_string(burger[next].get<int>() - 1) + "/#0";
    } else if (const Json sides = lg("sideFoodOrders"); lg("sideFoodChecked") != true && !sides.empty()) {
        slot = "SideFoodsHolder/#" + std::to_string(sides[0].get<int>() - 1) + "/#0";
    }
    if (slot.empty() || run.get(slot).value("interactable", false) != true) return false;
    run.tap(slot);
    return true;
}

// From the goal pop-up to the result, bounded by the level's 90 s and the pop-ups around it: true
// when the win pop-up shows.
bool playCareerLevelToTheEnd(GameRun& run) {
    EXPECT_TRUE(run.until([&] { return run.shown(kGoalStart); }, 5.0)) << "the goal pop-up never opened";
    run.seconds(1.0);  // the pop-up settles
    run.tap(kGoalStart);
    for (int budget = (90 + 20) * 60; budget > 0;) {
        if (run.staticField("LevelGenerator", "gameActive") == true) {
            // A tap runs one frame; with nothing to tap the bot looks again a twelfth of a second later.
            const int step = serveMove(run) ? 1 : 5;
            if (step > 1) run.frames(step);
            budget -= step;
            continue;
        }
        if (run.shown(kWinPanel) || run.shown(kLosePanel)) return run.shown(kWinPanel);
        run.frames(6);
        budget -= 6;
    }
    ADD_FAILURE() << "the level never ended";
    return false;
}

// ---------------------------------------------------------------------------------------------

TEST(MenuScenarios, AFreshInstallGoesFromTheIntroStraightIntoTheTutorialLevel) {
    GameRun run(std::nullopt);
    startAtMainScene(run);
    EXPECT_FALSE(run.shown(kWorldChooser));
    const std::string play = run.buttonBoundTo("MenuManager.StartWorldChooser");
    ASSERT_FALSE(play.empty());
    run.tap(play);
    run.frames(1);
    EXPECT_TRUE(run.shown(kLoadingPanel)) << "the loading panel comes down";
    EXPECT_FALSE(run.shown(kWorldChooser)) << "the tutorial opens no world chooser";
    ASSERT_TRUE(run.reachScene("LoadingGamePlayScene", 5.0)) << run.scene();
    ASSERT_TRUE(run.reachScene("GamePlay", 3.0)) << run.scene();
    EXPECT_EQ(run.staticField("GlobalVariables", "GameplayMode"), kModeCareer);
    EXPECT_EQ(run.staticField("GlobalVariables", "numberOfWorldSelected"), 1);
    EXPECT_EQ(run.staticField("GlobalVariables", "currentLevel"), 1);
    EXPECT_EQ(run.staticField("GlobalVariables", "SceneToLoad"), 1);
    EXPECT_EQ(run.staticField("LevelGenerator", "tutorial"), true);
    // The tutorial points at the first layer of the first order.
    ASSERT_TRUE(run.until([&] { return run.shown(kGoalStart); }, 5.0));
    run.seconds(1.0);
    run.tap(kGoalStart);
    ASSERT_TRUE(run.until([&] { return !run.field("LevelGenerator", "LevelGenerator", "ingredientsList").empty(); }, 5.0));
    const int first = run.field("LevelGenerator", "LevelGenerator", "ingredientsList")[0].get<int>();
    EXPECT_TRUE(run.shown("IngredientsHolder/#" + std::to_string(first - 1) + "/#0/HintArrow"));
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
}

TEST(MenuScenarios, AReturningPlayerChoosesALevelWinsItAndFindsTheNextOneSparklingAtHome) {
    Seed seed;
    seed.coins = 320;
    seed.worlds[0] = starredWorld({3, 2});
    GameRun run(seed);
    startAtMainScene(run);
    ASSERT_TRUE(openWorldChooser(run));
    EXPECT_EQ(run.popupType(), 6);
    EXPECT_EQ(run.scene(), "MainScene") << "Play after the tutorial stays in the menus";
    EXPECT_EQ(run.get("CoinlWorldChooserText").value("text", ""), "320");
    EXPECT_EQ(run.get("TextStarsCurrentWorldChooser").value("text", ""), "5");
    selectMode(run, kModeCareer);
    EXPECT_EQ(run.staticField("GlobalVariables", "numberOfWorldSelected"), 1);
    tapGo(run);
    ASSERT_TRUE(run.until([&] { return run.shown(kLevelChooser); }, 2.0));
    EXPECT_EQ(run.get(kLevelTitle).value("text", ""), "WORLD 1");
    EXPECT_EQ(starsShown(run, 1), 3);
    EXPECT_EQ(starsShown(run, 2), 2);
    EXPECT_EQ(run.animatorState(levelButton(3) + "/Unlocked"), "LevelSelectSparkleIdle");
    EXPECT_EQ(run.get("Content").value("anchoredPosition", Json()), Json::array({0.0, -1745.0})) << "the first row";

    run.seconds(1.0);  // the grid's arrival
    run.tap(levelButton(3));
    ASSERT_TRUE(run.reachScene("GamePlay", 6.0)) << run.scene();
    EXPECT_EQ(run.staticField("GlobalVariables", "currentLevel"), 3);
    EXPECT_EQ(run.staticField("GlobalVariables", "GameplayMode"), kModeCareer);
    EXPECT_EQ(run.staticField("LevelGenerator", "tutorial"), false);
    ASSERT_TRUE(playCareerLevelToTheEnd(run)) << "score " << run.staticField("LevelGenerator", "score");

    const StarRecord::Read stored = StarRecord::read(run.storedText("AllLevels"));
    int won = 0;
    ASSERT_TRUE(StarRecord::entryValue(stored.worlds[0][2], won));
    EXPECT_GE(won, 1);
    EXPECT_EQ(stored.worlds[0][3], "0") << "level 4 opened";

    const int coins = run.staticField("GlobalVariables", "coins").get<int>();
    EXPECT_GT(coins, 320) << "the level's earnings were paid";

    run.seconds(2.0);  // the win pop-up's arrival
    run.tap(kWinHome);
    ASSERT_TRUE(run.reachScene("MainScene", 10.0)) << run.scene();
    run.seconds(1.0);
    // A returning player is greeted by the promotion interstitial; its close button gives the title back.
    const std::string interstitial = "CanvasPromotion/CrosspromotionInterstital";
    ASSERT_TRUE(run.until([&] { return run.shown(interstitial); }, 2.0));
    run.tap(interstitial + "/Body/ExitButton");
    ASSERT_TRUE(run.until([&] { return !run.shown(interstitial); }, 2.0));
    ASSERT_TRUE(openWorldChooser(run));
    EXPECT_EQ(run.get("CoinlWorldChooserText").value("text", ""), std::to_string(coins));
    EXPECT_EQ(run.get("TextStarsCurrentWorldChooser").value("text", ""), std::to_string(5 + won));
    selectMode(run, kModeCareer);
    tapGo(run);
    ASSERT_TRUE(run.until([&] { return run.shown(kLevelChooser); }, 2.0));
    EXPECT_EQ(starsShown(run, 3), won);
    EXPECT_EQ(run.animatorState(levelButton(3) + "/Unlocked"), "New State");
    EXPECT_EQ(run.animatorState(levelButton(4) + "/Unlocked"), "LevelSelectSparkleIdle");
    EXPECT_TRUE(run.shown(levelButton(5) + "/#2")) << "level 5 is still locked";
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
}

// A seed with `total` stars earned in world order: world 1 first, the rest in world 2.
Seed seedWithStars(int total) {
    constexpr int kWorldMost = 3 * StarRecord::kLevelsPerWorld;
    Seed seed;
    seed.worlds[0] = worldWithStars(std::min(total, kWorldMost));
    if (total > kWorldMost) seed.worlds[1] = worldWithStars(total - kWorldMost);
    return seed;
}

// World 2 opens at 150 stars and world 3 at 310, in every mode: below that the go button only shakes
// the world's lock. World 2 is one step left of world 1 on the strip, world 3 one step right.
struct LockCase {
    int stars;
    int world;  // 2 or 3
    int mode;
    const char* opens;  // the panel that opens, "" for none
};

TEST(MenuScenarios, AWorldStaysLockedBelowItsStarCountInEveryMode) {
    const LockCase cases[] = {
        {149, 2, kModeCareer, ""},
        {149, 2, kModeTimeAttack, ""},
        {149, 2, kModeChampionship, ""},
        {150, 2, kModeCareer, kLevelChooser},
        {150, 2, kModeTimeAttack, kLoadingPanel},
        {150, 2, kModeChampionship, kLoadingPanel},
        {309, 3, kModeCareer, ""},
        {310, 3, kModeCareer, kLevelChooser},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, world " + std::to_string(c.world) + ", mode " +
                     std::to_string(c.mode));
        GameRun run(seedWithStars(c.stars));
        startAtMainScene(run);
        const std::string lock = std::string(kWorldsHolder) + "/World" + std::to_string(c.world) + "/Locked";
        const bool locked = std::string(c.opens).empty();
        EXPECT_EQ(run.activeSelf(lock), locked) << "the lock overlay at entry";
        ASSERT_TRUE(openWorldChooser(run));
        const std::string arrow = run.buttonBoundTo(c.world == 2 ? "MenuManager.MoveLeftWorld" : "MenuManager.MoveRightWorld");
        ASSERT_FALSE(arrow.empty()) << "no world arrow leads to world " << c.world;
        run.tap(arrow);
        const int selected = c.world == 3 ? 0 : c.world;  // world 3 is counted as 0
        EXPECT_EQ(run.staticField("GlobalVariables", "numberOfWorldSelected"), selected);
        run.seconds(1.0);  // the strip's move
        selectMode(run, c.mode);
        ASSERT_NE(run.animatorState(lock), "LockedWorldClick");
        tapGo(run);
        run.frames(2);
        if (locked) {
            EXPECT_EQ(run.animatorState(lock), "LockedWorldClick");
            run.seconds(3.0);
            EXPECT_FALSE(run.shown(kLevelChooser));
            EXPECT_FALSE(run.shown(kLoadingPanel));
            EXPECT_EQ(run.scene(), "MainScene");
            EXPECT_EQ(run.popupType(), 6) << "the world chooser is still the open panel";
        } else {
            EXPECT_TRUE(run.shown(c.opens));
            EXPECT_NE(run.animatorState(lock), "LockedWorldClick");
            if (c.mode == kModeCareer) {
                EXPECT_EQ(run.get(kLevelTitle).value("text", ""), "WORLD " + std::to_string(c.world));
            } else {
                EXPECT_EQ(run.staticField("GlobalVariables", "SceneToLoad"), c.mode == kModeTimeAttack ? 2 : 3);
                EXPECT_TRUE(run.reachScene("LoadingGamePlayScene", 5.0)) << run.scene();
            }
        }
        EXPECT_EQ(run.faults(), std::vector<std::string>{});
    }
}

TEST(MenuScenarios, TheGridOfAWorldPlayedToLevelTwelveScrollsToLevelThirteenAndLocksTheRest) {
    Seed seed;
    seed.worlds[0] = starredWorld({3, 3, 2, 3, 1, 3, 3, 2, 3, 3, 1, 2});
    GameRun run(seed);
    startAtMainScene(run);
    ASSERT_TRUE(openWorldChooser(run));
    selectMode(run, kModeCareer);
    tapGo(run);
    ASSERT_TRUE(run.until([&] { return run.shown(kLevelChooser); }, 2.0));
    const Json top = Json::array({0.0, -1157.0});
    EXPECT_EQ(run.get("Content").value("anchoredPosition", Json()), top);
    run.seconds(1.0);  // the scroll view clamps its content after the layout has run
    EXPECT_EQ(run.get("Content").value("anchoredPosition", Json()), top) << "the third row stays in view";

    EXPECT_EQ(run.animatorState(levelButton(13) + "/Unlocked"), "LevelSelectSparkleIdle");
    EXPECT_EQ(run.animatorState(levelButton(12) + "/Unlocked"), "New State");
    EXPECT_EQ(starsShown(run, 12), 2);
    for (int level = 14; level <= 60; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(run.get(levelButton(level)).value("interactable", Json()), false);
        EXPECT_FALSE(run.shown(levelButton(level) + "/Unlocked"));
        EXPECT_TRUE(run.shown(levelButton(level) + "/#2"));
    }
    for (int level : {14, 15}) {
        SCOPED_TRACE("tap on level " + std::to_string(level));
        const Json target = run.get(levelButton(level)).value("path", Json());
        EXPECT_EQ(run.tap(levelButton(level)).value("button", Json()), target) << "the press reaches the locked button";
        run.seconds(1.0);
        EXPECT_FALSE(run.shown(kLoadingPanel));
        EXPECT_NE(run.staticField("GlobalVariables", "currentLevel"), level);
        EXPECT_EQ(run.scene(), "MainScene");
    }
    run.tap(levelButton(13));
    run.frames(1);
    EXPECT_TRUE(run.shown(kLoadingPanel)) << "the open level next to them does load";
    EXPECT_EQ(run.staticField("GlobalVariables", "currentLevel"), 13);
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
}

// --- the Back key on the real main menu and in a career level ---

void openLevelChooser(GameRun& run) {
    ASSERT_TRUE(openWorldChooser(run));
    selectMode(run, kModeCareer);
    tapGo(run);
    ASSERT_TRUE(run.until([&] { return run.shown(kLevelChooser); }, 2.0));
}

// Taps the button that opens `panel` (bound to show it, as a pop-up or a menu).
void openPanelByItsButton(GameRun& run, const std::string& panel) {
    std::string button = run.buttonBoundTo("MenuManager.ShowPopUpMenu", panel);
    if (button.empty()) button = run.buttonBoundTo("MenuManager.ShowMenu", panel);
    ASSERT_FALSE(button.empty()) << "no button opens " << panel;
    run.tap(button);
    ASSERT_TRUE(run.until([&] { return run.shown("/Canvas/" + panel); }, 2.0));
    run.seconds(0.5);
}

struct BackCase {
    const char* name;
    std::function<void(GameRun&)> open;
    int stateBefore;
    const char* closes;     // the panel Back closes
    int stateAfter;
    const char* staysOpen;  // a panel still open after it, "" for none
};

TEST(MenuScenarios, TheBackKeyClosesTheMainMenusPanelsOneAtATime) {
    const BackCase cases[] = {
        {"level chooser", openLevelChooser, 7, kLevelChooser, 6, kWorldChooser},
        {"world chooser", [](GameRun& r) { ASSERT_TRUE(openWorldChooser(r)); }, 6, kWorldChooser, 1, ""},
        {"settings", [](GameRun& r) { openPanelByItsButton(r, "PopUps/PopUpSettings"); }, 4, "/Canvas/PopUps/PopUpSettings", 1, ""},
        {"shop", [](GameRun& r) { openPanelByItsButton(r, "Menus/ShopHolder"); }, 2, "/Canvas/Menus/ShopHolder", 1, ""},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        Seed seed;
        seed.worlds[0] = starredWorld({2});
        GameRun run(seed);
        startAtMainScene(run);
        c.open(run);
        if (HasFatalFailure()) return;
        run.seconds(1.0);
        ASSERT_EQ(run.popupType(), c.stateBefore);
        run.backKey();
        EXPECT_EQ(run.popupType(), c.stateAfter);
        EXPECT_TRUE(run.shown(c.closes)) << "the panel plays its closing animation first";
        run.seconds(1.3);
        EXPECT_FALSE(run.shown(c.closes));
        if (*c.staysOpen) {
            EXPECT_TRUE(run.shown(c.staysOpen));
        }
        EXPECT_EQ(run.scene(), "MainScene");
        // What is left at the front takes taps again: the title's Play, the world chooser's go button.
        if (c.stateAfter == 1) {
            EXPECT_TRUE(openWorldChooser(run)) << "Play works again";
        } else {
            tapGo(run);
            EXPECT_TRUE(run.until([&] { return run.shown(kLevelChooser); }, 2.0)) << "go works again";
        }
        EXPECT_EQ(run.faults(), std::vector<std::string>{});
    }
}

// Each Back action locks the key for a while (1 s after the level chooser closes): a second press
// inside it does nothing, one after it acts; on the title menu Back has nothing to close.
TEST(MenuScenarios, ASecondBackWithinTheLockTimeDoesNothing) {
    Seed seed;
    seed.worlds[0] = starredWorld({2});
    GameRun run(seed);
    startAtMainScene(run);
    openLevelChooser(run);
    run.seconds(1.0);
    run.backKey();
    ASSERT_EQ(run.popupType(), 6);
    run.seconds(0.5);
    run.backKey();
    run.seconds(1.5);
    EXPECT_EQ(run.popupType(), 6) << "the press inside the lock was ignored";
    EXPECT_TRUE(run.shown(kWorldChooser));
    EXPECT_FALSE(run.shown(kLevelChooser));
    run.backKey();
    EXPECT_EQ(run.popupType(), 1);
    run.seconds(1.3);
    EXPECT_FALSE(run.shown(kWorldChooser));
    // On the title itself, once the 1.5 s lock of the world chooser's close is over, Back does nothing.
    run.seconds(0.5);
    run.backKey();
    run.seconds(1.5);
    EXPECT_EQ(run.popupType(), 1);
    EXPECT_FALSE(run.shown(kWorldChooser));
    EXPECT_FALSE(run.shown(kLoadingPanel));
    EXPECT_EQ(run.scene(), "MainScene");
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
}

// In a career level Back opens the pause pop-up and stops the clock; Back again, once its 1.5 s lock
// is over, closes it and the clock runs on. A press inside the lock leaves the level paused.
TEST(MenuScenarios, TheBackKeyPausesACareerLevelAndResumesIt) {
    Seed seed;
    seed.worlds[0] = starredWorld({2});
    GameRun run(seed);
    startAtMainScene(run);
    openLevelChooser(run);
    run.seconds(1.0);
    run.tap(levelButton(2));
    ASSERT_TRUE(run.reachScene("GamePlay", 6.0)) << run.scene();
    ASSERT_TRUE(run.until([&] { return run.shown(kGoalStart); }, 5.0));
    run.seconds(1.0);
    run.tap(kGoalStart);
    ASSERT_TRUE(run.until([&] { return run.staticField("LevelGenerator", "gameActive") == true; }, 5.0));
    run.seconds(2.0);
    ASSERT_EQ(run.popupType(), 1);
    auto clock = [&] { return run.field("LevelTimer", "LevelTimer", "counterTime").get<double>(); };

    run.backKey();
    EXPECT_EQ(run.popupType(), 2);
    EXPECT_TRUE(run.shown(kPausePanel));
    EXPECT_EQ(run.field("LevelTimer", "LevelTimer", "isPause"), true);
    EXPECT_EQ(run.staticField("LevelGenerator", "gameActive"), false);
    const double paused = clock();
    run.seconds(0.5);
    run.backKey();  // inside the lock
    run.seconds(1.5);
    EXPECT_EQ(run.popupType(), 2);
    EXPECT_TRUE(run.shown(kPausePanel));
    EXPECT_EQ(clock(), paused) << "the clock stands while paused";

    run.backKey();
    EXPECT_EQ(run.popupType(), 1);
    EXPECT_EQ(run.field("LevelTimer", "LevelTimer", "isPause"), false);
    EXPECT_EQ(run.staticField("LevelGenerator", "gameActive"), true);
    run.seconds(2.0);
    EXPECT_FALSE(run.shown(kPausePanel));
    EXPECT_LT(clock(), paused) << "the clock runs again";
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
}

// Switching to another window in the middle of a level pauses it as Back would; coming back leaves it
// paused until the player resumes it. Off a running level (the title menu, the pause pop-up itself)
// losing the focus changes nothing.
TEST(MenuScenarios, LosingTheWindowFocusPausesARunningLevelAndComingBackResumesNothing) {
    Seed seed;
    seed.worlds[0] = starredWorld({2});
    GameRun run(seed);
    startAtMainScene(run);
    auto focus = [&](const char* event) {
        run.send({{"cmd", "app"}, {"event", event}});
        run.frames(1);
    };
    focus("blur");
    focus("focus");
    EXPECT_EQ(run.popupType(), 1) << "the title menu stays as it was";
    openLevelChooser(run);
    run.seconds(1.0);
    run.tap(levelButton(2));
    ASSERT_TRUE(run.reachScene("GamePlay", 6.0)) << run.scene();
    ASSERT_TRUE(run.until([&] { return run.shown(kGoalStart); }, 5.0));
    run.seconds(1.0);
    run.tap(kGoalStart);
    ASSERT_TRUE(run.until([&] { return run.staticField("LevelGenerator", "gameActive") == true; }, 5.0));
    run.seconds(2.0);
    ASSERT_EQ(run.popupType(), 1);

    focus("blur");
    EXPECT_EQ(run.popupType(), 2);
    EXPECT_EQ(run.field("LevelTimer", "LevelTimer", "isPause"), true);
    EXPECT_EQ(run.staticField("LevelGenerator", "gameActive"), false);
    run.seconds(2.0);
    focus("focus");
    focus("blur");  // a second switch while paused must not close the pop-up
    run.seconds(2.0);
    EXPECT_EQ(run.popupType(), 2);
    EXPECT_TRUE(run.shown(kPausePanel));
    EXPECT_EQ(run.staticField("LevelGenerator", "gameActive"), false) << "coming back resumes nothing";

    run.backKey();
    EXPECT_EQ(run.popupType(), 1);
    EXPECT_EQ(run.staticField("LevelGenerator", "gameActive"), true);
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
}


// No order of Back, pause and resume around the start and the leaving of a level leaves it running
// behind the pause pop-up or carries a running flag into the next level (which then never shows its
// start pop-up and takes no tap). Each case pauses at a bad moment, resumes, and the level must be
// paused while paused and start normally afterwards.
TEST(MenuScenarios, BackAroundTheStartAndTheLeavingOfALevelNeverLeavesItStuck) {
    constexpr const char* kRestart = "Canvas/PopUps/PopUpPause/AnimationHolder/Body/ButtonRestart";
    auto clock = [](GameRun& run) { return run.field("LevelTimer", "LevelTimer", "counterTime").get<double>(); };
    auto active = [](GameRun& run) { return run.staticField("LevelGenerator", "gameActive") == true; };
    auto enterLevelTwo = [](GameRun& run) {
        startAtMainScene(run);
        openLevelChooser(run);
        run.seconds(1.0);
        run.tap(levelButton(2));
        ASSERT_TRUE(run.reachScene("GamePlay", 6.0)) << run.scene();
        ASSERT_TRUE(run.until([&] { return run.shown(kGoalStart); }, 5.0)) << "no goal pop-up";
        run.seconds(1.0);
    };

    {
        SCOPED_TRACE("Back 0.3 s after the start button, within the start delay");
        Seed seed;
        seed.worlds[0] = starredWorld({2});
        GameRun run(seed);
        enterLevelTwo(run);
        run.tap(kGoalStart);
        run.seconds(0.3);
        run.backKey();
        ASSERT_TRUE(run.shown(kPausePanel));
        const double paused = clock(run);
        run.seconds(10.0);
        EXPECT_FALSE(active(run)) << "the level runs behind the pause pop-up";
        EXPECT_EQ(clock(run), paused) << "the clock ran while paused";
        run.backKey();
        EXPECT_TRUE(run.until([&] { return active(run); }, 3.0)) << "the level never started after the resume";
        run.seconds(2.0);
        EXPECT_LT(clock(run), paused) << "the clock does not run after the resume";
        EXPECT_EQ(run.faults(), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("Back 0.5 s after Restart on the pause pop-up");
        Seed seed;
        seed.worlds[0] = starredWorld({2});
        GameRun run(seed);
        enterLevelTwo(run);
        run.tap(kGoalStart);
        ASSERT_TRUE(run.until([&] { return active(run); }, 5.0));
        run.seconds(2.0);
        run.backKey();
        ASSERT_TRUE(run.shown(kPausePanel));
        run.seconds(2.0);  // past the Back key's lock
        run.tap(kRestart);
        run.seconds(0.5);
        run.backKey();
        EXPECT_FALSE(active(run)) << "the resume brought the level being left back to life";
        ASSERT_TRUE(run.until([&] { return run.shown(kGoalStart); }, 12.0)) << "the restarted level shows no goal pop-up";
        EXPECT_FALSE(active(run));
        run.seconds(1.0);
        run.tap(kGoalStart);
        EXPECT_TRUE(run.until([&] { return active(run); }, 3.0)) << "the restarted level never starts";
        EXPECT_EQ(run.faults(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace gh::test
