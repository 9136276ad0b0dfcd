// Delayed calls and sequences are stepped only on the components that hold some, yet in the order
// and at the moments a pass over every component of the tree gives: in tree order as the tree was
// before the delayed calls, a call scheduled during the pass on a component still ahead in that
// order running in the same pass, one behind it or on a component made since waiting a frame.
#include <gtest/gtest.h>

#include "EngineCoreSupport.h"

namespace gh {
namespace {

using test::journal;

// Journals its calls; Pass schedules Note on its targets (no delay) and can make a new relay.
class Relay final : public Component {
public:
    static void describe(Binder<Relay>& b) {
        b.op("Note", &Relay::Note);
        b.op("Pass", &Relay::Pass);
        b.op("Spawn", &Relay::Spawn);
        b.op("SpawnEnding", &Relay::SpawnEnding);
        b.sequence("EndOfFrameNote", &Relay::EndOfFrameNote);
        b.sequence("NextFrameNote", &Relay::NextFrameNote);
    }
    std::vector<GameObject*> targets;
    bool noteOnAwake = false;

    void Note() { journal().push_back(gameObject().name() + ":Note"); }
    void Pass() {
        journal().push_back(gameObject().name() + ":Pass");
        for (GameObject* t : targets) t->GetComponent<Relay>()->Invoke("Note", 0);
    }
    // A relay on a new object, which schedules a call at once from its Awake.
    void Spawn() {
        journal().push_back(gameObject().name() + ":Spawn");
        GameObject& o = engine().CreateObject("Made", &gameObject());
        o.AddComponent<Relay>();
    }
    // The same with a relay that starts a sequence waiting for the end of the frame.
    void SpawnEnding() {
        journal().push_back(gameObject().name() + ":SpawnEnding");
        GameObject& o = engine().CreateObject("MadeEnding", &gameObject());
        o.AddComponent<Relay>();
    }
    Sequence EndOfFrameNote() {
        co_await endOfFrame();
        journal().push_back(gameObject().name() + ":EndOfFrame");
    }
    Sequence NextFrameNote() {
        co_await nextFrame();
        journal().push_back(gameObject().name() + ":NextFrame");
    }

private:
    void Awake() override {
        if (gameObject().name() == "Made") Invoke("Note", 0);
        if (gameObject().name() == "MadeEnding") StartSequence(std::string_view("EndOfFrameNote"));
    }
};

// Starts a sequence on its target from a delayed call.
class Starter final : public Component {
public:
    static void describe(Binder<Starter>& b) { b.op("Go", &Starter::Go); }
    GameObject* target = nullptr;
    std::string sequence;
    void Go() {
        journal().push_back(gameObject().name() + ":Go");
        target->GetComponent<Relay>()->StartSequence(std::string_view(sequence));
    }
};

class PendingCalls : public test::EngineCore {
protected:
    static constexpr float kStep = 0.1f;  // game time stepped by hand
    void SetUp() override {
        EngineCore::SetUp();
        registerComponent<Relay>("PendingRelay");
        registerComponent<Starter>("PendingStarter");
        eng.load(R"(<scene name="S"><object name="R"><object name="A"/><object name="B"/><object name="C"/></object></scene>)");
        for (const char* n : {"A", "B", "C"}) {
            GameObject* o = eng->FindPath(std::string("R/") + n);
            relays.push_back(o->AddComponent<Relay>());
        }
        eng.frames(1, kStep);
        journal().clear();
    }
    Relay& relay(int i) { return *relays[static_cast<size_t>(i)]; }
    std::vector<std::string> frame() {
        journal().clear();
        eng.frames(1, kStep);
        return journal();
    }
    std::vector<Relay*> relays;
};

using Journal = std::vector<std::string>;

TEST_F(PendingCalls, ACallScheduledDuringThePassRunsAtOnceOnlyOnComponentsStillAheadInTreeOrder) {
    Relay& b = relay(1);
    b.targets = {&relay(0).gameObject(), &b.gameObject(), &relay(2).gameObject()};
    b.Invoke("Pass", 0.25);
    EXPECT_EQ(frame(), Journal{});  // 0.1 s after
    EXPECT_EQ(frame(), Journal{});  // 0.2 s
    // A comes before B in the tree, C after it: C's call is still ahead in this frame's pass; B's
    // own, scheduled from its call, waits for its next turn like A's.
    EXPECT_EQ(frame(), (Journal{"B:Pass", "C:Note"}));
    EXPECT_EQ(frame(), (Journal{"A:Note", "B:Note"}));
    EXPECT_EQ(frame(), Journal{});
    EXPECT_FALSE(b.IsInvoking("Pass"));
}

TEST_F(PendingCalls, AComponentWhoseCallsRanOutIsSteppedAgainWhenItSchedulesMore) {
    Relay& a = relay(0);
    for (int round = 0; round < 3; ++round) {
        a.Invoke("Note", 0.15);
        EXPECT_EQ(frame(), Journal{}) << "round " << round;
        EXPECT_EQ(frame(), Journal{"A:Note"}) << "round " << round;
        EXPECT_EQ(frame(), Journal{}) << "round " << round;
    }
    // Two calls due in one frame run in the order of their times, then of scheduling.
    a.Invoke("Pass", 0.2);
    a.Invoke("Note", 0.15);
    EXPECT_EQ(frame(), Journal{});
    EXPECT_EQ(frame(), (Journal{"A:Note", "A:Pass"}));
}

TEST_F(PendingCalls, AComponentMadeDuringTheCallsWaitsForTheNextFrame) {
    relay(2).Invoke("Spawn", 0);
    // The new relay schedules its call from Awake, in the pass, after the order was taken.
    EXPECT_EQ(frame(), Journal{"C:Spawn"});
    EXPECT_EQ(frame(), Journal{"Made:Note"});
    EXPECT_EQ(frame(), Journal{});
    // Its sequence waits for the end of a frame: not the one it was made in, where the frame's
    // order (taken before the delayed calls) does not hold it although the tree changed since.
    relay(0).Invoke("SpawnEnding", 0);
    EXPECT_EQ(frame(), Journal{"A:SpawnEnding"});
    EXPECT_EQ(frame(), Journal{"MadeEnding:EndOfFrame"});
    EXPECT_EQ(frame(), Journal{});
}

TEST_F(PendingCalls, ASequenceStartedFromACallResumesInItsWaitsFrameWhereverItsComponentStands) {
    // A starter behind the relay in the tree and one ahead of it: each starts the relay's sequence
    // from a delayed call; the end-of-frame pass and the next frame's pass both find it.
    for (const char* where : {"R/A", "R/C"}) {
        GameObject* holder = eng->FindPath(where);
        Starter* s = holder->AddComponent<Starter>();
        s->target = &relay(1).gameObject();
        for (const char* seq : {"EndOfFrameNote", "NextFrameNote"}) {
            s->sequence = seq;
            s->Invoke("Go", 0.05);
            const std::string name = holder->name();
            if (std::string(seq) == "EndOfFrameNote") {
                EXPECT_EQ(frame(), (Journal{name + ":Go", "B:EndOfFrame"})) << where;
            } else {
                EXPECT_EQ(frame(), Journal{name + ":Go"}) << where;
                EXPECT_EQ(frame(), Journal{"B:NextFrame"}) << where;
            }
            EXPECT_EQ(frame(), Journal{}) << where << " " << seq;
        }
        holder->GetComponent<Starter>()->setEnabled(false);
    }
}

TEST_F(PendingCalls, DestroyedOrDisabledWithCallsPending) {
    Relay& a = relay(0);
    Relay& b = relay(1);
    Relay& c = relay(2);
    a.Invoke("Note", 0.25);
    b.Invoke("Note", 0.25);
    b.StartSequence("NextFrameNote");
    c.Invoke("Note", 0.25);
    c.StartSequence("NextFrameNote");
    // B goes with its call and its sequence; C is disabled: its sequence ends, its call stays.
    eng->Destroy(&b.gameObject());
    c.setEnabled(false);
    EXPECT_EQ(frame(), Journal{});
    EXPECT_EQ(frame(), Journal{});
    EXPECT_EQ(frame(), (Journal{"A:Note", "C:Note"}));
    EXPECT_EQ(frame(), Journal{});
    // B is freed by now; the others are stepped as before.
    c.setEnabled(true);
    c.Invoke("Note", 0.05);
    a.Invoke("Note", 0.05);
    EXPECT_EQ(frame(), (Journal{"A:Note", "C:Note"}));
}

}  // namespace
}  // namespace gh
