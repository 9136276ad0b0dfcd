// The component lifecycle: Awake, OnEnable, Start, Update, OnDisable, OnDestroy, and delayed calls
// of bound operations.
#include <gtest/gtest.h>

#include "EngineCoreSupport.h"

namespace gh {
namespace {

using test::journal;
using test::Probe;
using test::kTree;
using ComponentLifecycle = test::EngineCore;

// The list after loading has no entry for Hidden, which is inactive, or for Deep, which is active
// but lies below it. Loading wakes all objects before it enables them, while a later
// SetActive(true) wakes and enables one object after the other, parent first.
TEST_F(ComponentLifecycle, LifecycleRunsAwakeEnableThenStartOnFirstFrameAndDefersInactiveAwake) {
    eng.load(kTree);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:Awake", "B:Awake", "A:OnEnable", "B:OnEnable"}));
    journal().clear();
    eng.frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:Start", "B:Start"}));
    EXPECT_EQ(probe("Root/A")->updates, 1);
    journal().clear();
    eng->FindPath("Root/A/Hidden")->SetActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Hidden:Awake", "Hidden:OnEnable", "Deep:Awake", "Deep:OnEnable"}));
    journal().clear();
    eng->FindPath("Root/A")->SetActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:OnDisable", "Hidden:OnDisable", "Deep:OnDisable"}));
    int updates = probe("Root/A")->updates;
    eng.frames(3);
    EXPECT_EQ(probe("Root/A")->updates, updates);
}

// At 60 frames a second, 0.5 s is 30 frames: 1 + 28 leaves the call waiting and one more fires it.
// The first count comes from Ticker, the second from Hit.
TEST_F(ComponentLifecycle, DeactivationEndsSequencesButDelayedCallsGoOnUntilDestroyed) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    p->StartSequence("Ticker");
    p->Invoke("Hit", 0.5);
    eng.frames(1);
    EXPECT_EQ(p->count, 1);
    eng->FindPath("Root/A")->SetActive(false);
    EXPECT_EQ(p->runningSequenceCount(), 0);
    eng.frames(28);
    EXPECT_EQ(p->count, 1);
    eng.frames(1);
    EXPECT_EQ(p->count, 2) << "a delayed call fires on an inactive object";

    Probe* b = probe("Root/B");
    b->Invoke("Hit", 0.1);
    eng->Destroy(eng->FindPath("Root/B"));
    eng.frames(20);
    EXPECT_EQ(eng->FindPath("Root/B"), nullptr);
    EXPECT_EQ(journal().back(), "B:OnDestroy");
}

// 0.33 s is 19.8 frames, so the call is due on the 20th. The cancel removes the call still waiting
// for 1.0 s, and 60 further frames show that it never comes.
TEST_F(ComponentLifecycle, DelayedCallsFireAfterTheirDelayAndCancelByName) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    p->Invoke("Hit", 0.33);
    p->Invoke("Hit", 1.0);
    eng.frames(19);
    EXPECT_EQ(p->count, 0);
    EXPECT_TRUE(p->IsInvoking("Hit"));
    eng.frames(1);
    EXPECT_EQ(p->count, 1);
    p->CancelInvoke("Hit");
    eng.frames(60);
    EXPECT_EQ(p->count, 1);
    auto before = logger().nextIndex();
    p->Invoke("NoSuchOp", 0.1);
    EXPECT_EQ(logger().linesSince(before).size(), 1u);
}

}  // namespace
}  // namespace gh
