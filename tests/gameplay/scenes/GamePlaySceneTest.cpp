// The gameplay scene as shipped (data/scenes/GamePlay.xml with its prefabs and controllers): it
// loads with every component, holds every name, child order and animation state the gameplay code
// looks up, its buttons reach the right items, its animations keep the timing the code relies on,
// and it renders without scene faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gameplay/CharacterChanger.h"
#include "gameplay/CustomerTimer.h"
#include "gameplay/GamePlayPaths.h"
#include "gameplay/LevelGenerator.h"
#include "gameplay/TipsCollect.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/pictures/Pictures.h"
#include "platform/scene/PrefabRef.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Text.h"
#include "platform/headless/HeadlessBackend.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// The serving window of the restaurant picture, in pixels of the 1920 x 1080 test screen (the
// canvas maps one unit to one pixel there): the customer is visible only inside it.
constexpr float kWindowLeft = 500.f, kWindowRight = 1420.f;
// Right edge of the test screen, in the same pixels as the window limits above. An extent whose
// left edge is at or past this value has left the screen on the right, and one that starts below 0
// sticks out on the left.
constexpr float kScreenWidth = 1920.f;
// One frame at 60 frames per second, in seconds. The helpers that turn seconds into frames
// multiply by the same 60, so a change of rate has to be made in both places or the timed checks
// look at the wrong frame.
constexpr float kFrame = 1.f / 60;

struct Registered {
    Registered() { test::registerGameComponents(); }
};

// Horizontal extent, in pixels, of every drawn image at or below an object.
struct Extent {
    // The limits start inverted, so the first corner replaces both. If nothing is drawn they stay
    // at 1e9 and -1e9, which reads as being off both sides at once: an object with no drawn image
    // therefore counts as hidden in the tests below.
    float minX = 1e9f, maxX = -1e9f;
};
Extent drawnExtent(const GameObject& root) {
    Extent e;
    // The images are gathered at every call because animations switch parts on and off between
    // frames. An extent describes the current frame only and has to be taken again after time has
    // advanced.
    std::vector<Image*> images = root.GetComponentsInChildren<Image>(false);
    for (Image* img : images) {
        if (!img->isDrawn()) continue;
        const GameObject& o = img->gameObject();
        Affine2 m = o.localToWorld();
        Vec2 mn = o.rectMinLocal(), mx = o.rectMaxLocal();
        // All four corners are mapped, not just the smallest and largest, because a rotated
        // rectangle may reach furthest at the other two. A unit square turned by 45 degrees puts
        // (0,0) and (1,1) both at x = 0, while (1,0) and (0,1) land at about 0.71 and -0.71.
        for (Vec2 c : {mn, mx, Vec2{mn.x, mx.y}, Vec2{mx.x, mn.y}}) {
            Vec2 p = m.apply(c);
            e.minX = std::min(e.minX, p.x);
            e.maxX = std::max(e.maxX, p.x);
        }
    }
    return e;
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Shared start for the scene tests. GoogleTest builds a new fixture for each test and runs SetUp
// before the body, so a test may play animations, switch objects or load another level without
// undoing it. What lives in static variables, such as the current level or the score, does outlast
// a test.
class GamePlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These are static, and some tests below change the level, so they are put back before
        // every load. They have to be set before loadSceneNow because the scene is set up for the
        // level that is current at that time; a test that wants another level sets it and loads
        // the scene again.
        GlobalVariables::GameplayMode = 1;
        GlobalVariables::currentLevel = 1;
        GlobalVariables::numberOfWorldSelected = 1;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // scene that did not load. The logged errors are added to the message to show why.
        ASSERT_TRUE(eng->loadSceneNow("GamePlay")) << errors();
        eng.frames(1);
    }

    // Every error line logged so far (load errors, scene faults, animation faults).
    std::string errors(std::int64_t since = 0) const {
        // The lines are joined into one string so that a test can compare it with "" and have a
        // failure print the messages themselves. A caller that cares only about its own actions
        // passes the value of logger().nextIndex() taken beforehand.
        std::string out;
        for (const auto& l : logger().linesSince(since))
            if (l.level == LogLevel::Error) out += l.text + "\n";
        return out;
    }

    // A bare name or slash path, looked up as the gameplay code does (active objects only).
    GameObject* find(const std::string& lookup) { return eng->Find(lookup); }
    GameObject& need(const std::string& lookup) {
        GameObject* o = eng->Find(lookup);
        EXPECT_NE(o, nullptr) << lookup;
        static GameObject missing("missing");
        return o ? *o : missing;
    }
    // Returns null both when the object is not found and when it has no Animator, so a caller that
    // needs one asserts the result before playing a state.
    Animator* animator(const std::string& lookup) {
        GameObject* o = find(lookup);
        return o ? o->GetComponent<Animator>() : nullptr;
    }
    // Looks the controller up at each call instead of keeping it, so after a test has loaded the
    // scene again it gives the controller of the new scene. A reference taken before such a reload
    // must not be used after it.
    LevelGenerator& controller() {
        LevelGenerator* lg = need(gameplay::kLevelGenerator).GetComponent<LevelGenerator>();
        EXPECT_NE(lg, nullptr);
        return *lg;
    }
    // Advances by the nearest whole number of frames: 0.45 s is 27 frames and 0.05 s is 3.
    // Rounding matters because a product that falls just short of a whole number would lose a
    // frame if it were cut off.
    void seconds(double s) { eng.frames(static_cast<int>(std::lround(s * 60))); }

    // Members are built in the order of declaration, so the component types are registered before
    // the engine exists and before SetUp loads a scene that names them. Keep this member above the
    // engine.
    Registered registered_;
    TestEngine eng;
};

// --- loading and names ------------------------------------------------------------------------

TEST_F(GamePlaySceneTest, LoadsAndStartsWithoutAnError) {
    // SetUp has already run one frame; five more give faults that appear only once the components
    // are updating a chance to reach the log.
    eng.frames(5);
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(eng->currentSceneName(), "GamePlay");
    EXPECT_NE(Camera::main(), nullptr);
    Canvas* canvas = need("Canvas").GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The limits of the serving window are given in canvas units taken as pixels. They hold only
    // while the canvas is laid out for 1920 x 1080, so another reference size would make the
    // position checks in this fixture meaningless.
    EXPECT_EQ(canvas->referenceWidth, 1920.f);
    EXPECT_EQ(canvas->referenceHeight, 1080.f);
}

// A lookup that fails here may mean that the object is gone, renamed, moved or merely switched
// off, since the search passes over inactive objects. Several objects appear under both a bare
// name and a longer path, and each spelling has to work.
TEST_F(GamePlaySceneTest, EveryLookupFindsAnActiveObjectWithItsComponents) {
    struct Case {
        const char* lookup;
        std::vector<const char*> components;
    };
    // The component names are type names as text, looked up with componentByType. An empty list
    // asks only that the object exists and is active.
    const std::vector<Case> cases = {
        {gameplay::kMenuController, {"Canvas"}},
        {gameplay::kPopUps, {}},
        {"Canvas/MainMenu", {}},
        {"MainMenu/AnimationHolder/BG", {"Image"}},
        {"MainMenu/AnimationHolder/BG/BGBlur", {"Image"}},
        {"RestorantHolder", {"Image"}},
        {gameplay::kTipsContainer, {}},
        {"MainMenu/AnimationHolder/HeaderHolder/CoinHolderlHolder", {"Animator"}},
        {"HeaderHolder/CoinHolderlHolder", {"Animator"}},
        {gameplay::kCoinsText, {"Text"}},
        {"HeaderHolder/GoalHolder", {"Animator"}},
        {"GoalHolder", {"Animator"}},
        {gameplay::kMainGoalText, {"Text"}},
        {gameplay::kLevelGenerator, {"LevelGenerator"}},
        {"IngredientsHolder", {}},
        {"SideFoodsHolder", {}},
        {"DeliveryHolder", {}},
        {"DeliverySideFoodHolder", {}},
        {"FoodDeliveryHolder", {"Animator"}},
        {"MainMealOrder", {}},
        {"SideFoodOrder", {}},
        {"CorrectHolder", {"Animator"}},
        {"ReferenceImage/CorrectImage", {"Image"}},
        {"ReferenceImage/IncorrectImage", {"Image"}},
        {gameplay::kPlate, {"Image", "Animator"}},
        {"TrayHolder/Plate", {"Image", "Animator"}},
        {"Tray", {"Image"}},
        {"LeftLegImage", {"Image"}},
        {"RightLegImage", {"Image"}},
        {"TableHolderImage", {"Image"}},
        {"BurgerPosterImage", {"Image"}},
        {"TableHolder", {}},
        {"CharacterHolder", {"CharacterChanger"}},
        {"CharacterHolder/AnimationHolder", {"Animator"}},
        {"HeadBG", {}},
        {"HeadBG/ParticlesHolder", {}},
        {gameplay::kCustomerTimerBar, {"Image", "CustomerTimer"}},
        {"CustomerTimer", {"Animator"}},
        {"TipsTutorialHolder", {"Animator"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookup);
        GameObject* o = find(c.lookup);
        // Fatal, because the next lines use the pointer. The component checks after it are not, so
        // one run lists every component that an object lacks.
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->activeInHierarchy());
        for (const char* type : c.components) EXPECT_NE(o->componentByType(type), nullptr) << type;
    }
    // One object answers both lookups of the plate and of the coin display.
    EXPECT_EQ(find(gameplay::kPlate), find("TrayHolder/Plate"));
    EXPECT_EQ(find("HeaderHolder/CoinHolderlHolder"), find("MainMenu/AnimationHolder/HeaderHolder/CoinHolderlHolder"));
    EXPECT_EQ(find("GoalHolder"), find("HeaderHolder/GoalHolder"));
    // The parents are compared by identity. A text with the right name under another holder would
    // satisfy the lookup above, yet would not move or show together with the display it belongs
    // to.
    EXPECT_EQ(find(gameplay::kCoinsText)->parent(), find("HeaderHolder/CoinHolderlHolder"));
    EXPECT_EQ(find(gameplay::kMainGoalText)->parent(), find("GoalHolder"));
    EXPECT_EQ(find(gameplay::kCustomerTimerBar)->parent(), find("CustomerTimer"));
}

TEST_F(GamePlaySceneTest, HoldersHaveTheirChildrenInOrder) {
    struct Case {
        const char* lookup;
        // An exact count, since slots are reached by index: ingredient 14 is child 13 of its
        // holder. An extra decorative child placed among the slots would shift the ones after it.
        int children;
        bool imageEach;
        bool trayItemEach;
    };
    // The order and the tray have matching room, 10 burger layers and 4 side foods in each, so a
    // change to one of these numbers concerns both rows. Only the tray's holders need the arrival
    // and departure states on every child.
    const std::vector<Case> cases = {
        {"MainMealOrder", 10, true, false},
        {"SideFoodOrder", 4, true, false},
        {"DeliveryHolder", 10, true, true},
        {"DeliverySideFoodHolder", 4, true, true},
        {"IngredientsHolder", 14, true, false},
        {"SideFoodsHolder", 4, true, false},
        {"TableHolder", 9, true, false},
        {"HeadBG/ParticlesHolder", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookup);
        GameObject& holder = need(c.lookup);
        // Fatal, so that the loop below never asks for a child that is not there; it uses the
        // returned pointer without a null check.
        ASSERT_EQ(holder.childCount(), c.children);
        for (int i = 0; i < c.children; ++i) {
            SCOPED_TRACE(i);
            GameObject* child = holder.childAtOrNull(i);
            if (c.imageEach) {
                EXPECT_NE(child->GetComponent<Image>(), nullptr);
            }
            if (c.trayItemEach) {
                Animator* a = child->GetComponent<Animator>();
                ASSERT_NE(a, nullptr);
                // State names are matched as text and are spelled here as the animation
                // controllers spell them. Correcting the spelling in one place alone breaks the
                // match.
                for (const char* state : {"IgredientArrival", "IgredientDeparting", "New State"})
                    EXPECT_TRUE(a->hasState(state)) << state;
            }
        }
    }
    // The badge's picture is its child 1; the tray's empty slots show the blank picture.
    EXPECT_NE(need("CorrectHolder").child(1)->GetComponent<Image>(), nullptr);
    // Compared with the controller's own blank picture instead of a fixed name, so the picture may
    // be renamed as long as the scene and the controller still agree. Slot 0 stands for the row.
    EXPECT_EQ(need("DeliveryHolder").child(0)->GetComponent<Image>()->sprite.name, controller().empty.name);
    // The steam of the angry customer: child 0 left, child 1 right, both particles, off until mad.
    GameObject& smoke = need("HeadBG/ParticlesHolder");
    EXPECT_EQ(smoke.child(0)->name(), "SmokeParticleLeft");
    EXPECT_EQ(smoke.child(1)->name(), "SmokeParticleRight");
    for (const char* path : {"ParticlesHolder/SmokeParticleLeft", "ParticlesHolder/SmokeParticleRight"}) {
        // The emitters are switched off, so the ordinary lookup would not see them. FindBelow
        // follows the path from the head and reaches them all the same.
        GameObject* p = eng->FindBelow(need("HeadBG"), path);
        ASSERT_NE(p, nullptr) << path;
        EXPECT_NE(p->GetComponent<ParticleEmitter>(), nullptr);
        EXPECT_FALSE(p->activeSelf());
    }
}

// A slot is walked by child index: child 0 is the button, the button's own child 0 is the arrow,
// and the slot's child 1 is the lock. Reordering these in the scene fails here even if every
// object is still present.
TEST_F(GamePlaySceneTest, EverySlotHasItsButtonHintArrowAndLockAndCallsItsOwnItem) {
    struct Case {
        const char* holder;
        int slots;
        const char* op;
        // The two operations count differently. Ingredient slots pass 1 to 14, so slot 0 sends "1"
        // and slot 13 sends "14"; side-food slots pass 0 to 3. The side foods in an order count
        // from 1, so side food 3 is child 2 and its button sends "2".
        int firstArgument;  // argument of slot 0
        int openInTheScene;  // the first slots that every level opens
    };
    for (const Case& c : {Case{"IngredientsHolder", 14, "ClickedIngredient", 1, 5},
                          Case{"SideFoodsHolder", 4, "ClickedSideFood", 0, 0}}) {
        GameObject& holder = need(c.holder);
        for (int i = 0; i < c.slots; ++i) {
            SCOPED_TRACE(std::string(c.holder) + " slot " + std::to_string(i));
            GameObject* slot = holder.child(i);
            ASSERT_NE(slot, nullptr);
            EXPECT_NE(slot->GetComponent<Image>(), nullptr);
            // One side is made a std::string so that the text is compared; two plain character
            // pointers would be compared by address. Only ingredient slots have to carry the
            // wrong-ingredient state.
            if (c.op == std::string("ClickedIngredient")) {
                Animator* a = slot->GetComponent<Animator>();
                ASSERT_NE(a, nullptr);
                EXPECT_TRUE(a->hasState("IngredientChampionshipWrongIdle"));
            }
            GameObject* buttonObject = slot->child(0);
            ASSERT_NE(buttonObject, nullptr);
            Button* button = buttonObject->GetComponent<Button>();
            Image* buttonImage = buttonObject->GetComponent<Image>();
            ASSERT_NE(button, nullptr);
            ASSERT_NE(buttonImage, nullptr);
            EXPECT_FALSE(button->interactable);  // the first order makes the open ones tappable
            // Exactly one handler: a second one would run two operations for a single tap. The
            // check is fatal because the next line reads handler 0.
            ASSERT_EQ(button->onClick.handlers().size(), 1u);
            const UiEvent::Handler& h = button->onClick.handlers()[0];
            // The target is compared as an object, not by name, so a handler bound to some other
            // object fails even if that object has the same name.
            EXPECT_EQ(h.target.get(), find(gameplay::kLevelGenerator));
            EXPECT_EQ(h.component, "LevelGenerator");
            EXPECT_EQ(h.op, c.op);
            EXPECT_EQ(h.argText, std::to_string(c.firstArgument + i));
            GameObject* arrow = buttonObject->child(0);
            ASSERT_NE(arrow, nullptr);
            EXPECT_NE(arrow->GetComponent<Image>(), nullptr);
            EXPECT_FALSE(arrow->activeSelf());
            GameObject* lock = slot->child(1);
            ASSERT_NE(lock, nullptr);
            // In the level loaded by SetUp, ingredient slots 0 to 4 are open and slots 5 to 13
            // locked; with a limit of 0, all four side-food slots are locked.
            const bool open = i < c.openInTheScene;
            EXPECT_EQ(lock->activeSelf(), !open);
            EXPECT_TRUE(buttonObject->activeSelf());
            // Compares two truth values, so it fails both ways: an open slot that is tinted and a
            // locked slot left in full white. The button object itself stays active under the
            // lock.
            EXPECT_EQ(buttonImage->color == Color(1.f, 1.f, 1.f, 1.f), open);
        }
    }
}

// A bot that reads each order from the controller and taps the buttons the scene binds: every
// button must add the item it shows, so every order is served at its price.
TEST_F(GamePlaySceneTest, TappingTheOrderedButtonsServesEveryOrder) {
    // SetUp has loaded the scene for level 1, so the level is changed first and the scene loaded a
    // second time. The controller and the holders are looked up only after that.
    GlobalVariables::currentLevel = 60;  // every ingredient and side food
    ASSERT_TRUE(eng->loadSceneNow("GamePlay"));
    eng.frames(1);
    // Seeded after loading, so that draws made while the scene starts do not shift the orders. The
    // counts at the end of the test depend on this sequence: with another seed, or fewer rounds,
    // some item might never be ordered.
    random().seed(7);
    LevelGenerator& lg = controller();
    // Allows a burger to fill all 10 slots of the order and the tray, so long burgers are served
    // too.
    lg.maxNumberOfIngredientsPerOrder = 10;
    lg.maxNumberOfCharachters = 7;
    GameObject& ingredients = need("IngredientsHolder");
    GameObject& sides = need("SideFoodsHolder");
    std::set<int> tappedIngredients, tappedSides;
    for (int order = 0; order < 40; ++order) {
        SCOPED_TRACE(order);
        lg.GenerateNewOrder();
        // Both lists are copied because each click below runs controller code. Walking the
        // controller's own vectors while that code may change them could leave the loops on
        // invalid iterators; the sizes are needed after the last click as well.
        const std::vector<int> burger = lg.ingredientsList;
        const std::vector<int> sideFoods = lg.sideFoodOrders;
        const int before = LevelGenerator::score;
        for (int id : burger) {
            // Ids start at 1 and children at 0, hence the subtraction. The click goes through the
            // button's bound handler and not straight to the controller, which is how a button
            // wired to the wrong item would show up.
            ingredients.child(id - 1)->child(0)->GetComponent<Button>()->click();
            tappedIngredients.insert(id);
        }
        for (int s : sideFoods) {
            sides.child(s - 1)->child(0)->GetComponent<Button>()->click();
            tappedSides.insert(s);
        }
        // Every item is worth one point: five layers and two side foods must add 7. The score is
        // static and carries on from order to order, so the difference is checked and not the
        // total.
        EXPECT_EQ(LevelGenerator::score - before, static_cast<int>(burger.size() + sideFoods.size()));
        eng.frames(2);
    }
    // Proves that the orders were varied enough to try every button. Without this, a wrongly bound
    // button could go unnoticed because its item never came up.
    EXPECT_EQ(tappedIngredients.size(), 14u);
    EXPECT_EQ(tappedSides.size(), 4u);
    EXPECT_EQ(errors(), "");
}

// --- the customer figure -----------------------------------------------------------------------

TEST_F(GamePlaySceneTest, TheFigureHasAll43ImageSlotsAndEveryLookItsOwnPictures) {
    CharacterChanger* changer = need("CharacterHolder").GetComponent<CharacterChanger>();
    ASSERT_NE(changer, nullptr);
    GameObject& figure = need("CharacterHolder/AnimationHolder");
    // The slots come from the field table of CharacterSprites, so a newly added field is checked
    // without touching the loop. The fixed number 43 then fails on purpose, here and in the count
    // of distinct objects, and has to be raised with it.
    const auto& slots = FieldTraits<CharacterSprites>::binder().fields;
    ASSERT_EQ(slots.size(), 43u);
    std::set<const GameObject*> distinct;
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.name);
        GameObject* o = slot.get(changer->CharacterReferences).asObject();
        ASSERT_NE(o, nullptr);
        EXPECT_NE(o->GetComponent<Image>(), nullptr);
        distinct.insert(o);
        // Climbs the parents until it meets the figure or runs out. An image outside the figure
        // ends at null and fails, and such an image would not follow the figure when it is moved.
        const GameObject* up = o;
        while (up && up != &figure) up = up->parent();
        EXPECT_EQ(up, &figure) << "not part of the figure";
    }
    // Two fields that point to the same image would each pass the checks above, but the set would
    // then hold fewer than 43 objects.
    EXPECT_EQ(distinct.size(), 43u);

    ASSERT_EQ(changer->ListOfCharacters.size(), 21u);
    const auto& lookFields = FieldTraits<CharacterLook>::binder().fields;
    // Looks are numbered from 00 with two digits, so look 7 takes its pictures from
    // "customers/look07/". The rest of the path is the field's own name, which means that renaming
    // a field of CharacterLook also requires renaming 21 pictures.
    for (int v = 0; v < 21; ++v) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "customers/look%02d/", v);
        for (const auto& f : lookFields) {
            SCOPED_TRACE(std::string(prefix) + f.name);
            const std::string picture = f.get(changer->ListOfCharacters[static_cast<size_t>(v)]).asString();
            EXPECT_EQ(picture, prefix + f.name);
            // The name and the picture are checked apart: a reference can be spelled as expected
            // and still have no picture behind it.
            EXPECT_TRUE(eng->pictures().has(picture));
        }
    }
}

TEST_F(GamePlaySceneTest, EachMoodShowsItsFaceAndSteam) {
    struct Case {
        const char* state;
        // The one mouth that may show in this mood. The loop checks all four, so for
        // "CharacterNervous" it needs mouthSad on and the other three off; a mouth left over from
        // the mood before fails.
        const char* mouth;
        bool madEyes;
        bool steam;
    };
    const std::vector<Case> cases = {
        {"CharacterIArriving", "mouthHappy", false, false}, {"CharacterIdle", "mouthNormal", false, false},
        {"CharacterNervous", "mouthSad", false, false},     {"CharacterMad", "mouthMad", true, true},
        {"CharacterMadDeparting", "mouthMad", true, true},  {"CharacterHappyDeparting", "mouthHappy", false, false},
    };
    Animator* customer = animator("CharacterHolder/AnimationHolder");
    ASSERT_NE(customer, nullptr);
    GameObject& head = need("HeadBG");
    // Start from the angriest face so that every mood has to put its own face on.
    customer->Play("CharacterMad");
    eng.frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        customer->Play(c.state);
        // Runs two frames so that the state has put its values on the figure before they are read.
        // The moods follow each other without a reset, so each starts from the face the previous
        // one left.
        eng.frames(2);
        for (const char* mouth : {"mouthSad", "mouthNormal", "mouthMad", "mouthHappy"})
            EXPECT_EQ(head.childNamed(mouth)->activeSelf(), std::string(mouth) == c.mouth) << mouth;
        for (const char* eye : {"EyeLeftWhiteMad", "EyeRightWhiteMad", "EyeBrowLeftMad", "EyeBrowRightMad",
                                "EyeBallLeftMad", "EyeBagRightMad"})
            EXPECT_EQ(head.childNamed(eye)->activeSelf(), c.madEyes) << eye;
        for (const char* eye : {"EyeLeftWhiteNormal", "EyeRightWhiteNormal", "EyeBallLeftNormal", "EyeBallRightNormal"})
            EXPECT_EQ(head.childNamed(eye)->activeSelf(), !c.madEyes) << eye;
        GameObject& steam = need("HeadBG/ParticlesHolder");
        EXPECT_EQ(steam.child(0)->activeSelf(), c.steam);
        EXPECT_EQ(steam.child(1)->activeSelf(), c.steam);
    }
    EXPECT_EQ(errors(), "");
}

// A served customer leaves through "CharacterHappyDeparting", an angry one through
// "CharacterMadDeparting". The next look is put on 1.33 s (served) or 0.63 s (angry) after that,
// and the first patience tick replays "CharacterIdle" 1.7 s after it: the figure must be behind
// the wall when its look changes and back at the counter when the tick comes.
TEST_F(GamePlaySceneTest, ADepartingCustomerIsBehindTheWallForTheNewLookAndBackForTheFirstTick) {
    Animator* customer = animator("CharacterHolder/AnimationHolder");
    ASSERT_NE(customer, nullptr);
    GameObject& figure = need("CharacterHolder/AnimationHolder");
    // Hidden means wholly to the left or wholly to the right of the window; touching the edge
    // still counts as hidden. An extent of 300 to 500 is hidden, one of 300 to 501 is not. Nothing
    // drawn counts as hidden too.
    auto hidden = [&] {
        Extent e = drawnExtent(figure);
        return e.maxX <= kWindowLeft || e.minX >= kWindowRight;
    };
    customer->Play("CharacterIdle");
    eng.frames(2);
    // Shows that the measurement can see a customer at the counter. Without it, a figure that is
    // never drawn would pass all the hidden checks below.
    ASSERT_FALSE(hidden());
    struct Departure {
        const char* state;
        double lookChange;  // seconds after the departure starts
    };
    for (const Departure& d : {Departure{"CharacterHappyDeparting", 1.33}, Departure{"CharacterMadDeparting", 0.63}}) {
        SCOPED_TRACE(d.state);
        customer->Play(d.state);
        int frame = 0;
        // Takes a time counted from the start of the departure and runs only the frames still
        // missing, so rounding does not add up over many steps. For the served customer the first
        // sample is 1.33 s less one frame, which is frame 79, and the next, 0.05 s later, is frame
        // 82, so 3 frames run. Times must not go backwards within one departure.
        auto until = [&](double t) {
            const int target = static_cast<int>(std::lround(t * 60));
            eng.frames(target - frame);
            frame = target;
        };
        until(kFrame);
        EXPECT_FALSE(hidden()) << "the customer is seen leaving";
        // Around the look change and until the arrival has begun, nothing of the figure shows.
        for (double t = d.lookChange - kFrame; t < 1.39; t += 0.05) {
            // Sampling begins one frame before the look changes and goes on in steps of 0.05 s,
            // three frames each. The angry customer is thus watched from frame 37 on, much longer
            // than the served one, because the new look is put on earlier.
            until(t);
            EXPECT_TRUE(hidden()) << "visible at " << t << " s: " << drawnExtent(figure).minX << ".."
                                  << drawnExtent(figure).maxX;
        }
        // Frame 101, the last one before the tick at frame 102. The arrival has to be still the
        // current state, with the figure already at its resting x; one frame later the figure must
        // have gone on to idle. The test plays nothing in between, so the states have to follow
        // each other by themselves.
        until(1.70 - kFrame);
        EXPECT_EQ(customer->currentState(), "CharacterIArriving");
        EXPECT_EQ(figure.anchoredPosition().x, 0.f) << "at the counter before the first tick";
        until(1.70);
        EXPECT_EQ(customer->currentState(), "CharacterIdle");
    }
}

// --- the tray, the badge and the tips ----------------------------------------------------------

// The served order leaves with the tray; the next order empties the tray 1 s later, and the same
// tray must then come back by itself (the code plays the arrival only at the level start).
TEST_F(GamePlaySceneTest, TheTrayLeavesWithTheOrderAndComesBackByItself) {
    Animator* tray = animator("FoodDeliveryHolder");
    ASSERT_NE(tray, nullptr);
    GameObject& holder = need("FoodDeliveryHolder");
    // Taken before any state is played by the test, so this is the position in which the scene
    // itself leaves the tray.
    EXPECT_LE(drawnExtent(holder).maxX, 0.f) << "off screen to the left before the level starts";
    tray->Play("TrayArriving");
    seconds(0.5);
    // The position after the first arrival is kept as the reference. The end of the test compares
    // with it exactly, so an arrival that ends even slightly elsewhere after a departure is
    // noticed.
    const Vec2 rest = holder.anchoredPosition();
    const Extent onCounter = drawnExtent(holder);
    // The tray may reach up to 100 pixels past the window on either side, which gives a range of
    // 400 to 1520.
    EXPECT_GT(onCounter.minX, kWindowLeft - 100);
    EXPECT_LT(onCounter.maxX, kWindowRight + 100);

    tray->Play("TrayDeparting");
    eng.frames(1);
    EXPECT_LT(drawnExtent(holder).minX, kScreenWidth) << "the order is still seen leaving";
    // With the single frame above this makes 28 frames, about 0.47 s, which is where the loop's
    // time starts. The loop checks first and then advances three frames, so its last check falls
    // at about 1.02 s.
    seconds(0.45);
    // Off screen before the next order empties it (1 s) ...
    for (double t = 0.47; t <= 1.04; t += 0.05) {
        EXPECT_GE(drawnExtent(holder).minX, kScreenWidth) << "on screen at " << t << " s";
        seconds(0.05);
    }
    // ... and back on the counter by itself.
    seconds(0.55);
    // About 1.6 s after the departure began. Only "TrayDeparting" was played, so the arrival must
    // have been started by the animation controller, and it must have run to its end for the
    // position to be final.
    EXPECT_EQ(tray->currentState(), "TrayArriving");
    EXPECT_TRUE(tray->stateFinished());
    EXPECT_EQ(holder.anchoredPosition().x, rest.x);
    EXPECT_EQ(holder.anchoredPosition().y, rest.y);
}

TEST_F(GamePlaySceneTest, TheBadgeShowsOnlyWhilePopping) {
    Animator* badge = animator("CorrectHolder");
    ASSERT_NE(badge, nullptr);
    GameObject& holder = need("CorrectHolder");
    // The badge is put away by a scale of zero and not by switching it off. It stays active, so
    // lookups by name keep finding it between two pops.
    EXPECT_EQ(holder.localScale.x, 0.f);
    badge->Play("CorrectArrival");
    // At 0.3 s the badge must be close to full size, and at 1.0 s in all it must be back at zero
    // without another state being played.
    seconds(0.3);
    EXPECT_GT(holder.localScale.x, 0.9f);
    seconds(0.7);
    EXPECT_EQ(holder.localScale.x, 0.f);
}

TEST_F(GamePlaySceneTest, TheTipHasTheShapeTheCodeUsesAndItsMoneyFliesToTheCoinDisplay) {
    LevelGenerator& lg = controller();
    ASSERT_TRUE(lg.TipsPrefab);
    ASSERT_EQ(lg.tipsPositions.size(), 4u);
    GameObject& tips = need(gameplay::kTipsContainer);
    GameObject& coin = need("HeaderHolder/CoinHolderlHolder");
    // Eight flights in all: each of the four places with the long and the short collecting
    // animation. The path has to end at the coin display from every place, so a moved place needs
    // both animations to still fit.
    for (size_t place = 0; place < lg.tipsPositions.size(); ++place) {
        for (const char* collected : {"TipsCollected", "TipsCollectedShort"}) {
            SCOPED_TRACE(std::to_string(place) + " " + collected);
            GameObject* tip = lg.TipsPrefab.instantiate(&tips);
            ASSERT_NE(tip, nullptr);
            // Set after the tip has been created under its container, since the listed places are
            // relative to that container.
            tip->setLocalPosition(lg.tipsPositions[place]);
            EXPECT_NE(tip->GetComponent<TipsCollect>(), nullptr);
            Button* button = tip->GetComponent<Button>();
            ASSERT_NE(button, nullptr);
            ASSERT_FALSE(button->onClick.handlers().empty());
            EXPECT_EQ(button->onClick.handlers()[0].op, "Collect");
            GameObject* holder = tip->child(0);
            ASSERT_NE(holder, nullptr);
            // The four pieces are direct children of the tip's child 0. The exact count also
            // guards the loop over them below.
            ASSERT_EQ(holder->childCount(), 4);
            for (int piece = 0; piece < 4; ++piece) EXPECT_NE(holder->child(piece)->GetComponent<Image>(), nullptr);
            Animator* a = holder->GetComponent<Animator>();
            ASSERT_NE(a, nullptr);
            for (const char* state : {"TipsArriving", "TipsCollected", "TipsCollectedShort", "TipsDeparting"})
                EXPECT_TRUE(a->hasState(state)) << state;
            // Lying on the serving ledge, in the window's width at its sill.
            seconds(0.6);
            // Measured on the holder, which carries the Animator, and not on the tip itself: the
            // tip stays where it was put while the holder is what flies.
            const Vec2 lying = holder->worldCenter();
            EXPECT_GT(lying.x, kWindowLeft);
            EXPECT_LT(lying.x, kWindowRight);
            EXPECT_GT(lying.y, 440.f);
            EXPECT_LT(lying.y, 600.f);
            a->Play(collected);
            // The long flight is given 0.7 s and the short one 0.5 s to arrive. If an animation is
            // made slower, the money is still on its way when the distance is measured.
            const double flight = std::string(collected) == "TipsCollected" ? 0.7 : 0.5;
            seconds(flight);
            // Landing is judged by centres: within 160 pixels of the middle of the coin display is
            // close enough, so the flight need not end on an exact point.
            EXPECT_LT(distance(holder->worldCenter(), coin.worldCenter()), 160.f)
                << "lands at " << holder->worldCenter().x << "," << holder->worldCenter().y;
            eng->Destroy(tip);
            eng.frames(1);
        }
    }
    GameObject* arrow = eng->InstantiatePrefab("ArrowTips", &tips);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow->GetComponentInChildren<Image>(), nullptr);
    EXPECT_EQ(errors(), "");
}

// --- the controller's scene configuration -------------------------------------------------------

TEST_F(GamePlaySceneTest, TheControllersPictureListsCoverEveryWorldAndTheLevelTable) {
    LevelGenerator& lg = controller();
    // The position in this list matters, not just the names: entry 0 must be the background, entry
    // 3 the tray and entry 9 the table decoration, in each of the three worlds.
    const char* worldEntries[] = {"background", "background_blur", "restaurant", "tray",        "plate",
                                  "table_leg",  "table",           "poster",     "button_slot", "table_decor"};
    // Tables of pointers, so that one loop over w can check the separately named lists of all
    // three worlds without copying them. Within every table the worlds stand in the order 1, 2, 3.
    const std::vector<Sprite>* worlds[] = {&lg.WorldOneSprites, &lg.WorldTwoSprites, &lg.WorldThreeSprites};
    const std::vector<Sprite>* layers[] = {&lg.IngredientWorld1ReferenceSprites, &lg.IngredientWorld2ReferenceSprites,
                                           &lg.IngredientWorld3ReferenceSprites};
    const std::vector<Sprite>* buttons[] = {&lg.IngredientOnTableWorld1ReferenceSprites,
                                            &lg.IngredientOnTableWorld2ReferenceSprites,
                                            &lg.IngredientOnTableWorld3ReferenceSprites};
    const std::vector<Sprite>* sides[] = {&lg.SideFoodSpritesWorld1, &lg.SideFoodSpritesWorld2,
                                          &lg.SideFoodSpritesWorld3};
    const std::vector<Sprite>* unlocks[] = {&lg.UnlockedSpritesWorld1, &lg.UnlockedSpritesWorld2,
                                            &lg.UnlockedSpritesWorld3};
    // The highest item any level unlocks sets how many unlock pictures each world needs. If the
    // table went up to item 12, every world would need at least "unlock/01" to "unlock/12".
    int largestUnlock = 0;
    for (const LevelStruct& level : LevelsParser::ListOfLevels) largestUnlock = std::max(largestUnlock, level.levelUnlockedItem);
    // An empty level table would leave 0 here, and every list would then be long enough without
    // having been tested.
    ASSERT_GT(largestUnlock, 0);
    char name[64];
    for (int w = 0; w < 3; ++w) {
        SCOPED_TRACE("world " + std::to_string(w + 1));
        const std::string prefix = "world" + std::to_string(w + 1) + "/";
        ASSERT_EQ(worlds[w]->size(), 10u);
        // For example, entry 3 of the second world must be "world2/tray". This also catches a
        // picture of one world used in the list of another.
        for (int e = 0; e < 10; ++e) EXPECT_EQ((*worlds[w])[static_cast<size_t>(e)].name, prefix + worldEntries[e]);
        ASSERT_EQ(layers[w]->size(), 14u);
        ASSERT_EQ(buttons[w]->size(), 14u);
        for (int i = 0; i < 14; ++i) {
            // Picture numbers start at 1 and have two digits, so list index 0 is "layer/01". The
            // number is therefore the ingredient's id, and the button list follows the same rule;
            // the side foods below are numbered from 1 without a leading zero.
            std::snprintf(name, sizeof name, "layer/%02d", i + 1);
            EXPECT_EQ((*layers[w])[static_cast<size_t>(i)].name, prefix + name);
            std::snprintf(name, sizeof name, "button/%02d", i + 1);
            EXPECT_EQ((*buttons[w])[static_cast<size_t>(i)].name, prefix + name);
        }
        ASSERT_EQ(sides[w]->size(), 4u);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ((*sides[w])[static_cast<size_t>(s)].name, prefix + "side/" + std::to_string(s + 1));
        // More pictures than the table needs are allowed, fewer are not. The loop below still
        // checks the names of the spare ones, so the numbering has no gaps.
        ASSERT_GE(static_cast<int>(unlocks[w]->size()), largestUnlock);
        for (size_t k = 0; k < unlocks[w]->size(); ++k) {
            std::snprintf(name, sizeof name, "unlock/%02zu", k + 1);
            EXPECT_EQ((*unlocks[w])[k].name, prefix + name);
        }
    }
    // The world the scene is dressed in as shipped is world 1.
    EXPECT_EQ(lg.IngredientsSprites, lg.IngredientWorld1ReferenceSprites);
    EXPECT_EQ(lg.SideFoodSprites, lg.SideFoodSpritesWorld1);
    EXPECT_TRUE(eng->pictures().has(lg.empty.name));
    EXPECT_EQ(lg.CorrectSprite.name, "badges/served");
    EXPECT_EQ(lg.IncorectSprite.name, "badges/wrong");
}

// Ties the state names to the objects they are played on. A new Play call with a fixed name on one
// of these objects needs its state added to the table, or a later rename in the controller goes
// unnoticed here.
TEST_F(GamePlaySceneTest, EveryAnimationStateThePartsPlayExists) {
    struct Case {
        const char* lookup;
        std::vector<const char*> states;
    };
    const std::vector<Case> cases = {
        {gameplay::kPlate, {"IgredientDeparting", "IgredientArrival"}},
        {"TrayHolder/Plate", {"IgredientArrival"}},
        {"FoodDeliveryHolder", {"TrayArriving", "TrayDeparting"}},
        {"CorrectHolder", {"CorrectArrival"}},
        {"CharacterHolder/AnimationHolder",
         {"CharacterIArriving", "CharacterIdle", "CharacterNervous", "CharacterMad", "CharacterMadDeparting",
          "CharacterHappyDeparting"}},
        {"HeaderHolder/CoinHolderlHolder", {"NotEnoughCoins"}},
        {"CustomerTimer", {"CustomerTimerIdle"}},
        {"GoalHolder", {"GoalReach"}},
        {"TipsTutorialHolder", {"TipsTutorialArriving", "TipsTutorialDeparting"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookup);
        Animator* a = animator(c.lookup);
        ASSERT_NE(a, nullptr);
        for (const char* state : c.states) EXPECT_TRUE(a->hasState(state)) << state;
    }
}

// Every state of every controller in the scene plays to its end without a missing target.
TEST_F(GamePlaySceneTest, EveryStatePlaysToItsEndWithoutAFault) {
    std::vector<Animator*> animators;
    eng->forEachRoot([&](GameObject& root) {
        for (Animator* a : root.GetComponentsInChildren<Animator>(true)) animators.push_back(a);
    });
    // Guards the loop below, which would pass without playing anything if the search came back
    // empty or nearly so.
    ASSERT_GT(animators.size(), 30u);
    // Marks the place in the log before the first state is played, so only errors caused by the
    // animations are judged at the end.
    const std::int64_t since = logger().nextIndex();
    for (Animator* a : animators) {
        // Asked again for each animator right before it is played, because the states played so
        // far may have switched objects on or off. Parts that are inactive at that moment and
        // animators without a controller are passed over.
        if (!a->gameObject().activeInHierarchy() || !a->controllerData()) continue;
        for (const AnimState& state : a->controllerData()->states()) {
            SCOPED_TRACE(a->gameObject().path() + " " + state.name);
            a->Play(state.name);
            // The division is cut to whole frames, and two more are added to get past the end. A
            // state of 0.99 s gives 59 + 2 = 61 frames, or about 1.02 s, so keys at the very end
            // are played too.
            eng.frames(static_cast<int>(state.length / kFrame) + 2);
        }
    }
    EXPECT_EQ(errors(since), "");
}

// --- the level flow: clock, power-ups, pause, pop-ups --------------------------------------------

TEST_F(GamePlaySceneTest, TheClockPowerUpsAndChampionshipControlsAreInPlace) {
    // The career level's set-up put the championship's controls away; they are checked as built.
    eng->FindPath("Canvas/MainMenu/AnimationHolder/ChampionshipHolder")->SetActive(true);
    struct Case {
        const char* lookup;
        std::vector<const char*> components;
        // May be filled only for objects whose components include "Animator": the check of the
        // states uses that component without testing it for null.
        std::vector<const char*> states;
    };
    const std::vector<Case> cases = {
        {"LevelTimerHolder", {}, {}},
        {gameplay::kLevelTimer, {"Image"}, {}},
        {gameplay::kClock, {"Animator"}, {"ClockIdle", "ClockLastTenSecondsAndEnd"}},
        {"AddTimeSecHolder", {"Animator"}, {"AddTime"}},
        {"IceHolderBg", {"Image", "Animator"}, {"IceArriving", "IceDeparting"}},
        {"IceHolderMainTimer", {"Image", "Animator"}, {"IceArriving", "IceDeparting"}},
        {"IceHolderCustomerTimer", {"Image", "Animator"}, {"IceArriving", "IceDeparting"}},
        {"PowerUpsHolder", {}, {}},
        {"StopTimeImage", {"Image", "Button"}, {}},
        {"LockedStopTime", {}, {}},
        {"AddTimeImage", {"Image", "Button"}, {}},
        {"LockedAddTime", {}, {}},
        {"ButtonPause", {"Button"}, {}},
        {"ChampionshipHolder", {}, {}},
        {"SubmitHolder", {"Animator"}, {"SubmitPulsing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookup);
        GameObject* o = find(c.lookup);
        ASSERT_NE(o, nullptr);
        for (const char* type : c.components) EXPECT_NE(o->componentByType(type), nullptr) << type;
        if (!c.states.empty()) {
            Animator* a = o->GetComponent<Animator>();
            for (const char* state : c.states) EXPECT_TRUE(a->hasState(state)) << state;
        }
    }
    // The time text is the clock bar's child 0; the amount of a time change is the label "+10".
    EXPECT_NE(need(gameplay::kLevelTimer).child(0)->GetComponent<Text>(), nullptr);
    // The label is found by its name "+10". The name is a fixed key for the lookup and has to stay
    // as it is, whatever text the label shows.
    GameObject* amount = need("AddTimeSecHolder").childNamed("+10");
    ASSERT_NE(amount, nullptr);
    EXPECT_NE(amount->GetComponent<Text>(), nullptr);
    GameObject* steam = eng->FindBelow(need(gameplay::kClock), "AnimationHolder/SmokeHolder/SmokeParticleMidle");
    ASSERT_NE(steam, nullptr);
    EXPECT_NE(steam->GetComponent<ParticleEmitter>(), nullptr);
    // The time power-ups and the pause button are locked until the level allows them.
    for (const char* lookup : {"StopTimeImage", "AddTimeImage", "ButtonPause"})
        EXPECT_FALSE(need(lookup).GetComponent<Button>()->interactable) << lookup;
    // The full white colour is how an available power-up looks, so a locked one must differ from
    // it. The pause button is left out because the table above asks for a Button there, but not
    // for an Image.
    for (const char* lookup : {"StopTimeImage", "AddTimeImage"})
        EXPECT_FALSE(need(lookup).GetComponent<Image>()->color == Color(1.f, 1.f, 1.f, 1.f)) << lookup;
    // The championship's undo and serve buttons sit in its own holder and reach the controller.
    GameObject& championship = need("ChampionshipHolder");
    EXPECT_EQ(need("SubmitHolder").parent(), &championship);
    struct Control {
        const char* path;
        const char* op;
    };
    // Paths are followed from the championship's own holder, so a button of the same name
    // elsewhere in the scene cannot stand in for these two.
    for (const Control& c : {Control{"ButtonUndo", "UndoMeal"}, Control{"SubmitHolder/ButtonSubmit", "SubmitMeal"}}) {
        SCOPED_TRACE(c.path);
        GameObject* o = eng->FindBelow(championship, c.path);
        ASSERT_NE(o, nullptr);
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->onClick.handlers().size(), 1u);
        EXPECT_EQ(b->onClick.handlers()[0].target.get(), find(gameplay::kLevelGenerator));
        EXPECT_EQ(b->onClick.handlers()[0].op, c.op);
    }
}

TEST_F(GamePlaySceneTest, EveryPopUpHasThePartsTheCodeFillsAndOpensAsAPanel) {
    GameObject& popUps = need(gameplay::kPopUps);
    struct Part {
        const char* path;  // below "Canvas/PopUps"
        // Null where the code needs just the object itself and no particular component on it.
        const char* component;
    };
    const std::vector<Part> parts = {
        {gameplay::kGoalHeader, "Text"},
        {gameplay::kGoalStartText, "Text"},
        {"PopUpGoal/AnimationHolder/Body/ContentHolder/CoinsHolder", "Animator"},
        {gameplay::kGoalCoins, "Text"},
        {gameplay::kPowerRows, nullptr},
        {gameplay::kUnlockTitle, "Text"},
        {gameplay::kUnlockMessage, "Text"},
        {gameplay::kUnlockImage, "Image"},
        {"PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader", "Text"},
        {"PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage", "Text"},
        {"PopUpPause", "Animator"},
        {"WinMenu/AnimationHolder/WinHolder/AnimationHolder/ButtonsHolder/ButtonNext", "Button"},
        {"WinMenu/AnimationHolder/WinHolder/AnimationHolder/ButtonsHolder/ButtonRestartBG", nullptr},
        {"WinMenu/AnimationHolder/WinHolder/AnimationHolder/ButtonsHolder/ButtonRestart", "Button"},
        {"WinMenu/AnimationHolder/WinHolder/AnimationHolder/SparklesMain", "ParticleEmitter"},
        {gameplay::kLoseMenu, "Animator"},
        {gameplay::kTimeAttackEndMenu, "Animator"},
        {gameplay::kCurtain, "Animator"},
        {gameplay::kJudgesPanel, "Animator"},
        {gameplay::kVideoPanel, "Animator"},
        {gameplay::kLeaderboard, "Animator"},
        {"ShopHolder", "Animator"},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.path);
        // Searched from the holder of the pop-ups by path, because most of these panels are
        // switched off and the ordinary lookup sees active objects only.
        GameObject* o = eng->FindBelow(popUps, p.path);
        ASSERT_NE(o, nullptr);
        if (p.component) {
            EXPECT_NE(o->componentByType(p.component), nullptr);
        }
    }
    // The labels the results look up by bare name, once their pop-up shows.
    struct Label {
        const char* popUp;
        std::vector<const char*> names;
    };
    for (const Label& l : {Label{gameplay::kWinMenu, {"IngredientsScoreWinText", "TipsScoreWinText", "GoalFinalWinText"}},
                           Label{gameplay::kLoseMenu, {"IngredientsScoreLoseText", "TipsScoreLoseText", "GoalFinalLoseText"}},
                           Label{gameplay::kTimeAttackEndMenu, {"TimeAttackFinalText"}},
                           Label{gameplay::kChampionshipMenu, {"Name1", "Name2", "Name3"}}}) {
        GameObject* panel = popUps.childNamed(l.popUp);
        ASSERT_NE(panel, nullptr) << l.popUp;
        // The labels are looked up by bare name, which works only while their panel is active. The
        // panel is switched off again at the end of the round so that its labels cannot answer for
        // those of the next one.
        panel->SetActive(true);
        for (const char* name : l.names) {
            GameObject* label = find(name);
            ASSERT_NE(label, nullptr) << name;
            EXPECT_NE(label->GetComponent<Text>(), nullptr) << name;
        }
        // The stars are needed only as objects, so no component is asked for, and they have to be
        // found while the win panel is still on.
        if (std::string(l.popUp) == "WinMenu") {
            for (const char* star : {"Star2Holder", "Star3Holder"}) EXPECT_NE(find(star), nullptr) << star;
        }
        panel->SetActive(false);
    }
    // Every panel opens and closes through "IsOpen"; all but the curtain start switched off.
    for (const char* name : {gameplay::kGoalPanel, gameplay::kUnlockPanel, gameplay::kMessagePanel, "PopUpPause",
                             gameplay::kWinMenu, gameplay::kLoseMenu, gameplay::kTimeAttackEndMenu,
                             gameplay::kChampionshipMenu, "ShopHolder", gameplay::kLoadingPanel}) {
        SCOPED_TRACE(name);
        GameObject* panel = popUps.childNamed(name);
        ASSERT_NE(panel, nullptr);
        // The expected value is the comparison itself: true for "LoadingHolder" and false for the
        // other nine names in the list.
        EXPECT_EQ(panel->activeSelf(), std::string(name) == "LoadingHolder");
        Animator* a = panel->GetComponent<Animator>();
        ASSERT_NE(a, nullptr);
        // The parameter is matched by name, and a panel without it would not answer the code that
        // opens it.
        EXPECT_TRUE(a->hasBool("IsOpen"));
    }
    // The judges and the video offer start switched off; the curtain's middle level makes its
    // "put away" reach the outer holder two levels up.
    EXPECT_FALSE(eng->FindBelow(popUps, "ChefChampionshipMenu/AnimationHolder/WaitingForJudgesHolder")->activeSelf());
    EXPECT_FALSE(eng->FindBelow(popUps, "ChefChampionshipMenu/AnimationHolder/WatchVideoHolder")->activeSelf());
    GameObject* curtain = eng->FindBelow(popUps, "LoadingHolder/LoadingHolder/AnimationHolder");
    EXPECT_EQ(curtain->parent()->parent(), popUps.childNamed("LoadingHolder"));
    for (const char* state : {"LoadingGameplayDeparting", "LoadingGameplayArriving"})
        EXPECT_TRUE(curtain->GetComponent<Animator>()->hasState(state)) << state;
}

TEST_F(GamePlaySceneTest, TheGoalPopUpsPowerUpRowsAreLockedWithTheirChildrenInOrder) {
    GameObject* rows = eng->FindBelow(need(gameplay::kPopUps), gameplay::kPowerRows);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->childCount(), 3);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        GameObject* row = rows->child(r);
        // The highest index used below is 4, so five children are the least a row may have. Child
        // 1 is not checked, but it holds its place: removing it would shift the text, the lock and
        // the bought mark.
        ASSERT_GE(row->childCount(), 5);
        GameObject* buy = row->child(0);
        ASSERT_NE(buy->GetComponent<Button>(), nullptr);
        ASSERT_NE(buy->GetComponent<Image>(), nullptr);
        EXPECT_FALSE(buy->GetComponent<Button>()->interactable);
        EXPECT_FALSE(buy->GetComponent<Image>()->color == Color(1.f, 1.f, 1.f, 1.f));
        Text* text = row->child(2)->GetComponent<Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->color == Color(1.f, 1.f, 1.f, 1.f));
        EXPECT_TRUE(row->child(3)->activeSelf()) << "the lock";
        EXPECT_FALSE(row->child(4)->activeSelf()) << "the bought mark";
    }
    // The goal pop-up has a "GoalHolder" too: while it shows, the bare name must still reach the
    // header's, which plays the goal animation during play.
    GameObject* header = find("HeaderHolder/GoalHolder");
    need(gameplay::kPopUps).childNamed("PopUpGoal")->SetActive(true);
    EXPECT_EQ(find("GoalHolder"), header);
    // From "CoinsHolder" the four steps up are ContentHolder, Body, AnimationHolder and PopUpGoal.
    // An extra layer inside the pop-up would make this climb stop short of it.
    EXPECT_EQ(find("CoinsHolder")->parent()->parent()->parent()->parent()->name(), "PopUpGoal");
}

// Each pop-up opened on the counter: it fits the screen, and a picture of it is left for review.
TEST_F(GamePlaySceneTest, EveryPopUpOpensWithinTheScreen) {
    // Wraps the engine that the fixture has already loaded, so the panels opened below are those
    // of the same scene. Time is advanced through the backend here, which also takes the pictures.
    HeadlessBackend backend(*eng);
    GameObject& popUps = need(gameplay::kPopUps);
    for (const char* name : {gameplay::kGoalPanel, gameplay::kUnlockPanel, gameplay::kMessagePanel, "PopUpPause",
                             gameplay::kWinMenu, gameplay::kLoseMenu, gameplay::kTimeAttackEndMenu,
                             gameplay::kChampionshipMenu}) {
        SCOPED_TRACE(name);
        GameObject* panel = popUps.childNamed(name);
        panel->SetActive(true);
        // The order matters: the panel is switched on first and then told to open. Closing goes
        // the other way round, with half a second for the closing animation before the panel is
        // switched off, so no panel is still in view when the next one is measured.
        panel->GetComponent<Animator>()->SetBool("IsOpen", true);
        // The championship's leaderboard has its own Animator, which "IsOpen" on the panel does
        // not stand in for, so its arrival is played by hand.
        if (std::string(name) == "ChefChampionshipMenu")
            eng->FindBelow(*panel, "AnimationHolder/ChampionshipLeaderBoard")
                ->GetComponent<Animator>()
                ->Play("ChampionshipLeaderBoardArriving");
        // Leaves time for the opening animation to finish, so that the panel is measured and
        // pictured at rest.
        backend.advanceSeconds(1.5);
        // Measured from the panel's AnimationHolder down, so images of the panel outside that
        // child do not count. Only the width is checked; the extent holds no vertical limits.
        Extent e = drawnExtent(*eng->FindBelow(*panel, "AnimationHolder"));
        EXPECT_GE(e.minX, 0.f);
        EXPECT_LE(e.maxX, kScreenWidth);
        // Each panel gets a file of its own name in the test's temporary folder, for example
        // "PopUpPause.png".
        const std::string file = (std::filesystem::path(::testing::TempDir()) / (std::string(name) + ".png")).string();
        std::string error;
        EXPECT_TRUE(backend.screenshot(file, error)) << error;
        panel->GetComponent<Animator>()->SetBool("IsOpen", false);
        backend.advanceSeconds(0.5);
        panel->SetActive(false);
    }
    EXPECT_EQ(errors(), "");
}

// --- drawing -------------------------------------------------------------------------------------

TEST_F(GamePlaySceneTest, RendersAPlayedOrderWithoutSceneFaults) {
    GlobalVariables::currentLevel = 46;  // two side foods
    ASSERT_TRUE(eng->loadSceneNow("GamePlay"));
    HeadlessBackend backend(*eng);
    backend.advanceFrames(1);
    // A fixed seed, set after loading, keeps the order in the picture the same from run to run.
    random().seed(3);
    LevelGenerator& lg = controller();
    lg.maxNumberOfIngredientsPerOrder = 8;
    lg.maxNumberOfCharachters = 3;
    // The first order of a level is a burger alone. Clearing the flag before the order is drawn
    // gives side foods a chance to be part of it.
    lg.firstOrder = false;
    lg.GenerateNewOrder();
    // Static like the score, so this belongs to the class and not to the loaded scene.
    LevelGenerator::gameActive = true;
    lg.FoodDeliveryStart();
    animator("CharacterHolder/AnimationHolder")->Play("CharacterIArriving");
    backend.advanceSeconds(1.0);
    // Half the burger on the tray.
    GameObject& ingredients = need("IngredientsHolder");
    // Copied for the same reason as in the serving test: the clicks run controller code while the
    // list is walked. The loop taps at most three layers and never the last, so the order stays
    // unfinished: a burger of 3 gets two taps, one of 8 gets three. Writing i + 1 < size also
    // keeps an empty burger from wrapping around below zero.
    const std::vector<int> burger = lg.ingredientsList;
    for (size_t i = 0; i + 1 < burger.size() && i < 3; ++i)
        ingredients.child(burger[i] - 1)->child(0)->GetComponent<Button>()->click();
    backend.advanceSeconds(0.5);
    const std::string file = (std::filesystem::path(::testing::TempDir()) / "GamePlayScene.png").string();
    std::string error;
    ASSERT_TRUE(backend.screenshot(file, error)) << error;
    // A picture with little in it compresses to a small file, so a floor on the size catches a
    // render that came out nearly blank without comparing pixels.
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
    // Puts the path of the picture into GoogleTest's report, where it can be found after the run.
    RecordProperty("screenshot", file);
    EXPECT_EQ(errors(), "");
}

}  // namespace
}  // namespace gh::test
