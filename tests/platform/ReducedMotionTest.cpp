// Reduced motion over the shipped controllers and the particle emitter: the hint arrow's bob, the
// locked world's shake and the next level's sparkle hold their first frame (counted as the distinct
// poses seen over a second of frames), the shake still ends in its resting state, and an emitter
// makes no particle. With the setting off the same frames move.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "platform/anim/AnimationComponents.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ReducedMotion.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiComponents.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

struct MotionCase {
    const char* name;
    const char* objects;  // the animated object is "A"
    const char* state;    // played once loaded ("" = the default state)
    const char* watched;  // the object whose pose is counted
};

// The objects the shipped controllers animate, as the prefabs and scenes name them.
const MotionCase kMotions[] = {
    {"the hint arrow's bob", R"(<object name="A"><Animator controller="HintArrow"/></object>)", "", "A"},
    {"the locked world's shake",
     R"(<object name="A"><Animator controller="WorldLocked"/><object name="Lock"/><object name="Hint"/></object>)",
     "LockedWorldClick", "A/Lock"},
    {"the next level's sparkle",
     R"(<object name="A"><Animator controller="LevelButton"/><object name="Shine"><Image/></object>)"
     R"(<object name="Sparkles"><object name="Sparkle1"/><object name="Sparkle2"/><object name="Sparkle3"/></object></object>)",
     "LevelSelectSparkleIdle", "A/Sparkles/Sparkle2"},
};

class ReducedMotionTest : public ::testing::TestWithParam<bool> {
protected:
    ReducedMotionTest() {
        registerUiComponents();
        registerAnimationComponents();
        AnimationController::clearCache();
    }
    ~ReducedMotionTest() override { setReducedMotion(false); }

    // Distinct (position, rotation, scale) poses of `watched` over one second of frames.
    int posesSeen(const MotionCase& c) {
        eng.load(std::string("<scene name=\"T\">") + c.objects + "</scene>");
        if (*c.state) eng->FindPath("A")->GetComponent<Animator>()->Play(c.state);
        std::set<std::tuple<float, float, float, float, float>> poses;
        for (int i = 0; i < 60; ++i) {
            eng->runFrame(1.f / 60);
            const GameObject& o = *eng->FindPath(c.watched);
            const Vec3 p = o.localPosition();
            poses.insert({p.x, p.y, o.rotation, o.localScale.x, o.localScale.y});
        }
        return static_cast<int>(poses.size());
    }

    test::TestEngine eng;
};

TEST_P(ReducedMotionTest, TheNamedMotionsHoldStillOnlyWhileTheSettingIsOn) {
    const bool reduced = GetParam();
    setReducedMotion(reduced);
    for (const MotionCase& c : kMotions) {
        SCOPED_TRACE(c.name);
        const int poses = posesSeen(c);
        if (reduced) EXPECT_EQ(poses, 1);
        else EXPECT_GT(poses, 5);
    }
}

TEST_P(ReducedMotionTest, TheShakeStillEndsInTheRestingState) {
    setReducedMotion(GetParam());
    posesSeen(kMotions[1]);
    EXPECT_EQ(eng->FindPath("A")->GetComponent<Animator>()->currentState(), "LockedIdle");
}

TEST_P(ReducedMotionTest, AnEmitterMakesParticlesOnlyWhileTheSettingIsOff) {
    const bool reduced = GetParam();
    setReducedMotion(reduced);
    eng.load(R"(<scene name="T"><object name="Canvas"><Canvas/><object name="Fx">)"
             R"(<ParticleEmitter playOnEnable="false" rate="14" burstCount="18" lifetime="1.2" maxParticles="60"/>)"
             R"(</object></object></scene>)");
    ParticleEmitter& pe = *eng->FindPath("Canvas/Fx")->GetComponent<ParticleEmitter>();
    pe.Play();
    EXPECT_EQ(pe.aliveCount(), reduced ? 0 : 18);
    for (int i = 0; i < 30; ++i) pe.step(1.f / 60);
    pe.Emit(5);
    EXPECT_EQ(pe.aliveCount(), reduced ? 0 : 18 + 7 + 5);
}

INSTANTIATE_TEST_SUITE_P(Setting, ReducedMotionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Reduced" : "Full"; });

}  // namespace
}  // namespace gh
