/*
 * Lets a test see in which order the engine calls a component. SetUp() registers Probe and empties
 * the journal; a test then loads kTree into eng, runs frames and compares the journal with the
 * list it expects. The engine already exists when SetUp() runs, so the registration has to come
 * before the first load, not before the engine. The journal and Probe::total outlive a test, and
 * only the journal is cleared here.
 */
#pragma once
// What the engine-core tests share: a probe component that records its lifecycle in a journal and
// has bound operations, sequences, fields and a class-wide field, and a fixture with a small tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "support/TestEngine.h"

namespace gh::test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe final : public Component {
public:
    static void describe(Binder<Probe>& b) {
        b.op("Hit", &Probe::Hit);
        b.op("Add", &Probe::Add);
        b.op("Say", &Probe::Say);
        b.sequence("WaitOne", &Probe::WaitOne);
        b.sequence("Ticker", &Probe::Ticker);
        b.sequence("WaitSeconds", &Probe::WaitSeconds);
        b.field("count", &Probe::count);
        b.field("label", &Probe::label);
        b.field("target", &Probe::target);
        b.field("values", &Probe::values);
        b.classField("total", &Probe::total);
    }
    int count = 0;
    std::string label;
    Ref<GameObject> target;
    std::vector<int> values;
    static inline int total = 7;
    // Negative until WaitOne() has got past its wait.
    double resumedAt = -1;
    std::uint64_t resumedFrame = 0;

    void Hit() { ++count; }
    void Add(int n) { count += n; }
    void Say(std::string s) { journal().push_back(gameObject().name() + ":" + s); }
    Sequence WaitOne() {
        co_await wait(1.0);
        resumedAt = engine().time();
        resumedFrame = engine().frameCount();
    }
    Sequence WaitSeconds(float s) {
        co_await wait(s);
        journal().push_back(gameObject().name() + ":waited");
    }
    Sequence Ticker() {
        while (true) {
            co_await nextFrame();
            ++count;
        }
    }

private:
    void Awake() override { journal().push_back(gameObject().name() + ":Awake"); }
    void OnEnable() override { journal().push_back(gameObject().name() + ":OnEnable"); }
    void Start() override { journal().push_back(gameObject().name() + ":Start"); }
    // Counted instead of journalled, since an entry per frame would drown the lifecycle order that
    // the tests compare.
    void Update() override { ++updates; }
    void OnDisable() override { journal().push_back(gameObject().name() + ":OnDisable"); }
    void OnDestroy() override { journal().push_back(gameObject().name() + ":OnDestroy"); }

public:
    int updates = 0;
};

class EngineCore : public ::testing::Test {
protected:
    void SetUp() override {
        registerComponent<Probe>("Probe");
        journal().clear();
    }
    // Gives null both for a path that leads nowhere and for an object without a Probe, such as
    // Other/A.
    Probe* probe(const char* path) {
        GameObject* o = eng->FindPath(path);
        return o ? o->GetComponent<Probe>() : nullptr;
    }
    test::TestEngine eng{test::engineFixtureDir()};
};

// The name A occurs twice, so a path is needed to tell the two apart. Deep is active itself but
// sits below the inactive Hidden.
inline constexpr const char* kTree = R"(
<scene name="Tree">
  <object name="Root">
    <object name="A"><Probe/>
      <object name="Hidden" active="false"><Probe/>
        <object name="Deep"><Probe/></object>
      </object>
    </object>
    <object name="B"><Probe label="b"/></object>
  </object>
  <object name="Other"><object name="A"/></object>
</scene>)";

}  // namespace gh::test
