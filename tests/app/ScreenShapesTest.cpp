// The shipped scenes' main states at the window shapes a desktop player meets (16:9, 4:3 at two
// sizes, a wide 20:9 and a tall 9:16): every button a tap could press lies wholly on the screen, its
// label too, and no two of them overlap. The pressable buttons are the ones the keyboard focus can
// take (FocusNavigator::pressable: active, interactable, not covered), so a panel parked off screen or
// a button under a pop-up is not counted. The coin counters take a six-digit count inside their boxes
// as the renderer's own text layout measures it, and the lifting loading curtain keeps the level's
// header hidden while it still hangs over the screen. With the top banner of the local ad network
// shown, the menus it stays over keep every pressable button and every text clear of it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsManager.h"
#include "app/Registration.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/local/AdLocalNetworks.h"
#include "platform/local/AdOverlay.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/TextPainter.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDraw.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

struct Shape {
    const char* name;
    int width, height;
};

constexpr Shape kShapes[] = {
    {"16x9", 1920, 1080}, {"4x3", 1024, 768}, {"4x3small", 960, 720}, {"20x9", 2400, 1080}, {"9x16", 1080, 1920},
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name << " (" << s.width << "x" << s.height << ")"; }

struct Box {
    float x0, y0, x1, y1;
};

Box boxOf(const GameObject& obj) {
    const Affine2 m = obj.localToWorld();
    const Vec2 lo = obj.rectMinLocal(), hi = obj.rectMaxLocal();
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 c : {Vec2{lo.x, lo.y}, Vec2{hi.x, lo.y}, Vec2{hi.x, hi.y}, Vec2{lo.x, hi.y}}) {
        const Vec2 w = m.apply(c);
        b = {std::min(b.x0, w.x), std::min(b.y0, w.y), std::max(b.x1, w.x), std::max(b.y1, w.y)};
    }
    return b;
}

// Pixels a rectangle may stick out or two may share before it counts (rounding of the layout).
constexpr float kSlack = 1.5f;

class ScreenShapes : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        registerAllComponents();
        logger().setEcho(false);
        user_ = test::makeTempDir("shapes");
        EngineConfig config;
        config.dataDir = GH_SOURCE_DIR "/data";
        config.userDir = user_;
        config.screenWidth = GetParam().width;
        config.screenHeight = GetParam().height;
        engine_ = std::make_unique<Engine>(config);
        prefs().open(user_ / "prefs.json");
        installEventSystem(*engine_);
        focus_ = std::make_unique<FocusNavigator>(*engine_);
        GlobalVariables::tutorialPassed = true;
        GlobalVariables::numberOfWorldSelected = 1;
    }
    void TearDown() override {
        engine_.reset();
        prefs().reset();
        std::error_code ec;
        fs::remove_all(user_, ec);
    }
    void seconds(double s) {
        for (int f = 0; f < static_cast<int>(s * 60); ++f) engine_->runFrame(1.f / 60);
    }
    void click(const char* path) {
        GameObject* obj = engine_->Find(path);
        ASSERT_NE(obj, nullptr) << path;
        Button* b = obj->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        b->click();
    }

    // Every fault of the current frame's layout, one line each.
    std::vector<std::string> layoutFaults() {
        const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
        auto outside = [&](const Box& b) {
            return b.x0 < -kSlack || b.y0 < -kSlack || b.x1 > w + kSlack || b.y1 > h + kSlack;
        };
        auto describe = [](const GameObject& o, const Box& b) {
            std::ostringstream s;
            s << o.path() << " [" << std::lround(b.x0) << "," << std::lround(b.y0) << " – " << std::lround(b.x1) << ","
              << std::lround(b.y1) << "]";
            return s.str();
        };
        std::vector<std::string> faults;
        const std::vector<Button*> buttons = focus_->pressable();
        EXPECT_FALSE(buttons.empty()) << "nothing to press in this state";
        std::vector<Box> boxes;
        for (Button* b : buttons) {
            const GameObject& o = b->gameObject();
            boxes.push_back(boxOf(o));
            if (outside(boxes.back())) faults.push_back("off screen: " + describe(o, boxes.back()));
            for (Text* t : o.GetComponentsInChildren<Text>(false)) {
                const Box tb = boxOf(t->gameObject());
                if (!t->text.empty() && outside(tb)) faults.push_back("label off screen: " + describe(t->gameObject(), tb));
            }
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                const float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                const float oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                if (ox > kSlack && oy > kSlack)
                    faults.push_back("overlap: " + describe(buttons[i]->gameObject(), a) + " and " +
                                     describe(buttons[j]->gameObject(), b));
            }
        return faults;
    }

    // Every label of the current frame that reads `markup`, wider than its box when laid out as the
    // renderer lays it out; `seen` counts the labels found.
    std::vector<std::string> overflowingLabels(std::string_view markup, int& seen) {
        static FontLibrary fonts("");
        TextPainter painter(fonts);
        std::vector<std::string> faults;
        seen = 0;
        for (const DrawItem& item : buildDrawList(*engine_).items) {
            const auto* t = std::get_if<DrawText>(&item);
            if (!t || t->markup != markup) continue;
            ++seen;
            const auto image = painter.paint(*t, 1.f);
            if (!image) continue;
            const float boxWidth = t->box.x1 - t->box.x0;
            if (static_cast<float>(image->blockWidth) > boxWidth + kSlack)
                faults.push_back(std::string(markup) + " is " + std::to_string(image->blockWidth) + " px in a box of " +
                                 std::to_string(std::lround(boxWidth)));
        }
        return faults;
    }

    fs::path user_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<FocusNavigator> focus_;
};

using Faults = std::vector<std::string>;

TEST_P(ScreenShapes, TheMainMenusTitleWorldChooserAndLevelGridFit) {
    ASSERT_TRUE(engine_->loadSceneNow("MainScene"));
    seconds(1.5);
    EXPECT_EQ(layoutFaults(), Faults{}) << "title menu";
    click("Canvas/Menus/MainMenu/AnimationHolder/ButtonPlay");
    seconds(1.5);
    EXPECT_EQ(layoutFaults(), Faults{}) << "world chooser";
    click("Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/ButtonGo");
    seconds(1.5);
    EXPECT_EQ(layoutFaults(), Faults{}) << "level grid";
}

// The title's settings panel, as it opens and with its larger text switched on (the labels that
// have room grow).
TEST_P(ScreenShapes, TheTitlesSettingsPanelFits) {
    ASSERT_TRUE(engine_->loadSceneNow("MainScene"));
    seconds(1.5);
    click("Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonSettings");
    seconds(1.0);
    EXPECT_EQ(layoutFaults(), Faults{}) << "settings";
    click("Canvas/PopUps/PopUpSettings/AnimationHolder/Body/ButtonLargerText");
    seconds(0.2);
    EXPECT_EQ(layoutFaults(), Faults{}) << "settings with larger text";
    click("Canvas/PopUps/PopUpSettings/AnimationHolder/Body/ButtonLargerText");
}

TEST_P(ScreenShapes, ALevelsGoalPopUpCounterAndPausePopUpFit) {
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::currentLevel = 5;
    ASSERT_TRUE(engine_->loadSceneNow("GamePlay"));
    seconds(2.5);
    EXPECT_EQ(layoutFaults(), Faults{}) << "goal pop-up";
    click("Canvas/PopUps/PopUpGoal/AnimationHolder/Body/ButtonStart");
    seconds(3.0);
    EXPECT_EQ(layoutFaults(), Faults{}) << "level in play";
    click("ButtonPause");
    seconds(1.5);
    EXPECT_EQ(layoutFaults(), Faults{}) << "pause pop-up";
}

// The top sign names what is played and the level clock hangs under it: in a career level and in
// Time Attack the sign is shown, and no part of the clock lies on it.
TEST_P(ScreenShapes, TheLevelClockKeepsOffTheTopSign) {
    const std::string header = "Canvas/MainMenu/AnimationHolder/HeaderHolder/";
    for (int mode : {GlobalVariables::kModeCareer, GlobalVariables::kModeTimeAttack}) {
        SCOPED_TRACE(mode == GlobalVariables::kModeCareer ? "career" : "Time Attack");
        GlobalVariables::GameplayMode = mode;
        GlobalVariables::currentLevel = 5;
        ASSERT_TRUE(engine_->loadSceneNow("GamePlay"));
        seconds(2.5);
        GameObject* sign = engine_->Find(header + "SignText");
        ASSERT_NE(sign, nullptr);
        EXPECT_TRUE(sign->activeInHierarchy());
        const Box s = boxOf(*sign);
        for (const char* part : {"LevelTimerHolder/ClockHolder", "LevelTimerHolder/TimerFrame", "LevelTimerHolder/LevelTimer"}) {
            GameObject* piece = engine_->Find(header + part);
            ASSERT_NE(piece, nullptr) << part;
            EXPECT_TRUE(piece->activeInHierarchy()) << part;
            const Box b = boxOf(*piece);
            const float ox = std::min(s.x1, b.x1) - std::max(s.x0, b.x0);
            const float oy = std::min(s.y1, b.y1) - std::max(s.y0, b.y0);
            EXPECT_FALSE(ox > kSlack && oy > kSlack)
                << part << " [" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << "] lies on the sign [" << s.x0
                << "," << s.y0 << " - " << s.x1 << "," << s.y1 << "]";
        }
    }
}

TEST_P(ScreenShapes, SixDigitCoinCountsFitTheirCounters) {
    GlobalVariables::coins = 999999;
    int seen = 0;
    ASSERT_TRUE(engine_->loadSceneNow("MainScene"));
    seconds(1.5);
    click("Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonShop");
    seconds(1.0);
    EXPECT_EQ(overflowingLabels("999999", seen), Faults{}) << "shop";
    EXPECT_GE(seen, 1) << "the shop shows no coin count";
    click("Canvas/Menus/ShopHolder/AnimationHolder/HeaderHolder/ButtonBack");
    seconds(1.0);
    click("Canvas/Menus/MainMenu/AnimationHolder/ButtonPlay");
    seconds(1.5);
    EXPECT_EQ(overflowingLabels("999999", seen), Faults{}) << "world chooser";
    EXPECT_GE(seen, 1) << "the world chooser shows no coin count";
    click("Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/ButtonGo");
    seconds(1.5);
    EXPECT_EQ(overflowingLabels("999999", seen), Faults{}) << "level grid";
    EXPECT_GE(seen, 1) << "the level grid shows no coin count";

    GlobalVariables::GameplayMode = 1;
    GlobalVariables::currentLevel = 5;
    ASSERT_TRUE(engine_->loadSceneNow("GamePlay"));
    seconds(2.5);
    EXPECT_EQ(overflowingLabels("999999", seen), Faults{}) << "goal pop-up and level header";
    EXPECT_GE(seen, 2) << "the goal pop-up and the level header show no coin count";
}

// The curtain is drawn after the header, and from the scene's start until the curtain's bottom edge
// has risen past the header, the curtain and its rod together cover every part of the header.
TEST_P(ScreenShapes, TheLiftingCurtainHidesTheLevelsHeader) {
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::currentLevel = 5;
    ASSERT_TRUE(engine_->loadSceneNow("GamePlay"));
    const std::string header = "Canvas/MainMenu/AnimationHolder/HeaderHolder";
    const std::string curtain = "Canvas/PopUps/LoadingHolder/LoadingHolder/AnimationHolder";
    GameObject* cloth = engine_->Find(curtain + "/Curtain");
    GameObject* rod = engine_->Find(curtain + "/Rod");
    ASSERT_NE(cloth, nullptr);
    const char* parts[] = {"LevelTimerHolder/ClockHolder", "LevelTimerHolder/TimerFrame", "PowerUpsHolder/AddTimeImage",
                           "PowerUpsHolder/StopTimeImage", "ButtonPause", "CoinHolderlHolder", "GoalHolder"};
    std::vector<GameObject*> pieces;
    for (const char* part : parts) {
        pieces.push_back(engine_->Find(header + "/" + part));
        ASSERT_NE(pieces.back(), nullptr) << part;
    }
    int headerAt = -1, curtainAt = -1, order = 0;
    engine_->runFrame(1.f / 60);
    forEachUiNode(*engine_, [&](const UiNode& n) {
        if (n.object->path() == header) headerAt = order;
        if (n.object == cloth) curtainAt = order;
        ++order;
    });
    ASSERT_GE(headerAt, 0);
    ASSERT_GE(curtainAt, 0) << "the curtain is not down as the level starts";
    EXPECT_GT(curtainAt, headerAt) << "the curtain is drawn under the header";

    int covering = 0;
    for (int frame = 0; frame < 60 && cloth->activeInHierarchy(); ++frame) {
        const Box c = boxOf(*cloth), r = rod ? boxOf(*rod) : c;
        float headerBottom = 1e9f;
        for (GameObject* p : pieces) headerBottom = std::min(headerBottom, boxOf(*p).y0);
        if (c.y0 > headerBottom) break;
        ++covering;
        const float top = std::max(c.y1, r.y1), bottom = std::min(c.y0, r.y0);
        for (GameObject* p : pieces) {
            const Box b = boxOf(*p);
            EXPECT_TRUE(b.y1 <= top + kSlack && b.y0 >= bottom - kSlack)
                << p->path() << " shows beside the curtain at frame " << frame << " (piece " << b.y0 << ".." << b.y1
                << ", curtain " << bottom << ".." << top << ")";
        }
        engine_->runFrame(1.f / 60);
    }
    EXPECT_GT(covering, 10) << "the curtain left the header at once";
}

// Rolled up, both loading curtains (the main menu's and the level's) lie wholly above the screen,
// and the level's lifts off it before it is put away: no edge of it stays hanging at the top.
TEST_P(ScreenShapes, TheRaisedLoadingCurtainsClearTheScreen) {
    const float h = static_cast<float>(GetParam().height);
    ASSERT_TRUE(engine_->loadSceneNow("MainScene"));
    seconds(1.0);
    GameObject* menuCurtain = engine_->FindPath("Canvas/PopUps/LoadingMenu");
    ASSERT_NE(menuCurtain, nullptr);
    menuCurtain->SetActive(true);  // its resting state: rolled up
    engine_->runFrame(1.f / 60);
    EXPECT_GE(boxOf(*menuCurtain->childNamed("Curtain")).y0, h - kSlack) << "the main menu's curtain, rolled up";

    GlobalVariables::GameplayMode = 1;
    GlobalVariables::currentLevel = 5;
    ASSERT_TRUE(engine_->loadSceneNow("GamePlay"));
    GameObject* holder = engine_->Find("Canvas/PopUps/LoadingHolder/LoadingHolder/AnimationHolder");
    ASSERT_NE(holder, nullptr);
    GameObject* cloth = holder->childNamed("Curtain");
    float lastBottom = -1e9f;
    for (int frame = 0; frame < 120 && cloth->activeInHierarchy(); ++frame) {
        engine_->runFrame(1.f / 60);
        if (cloth->activeInHierarchy()) lastBottom = boxOf(*cloth).y0;
    }
    EXPECT_FALSE(cloth->activeInHierarchy()) << "the level's curtain was never put away";
    EXPECT_GE(lastBottom, h * 0.9f) << "the level's curtain was put away while it still hung over the screen";
    holder->parent()->parent()->SetActive(true);
    holder->parent()->SetActive(true);
    holder->GetComponent<Animator>()->Play("Up");
    engine_->runFrame(1.f / 60);
    EXPECT_GE(boxOf(*cloth).y0, h - kSlack) << "the level's curtain, rolled up";
}

// The main scene's menus with the local network's banner across the top of the screen, as a player
// with ads meets them: the ad stack made as the first scene makes it, and the banner loaded within
// the first second.
class ScreenShapesUnderTheBanner : public ScreenShapes {
protected:
    void SetUp() override {
        ScreenShapes::SetUp();
        AdSettings settings;
        settings.primary = {1.0, 0.25};
        service_ = std::make_unique<LocalAdService>(settings);
        AdOverlay::create();
        engine_->CreateObject("AdsManager").AddComponent<AdsManager>();
    }
    void TearDown() override {
        service_.reset();  // before the engine: the ad objects it made outlive it
        ScreenShapes::TearDown();
        resetClassFields();
    }

    // The banner's rectangle on the screen; fails the test when no banner shows.
    Box banner() {
        GameObject* strip = engine_->FindPath("LocalAdOverlay/Banner");
        EXPECT_TRUE(strip && strip->activeInHierarchy()) << "no banner shows";
        if (!strip || !strip->activeInHierarchy()) return {0, 0, 0, 0};
        const Box b = boxOf(*strip);
        EXPECT_GT(b.y1 - b.y0, 10.f) << "the banner has no height";
        return b;
    }

    // What `look` finds with the banner switched off for the moment (the next frame shows it again).
    template <class Look>
    auto withTheBannerAway(Look look) {
        GameObject* strip = engine_->FindPath("LocalAdOverlay/Banner");
        if (strip) strip->SetActive(false);
        auto found = look();
        if (strip) strip->SetActive(true);
        return found;
    }

    // Every pressable button, and every text drawn by the menu at `root` (where its clip lets it
    // show), that shares pixels with the banner; and any two of those texts that share pixels.
    std::vector<std::string> bannerFaults(const std::string& root) {
        const Box strip = banner();
        auto under = [&](const Box& b) {
            const float ox = std::min(strip.x1, b.x1) - std::max(strip.x0, b.x0);
            const float oy = std::min(strip.y1, b.y1) - std::max(strip.y0, b.y0);
            return ox > kSlack && oy > kSlack;
        };
        auto describe = [](const GameObject& o, const Box& b) {
            std::ostringstream s;
            s << o.path() << " [" << std::lround(b.x0) << "," << std::lround(b.y0) << " – " << std::lround(b.x1) << ","
              << std::lround(b.y1) << "]";
            return s.str();
        };
        // The banner takes the taps on it, so what it covers does not count as pressable: the buttons
        // are taken as a player would press them with the banner away.
        const std::vector<Button*> buttons = withTheBannerAway([&] { return focus_->pressable(); });
        std::vector<std::string> faults;
        for (Button* button : buttons) {
            const Box b = boxOf(button->gameObject());
            if (under(b)) faults.push_back("button under the banner: " + describe(button->gameObject(), b));
        }
        const std::string prefix = root + "/";
        std::vector<std::pair<const GameObject*, Box>> texts;
        forEachUiNode(*engine_, [&](const UiNode& n) {
            const Text* t = n.object->GetComponent<Text>();
            if (!t || !t->enabled() || t->text.empty() || t->color.a <= 0.f) return;
            if (n.object->path().rfind(prefix, 0) != 0) return;
            Box b = boxOf(*n.object);
            if (n.clip) {
                b = {std::max(b.x0, n.clip->x0), std::max(b.y0, n.clip->y0), std::min(b.x1, n.clip->x1),
                     std::min(b.y1, n.clip->y1)};
                if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
            }
            const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
            if (b.x1 <= 0 || b.y1 <= 0 || b.x0 >= w || b.y0 >= h) return;  // a page parked off the screen
            if (under(b)) faults.push_back("text under the banner: " + describe(*n.object, b));
            texts.push_back({n.object, b});
        });
        // What made room for the banner must not have slid one text over another. A label's box is
        // larger than its glyphs, so a sliver shared by two neighbouring boxes is not counted: the
        // shared part must reach a quarter of the smaller box each way.
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const Box& a = texts[i].second;
                const Box& b = texts[j].second;
                const float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                const float oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                const float w = std::min(a.x1 - a.x0, b.x1 - b.x0), h = std::min(a.y1 - a.y0, b.y1 - b.y0);
                if (ox > std::max(kSlack, w / 4) && oy > std::max(kSlack, h / 4))
                    faults.push_back("texts overlap: " + describe(*texts[i].first, a) + " and " + describe(*texts[j].first, b));
            }
        return faults;
    }

    std::unique_ptr<LocalAdService> service_;
};

// The studio's name is painted on the diner's sign of the title's backdrop picture and stays with
// it; the banner lies over the top of that picture as it lies over any backdrop.
constexpr char kBackdropSign[] = "Canvas/Menus/MainMenu/AnimationHolder/SignText";

struct MenuState {
    const char* name;
    const char* root;                  // the menu in front, whose texts are checked
    std::vector<const char*> taps;     // from the title, each followed by its animation
};

const MenuState kMenuStates[] = {
    {"title", "Canvas/Menus/MainMenu", {}},
    {"world chooser", "Canvas/Menus/WorldChooserMenu", {"Canvas/Menus/MainMenu/AnimationHolder/ButtonPlay"}},
    {"level grid", "Canvas/Menus/LevelChooserMenu",
     {"Canvas/Menus/MainMenu/AnimationHolder/ButtonPlay", "Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/ButtonGo"}},
    {"shop", "Canvas/Menus/ShopHolder", {"Canvas/Menus/MainMenu/AnimationHolder/TopRight/ButtonShop"}},
};

TEST_P(ScreenShapesUnderTheBanner, NoButtonOrTextOfTheMenusLiesUnderTheBanner) {
    for (const MenuState& state : kMenuStates) {
        SCOPED_TRACE(state.name);
        resetClassFields();  // each state as the run's first entry into the menus
        GlobalVariables::tutorialPassed = true;
        GlobalVariables::numberOfWorldSelected = 1;
        ASSERT_TRUE(engine_->loadSceneNow("MainScene"));
        engine_->runFrame(1.f / 60);
        AdsManager::Instance()->Initialize();
        seconds(1.5);
        for (const char* tap : state.taps) {
            click(tap);
            seconds(1.5);
        }
        Faults faults = bannerFaults(state.root);
        std::erase_if(faults, [](const std::string& f) { return f.find(kBackdropSign) != std::string::npos; });
        EXPECT_EQ(faults, Faults{});
        EXPECT_EQ(withTheBannerAway([&] { return layoutFaults(); }), Faults{});
    }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, ScreenShapesUnderTheBanner, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(WindowShapes, ScreenShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace gh
