/*
 * Drives the running game from outside: it writes the run's settings into the game's static
 * fields, loads the scenes, sends pointer events and reads the outcome back. A successful enter
 * has to come first, because look dereferences the LevelGenerator pointer cached there.
 * waitForStartPopUp then stores the button that pressStart taps. Waiting and pressing go through
 * frame, which steps the game by kFrame, so the timeouts here count game time, not wall time.
 */
#include "TableView.h"

#include <cstdint>
#include <string>

#include "gameplay/LevelGenerator.h"
#include "gameplay/LevelTimer.h"
#include "gameplay/TipsCollect.h"
#include "platform/device/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"

namespace gh::balance {

namespace {
constexpr const char* kTips = "Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips";

int worldNumber(int world) { return world == 3 ? 0 : world; }  // world 3 is selected as 0
}  // namespace

// The progress fields are written after Intro has loaded and run a frame, and before GamePlay
// loads, so the gameplay scene starts with them in place. False means a scene did not load or
// holds no LevelGenerator, and look must not be called then.
bool TableView::enter(const RunSpec& spec) {
    mode_ = spec.mode;
    if (!engine_.loadSceneNow("Intro")) return false;  // the progress and sounds that outlive scenes
    frame();
    GlobalVariables::tutorialPassed = true;
    GlobalVariables::numberOfWorldUnlocked = 3;
    GlobalVariables::numberOfWorldSelected = worldNumber(spec.world);
    GlobalVariables::currentLevel = spec.mode == Mode::Career ? spec.level : 1;
    switch (spec.mode) {
        case Mode::Career:
            GlobalVariables::GameplayMode = GlobalVariables::kModeCareer;
            GlobalVariables::SceneToLoad = 1;
            break;
        case Mode::TimeAttack:
            GlobalVariables::GameplayMode = GlobalVariables::kModeTimeAttack;
            GlobalVariables::SceneToLoad = 2;
            break;
        case Mode::Championship:
            GlobalVariables::GameplayMode = GlobalVariables::kModeChampionship;
            GlobalVariables::SceneToLoad = 3;
            break;
    }
    if (!engine_.loadSceneNow("GamePlay")) return false;
    frame();
    GameObject* holder = engine_.Find("LevelGenerator");
    // Borrowed from the loaded scene, not owned. Another enter has to look it up again.
    lg_ = holder ? holder->GetComponent<LevelGenerator>() : nullptr;
    return lg_ != nullptr;
}

bool TableView::waitForStartPopUp() {
    if (mode_ == Mode::Career) {
        // The unlock pop-up is optional, so running out of these 3 game seconds is no failure and
        // the wait for the goal pop-up follows.
        if (GameObject* cont = awaitButton("PopUpUnlocked", "AnimationHolder/Body/ButtonContinue", 3.0)) {
            seconds(1.0);
            press(*cont);
        }
    }
    start_ = awaitButton(mode_ == Mode::Career ? "PopUpGoal" : "PopUpMessage", "AnimationHolder/Body/ButtonStart", 6.0);
    return start_ != nullptr;
}

bool TableView::pressStart() {
    if (!start_) return false;
    press(*start_);
    // Read after the two frames that press runs, so the result covers what the game did within
    // them.
    return LevelGenerator::gameStarted;
}

bool TableView::awaitPlay(double s) {
    for (double t = 0; t < s; t += kFrame) {
        if (LevelGenerator::gameActive) return true;
        frame();
    }
    // The last frame of the loop may have opened play, so the flag is checked once more before
    // giving up.
    return LevelGenerator::gameActive;
}

// True says that the button was found and pressed, not that the game accepted the plate.
bool TableView::submit() {
    GameObject* b = engine_.Find("ButtonSubmit");
    if (!b) return false;
    press(*b);
    return true;
}

CounterView TableView::look() const {
    CounterView v;
    v.now = engine_.time();
    v.levelRunning = LevelGenerator::gameActive;
    v.buttonsOpen = itemButtonsOpen();
    const LevelGenerator& lg = *lg_;
    // The layers are copied for a single main meal. With another count, v.burger keeps its
    // default.
    if (lg.numberofMainMealOrders == 1) v.burger = lg.ingredientsList;
    v.layersPlaced = lg.currentIndexOfIngredient;
    v.burgerDone = lg.mainFoodFoodChecked;
    v.sidesOrdered = lg.sideFoodOrdersBackUp;
    // Once the sides have been checked, sidesLeft keeps its default, while sidesOrdered still
    // holds the backup list.
    if (!lg.sideFoodChecked) v.sidesLeft = lg.sideFoodOrders;
    v.customerKind = LevelGenerator::currentCharacter;
    v.unlockedIngredients = GlobalVariables::numberOfUnlockedIngredients;
    v.unlockedSides = GlobalVariables::numberOfUnlockedSideFoods;
    if (GameObject* tips = engine_.Find(kTips)) {
        for (TipsCollect* tip : tips->GetComponentsInChildren<TipsCollect>(false)) {
            const Button* b = tip->gameObject().GetComponent<Button>();
            // The object's address serves as the tip's id, and tap looks for the same address
            // among the tips then present. It is an identity to compare, not a pointer to follow.
            if (b && b->interactable) v.tips.push_back(reinterpret_cast<std::uintptr_t>(&tip->gameObject()));
        }
    }
    return v;
}

// Ingredient and side ids count from 1, so id 1 presses slot 0 and id 0 finds nothing. A press
// takes two frames; a tap without a target still takes one, so game time moves on either way.
void TableView::tap(const Tap& tap) {
    GameObject* target = nullptr;
    switch (tap.kind) {
        case Tap::Kind::None: frame(); return;
        case Tap::Kind::Ingredient: target = slotButton("IngredientsHolder", tap.id - 1, false); break;
        case Tap::Kind::SideFood: target = slotButton("SideFoodsHolder", tap.id - 1, false); break;
        case Tap::Kind::Tip: {
            GameObject* tips = engine_.Find(kTips);
            if (tips)
                for (TipsCollect* t : tips->GetComponentsInChildren<TipsCollect>(false))
                    if (reinterpret_cast<std::uintptr_t>(&t->gameObject()) == tap.tip) target = &t->gameObject();
            break;
        }
    }
    if (target) press(*target);
    else frame();
}

// A finger on the object's centre: press in one frame, release in the next. Whatever lies on top
// there takes the tap, as on a phone.
void TableView::press(GameObject& target) {
    // The centre is taken once, so press and release land on the same point even if the object
    // moves in between. The target is not touched after this line, so the first frame may destroy
    // it.
    const Vec2 at = target.worldCenter();
    engine_.input().queuePointer({Input::PointerEvent::Kind::Press, at});
    frame();
    engine_.input().queuePointer({Input::PointerEvent::Kind::Release, at});
    frame();
}

void TableView::frame() { engine_.runFrame(kFrame); }

// Runs whole frames, so the wait can overshoot by part of a frame.
void TableView::seconds(double s) {
    const double until = engine_.time() + s;
    while (engine_.time() < until) frame();
}

// The button is the first child of the holder's child at this slot. With onlyOpen false its state
// is ignored, which lets tap press a shut button as a finger could.
GameObject* TableView::slotButton(const char* holder, int slot, bool onlyOpen) const {
    GameObject* h = engine_.Find(holder);
    if (!h || slot < 0 || slot >= h->childCount()) return nullptr;
    GameObject* b = h->child(slot)->child(0);
    if (!b || !onlyOpen) return b;
    const Button* button = b->GetComponent<Button>();
    return button && button->interactable && b->activeInHierarchy() ? b : nullptr;
}

// The bottom bun's button opens and shuts with all the others.
bool TableView::itemButtonsOpen() const { return slotButton("IngredientsHolder", 0, true) != nullptr; }

bool TableView::clockRanOut() const {
    GameObject* holder = engine_.Find("LevelTimer");
    const LevelTimer* timer = holder ? holder->GetComponent<LevelTimer>() : nullptr;
    // Without a timer the answer is false, so false does not prove that time is left.
    return timer && timer->counterTime <= 0.f;
}

bool TableView::shown(const char* popUp) const {
    GameObject* p = engine_.FindPath(std::string("Canvas/PopUps/") + popUp);
    return p && p->activeInHierarchy();
}

GameObject* TableView::awaitButton(const char* popUp, const char* button, double s) {
    const double until = engine_.time() + s;
    while (engine_.time() < until) {
        GameObject* p = engine_.FindPath(std::string("Canvas/PopUps/") + popUp);
        // The wait ends as soon as the pop-up is active. If it lacks the button, the result is
        // whatever FindBelow gives, with no further waiting.
        if (p && p->activeInHierarchy()) return engine_.FindBelow(*p, button);
        frame();
    }
    return nullptr;
}

bool TableView::resultShown() const { return shown("WinMenu") || shown("LoseMenu"); }
bool TableView::won() const { return shown("WinMenu"); }

// A win counts 1 and each star holder found adds 1: a win with just Star2Holder gives 2.
int TableView::stars() const {
    if (!won()) return 0;
    return 1 + (engine_.Find("Star2Holder") ? 1 : 0) + (engine_.Find("Star3Holder") ? 1 : 0);
}

bool TableView::timeAttackEndShown() const { return shown("TimeAttackEndMenu"); }
int TableView::score() const { return LevelGenerator::score; }
int TableView::tipsEarned() const { return LevelGenerator::tipsEarningsFinal; }
int TableView::coins() const { return GlobalVariables::coins; }

int TableView::goal() const {
    const auto entry = LevelsParser::levelEntry(GlobalVariables::currentLevel);
    return entry ? entry->levelGoal : 0;
}

}  // namespace gh::balance
