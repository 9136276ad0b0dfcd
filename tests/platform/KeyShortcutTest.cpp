// Keyboard shortcuts tap their button through the same click a pointer tap makes.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/device/Device.h"
#include "platform/scene/EngineComponents.h"
#include "platform/device/Input.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Text.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// "Cover" is a pop-up that can lie over the slot (drawn after it), switched on by the cases.
constexpr const char* kScene = R"(<scene name="Keys"><object name="Canvas"><Canvas/>
  <object name="Slot" size="100,100"><Image/><Button/><KeyShortcut key="7" label="Canvas/Slot/Cap"/>
    <object name="Cap" size="40,40"><Text text=""/></object></object>
  <object name="Cover" size="300,300" active="false"><Image/></object>
</object></scene>)";

// The button is looked up again on each call because every eng.load() brings in a new scene, and a
// pointer kept from an earlier case would belong to the old one.
class KeyShortcutTest : public ::testing::Test {
protected:
    void SetUp() override { registerEngineComponents(); }
    Button* button() { return eng->FindPath("Canvas/Slot")->GetComponent<Button>(); }
    test::TestEngine eng{test::engineFixtureDir()};
};

// Each case loads the scene afresh, so the listener, the interactable flag and the active states
// of one case do not carry over into the next.
TEST_F(KeyShortcutTest, KeyDownClicksTheButtonOnlyWhileItCanBeTapped) {
    struct Case {
        const char* what;
        bool interactable;
        bool active;
        Key key;
        int clicks;
        // The default lets the other rows leave this out; only the pop-up case sets it.
        bool covered = false;
    };
    const Case cases[] = {
        {"its key", true, true, Key::Num7, 1},
        {"another key", true, true, Key::Num8, 0},
        {"not interactable", false, true, Key::Num7, 0},
        {"inactive", true, false, Key::Num7, 0},
        {"under a pop-up", true, true, Key::Num7, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng.load(kScene);
        int clicks = 0;
        button()->addListener([&] { ++clicks; });
        button()->interactable = c.interactable;
        // This frame runs while the slot is still active and uncovered, so the case's state is
        // applied to a scene that is already running. The key is queued after that and handled by
        // the next frame.
        eng.frames(1);
        eng->FindPath("Canvas/Slot")->SetActive(c.active);
        // The cover is a plain Image of 300 by 300 over a slot of 100 by 100. It does not touch
        // the button's own state, so the expected zero clicks must come from the button being out
        // of a pointer's reach.
        eng->FindPath("Canvas/Cover")->SetActive(c.covered);
        eng->input().queueKeyDown(c.key);
        eng.frames(1);
        eng->input().queueKeyUp(c.key);
        eng.frames(3);  // holding or releasing the key does not click again
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(KeyShortcutTest, KeyCapShowsOnlyWhereThereIsAKeyboard) {
    for (bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard);
        // Set before the scene loads, so the shortcut finds the right answer from its first frame.
        eng->device().setHasKeyboard(keyboard);
        eng.load(kScene);
        eng.frames(1);
        GameObject* cap = eng->FindPath("Canvas/Slot/Cap");
        EXPECT_EQ(cap->activeSelf(), keyboard);
        if (keyboard) {
            // The cap's text is empty in the scene, so the "7" has to be filled in from the
            // shortcut's key.
            EXPECT_EQ(cap->GetComponent<Text>()->text, "7");
        }
    }
}

// A bad key name is caught while loading and not at the first key press: the scene comes back null
// and the error names the file, the line and the field.
TEST_F(KeyShortcutTest, UnknownKeyNameStopsTheLoad) {
    SceneLoadError err;
    auto scene = loadSceneText(R"(<scene name="K"><object name="A"><KeyShortcut key="Shift"/></object></scene>)",
                               "keys.xml", eng->prefabs(), err);
    EXPECT_FALSE(scene);
    EXPECT_NE(err.text().find("keys.xml:1: field 'key' of KeyShortcut: unknown key 'Shift'"), std::string::npos)
        << err.text();
    EXPECT_EQ(keyFromName("Q"), Key::Q);
    EXPECT_EQ(keyName(Key::Space), "Space");
}

}  // namespace
}  // namespace gh
