// The Update and LateUpdate passes leave out components whose type has no such hook: the ones that
// have it must still run every frame, in tree order, through tree changes and additions mid-frame.
#include <gtest/gtest.h>

#include "EngineCoreSupport.h"

namespace gh {
namespace {

using test::journal;
using FrameHookLists = test::EngineCore;

class Quiet : public Component {
public:
    static void describe(Binder<Quiet>&) {}
};

class Late final : public Component {
public:
    static void describe(Binder<Late>&) {}

private:
    void LateUpdate() override { journal().push_back(gameObject().name() + ":Late"); }
};

// Derives from a type without the hooks and adds both.
class LoudQuiet final : public Quiet {
public:
    static void describe(Binder<LoudQuiet>&) {}

private:
    void Update() override { journal().push_back(gameObject().name() + ":Update"); }
    void LateUpdate() override { journal().push_back(gameObject().name() + ":Late"); }
};

// Adds a hooked component to another object from its first Update.
class Spawner final : public Component {
public:
    static void describe(Binder<Spawner>&) {}
    GameObject* into = nullptr;

private:
    void Update() override {
        journal().push_back(gameObject().name() + ":Update");
        if (into && !into->GetComponent<LoudQuiet>()) into->AddComponent<LoudQuiet>();
    }
};

class FrameHookListsTree : public FrameHookLists {
protected:
    void SetUp() override {
        FrameHookLists::SetUp();
        registerComponent<Quiet>("FrameHookQuiet");
        registerComponent<Late>("FrameHookLate");
        registerComponent<LoudQuiet>("FrameHookLoudQuiet");
        registerComponent<Spawner>("FrameHookSpawner");
    }
    void build() {
        eng.load(R"(<scene name="S"><object name="R"><object name="A"/><object name="B"/><object name="C"/></object></scene>)");
        a = eng->FindPath("R/A");
        b = eng->FindPath("R/B");
        c = eng->FindPath("R/C");
        a->AddComponent<Quiet>();
        a->AddComponent<LoudQuiet>();
        b->AddComponent<Quiet>();
        b->AddComponent<Late>();
        c->AddComponent<Quiet>();
        c->AddComponent<LoudQuiet>();
        journal().clear();
    }
    std::vector<std::string> frame() {
        journal().clear();
        eng.frames(1);
        return journal();
    }
    GameObject *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(FrameHookListsTree, HookedComponentsRunEachFrameInTreeOrderAfterTheQuietOnesAreLeftOut) {
    build();
    const std::vector<std::string> expected{"A:Update", "C:Update", "A:Late", "B:Late", "C:Late"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(), expected) << "frame " << i;
    // A change in the tree rebuilds the lists; the quiet components are found out again.
    b->SetActive(false);
    EXPECT_EQ(frame(), (std::vector<std::string>{"A:Update", "C:Update", "A:Late", "C:Late"}));
    b->SetActive(true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), expected) << "frame " << i << " after reactivation";
    c->GetComponent<LoudQuiet>()->setEnabled(false);
    EXPECT_EQ(frame(), (std::vector<std::string>{"A:Update", "A:Late", "B:Late"}));
    c->GetComponent<LoudQuiet>()->setEnabled(true);
    EXPECT_EQ(frame(), expected);
}

TEST_F(FrameHookListsTree, AComponentAddedDuringUpdateRunsFromTheNextFrame) {
    build();
    frame();
    frame();  // the quiet components have been left out by now
    b->AddComponent<Spawner>()->into = b;
    // The spawner starts this frame and adds a hooked component to B during its Update.
    EXPECT_EQ(frame(), (std::vector<std::string>{"A:Update", "B:Update", "C:Update", "A:Late", "B:Late", "C:Late"}));
    const std::vector<std::string> both{"A:Update", "B:Update", "B:Update", "C:Update",
                                        "A:Late",   "B:Late",   "B:Late",   "C:Late"};
    EXPECT_EQ(frame(), both);
    EXPECT_EQ(frame(), both);
}

}  // namespace
}  // namespace gh
