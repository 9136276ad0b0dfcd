// Every keyboard shortcut in the shipped scenes shows its key on its button where the device has a
// keyboard: the shortcut names a key cap, the cap lies on the button it taps, and once the button
// has started the cap is shown reading the key's name. A shortcut added without a cap, or a cap
// left pointing at another object, fails here. The Back key (Escape or Backspace) has no shortcut
// of its own (its table does its work), but its cap follows the same rules on the buttons that do
// what Back does, and every panel the table closes, and the pause button it stands for, shows it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "menus/BackKeyCap.h"
#include "menus/BackKeyTable.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

bool isBelow(const GameObject& obj, const GameObject& ancestor) {
    for (const GameObject* o = &obj; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// The cap's centre in the button's own rectangle (a corner cap may hang a pixel or two over the edge).
bool centreOn(const GameObject& cap, const GameObject& button) {
    const Vec2 c = button.localToWorld().inverse().apply(cap.worldCenter());
    const Vec2 lo = button.rectMinLocal(), hi = button.rectMaxLocal();
    return c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y;
}

// A shipped scene, and the button that opens the menu its other shortcuts are on (its own start
// would hide that menu again if it were switched on by hand).
struct SceneCase {
    const char* scene;
    const char* opener;
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

class KeyHints : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override {
        registerAllComponents();
        prefs().open(eng.userDir() / "prefs.json");
        GlobalVariables::tutorialPassed = true;
        GlobalVariables::numberOfWorldSelected = 1;
        GlobalVariables::GameplayMode = 1;
        GlobalVariables::currentLevel = 5;
        eng->device().setHasKeyboard(true);
    }
    void TearDown() override { prefs().reset(); }

    // Starts the scene (and opens the menu its other shortcuts are on), then brings every button
    // carrying a component of type T on screen, as its menu or pop-up would, so each one starts.
    template <class T>
    std::vector<T*> startedOnScreen() {
        EXPECT_TRUE(eng->loadSceneNow(GetParam().scene));
        eng.frames(2);
        if (const char* opener = GetParam().opener) {
            GameObject* button = eng->FindPath(opener);
            EXPECT_NE(button, nullptr) << opener;
            if (button) button->GetComponent<Button>()->click();
            eng.frames(90);
        }
        std::vector<T*> all;
        eng->forEachObject([&](GameObject& o) {
            if (auto* c = o.GetComponent<T>()) all.push_back(c);
        });
        for (T* c : all)
            for (GameObject* o = &c->gameObject(); o; o = o->parent())
                if (!o->activeSelf()) o->SetActive(true);
        eng.frames(2);
        return all;
    }

    std::vector<KeyShortcut*> shortcuts() {
        std::vector<KeyShortcut*> out;
        eng->forEachObject([&](GameObject& o) {
            if (auto* k = o.GetComponent<KeyShortcut>()) out.push_back(k);
        });
        return out;
    }

    test::TestEngine eng;
};

TEST_P(KeyHints, EveryShortcutShowsItsKeyOnItsButton) {
    ASSERT_TRUE(eng->loadSceneNow(GetParam().scene));
    eng.frames(2);
    if (const char* opener = GetParam().opener) {
        GameObject* button = eng->FindPath(opener);
        ASSERT_NE(button, nullptr) << opener;
        button->GetComponent<Button>()->click();
        eng.frames(90);
    }
    const std::vector<KeyShortcut*> all = shortcuts();
    ASSERT_FALSE(all.empty());
    // Bring every shortcut's button on screen, as its menu or pop-up would, so each one starts.
    for (KeyShortcut* k : all)
        for (GameObject* o = &k->gameObject(); o; o = o->parent())
            if (!o->activeSelf()) o->SetActive(true);
    eng.frames(2);
    for (KeyShortcut* k : all) {
        const GameObject& button = k->gameObject();
        SCOPED_TRACE(button.path() + " (" + k->key.name + ")");
        ASSERT_TRUE(k->label) << "no key cap";
        const GameObject& cap = k->label->gameObject();
        EXPECT_TRUE(isBelow(cap, button)) << "the cap " << cap.path() << " is not on the button";
        EXPECT_TRUE(centreOn(cap, button)) << "the cap " << cap.path() << " lies off the button";
        EXPECT_TRUE(cap.activeSelf()) << "the cap is hidden on a device with a keyboard";
        EXPECT_EQ(k->label->text, k->key.name);
    }
}

TEST_P(KeyHints, EveryBackKeyCapShowsEscOnItsButton) {
    const std::vector<BackKeyCap*> all = startedOnScreen<BackKeyCap>();
    ASSERT_FALSE(all.empty());
    for (BackKeyCap* k : all) {
        const GameObject& button = k->gameObject();
        SCOPED_TRACE(button.path());
        EXPECT_NE(button.GetComponent<Button>(), nullptr) << "the Back cap is not on a button";
        EXPECT_EQ(button.GetComponent<KeyShortcut>(), nullptr) << "a shortcut would press the button besides Back";
        ASSERT_TRUE(k->label) << "no key cap";
        const GameObject& cap = k->label->gameObject();
        EXPECT_TRUE(isBelow(cap, button)) << "the cap " << cap.path() << " is not on the button";
        EXPECT_TRUE(centreOn(cap, button)) << "the cap " << cap.path() << " lies off the button";
        EXPECT_TRUE(cap.activeSelf()) << "the cap is hidden on a device with a keyboard";
        EXPECT_EQ(k->label->text, BackKeyCap::kCapText);
    }
}

// Every row of the Back table for the scene (any mode) that closes a panel finds the Back cap on a
// button of that panel; the row that opens the pause pop-up finds it on the pause button, and the
// championship's leave-for-home row on the leaderboard's home button.
TEST_P(KeyHints, WhatBackDoesShowsTheBackKeyOnAButton) {
    const std::vector<BackKeyCap*> all = startedOnScreen<BackKeyCap>();
    auto capBelow = [&](const GameObject& panel) {
        for (BackKeyCap* k : all)
            if (isBelow(k->gameObject(), panel)) return true;
        return false;
    };
    int rows = 0;
    for (int mode : {GlobalVariables::kModeChampionship, GlobalVariables::kModeCareer, GlobalVariables::kModeTimeAttack})
        for (int type = 0; type <= 10; ++type) {
            const BackKeyRow* row = backKeyRow(GetParam().scene, mode, type);
            if (!row) continue;
            SCOPED_TRACE("mode " + std::to_string(mode) + ", Back state " + std::to_string(type));
            ++rows;
            std::string shown;
            if (row->panel == BackKeyRow::Panel::Close) shown = std::string(row->holder) + "/" + row->name;
            else if (row->panel == BackKeyRow::Panel::Show && std::string(row->name) == "PopUpPause")
                shown = "Canvas/MainMenu/AnimationHolder/HeaderHolder/ButtonPause";
            else if (row->level == BackKeyRow::Level::LeaveHome)
                shown = "Canvas/PopUps/ChefChampionshipMenu/AnimationHolder/ChampionshipLeaderBoard/ButtonHome";
            else continue;  // opens the shop: no button stands for that
            GameObject* target = eng->FindPath(shown);
            ASSERT_NE(target, nullptr) << shown;
            EXPECT_TRUE(capBelow(*target)) << "no Back cap on " << shown;
        }
    EXPECT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, KeyHints, ::testing::Values(SceneCase{"MainScene", "Canvas/Menus/MainMenu/AnimationHolder/ButtonPlay"},
                                                                        SceneCase{"GamePlay", nullptr}));

}  // namespace
}  // namespace gh
