// The main menu scene as shipped (data/scenes/MainScene.xml with its prefabs and controllers): it
// loads and enters without an error, holds every name and path the menu code looks up with the
// component it needs there, keeps the child orders the code counts on, binds its buttons to the
// right operations, gives every animated object the states the code plays, and lays out the level
// grid so that every scroll position the code sets stays in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "menus/MainScenePaths.h"
#include "promotion/CrosspromotionMenu.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "menus/Timer.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "sound/SoundSettings.h"
#include "progress/GlobalVariables.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// Loads the main scene afresh for each test in the fixture's constructor and compares it with
// tables of paths, names, button handlers and animator states. Objects are reached by full path or
// by a walk over the whole scene, and hasKind decides whether one carries the component its row
// asks for. Later tests also drive the scene: they set scroll positions, play states and press
// keys, then let frames run before they look. Errors are read from the log as one text that has to
// be empty, so a fault logged along the way fails a test even when its other checks pass. Menu
// state such as popupType is static and outlives the scene, so the constructor resets the class
// fields before loading.
constexpr float kFrame = 1.f / 60;
namespace paths = scenepaths;
using paths::onCanvas;
// The three prefixes end in a slash, so a child's name is appended to them directly.
const std::string kChooser = onCanvas(paths::kWorldChooserBody) + "/AnimationHolder/";
const std::string kLevels = "Canvas/Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/";
const std::string kShop = "Canvas/Menus/ShopHolder/AnimationHolder/ShopPartHolder/BGShopContent/";

class MainSceneContractTest : public ::testing::Test {
protected:
    // The order counts: components are registered before the scene that uses them is loaded, and
    // tutorialPassed is set after the reset, so the reset cannot undo it, yet before the load, so
    // the scene enters with it set.
    MainSceneContractTest() {
        test::registerGameComponents();
        resetClassFields();
        GlobalVariables::tutorialPassed = true;
        // The fatal ASSERT form cannot be used in a constructor, so a failed load is reported here
        // together with the logged errors, and the test body still runs.
        EXPECT_TRUE(eng->loadSceneNow(paths::kMainScene)) << errors();
        eng.frames(2, kFrame);
    }

    // Reads the log from its beginning, so errors logged while the constructor loaded the scene
    // are included. Lines of other levels are left out, and the text is empty when there was no
    // error.
    std::string errors() const {
        std::string out;
        for (const auto& l : logger().linesSince(0))
            if (l.level == LogLevel::Error) out += l.text + "\n";
        return out;
    }
    // A full path from the scene roots, inactive objects included.
    GameObject* at(const std::string& path) { return eng->FindPath(path); }
    // Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just under a
    // whole number does not lose one: 1.6 seconds gives 96 frames.
    void seconds(double s) { eng.frames(static_cast<int>(s * 60 + 0.5), kFrame); }
    MenuManager& menus() { return *eng->Find(paths::kCanvas)->GetComponent<MenuManager>(); }

    TestEngine eng;
};

// What the code needs to find on an object.
enum class Kind { Group, Label, Image, Button, Panel, Anim, ScrollContent, Canvas, Sound };

// Group asks for no component, so a row of that kind checks only that the object exists. The other
// kinds fail when the component is missing.
bool hasKind(GameObject& o, Kind kind) {
    switch (kind) {
        case Kind::Group: return true;
        case Kind::Label: return o.GetComponent<Text>() != nullptr;
        case Kind::Image: return o.GetComponent<Image>() != nullptr;
        case Kind::Button: return o.GetComponent<Button>() != nullptr;
        case Kind::Anim: return o.GetComponent<Animator>() != nullptr;
        // A panel needs both a menu component and an animator with the bool "IsOpen"; an animator
        // without that parameter does not pass.
        case Kind::Panel: {
            Animator* a = o.GetComponent<Animator>();
            // The promotion views are panels of their own kind.
            const bool menu = o.GetComponent<Menu>() || o.GetComponent<CrosspromotionMenu>();
            return menu && a && a->hasBool("IsOpen");
        }
        case Kind::ScrollContent: {
            // The scroll view is looked for on the direct parent, and its content reference has to
            // be this very object. An object at the root has no parent and gives false. Scrolling
            // must be vertical only and clamped, which the grid test relies on when it sets
            // positions out of range.
            ScrollRect* s = o.parent() ? o.parent()->GetComponent<ScrollRect>() : nullptr;
            return s && s->content.get() == &o && s->vertical && !s->horizontal && s->clamped;
        }
        case Kind::Canvas: return o.GetComponent<Canvas>() != nullptr;
        case Kind::Sound: return o.GetComponent<SoundSettings>() != nullptr;
    }
    // The cases above all return, so only a value outside the enum gets here.
    return false;
}

TEST_F(MainSceneContractTest, EveryLookupOfTheMenuCodeFindsItsKindOfObject) {
    EXPECT_EQ(errors(), "") << "the scene loads and enters without an error";
    struct Row {
        std::string path;
        Kind kind;
    };
    // A row checks one kind, so an object that needs two components is listed twice: PopUpSettings
    // has to be a panel and also carry SoundSettings.
    const std::vector<Row> rows = {
        {"Main Camera", Kind::Group},
        {paths::kCanvas, Kind::Canvas},
        {paths::kMenusHolder, Kind::Group},
        {paths::kPopUpsHolder, Kind::Group},
        {onCanvas(paths::kMainMenu), Kind::Panel},
        {onCanvas(paths::kWorldChooserMenu), Kind::Panel},
        {onCanvas(paths::kLevelChooserMenu), Kind::Panel},
        {onCanvas(paths::kShop), Kind::Panel},
        {onCanvas(paths::kLoadingMenu), Kind::Panel},
        {"Canvas/PopUps/PopUpCrossPromotionOfferWall", Kind::Panel},
        {"Canvas/PopUps/PopUpSettings", Kind::Panel},
        {"Canvas/PopUps/PopUpSettings", Kind::Sound},
        {onCanvas(paths::kPromotionInterstitialPopUp), Kind::Panel},
        {"Canvas/PopUps/PopUpDoubleCoins", Kind::Panel},
        {onCanvas(paths::kRatePopUp), Kind::Panel},
        {onCanvas(paths::kMessagePopUp), Kind::Panel},
        {paths::kPromotionCanvas, Kind::Canvas},
        {paths::kPromotionInterstitialView, Kind::Panel},
        {"CanvasPromotion/CrossPromotionOfferwall", Kind::Panel},
        {onCanvas(paths::kWorldChooserHeader), Kind::Group},
        {onCanvas(paths::kWorldChooserCoins), Kind::Label},
        {onCanvas(paths::kWorldsHolder), Kind::Anim},
        {kChooser + paths::kWorld1Stars, Kind::Label},
        {kChooser + paths::kWorld2Stars, Kind::Label},
        {kChooser + paths::kWorld3Stars, Kind::Label},
        {onCanvas(paths::kWorldsHolder) + "/" + paths::kWorld2Lock, Kind::Anim},
        {onCanvas(paths::kWorldsHolder) + "/" + paths::kWorld3Lock, Kind::Anim},
        {onCanvas(paths::kWorldChooserBody), Kind::Anim},
        {onCanvas(paths::kLevelChooserTitle), Kind::Label},
        {onCanvas(paths::kLevelChooserHeader), Kind::Group},
        {onCanvas(paths::kLevelChooserCoins), Kind::Label},
        {onCanvas(paths::kShopHeader), Kind::Group},
        {"Canvas/Menus/ShopHolder/AnimationHolder/HeaderHolder/ButtonBack", Kind::Button},
        {kShop + "InnApp1Button/InnApp1Button/NumberMoney", Kind::Label},
        {kShop + "InnApp2Button/InnApp2Button/NumberMoney", Kind::Label},
        {kShop + "InnApp3Button/InnApp3Button/NumberMoney", Kind::Label},
        {kShop + "InnApp4Button/InnApp4Button/NumberMoney", Kind::Label},
        {kShop + "RemoveAdsButton", Kind::Button},
        {kShop + "RemoveAdsButton/RemoveAdsButton/Body", Kind::Image},
        {kShop + "RemoveAdsButton/RemoveAdsButton/Icon", Kind::Image},
        {kShop + "RemoveAdsButton/RemoveAdsButton/NumberMoney", Kind::Label},
        {"Canvas/PopUps/PopUpDoubleCoins/AnimationHolder/Body/ButtonsHolder/ButtonOk", Kind::Button},
        {"Canvas/PopUps/PopUpDoubleCoins/AnimationHolder/Body/ButtonsHolder/ButtonOk/MoneyBG/MoneyNumber", Kind::Label},
        {onCanvas(paths::kMessageTitle), Kind::Label},
        {onCanvas(paths::kMessageText), Kind::Label},
        {"Canvas/PopUps/PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG1/Star1", Kind::Image},
        {"Canvas/PopUps/PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG5/Star5", Kind::Image},
        {"Canvas/PopUps/DailyReward", Kind::Anim},
        {"Canvas/PopUps/DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text", Kind::Label},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        GameObject* o = at(r.path);
        // A missing object ends the test, because the next line dereferences it. A wrong component
        // is only noted, and the remaining rows are still checked.
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(hasKind(*o, r.kind));
    }

    // Names the code finds across the whole scene: exactly one object carries each.
    struct Bare {
        const char* name;
        Kind kind;
    };
    // The code looks these up by name alone, so a second object of the same name anywhere in the
    // scene could be found in place of the intended one.
    const std::vector<Bare> bare = {
        {paths::kLevelGridContent, Kind::ScrollContent},
        {paths::kLevelsHolder, Kind::Group},
        {paths::kWorldStrip, Kind::Anim},
        {paths::kModesDeselected, Kind::Group},
        {paths::kModesSelected, Kind::Group},
        {"ChefDeselected", Kind::Button},
        {"Available", Kind::Group},
        {paths::kMoreGamesButton, Kind::Button},
        {paths::kPromotionButtonBackground, Kind::Group},
        {paths::kCoinsShop, Kind::Label},
        {paths::kCoinsWorldChooser, Kind::Label},
        {paths::kCoinsLevelChooser, Kind::Label},
        {paths::kStarsWorldChooser, Kind::Label},
        {paths::kStarsLevelChooser, Kind::Label},
        {"SoundOnOff", Kind::Image},             {"MusicOnOff", Kind::Image},
        {"DailyReward", Kind::Anim},             {"Day1", Kind::Anim},
        {"Day2", Kind::Anim},                    {"Day3", Kind::Anim},
        {"Day4", Kind::Anim},                    {"Day5", Kind::Anim},
        {"Day6", Kind::Anim},
    };
    for (const Bare& b : bare) {
        SCOPED_TRACE(b.name);
        // All matches are collected, because a lookup that returns one object could not reveal a
        // duplicate. The walk has to reach inactive objects too: DailyReward is switched off at
        // entry and must still be counted once.
        std::vector<GameObject*> found;
        eng->forEachObject([&](GameObject& o) {
            if (o.name() == b.name) found.push_back(&o);
        });
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(hasKind(*found[0], b.kind));
    }
    for (int d = 1; d <= 6; ++d) {
        GameObject* day = at("Canvas/PopUps/DailyReward");
        // If DailyReward is missing, image stays null and the check fails for each day without a
        // null pointer being followed.
        GameObject* image = day ? eng->FindBelow(*day, "AnimationHolder/Body/DaysHolder/Day" + std::to_string(d) + "/Image") : nullptr;
        EXPECT_TRUE(image && image->GetComponent<Image>()) << "Day" << d << "/Image";
    }
    // The "off" marks are switched on only by the settings, and the promotion buttons sit inside
    // the title menu.
    EXPECT_FALSE(eng->FindPath("Canvas/PopUps/PopUpSettings/AnimationHolder/Body/ButtonSound/SoundOnOff")
                     ->GetComponent<Image>()->enabled());
    EXPECT_FALSE(eng->FindPath("Canvas/PopUps/PopUpSettings/AnimationHolder/Body/ButtonMusic/MusicOnOff")
                     ->GetComponent<Image>()->enabled());
    GameObject* more = eng->FindPath("Canvas/Menus/MainMenu/AnimationHolder/BottomLeft/ButtonScriptMoreGames");
    ASSERT_NE(more, nullptr);
    EXPECT_NE(more->child(0)->GetComponent<Button>(), nullptr) << "child 0 of the more-games button is a button";

    // Child orders: mode n is child n of both rows; career starts highlighted.
    GameObject* deselected = at(kChooser + "ModesHolder/DeselectedHolder");
    GameObject* selected = at(kChooser + "ModesHolder/SelectedHolder");
    ASSERT_TRUE(deselected && selected);
    // These counts guard the child(0) to child(2) calls that follow here and in the loop over the
    // modes.
    ASSERT_EQ(deselected->childCount(), 3);
    ASSERT_EQ(selected->childCount(), 3);
    GameObject* chef = deselected->child(0);
    EXPECT_EQ(chef->name(), "ChefDeselected");
    GameObject* chefBlue = chef->childNamed("ChefBlue");
    GameObject* overlay = chef->childNamed("Available");
    ASSERT_TRUE(chefBlue && chefBlue->GetComponent<Image>() && overlay);
    // The cooldown timer drives this tile; with no championship played yet it has opened it.
    Timer* timer = eng->FindObjectOfType<Timer>(true);
    ASSERT_NE(timer, nullptr);
    // The references are compared by identity with the objects found by path, so a timer wired to
    // another tile fails here although its references are not null.
    EXPECT_EQ(timer->ChefDeselected.get(), chef);
    EXPECT_EQ(timer->Available.get(), overlay);
    ASSERT_NE(timer->timerText.get(), nullptr);
    EXPECT_EQ(timer->timerText->gameObject().parent(), overlay) << "the countdown label sits in the overlay";
    EXPECT_TRUE(chef->GetComponent<Button>()->interactable);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(chefBlue->GetComponent<Image>()->color, (Color{1.f, 1.f, 1.f, 1.f}));
    // This is the same Back state that the Back and close buttons leading to the title set in the
    // button table.
    EXPECT_EQ(MenuManager::popupType, 1);
    // The two rows complement each other: for mode 1 the selected child is on and the deselected
    // one off, and for modes 0 and 2 it is the reverse, so each mode is visible in exactly one
    // row.
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        EXPECT_EQ(selected->child(mode)->activeSelf(), mode == 1);
        EXPECT_EQ(deselected->child(mode)->activeSelf(), mode != 1);
    }

    // At entry the title is the one open menu; everything else is off until it is opened.
    for (const char* panel : {"Canvas/Menus/WorldChooserMenu", "Canvas/Menus/LevelChooserMenu", "Canvas/Menus/ShopHolder",
                              "Canvas/PopUps/LoadingMenu", "Canvas/PopUps/PopUpSettings", "Canvas/PopUps/PopUpRate",
                              "Canvas/PopUps/DailyReward", "CanvasPromotion/CrossPromotionOfferwall"})
        EXPECT_FALSE(at(panel)->activeSelf()) << panel;
    EXPECT_TRUE(at("Canvas/Menus/MainMenu")->GetComponent<Menu>()->IsOpen());
    EXPECT_TRUE(at(kChooser + "WorldsHolder/World2/Locked")->activeSelf());
    EXPECT_TRUE(at(kChooser + "WorldsHolder/World3/Locked")->activeSelf());
}

// The whole text has to match, so a search for "LoadLevel(1)" is not satisfied by "LoadLevel(10)".
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The handlers of a button as "Target|Type.Op(arg)" texts.
std::vector<std::string> handlers(GameObject* button) {
    std::vector<std::string> out;
    Button* b = button ? button->GetComponent<Button>() : nullptr;
    // A missing object or one without a button gives an empty list, so the caller's search for an
    // expected call fails as an ordinary check instead of crashing.
    if (!b) return out;
    for (const UiEvent::Handler& h : b->onClick.handlers()) {
        const std::string target = h.target ? h.target->path() : "?";
        // An operation with an argument reads "Canvas|MenuManager.SelectGameMode(0)"; one without
        // gets no brackets, as in "Canvas|MenuManager.MoveLeftWorld". The tables have to follow
        // this form exactly.
        out.push_back(target + "|" + h.component + "." + h.op + (h.hasArg ? "(" + h.argText + ")" : ""));
    }
    return out;
}

TEST_F(MainSceneContractTest, TheButtonsCallTheMenuOperationsWithTheBackStateOfWhatTheyOpen) {
    struct Row {
        std::string button;
        std::vector<std::string> calls;  // each must be among the button's handlers, in this order
    };
    const std::string mm = "Canvas|MenuManager.";
    // Opening a menu sets its own Back state (6 world chooser, 4 settings, 2 shop), and closing it
    // sets the state of what lies beneath: leaving the level chooser gives 6, not 1. ArrowLeft is
    // bound to MoveRightWorld and ArrowRight to MoveLeftWorld, so take care when editing those
    // rows. A "#n" in a path picks child n by its index.
    const std::vector<Row> rows = {
        {"Canvas/Menus/MainMenu/AnimationHolder/ButtonPlay", {mm + "StartWorldChooser", mm + "ChangePopUpType(6)"}},
        {"Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonSettings",
         {mm + "ShowPopUpMenu(Canvas/PopUps/PopUpSettings)", mm + "ChangePopUpType(4)"}},
        {"Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonShop",
         {mm + "ShowPopUpMenu(Canvas/Menus/ShopHolder)", mm + "ChangePopUpType(2)"}},
        {kChooser + "ArrowLeft", {mm + "MoveRightWorld"}},
        {kChooser + "ArrowRight", {mm + "MoveLeftWorld"}},
        {kChooser + "ButtonGo", {mm + "StartModeOrLevelSelector"}},
        {kChooser + "ModesHolder/DeselectedHolder/#0", {mm + "SelectGameMode(0)"}},
        {kChooser + "ModesHolder/DeselectedHolder/#1", {mm + "SelectGameMode(1)"}},
        {kChooser + "ModesHolder/DeselectedHolder/#2", {mm + "SelectGameMode(2)"}},
        {kChooser + "HeaderHolder/ButtonBack",
         {mm + "ClosePopUpMenu(Canvas/Menus/WorldChooserMenu)", mm + "ChangePopUpType(1)"}},
        {kLevels + "HeaderHolder/ButtonBack", {mm + "ClosePopUpMenu(Canvas/Menus/LevelChooserMenu)", mm + "ChangePopUpType(6)"}},
        {"Canvas/Menus/ShopHolder/AnimationHolder/HeaderHolder/ButtonBack",
         {mm + "ClosePopUpMenu(Canvas/Menus/ShopHolder)", mm + "ChangePopUpType(1)"}},
        {"Canvas/PopUps/PopUpSettings/AnimationHolder/Body/ButtonClose",
         {mm + "ClosePopUpMenu(Canvas/PopUps/PopUpSettings)", mm + "ChangePopUpType(1)"}},
        {"Canvas/PopUps/PopUpSettings/AnimationHolder/Body/ButtonSound", {"Canvas/PopUps/PopUpSettings|SoundSettings.SoundOnOff"}},
        {"Canvas/PopUps/PopUpSettings/AnimationHolder/Body/ButtonMusic", {"Canvas/PopUps/PopUpSettings|SoundSettings.MusicOnOff"}},
        {"Canvas/PopUps/PopUpSettings/AnimationHolder/Body/ButtonPrivacy", {mm + "OpenPrivacyPolicy"}},
        {"Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ButtonClose",
         {mm + "ClosePopUpMenu(Canvas/PopUps/PopUpMessage)", mm + "ChangePopUpType(2)"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        const std::vector<std::string> got = handlers(at(r.button));
        auto from = got.begin();
        for (const std::string& call : r.calls) {
            auto it = std::find(from, got.end(), call);
            EXPECT_TRUE(it != got.end()) << call << " (in this order)";
            // The next search starts behind this match, which is what enforces the order while
            // letting other handlers stand between. Handlers A, X, B satisfy the calls A, B, but
            // B, A fails on B. When a call is missing the position stays, so the later calls are
            // still searched for.
            if (it != got.end()) from = it + 1;
        }
        auto backStates = [](const std::vector<std::string>& calls) {
            return std::count_if(calls.begin(), calls.end(),
                                 [](const std::string& h) { return h.find("ChangePopUpType") != std::string::npos; });
        };
        // Extra handlers are tolerated above, but an extra ChangePopUpType is not, since it could
        // overwrite the intended state. A row that lists none, such as the arrows, requires that
        // the button has none.
        EXPECT_EQ(backStates(got), backStates(r.calls)) << "no other Back state";
    }
    // Each shop button buys its product through the store.
    const std::pair<const char*, const char*> products[] = {{"InnApp1Button", "small_pack_of_coins"},
                                                            {"InnApp2Button", "medium_pack_of_coins"},
                                                            {"InnApp3Button", "large_pack_of_coins"},
                                                            {"InnApp4Button", "premium_pack_of_coins"},
                                                            {"RemoveAdsButton", "remove_ads"}};
    for (const auto& [pack, product] : products) {
        Button* b = at(kShop + pack)->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << pack;
        EXPECT_TRUE(b->interactable) << pack;
        const std::vector<std::string> got = handlers(at(kShop + pack));
        // Only the presence of the purchase call is required; its place among other handlers is
        // left open.
        EXPECT_NE(std::find(got.begin(), got.end(), mm + "BuyInApp(" + product + ")"), got.end()) << pack;
    }
}

TEST_F(MainSceneContractTest, EachOfTheSixtyLevelButtonsLoadsItsLevelAndEveryGridPositionStaysInView) {
    GameObject* holder = at(kLevels + "LevelsScroll/Content/LevelsHolder");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->childCount(), 60);
    // Level numbers run one ahead of child indices: child 0 is labelled 1 and loads level 1, child
    // 59 loads level 60.
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        GameObject* b = holder->child(i);
        const std::vector<std::string> got = handlers(b);
        EXPECT_TRUE(contains(got, "Canvas|MenuManager.LoadLevel(" + std::to_string(i + 1) + ")"));
        // The order of the three children is part of the contract: the number, then "Unlocked"
        // with its stars, then the locked view.
        ASSERT_EQ(b->childCount(), 3);
        EXPECT_EQ(b->child(0)->GetComponent<Text>()->text, std::to_string(i + 1));
        EXPECT_EQ(b->child(1)->name(), "Unlocked");
        GameObject* stars = eng->FindBelow(*b->child(1), "StarsHolder");
        ASSERT_NE(stars, nullptr);
        ASSERT_EQ(stars->childCount(), 3);
        for (int s = 0; s < 3; ++s) EXPECT_NE(stars->child(s)->GetComponent<Image>(), nullptr);
        EXPECT_NE(b->child(2)->GetComponent<Image>(), nullptr) << "the locked view";
    }

    GameObject* chooser = at("Canvas/Menus/LevelChooserMenu");
    menus().ShowPopUpMenu(chooser);
    // Gives the panel time to open before positions are measured.
    seconds(0.6);
    GameObject* content = eng->Find("Content");
    ASSERT_NE(content, nullptr);
    GameObject& view = *content->parent();  // the scroll view is its own viewport
    // Only two opposite corners are transformed, which gives the true box as long as nothing in
    // the chain is rotated or mirrored.
    auto worldBox = [](const GameObject& o, Vec2& lo, Vec2& hi) {
        const Affine2 m = o.localToWorld();
        lo = m.apply(o.rectMinLocal());
        hi = m.apply(o.rectMaxLocal());
    };
    // The scroll view keeps its content inside [-1745, +1745]; each row position the code sets
    // shows its five buttons whole.
    struct Case {
        float set, kept;
        int row;  // -1: no row to check
    };
    // Rows lie 294 units apart, starting from -1745 for row 0: row 1 is at -1451, row 2 at -1157,
    // and row 11 at -1745 + 11 * 294 = 1489. The last two cases go past either end and must be
    // pulled back to the limit.
    for (const Case& c : {Case{-1745.f, -1745.f, 0}, Case{-1157.f, -1157.f, 2}, Case{1489.f, 1489.f, 11},
                          Case{-1451.f, -1451.f, 1}, Case{-1800.f, -1745.f, -1}, Case{1800.f, 1745.f, -1}}) {
        SCOPED_TRACE("content at " + std::to_string(c.set));
        content->setAnchoredPosition({0.f, c.set});
        // The clamping is checked after a frame has run; read straight after the set, the position
        // could still be the value just written.
        eng.frames(1, kFrame);
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, c.kept);
        if (c.row < 0) continue;
        Vec2 vLo, vHi;
        worldBox(view, vLo, vHi);
        for (int k = 0; k < 5; ++k) {
            Vec2 lo, hi;
            // Five buttons make a row, so row 11 covers children 55 to 59, which are levels 56 to
            // 60. They are measured in world space like the viewport, because the two boxes have
            // different parents.
            worldBox(*holder->child(c.row * 5 + k), lo, hi);
            EXPECT_GE(lo.y, vLo.y) << "level " << c.row * 5 + k + 1;
            EXPECT_LE(hi.y, vHi.y) << "level " << c.row * 5 + k + 1;
            EXPECT_GE(lo.x, vLo.x);
            EXPECT_LE(hi.x, vHi.x);
        }
    }
    EXPECT_EQ(errors(), "");
}

TEST_F(MainSceneContractTest, EveryAnimatedObjectHasTheStatesTheCodePlays) {
    struct Row {
        std::string path;
        std::vector<const char*> states;
    };
    // The level buttons and the reward days are sampled at their first and last members. State
    // names are matched as text, so renaming one in the animation data has to be followed here and
    // in the code that plays it.
    const std::vector<Row> rows = {
        {"Canvas/Menus/MainMenu", {"Departing", "Open"}},
        {kChooser + "WorldsHolder",
         {"WorldsMove1", "WorldsMove2", "WorldsMove3", "WorldsMove1Reverse", "WorldsMove2Reverse", "WorldsMove3Reverse"}},
        {kChooser + "WorldsHolder/World2/Locked", {"LockedWorldClick"}},
        {kChooser + "WorldsHolder/World3/Locked", {"LockedWorldClick"}},
        {"Canvas/Menus/WorldChooserMenu/WorldChooseHolder", {"Empty", "LevelChooseArriving"}},
        {kLevels + "LevelsScroll/Content/LevelsHolder/#0/Unlocked", {"New State", "LevelSelectSparkleIdle"}},
        {kLevels + "LevelsScroll/Content/LevelsHolder/#59/Unlocked", {"New State", "LevelSelectSparkleIdle"}},
        {"Canvas/PopUps/PopUpRate", {"Open"}},
        {"Canvas/PopUps/DailyReward", {"DailyRewardArrival", "DailyRewardDeparting"}},
        {"Canvas/PopUps/DailyReward/AnimationHolder/Body/DaysHolder/Day1", {"DailyRewardDay"}},
        {"Canvas/PopUps/DailyReward/AnimationHolder/Body/DaysHolder/Day6", {"DailyRewardDay"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        GameObject* o = at(r.path);
        ASSERT_NE(o, nullptr);
        Animator* a = o->GetComponent<Animator>();
        ASSERT_NE(a, nullptr);
        for (const char* s : r.states) EXPECT_TRUE(a->hasState(s)) << s;
    }

    // The strip rests on the world it moved to (or was put on): the page of that world is centred.
    GameObject* strip = at(kChooser + "WorldsHolder");
    Animator* moves = strip->GetComponent<Animator>();
    // The chooser is off at entry, so it is opened first to have the strip active while its moves
    // play.
    menus().ShowPopUpMenu(at("Canvas/Menus/WorldChooserMenu"));
    struct Move {
        const char* state;
        int world;  // 1..3, the page shown after the move
    };
    // WorldsMoveN goes forward from world N, so it ends on N + 1, with 3 wrapping round to 1.
    // WorldsMoveNReverse undoes that move and ends on N: WorldsMove3Reverse goes from world 1 back
    // to 3. The WorldsRest states put the strip on their own world directly.
    for (const Move& m : {Move{"WorldsMove1", 2}, Move{"WorldsMove2", 3}, Move{"WorldsMove3", 1}, Move{"WorldsMove3Reverse", 3},
                          Move{"WorldsMove2Reverse", 2}, Move{"WorldsMove1Reverse", 1}, Move{"WorldsRest3", 3},
                          Move{"WorldsRest2", 2}, Move{"WorldsRest1", 1}}) {
        SCOPED_TRACE(m.state);
        moves->Play(m.state);
        seconds(0.5);
        GameObject* page = strip->child(m.world - 1);
        // Centres are compared in world units with a tolerance of half a unit, and only
        // horizontally, the direction in which the strip moves.
        EXPECT_NEAR(page->worldCenter().x, strip->parent()->worldCenter().x, 0.5f);
    }

    // Departing hands over to the world chooser and the loading panel loads the chosen scene.
    at("Canvas/Menus/WorldChooserMenu")->SetActive(false);
    menus().StartWorldChooser();
    seconds(1.0);
    EXPECT_TRUE(at("Canvas/Menus/WorldChooserMenu")->activeInHierarchy());
    EXPECT_EQ(at("Canvas/Menus/WorldChooserMenu/WorldChooseHolder")->GetComponent<Animator>()->currentState(),
              "LevelChooseArriving");
    // The choice is set before the panel is shown, because the panel reads it when it loads. The
    // scene must be unchanged after half a second and replaced after one.
    GlobalVariables::SceneToLoad = 1;
    menus().ShowMenu(at("Canvas/PopUps/LoadingMenu"));
    seconds(0.5);
    EXPECT_EQ(eng->currentSceneName(), "MainScene") << "the curtain comes down first";
    seconds(0.5);
    EXPECT_EQ(eng->currentSceneName(), "LoadingGamePlayScene");
    // By now the next scene has been loaded too, so errors from its load also fail the test.
    EXPECT_EQ(errors(), "");
}

// A key press reaches a button however it is covered, so each menu's keys are switched on only
// while that menu is at the front: Space on the title must not start the world chooser again
// under the level chooser, and the world arrows must not change the world behind the level grid.
TEST_F(MainSceneContractTest, TheKeysOfAMenuWorkOnlyWhileItIsAtTheFront) {
    seconds(1.0);  // the title's arrival
    struct Step {
        const char* what;
        Key key;
        double after;  // seconds run after the press
        int world;
        int popupType;
        const char* title;  // the title menu's state
        bool levelChooser;
    };
    // The steps build on each other: the world and the open menu left by one are the starting
    // point of the next, so a row cannot be moved or dropped alone. Closing the world chooser
    // keeps world 2 selected. Waits decide what is seen: after 1.5 seconds the title is already
    // "Covered", while the last row looks after 0.2 seconds and catches it still "Departing", with
    // popupType already 6.
    const Step steps[] = {
        {"Space on the title opens the world chooser", Key::Space, 1.5, 1, 6, "Covered", false},
        {"Right shows the next world", Key::Right, 0.5, 2, 6, "Covered", false},
        {"Left shows the world before", Key::Left, 0.5, 1, 6, "Covered", false},
        {"Space is the go button: the level grid opens", Key::Space, 0.2, 1, 7, "Covered", true},
        {"Right under the level grid changes nothing", Key::Right, 0.5, 1, 7, "Covered", true},
        {"Back closes the level grid", Key::Back, 1.5, 1, 6, "Covered", false},
        {"Right works again", Key::Right, 0.5, 2, 6, "Covered", false},
        {"Back closes the world chooser and the title comes back", Key::Back, 1.6, 2, 1, "Open", false},
        {"Space on the title works again", Key::Space, 0.2, 2, 6, "Departing", false},
    };
    // Fetched once for all steps, which holds because no step loads another scene and the title
    // menu stays in place.
    Animator* title = at("Canvas/Menus/MainMenu")->GetComponent<Animator>();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        eng->input().queueKeyDown(s.key);
        // Press and release are both queued before a frame runs, so each step is a short tap and
        // no key stays held into the next one.
        eng->input().queueKeyUp(s.key);
        seconds(s.after);
        EXPECT_EQ(GlobalVariables::numberOfWorldSelected, s.world);
        EXPECT_EQ(MenuManager::popupType, s.popupType);
        EXPECT_EQ(title->currentState(), s.title);
        // Checked in the steps where the grid should stay shut as well, which would expose a Space
        // or arrow press that reached a menu behind the front one.
        EXPECT_EQ(at("Canvas/Menus/LevelChooserMenu")->activeInHierarchy(), s.levelChooser);
    }
    EXPECT_EQ(errors(), "");
}

}  // namespace
}  // namespace gh::test
