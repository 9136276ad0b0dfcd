// Scene objects: finding by name and path, failed lookups, cloning and destroyed references.
#include <gtest/gtest.h>

#include "EngineCoreSupport.h"

namespace gh {
namespace {

using test::journal;
using test::Probe;
using test::kTree;
using GameObjects = test::EngineCore;

// Find() passes over objects that are inactive or lie below an inactive one, while FindBelow()
// starts from an object already in hand and descends whatever the state of its children.
TEST_F(GameObjects, GlobalFindSeesOnlyActiveObjectsAndPathFindBelowSeesAll) {
    eng.load(kTree);
    EXPECT_NE(eng->Find("A"), nullptr);
    EXPECT_EQ(eng->Find("Hidden"), nullptr);
    EXPECT_EQ(eng->Find("Deep"), nullptr);  // active itself, but below an inactive object
    EXPECT_EQ(eng->Find("Root/A/Hidden"), nullptr);
    GameObject* root = eng->Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(eng->FindBelow(*root, "A/Hidden/Deep"), nullptr);
    // A segment of the form #n picks a child by zero-based index, so #1 is Root's second child.
    // Inactive children count too, which lets #0/#0/#0 end at Deep.
    EXPECT_EQ(eng->FindBelow(*root, "#1")->name(), "B");
    EXPECT_EQ(eng->FindBelow(*root, "#0/#0/#0")->name(), "Deep");
    EXPECT_EQ(eng->Find("Other/A")->parent()->name(), "Other");
}

// The log index is taken first so that only lines added by the two failed lookups are counted. The
// second argument of Find() names the caller and leads the message.
TEST_F(GameObjects, FailedLookupIsLoggedAsSceneFaultAndReturnsNull) {
    eng.load(kTree);
    auto before = logger().nextIndex();
    EXPECT_EQ(eng->Find("Root/Nope", "MenuManager.ShowMenu"), nullptr);
    EXPECT_EQ(eng->Find("Root")->child(9), nullptr);
    auto lines = logger().linesSince(before);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("Scene fault: MenuManager.ShowMenu: 'Root/Nope'"), std::string::npos);
    EXPECT_NE(lines[1].text.find("no child #9"), std::string::npos);
}

// The reference ./Inner resolves to the template's own child at load. In the copy it must lead to
// the copy's Inner; copying the reference unchanged would leave the clone tied to the template.
TEST_F(GameObjects, InstantiateClonesComponentsAndRemapsInnerReferences) {
    eng.load(R"(<scene name="S"><object name="Root">
        <object name="Tpl"><Probe count="3" target="./Inner">
          <field name="values"><item>1</item><item>2</item></field></Probe>
          <object name="Inner"/></object>
        <object name="Holder"/></object></scene>)");
    GameObject* tpl = eng->FindPath("Root/Tpl");
    GameObject* copy = eng->Instantiate(*tpl, eng->FindPath("Root/Holder"));
    ASSERT_NE(copy, nullptr);
    Probe* p = copy->GetComponent<Probe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(p->target.get(), copy->childNamed("Inner"));
    EXPECT_EQ(copy->path(), "Root/Holder/Tpl");
}

// The reference must read as empty straight after Destroy(), before another frame runs. The
// parent's child count is checked only after a frame, so this test gives no ground for relying on
// it sooner.
TEST_F(GameObjects, DestroyedReferencesReadAsEmpty) {
    eng.load(kTree);
    Ref<GameObject> b(eng->FindPath("Root/B"));
    eng->Destroy(b.get());
    EXPECT_FALSE(b);
    eng.frames(1);
    EXPECT_EQ(eng->FindPath("Root")->childCount(), 1);
}

}  // namespace
}  // namespace gh
