// Every keyboard shortcut in the shipped scenes shows its key on its button where the device has a
// keyboard: the shortcut names a key cap, the cap lies on the button it taps, and once the button
// has started the cap is shown reading the key's name. A shortcut added without a cap, or a cap
// left pointing at another object, fails here.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/Registration.h"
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

INSTANTIATE_TEST_SUITE_P(ShippedScenes, KeyHints, ::testing::Values(SceneCase{"MainScene", "Canvas/Menus/MainMenu/AnimationHolder/ButtonPlay"},
                                                                        SceneCase{"GamePlay", nullptr}));

}  // namespace
}  // namespace gh
