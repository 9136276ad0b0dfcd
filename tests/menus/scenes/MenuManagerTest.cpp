// The menu controller on a small scene of panels: opening and closing with "IsOpen" and the 1.2 s
// deactivation, the message pop-up, scene loading and its refusals, the Back-key tables of both
// scenes with their key lock, and the sound hooks behind the sound switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "menus/MenuTestScene.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "sound/SoundManager.h"
#include "sound/SoundSceneTest.h"
#include "progress/GlobalVariables.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// A step is about 0.0167 s, which sets how finely the tests can place a deadline: the 1.2 s
// deactivation falls on frame 72, so checks at 1.18 s and 1.22 s stop at frames 71 and 74, one on
// each side of it.
constexpr float kFrame = 1.f / 60;

// Does its work in the constructor, so holding one as a member is enough to have the component
// types known by name before a scene's XML refers to them.
struct Registered {
    Registered() {
        test::registerGameComponents();
        registerComponent<MmLevelDouble>("MmLevelDouble");
    }
};

// "CanvasPromotion" with the promotion views' manager and its two exit buttons; each records its
// press on the "LevelTimer" stand-in.
std::string promotionXml(bool offerwallShowing, bool interstitialShowing) {
    // A hidden exit is still built, only switched off, so the paths given to
    // CrosspromotionMenuManager name an existing object in every combination. With "PauseGame" the
    // click target becomes "LevelTimer|MmLevelDouble.PauseGame".
    auto exit = [](const char* name, const char* op, bool showing) {
        return std::string("<object name=\"") + name + "\"" + (showing ? "" : " active=\"false\"") +
               "><Button onClick=\"LevelTimer|MmLevelDouble." + op + "\"/></object>";
    };
    // The two exits are given different operations so that the recorded call tells which of them
    // was pressed.
    return "<object name=\"CanvasPromotion\">"
           "<CrosspromotionMenuManager exitOfferwall=\"./ExitOfferwall\" exitInterstitial=\"./ExitInterstitial\"/>" +
           exit("ExitOfferwall", "PauseGame", offerwallShowing) +
           exit("ExitInterstitial", "SetGameActive", interstitialShowing) + "</object>";
}

// Googletest builds a new fixture for each test, but the preferences, the recorded calls and the
// counters in GlobalVariables and MenuManager are static or global. The constructor clears the
// first two; a test that depends on the counters sets them itself.
class MenuManagerTest : public ::testing::Test {
protected:
    MenuManagerTest() {
        // The preference file lives in the engine's user directory, so eng must already exist
        // here; members are constructed before the constructor body runs.
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
        MmLevelDouble::calls().clear();
    }
    // The destructor body runs before the members are destroyed, so the store is let go while the
    // engine that owns its directory is still alive.
    ~MenuManagerTest() override { prefs().reset(); }

    // Builds the scene, runs one frame so that it starts up, and returns the manager found on
    // "Canvas". Each call replaces the scene, so a loop that loads again must take the new
    // reference and look its panels up again. Statics that the scene entry reads have to be set
    // before this call.
    MenuManager& load(const std::string& scene, const std::string& extraRoots = "") {
        eng.load(menuSceneXml(scene, extraRoots));
        eng.frames(1, kFrame);
        MenuManager* m = eng->Find("Canvas")->GetComponent<MenuManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Finds panels that are switched off as well as those showing. A wrong path is reported as a
    // failure with the path in it, and the shared placeholder lets the function still return a
    // reference.
    GameObject& panel(const std::string& path) {
        GameObject* o = eng->FindPath("Canvas/" + path);
        EXPECT_NE(o, nullptr) << path;
        static GameObject missing("missing");
        return o ? *o : missing;
    }
    // "Open" and "active" are separate states: a closing pop-up is no longer open but stays active
    // until its animation time is over, so the tests check both.
    bool isOpen(const std::string& path) { return panel(path).GetComponent<Menu>()->IsOpen(); }
    bool active(const std::string& path) { return panel(path).activeSelf(); }
    // Runs frames until `s` seconds of game time have passed since `from`.
    void until(double from, double s) {
        while (eng->time() - from < s - 1e-9) eng.frames(1, kFrame);
    }
    // Queues both halves of the key press before one frame, so the manager handles key-down and
    // key-up in the same update. Tests that need to look between the two queue them separately.
    void back() {
        eng->input().queueKeyDown(Key::Back);
        eng->input().queueKeyUp(Key::Back);
        eng.frames(1, kFrame);
    }
    std::string text(const std::string& path) { return panel(path).GetComponent<Text>()->text; }

    // Must stay declared before eng: members are constructed in declaration order, and the types
    // have to be registered before the engine loads anything.
    Registered registered_;
    TestEngine eng;
};

// --- panels ----------------------------------------------------------------------------------

TEST_F(MenuManagerTest, APanelFillsItsParentOnceItExists) {
    load("MainScene");
    GameObject& shop = panel("Menus/ShopHolder");
    EXPECT_EQ(shop.offsetMin(), Vec2(12.f, 8.f)) << "a panel never active has not been created yet";
    // No frame runs between this call and the checks, so the first activation itself has to
    // stretch the panel to its parent, taking the offsets from (12, 8) to (0, 0).
    shop.SetActive(true);
    EXPECT_EQ(shop.offsetMin(), Vec2(0.f, 0.f));
    EXPECT_EQ(shop.offsetMax(), Vec2(0.f, 0.f));
}

TEST_F(MenuManagerTest, TheSceneStartsOnItsCurrentMenu) {
    MenuManager& mm = load("MainScene");
    EXPECT_TRUE(active("Menus/MainMenu"));
    EXPECT_TRUE(isOpen("Menus/MainMenu"));
    // Compares the component's address, so currentMenu has to be the very Menu on that panel and
    // not merely one that is open.
    EXPECT_EQ(mm.currentMenu.get(), panel("Menus/MainMenu").GetComponent<Menu>());
}

TEST_F(MenuManagerTest, ShowMenuClosesTheMenuShownBeforeAndCloseMenuSwitchesOffAtOnce) {
    MenuManager& mm = load("MainScene");
    // Showing a menu changes only the open flag of the one before it; its object stays active, and
    // currentMenu moves to the new panel.
    mm.ShowMenu(&panel("Menus/WorldChooserMenu"));
    EXPECT_FALSE(isOpen("Menus/MainMenu"));
    EXPECT_TRUE(active("Menus/MainMenu")) << "the menu left stays on behind the new one";
    EXPECT_TRUE(active("Menus/WorldChooserMenu"));
    EXPECT_TRUE(isOpen("Menus/WorldChooserMenu"));
    EXPECT_EQ(mm.currentMenu.get(), panel("Menus/WorldChooserMenu").GetComponent<Menu>());

    // No frame passes before the checks, so CloseMenu has to switch the object off within the
    // call, unlike ClosePopUpMenu, which waits 1.2 s.
    mm.CloseMenu(&panel("Menus/WorldChooserMenu"));
    EXPECT_FALSE(isOpen("Menus/WorldChooserMenu"));
    EXPECT_FALSE(active("Menus/WorldChooserMenu"));
    mm.CloseMenu(nullptr);  // nothing to close
}

TEST_F(MenuManagerTest, AClosedPopUpStaysOnForItsClosingAnimationThenGoesOff) {
    MenuManager& mm = load("MainScene");
    GameObject& settings = panel("PopUps/PopUpSettings");
    mm.ShowPopUpMenu(&settings);
    EXPECT_TRUE(settings.activeSelf());
    EXPECT_TRUE(isOpen("PopUps/PopUpSettings"));
    EXPECT_EQ(mm.currentPopUpMenu.get(), settings.GetComponent<Menu>());
    // Thirty frames are half a second, enough for the opening animation to finish and the animator
    // to settle in "Open".
    eng.frames(30, kFrame);
    EXPECT_EQ(settings.GetComponent<Animator>()->currentState(), "Open");

    // Taken just before the close with no frame in between, so the waits below count from the
    // moment of closing.
    const double closed = eng->time();
    mm.ClosePopUpMenu(&settings);
    EXPECT_FALSE(settings.GetComponent<Menu>()->IsOpen());
    until(closed, 1.18);
    EXPECT_TRUE(settings.activeSelf());
    until(closed, 1.22);
    EXPECT_FALSE(settings.activeSelf());
}

TEST_F(MenuManagerTest, TwoQuickClosesEachSwitchOffTheirOwnPopUp) {
    MenuManager& mm = load("MainScene");
    GameObject& rate = panel("PopUps/PopUpRate");
    GameObject& offer = panel("PopUps/PopUpDoubleCoins");
    mm.ShowPopUpMenu(&rate);
    mm.ShowPopUpMenu(&offer);
    // Closing at 0 s and 0.5 s puts the two deadlines at 1.2 s and 1.7 s. At about 1.23 s only the
    // first pop-up may be off, so each pending close has to remember its own panel; one shared
    // slot would switch off the wrong one or lose the first.
    const double first = eng->time();
    mm.ClosePopUpMenu(&rate);
    until(first, 0.5);
    const double second = eng->time();
    mm.ClosePopUpMenu(&offer);
    until(first, 1.22);
    EXPECT_FALSE(rate.activeSelf());
    EXPECT_TRUE(offer.activeSelf());
    until(second, 1.22);
    EXPECT_FALSE(offer.activeSelf());
}

TEST_F(MenuManagerTest, EnableAndDisableObjectAndThePanelsOwnSwitches) {
    MenuManager& mm = load("MainScene");
    GameObject& shop = panel("Menus/ShopHolder");
    mm.EnableObject(&shop);
    EXPECT_TRUE(shop.activeSelf());
    mm.DisableObject(&shop);
    EXPECT_FALSE(shop.activeSelf());
    // Null is accepted by both calls; reaching the next line is the whole check.
    mm.EnableObject(nullptr);
    mm.DisableObject(nullptr);

    GameObject& settings = panel("PopUps/PopUpSettings");
    settings.SetActive(true);
    // ResetObject switches off its own panel at once, without the closing delay.
    settings.GetComponent<Menu>()->ResetObject();
    EXPECT_FALSE(settings.activeSelf());
    shop.SetActive(true);
    // Here the target is given by name and is a sibling, not the panel the Menu sits on. A name
    // that matches no object, as in the last call, must be tolerated.
    panel("Menus/MainMenu").GetComponent<Menu>()->DisableObject("ShopHolder");
    EXPECT_FALSE(shop.activeSelf());
    panel("Menus/MainMenu").GetComponent<Menu>()->DisableObject("NoSuchObject");
}

// --- messages --------------------------------------------------------------------------------

TEST_F(MenuManagerTest, TheMessageAndDialogFamiliesSetTheirTextsAndOpenThePopUp) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*call)(MenuManager&);
        bool setsTitle, setsMessage, opens;
    };
    // The title-only calls write their text but leave the pop-up closed, so the calls that set the
    // message are the ones that open it. Both families write to the same "PopUpMessage" panel.
    const std::vector<Case> cases = {
        {"ShowPopUpMessage", [](MenuManager& m) { m.ShowPopUpMessage("T", "M"); }, true, true, true},
        {"ShowPopUpMessageTitleText", [](MenuManager& m) { m.ShowPopUpMessageTitleText("T"); }, true, false, false},
        {"ShowPopUpMessageCustomMessageText", [](MenuManager& m) { m.ShowPopUpMessageCustomMessageText("M"); }, false,
         true, true},
        {"ShowPopUpDialog", [](MenuManager& m) { m.ShowPopUpDialog("T", "M"); }, true, true, true},
        {"ShowPopUpDialogTitleText", [](MenuManager& m) { m.ShowPopUpDialogTitleText("T"); }, true, false, false},
        {"ShowPopUpDialogCustomMessageText", [](MenuManager& m) { m.ShowPopUpDialogCustomMessageText("M"); }, false,
         true, true},
    };
    const std::string title = "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
    const std::string message = "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading for each case brings back "old title" and "old message", so a text left
        // untouched can be told from one set by the previous case.
        MenuManager& mm = load("GamePlay");
        c.call(mm);
        EXPECT_EQ(text(title), c.setsTitle ? "T" : "old title");
        EXPECT_EQ(text(message), c.setsMessage ? "M" : "old message");
        EXPECT_EQ(active("PopUps/PopUpMessage"), c.opens);
        EXPECT_EQ(isOpen("PopUps/PopUpMessage"), c.opens);
    }
}

// --- scene loading ---------------------------------------------------------------------------

TEST_F(MenuManagerTest, LoadSceneLoadsAKnownSceneAtTheNextFrame) {
    // Both calls are held to the same timing: the request is only pending when they return, and
    // the switch happens in the next frame.
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "LoadSceneAsync" : "LoadScene");
        MenuManager& mm = load("MainScene");
        if (async) mm.LoadSceneAsync("Intro");
        else mm.LoadScene("Intro");
        EXPECT_EQ(eng->currentSceneName(), "MainScene") << "the current scene runs on until the next frame";
        EXPECT_TRUE(eng->sceneLoadPending());
        eng.frames(1, kFrame);
        EXPECT_EQ(eng->currentSceneName(), "Intro");
    }
}

TEST_F(MenuManagerTest, AnEmptyOrUnknownSceneNameIsLoggedAndLoadsNothing) {
    struct Case {
        const char* name;
        const char* logged;
    };
    for (const Case& c : {Case{"", "Can't load scene: Level name to set"},
                          Case{"NoSuchScene", "Can't load scene: Scene 'NoSuchScene' is not in the build"}}) {
        for (bool async : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (async ? " async" : ""));
            MenuManager& mm = load("MainScene");
            // Marks the place in the log so that lines written while the scene loaded are not
            // counted below.
            const auto since = logger().nextIndex();
            if (async) mm.LoadSceneAsync(c.name);
            else mm.LoadScene(c.name);
            EXPECT_FALSE(eng->sceneLoadPending());
            const auto lines = logger().linesSince(since);
            // A refusal writes exactly one line. The check is an ASSERT because the next line
            // reads lines[0], which needs the list not to be empty.
            ASSERT_EQ(lines.size(), 1u);
            // rfind with position 0 can match only at the start, so this tests for a prefix and
            // allows more text after it.
            EXPECT_EQ(lines[0].text.rfind(c.logged, 0), 0u) << lines[0].text;
            // One more frame shows that the refused request left nothing queued that would take
            // effect later.
            eng.frames(1, kFrame);
            EXPECT_EQ(eng->currentSceneName(), "MainScene");
        }
    }
}

// --- scene entry -----------------------------------------------------------------------------

TEST_F(MenuManagerTest, EachSceneEntryCountsAStartAndSetsItsBackState) {
    GlobalVariables::numberOfStart = 0;
    // Neither scene enters with state 7, so the checks for 0 and 1 prove that each entry writes
    // the value and does not just leave it.
    MenuManager::popupType = 7;
    load("GamePlay");
    EXPECT_EQ(GlobalVariables::numberOfStart, 1);
    EXPECT_EQ(MenuManager::popupType, 0);
    // Over GamePlay, MainScene, MainScene this count goes 0, 1, 2, while numberOfStart rises at
    // the GamePlay entry too.
    EXPECT_EQ(MenuManager::mainSceneLoadCount, 0);
    load("MainScene");
    EXPECT_EQ(GlobalVariables::numberOfStart, 2);
    EXPECT_EQ(MenuManager::popupType, 1);
    EXPECT_EQ(MenuManager::mainSceneLoadCount, 1);
    load("MainScene");
    EXPECT_EQ(MenuManager::mainSceneLoadCount, 2);
}

TEST_F(MenuManagerTest, ASixthLaunchReturningToTheMenuOpensTheRatePopUpAfterItsDelay) {
    struct Case {
        int startsBefore;  // menu-controlled scene starts earlier in this run
        int launches;      // "appStartedNumber"
        int rated;         // "alreadyRated"
        bool rates;
        int stored;        // "appStartedNumber" afterwards
    };
    // The rows pin the order of the conditions. With no earlier start the count stays at 6, and at
    // 5 launches it stays at 5. From 6 on it is reset to 0 even when the user has already rated,
    // and then only the pop-up is held back.
    for (const Case& c : {Case{1, 6, 0, true, 0}, Case{1, 9, 0, true, 0}, Case{0, 6, 0, false, 6},
                          Case{1, 5, 0, false, 5}, Case{1, 6, 1, false, 0}}) {
        SCOPED_TRACE("starts " + std::to_string(c.startsBefore) + ", launch " + std::to_string(c.launches) +
                     ", rated " + std::to_string(c.rated));
        prefs().DeleteAll();
        prefs().SetInt("appStartedNumber", c.launches);
        prefs().SetInt("alreadyRated", c.rated);
        GlobalVariables::numberOfStart = c.startsBefore;
        MenuManager::popupType = 1;
        load("MainScene");
        // load() has already run one frame, so that frame is taken off to get the time at which
        // the scene was entered.
        const double entered = eng->time() - kFrame;
        EXPECT_EQ(prefs().GetInt("appStartedNumber"), c.stored);
        until(entered, 1.15);
        EXPECT_FALSE(active("PopUps/PopUpRate"));
        until(entered, 1.25);
        EXPECT_EQ(active("PopUps/PopUpRate"), c.rates);
        // State 9 is the one in which the Back key closes "PopUpRate", so the state has to change
        // together with the pop-up opening.
        EXPECT_EQ(MenuManager::popupType, c.rates ? 9 : 1);
    }
}

// --- Back key --------------------------------------------------------------------------------

struct BackCase {
    const char* scene;
    int mode;           // GameplayMode
    int type;           // popupType before
    const char* shown;  // panel shown, below "Canvas" (or "")
    const char* closed; // panel closed
    const char* call;   // level stand-in call (or "")
    // Also gives the expected canEscape right after the press: true for 0, false for any other
    // value.
    double lock;        // seconds (0: no action)
    int next;           // popupType after
};

std::vector<BackCase> backCases() {
    // Most closing rows return to state 1, but screens reached from another go back one level: the
    // level chooser (7) to the world chooser (6), and the message (10) to the shop (2). States 1,
    // 11 and 0 have no action and keep their value.
    std::vector<BackCase> cases = {
        {"MainScene", 1, 1, "", "", "", 0, 1},
        {"MainScene", 1, 2, "", "Menus/ShopHolder", "", 1.0, 1},
        {"MainScene", 1, 3, "", "PopUps/PopUpCrossPromotionOfferWall", "", 1.0, 1},
        {"MainScene", 1, 4, "", "PopUps/PopUpSettings", "", 1.0, 1},
        {"MainScene", 1, 5, "", "PopUps/PopUpInterstitial", "", 1.0, 1},
        {"MainScene", 1, 6, "", "Menus/WorldChooserMenu", "", 1.5, 1},
        {"MainScene", 1, 7, "", "Menus/LevelChooserMenu", "", 1.0, 6},
        {"MainScene", 1, 8, "", "PopUps/PopUpDoubleCoins", "", 1.0, 1},
        {"MainScene", 1, 9, "", "PopUps/PopUpRate", "", 1.0, 1},
        {"MainScene", 1, 10, "", "PopUps/PopUpMessage", "", 1.0, 2},
        {"MainScene", 1, 11, "", "", "", 0, 11},
        {"MainScene", 1, 0, "", "", "", 0, 0},
    };
    // Modes 1 and 2 share one table. States 1 and 2 undo each other: the first opens the pause
    // pop-up and pauses the level timer, the second closes it and sets the game active again.
    for (int mode : {1, 2}) {
        cases.push_back({"GamePlay", mode, 0, "", "", "", 0, 0});
        cases.push_back({"GamePlay", mode, 1, "PopUps/PopUpPause", "", "LevelTimer.PauseGame", 1.5, 2});
        cases.push_back({"GamePlay", mode, 2, "", "PopUps/PopUpPause", "LevelTimer.SetGameActive", 1.5, 1});
        cases.push_back({"GamePlay", mode, 3, "PopUps/ShopHolder", "", "LevelTimer.PauseGame", 1.5, 1});
        cases.push_back({"GamePlay", mode, 4, "", "", "", 0, 4});
    }
    // Mode 0 has its own table: its pause and shop rows make no LevelTimer call, the first pause
    // lock is 2 s instead of 1.5 s, and states 4 and 5 act where the other modes do nothing. The
    // last two rows cover a mode and a scene without a table.
    const std::vector<BackCase> championship = {
        {"GamePlay", 0, 0, "", "", "", 0, 0},
        {"GamePlay", 0, 1, "PopUps/PopUpPause", "", "", 2.0, 2},
        {"GamePlay", 0, 2, "", "PopUps/PopUpPause", "", 1.5, 1},
        {"GamePlay", 0, 3, "PopUps/ShopHolder", "", "", 1.5, 1},
        {"GamePlay", 0, 4, "", "", "LevelGenerator.StartLoadingSceneFromGameplay(home)", 2.0, 4},
        {"GamePlay", 0, 5, "", "PopUps/PopUpMessage", "", 2.0, 3},
        {"GamePlay", 0, 6, "", "", "", 0, 6},
        {"GamePlay", 3, 1, "", "", "", 0, 1},  // no game mode: no table
        {"MapScene", 1, 2, "", "", "", 0, 2},  // any other scene: nothing
    };
    cases.insert(cases.end(), championship.begin(), championship.end());
    return cases;
}

TEST_F(MenuManagerTest, TheBackKeyActsOnItsScenesTableByTheBackState) {
    for (const BackCase& c : backCases()) {
        SCOPED_TRACE(std::string(c.scene) + " mode " + std::to_string(c.mode) + " state " + std::to_string(c.type));
        GlobalVariables::GameplayMode = c.mode;
        MenuManager& mm = load(c.scene);
        // Cleared after loading so that only calls caused by the key press are compared.
        MmLevelDouble::calls().clear();
        // The panel the row closes is showing; the one it shows is not.
        if (*c.closed) mm.ShowPopUpMenu(&panel(c.closed));
        // Has to come after load(), because entering MainScene or GamePlay writes its own starting
        // state.
        MenuManager::popupType = c.type;
        back();
        EXPECT_EQ(MenuManager::popupType, c.next);
        if (*c.shown) {
            EXPECT_TRUE(active(c.shown));
            EXPECT_TRUE(isOpen(c.shown));
        }
        if (*c.closed) {
            EXPECT_FALSE(isOpen(c.closed));
        }
        // The whole list is compared, so an extra call fails as surely as a missing one.
        EXPECT_EQ(MmLevelDouble::calls(), *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        if (std::string(c.scene) == "MainScene") {
            // The logged number is the state before the press, and the line is expected even for
            // states without an action.
            EXPECT_TRUE(logger().contains("Ulazi ovde " + std::to_string(c.type)));
        }
        EXPECT_EQ(mm.canEscape, c.lock == 0);
        if (c.lock == 0) continue;
        // The key is locked for the row's time: a second Back inside it does nothing.
        const double pressed = eng->time() - kFrame;
        // The second press must not act on the new state. In GamePlay, for example, state 1 opens
        // the pause pop-up and moves to 2; without the lock the next Back would close it again.
        const int after = MenuManager::popupType;
        MmLevelDouble::calls().clear();
        // back() runs a frame of its own, so the margin must be wider than one frame. For a 1.0 s
        // lock the second press is handled at about 0.97 s, still inside it.
        until(pressed, c.lock - 0.05);
        back();
        EXPECT_FALSE(mm.canEscape);
        EXPECT_EQ(MenuManager::popupType, after);
        EXPECT_TRUE(MmLevelDouble::calls().empty());
        until(pressed, c.lock + 0.05);
        EXPECT_TRUE(mm.canEscape);
        if (*c.closed) {
            // A 1.0 s lock ends before the 1.2 s closing time, so the object may still be active
            // until here. After the longer locks that moment has already passed and no more frames
            // run.
            until(pressed, MenuManager::kHidePopUpSeconds + 0.05);
            EXPECT_FALSE(active(c.closed)) << "switched off after its closing animation";
        }
    }
}

TEST_F(MenuManagerTest, BackTwiceInTheLevelChooserLeavesTheWorldChooserThenClosesIt) {
    GlobalVariables::GameplayMode = 1;
    MenuManager& mm = load("MainScene");
    // Opened as pop-ups, because ShowMenu would close the first chooser when the second is shown,
    // and both have to be open at once here.
    mm.ShowPopUpMenu(&panel("Menus/WorldChooserMenu"));
    mm.ShowPopUpMenu(&panel("Menus/LevelChooserMenu"));
    MenuManager::popupType = 7;
    back();
    EXPECT_EQ(MenuManager::popupType, 6);
    // Starting from 0 makes the second argument an absolute time. It is worked out once before the
    // loop, so this waits 1.05 s, just past the 1.0 s lock of the first press.
    until(0, eng->time() + 1.05);
    // At this point the 1.2 s deactivation is still to come, so the panel may be active; it only
    // must not be active and open together.
    EXPECT_FALSE(active("Menus/LevelChooserMenu") && isOpen("Menus/LevelChooserMenu"));
    EXPECT_TRUE(isOpen("Menus/WorldChooserMenu"));
    back();
    EXPECT_EQ(MenuManager::popupType, 1);
    EXPECT_FALSE(isOpen("Menus/WorldChooserMenu"));
}

TEST_F(MenuManagerTest, KeyDownClosesTheCoinsOfferAndKeyUpStillActsOnTheTable) {
    GlobalVariables::GameplayMode = 1;
    MenuManager& mm = load("MainScene");
    mm.ShowPopUpMenu(&panel("PopUps/PopUpGetCoins"));
    mm.ShowPopUpMenu(&panel("PopUps/PopUpSettings"));
    MenuManager::popupType = 4;
    // Only the key-down is queued, so its effect can be seen apart from that of the key-up.
    eng->input().queueKeyDown(Key::Back);
    eng.frames(1, kFrame);
    EXPECT_FALSE(isOpen("PopUps/PopUpGetCoins"));
    EXPECT_TRUE(isOpen("PopUps/PopUpSettings")) << "the key-up has not come yet";
    // Key-down closes the coins offer without changing the state or locking the key; otherwise the
    // key-up below would find no row for the settings pop-up.
    EXPECT_EQ(MenuManager::popupType, 4);
    eng->input().queueKeyUp(Key::Back);
    eng.frames(1, kFrame);
    EXPECT_FALSE(isOpen("PopUps/PopUpSettings"));
    EXPECT_EQ(MenuManager::popupType, 1);
}

TEST_F(MenuManagerTest, KeyDownPressesAShowingPromotionExitAndKeyUpStillActsOnTheTable) {
    struct Case {
        bool offerwall, interstitial;
        const char* pressed;  // the exit pressed on key-down, or "" when the coins offer closes
    };
    // With both exits showing, the offerwall exit is pressed and the other is left alone. The
    // coins offer is tried only when neither shows.
    for (const Case& c : {Case{true, true, "LevelTimer.PauseGame"}, Case{false, true, "LevelTimer.SetGameActive"},
                          Case{false, false, ""}}) {
        SCOPED_TRACE(std::string(c.offerwall ? "offerwall " : "") + (c.interstitial ? "interstitial" : ""));
        GlobalVariables::GameplayMode = 1;
        MenuManager& mm = load("MainScene", promotionXml(c.offerwall, c.interstitial));
        // The manager has to have found the promotion manager among the extra roots; without it,
        // key-down would have no exits to look at.
        ASSERT_TRUE(mm.cpmm);
        mm.ShowPopUpMenu(&panel("PopUps/PopUpGetCoins"));
        mm.ShowPopUpMenu(&panel("PopUps/PopUpCrossPromotionOfferWall"));
        MenuManager::popupType = 3;
        MmLevelDouble::calls().clear();
        eng->input().queueKeyDown(Key::Back);
        eng.frames(1, kFrame);
        EXPECT_EQ(MmLevelDouble::calls(), *c.pressed ? std::vector<std::string>{c.pressed} : std::vector<std::string>{});
        EXPECT_EQ(isOpen("PopUps/PopUpGetCoins"), *c.pressed != 0) << "the coins offer closes only when no exit shows";
        // Pressing an exit leaves the state at 3, so the key-up that follows still closes the
        // offerwall pop-up by the table.
        EXPECT_EQ(MenuManager::popupType, 3);
        eng->input().queueKeyUp(Key::Back);
        eng.frames(1, kFrame);
        EXPECT_FALSE(isOpen("PopUps/PopUpCrossPromotionOfferWall"));
        EXPECT_EQ(MenuManager::popupType, 1);
    }
}

// --- sound -----------------------------------------------------------------------------------

TEST_F(MenuManagerTest, TheSoundHooksPlayTheirEffectOnlyWithSoundOn) {
    struct Case {
        void (MenuManager::*hook)();
        const char* op;
        const char* source;
    };
    const std::vector<Case> cases = {
        {&MenuManager::PlayButtonSound, "Play_ButtonClick", "buttonClick"},
        {&MenuManager::PlayWorldChooseSound, "Play_WorldChosse", "WorldChosse"},
        {&MenuManager::PlayIngredientSound, "Play_Ingredient", "Ingredient"},
        {&MenuManager::PlayWrongIngredientSound, "Play_WrongIngredient", "WrongIngredient"},
        {&MenuManager::PlaySideFoodSound, "Play_SideFood", "SideFood"},
        {&MenuManager::PlayPowerUpSound, "Play_PowerUp", "PowerUp"},
    };
    // One scene serves both passes: the hooks have to look at the sound switch at the time of each
    // call, not once at loading.
    MenuManager& mm = load("MapScene", soundManagerXml());
    for (int on : {1, 0}) {
        SoundManager::soundOn = on;
        // Music stays on in both passes, so any difference between them comes from soundOn alone.
        SoundManager::musicOn = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.op) + (on ? " on" : " off"));
            // The result is dropped on purpose, to discard sounds recorded before this hook is
            // called.
            takeSounds();
            (mm.*c.hook)();
            // One entry is expected either way: "Play_ButtonClick buttonClick played" with sound
            // on, and the same ending in "nothing" with it off, so silence is recorded as an
            // outcome and not as an empty list.
            EXPECT_EQ(takeSounds(), std::vector<std::string>{std::string(c.op) + " " + c.source +
                                                             (on ? " played" : " nothing")});
        }
    }
}

}  // namespace
}  // namespace gh::test
