// The particle emitter stepped by hand and by frames: counts, lifetimes, bursts, limits, motion,
// its own random generator, and its quads in the draw list.
#include "platform/ui/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/core/Random.h"

namespace gh {
namespace {

// Scenes made here hold one emitter on the object Smoke, placed 100 units right of the canvas
// centre. Play on enable is switched off, so the particle count stays at zero until a test calls
// Play or Emit itself.
class UiParticleEmitterTest : public test::UiTest {
protected:
    ParticleEmitter& loadEmitter(const std::string& attrs) {
        load(test::canvasScene("<object name=\"Smoke\" pos=\"100,0\"><ParticleEmitter playOnEnable=\"false\" " + attrs +
                               "/></object>"));
        return comp<ParticleEmitter>("Canvas/Smoke");
    }
};

// One row of the table below: attrs goes into the emitter's XML, dt is the length of one step in
// seconds, and alive is the count expected after the last step.
struct CountCase {
    const char* name;
    const char* attrs;
    float dt;
    int steps;
    int alive;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class UiParticleCountTest : public UiParticleEmitterTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(UiParticleCountTest, KeepsTheExpectedNumberAlive) {
    const CountCase& c = GetParam();
    ParticleEmitter& pe = loadEmitter(c.attrs);
    pe.Play();
    // Calling step directly bypasses the engine's frame loop, so the simulated time is exactly
    // steps times dt, whatever the frame length.
    for (int i = 0; i < c.steps; ++i) pe.step(c.dt);
    EXPECT_EQ(pe.aliveCount(), c.alive) << c.name;
}

// A particle is gone once its age reaches its lifetime, and one born in a step has age zero at the
// end of it. With a life of 0.35 s and steps of 0.1 s the ages 0, 0.1, 0.2 and 0.3 survive, which
// gives 4. At rate 7 a frame earns 7/60 of a particle, so the remainder must carry over to reach
// 14 after 120 frames. The limit caps both the steady rate and the burst.
INSTANTIATE_TEST_SUITE_P(
    Stepping, UiParticleCountTest,
    ::testing::Values(CountCase{"half a second at ten a second", "rate=\"10\" lifetime=\"1\"", 0.1f, 5, 5},
                      CountCase{"one lifetime", "rate=\"10\" lifetime=\"1\"", 0.1f, 10, 10},
                      CountCase{"steady state is rate times lifetime", "rate=\"10\" lifetime=\"1\"", 0.1f, 25, 10},
                      CountCase{"short life", "rate=\"10\" lifetime=\"0.35\"", 0.1f, 20, 4},
                      CountCase{"sixty frames at sixty a second", "rate=\"60\" lifetime=\"2\"", 1.f / 60, 60, 60},
                      CountCase{"fractions add up over frames", "rate=\"7\" lifetime=\"5\"", 1.f / 60, 120, 14},
                      CountCase{"the limit", "rate=\"100\" lifetime=\"1\" maxParticles=\"5\"", 0.1f, 10, 5},
                      CountCase{"burst only", "rate=\"0\" burstCount=\"7\" lifetime=\"1\"", 0.1f, 5, 7},
                      CountCase{"burst runs out", "rate=\"0\" burstCount=\"7\" lifetime=\"1\"", 0.1f, 10, 0},
                      CountCase{"burst is limited too", "rate=\"0\" burstCount=\"7\" maxParticles=\"3\"", 0.1f, 1, 3}));

TEST_F(UiParticleEmitterTest, StopLetsParticlesRunOutAndClearRemovesThem) {
    ParticleEmitter& pe = loadEmitter("rate=\"10\" lifetime=\"1\"");
    pe.Play();
    for (int i = 0; i < 5; ++i) pe.step(0.1f);
    pe.Stop();
    EXPECT_FALSE(pe.isPlaying());
    // After the five playing steps the ages run from 0 to 0.4 s. This step ages them to 0.1 to 0.5
    // s and adds none, so five remain. Five more steps bring the oldest to 1.0 s and remove it,
    // and the last four go one per step.
    pe.step(0.1f);
    EXPECT_EQ(pe.aliveCount(), 5);
    for (int i = 0; i < 5; ++i) pe.step(0.1f);
    EXPECT_EQ(pe.aliveCount(), 4) << "the oldest has lived its second";
    for (int i = 0; i < 4; ++i) pe.step(0.1f);
    EXPECT_EQ(pe.aliveCount(), 0);
    pe.Emit(3);
    EXPECT_EQ(pe.aliveCount(), 3) << "Emit works while stopped";
    pe.Clear();
    EXPECT_EQ(pe.aliveCount(), 0);
}

// The spread is the full width of the cone, so 90 degrees allows 45 to either side of the start
// velocity. It turns the direction and leaves the speed at 100.
TEST_F(UiParticleEmitterTest, ParticlesMoveWithinTheSpreadAndFallWithGravity) {
    ParticleEmitter& pe = loadEmitter("startVelocity=\"0,100\" spread=\"90\" gravity=\"0,-100\" lifetime=\"10\"");
    pe.Emit(50);
    for (const auto& p : pe.particles()) {
        // The arguments are x, then y, the reverse of the usual order, so that straight up counts
        // as angle zero and the result is the deviation from the start direction.
        float angle = std::atan2(p.velocity.x, p.velocity.y) * 180.f / 3.14159265f;
        EXPECT_LE(std::fabs(angle), 45.f + 1e-3f);
        EXPECT_NEAR(std::hypot(p.velocity.x, p.velocity.y), 100.f, 1e-3f);
    }
    ParticleEmitter& straight = loadEmitter("startVelocity=\"0,100\" spread=\"0\" gravity=\"0,-100\" lifetime=\"10\"");
    straight.Emit(1);
    straight.step(0.5f);
    const auto& p = straight.particles().front();
    // Gravity changes the velocity before the velocity moves the particle: 100 - 100 * 0.5 = 50,
    // then 50 * 0.5 = 25. Moving first would give 50, and the exact parabola 37.5, so this pins
    // the order of the two updates.
    EXPECT_NEAR(p.velocity.y, 50.f, 1e-4f);
    EXPECT_NEAR(p.position.y, 25.f, 1e-4f);
    EXPECT_NEAR(p.position.x, 0.f, 1e-4f);
}

TEST_F(UiParticleEmitterTest, SizeAndColourBlendOverTheLife) {
    ParticleEmitter& pe = loadEmitter("lifetime=\"2\" startSize=\"10\" endSize=\"30\" startColor=\"1,1,1,1\" endColor=\"1,0,0,0\"");
    pe.Emit(1);
    // One second of a two-second life is the halfway point: the size is 10 + 0.5 * (30 - 10) = 20,
    // and green and alpha fall from 1 to 0.5.
    pe.step(1.f);
    const auto& p = pe.particles().front();
    EXPECT_NEAR(pe.sizeOf(p), 20.f, 1e-4f);
    Color c = pe.colorOf(p);
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST_F(UiParticleEmitterTest, NeverDrawsFromTheGameRandomSource) {
    // Taking the log empties it, so draws made before this test do not count. The forced float is
    // a second trap: a draw from the shared source would use it up even if the log missed it.
    gh::random().takeDrawLog();
    gh::random().forceFloats({0.25f});
    ParticleEmitter& pe = loadEmitter("rate=\"30\" spread=\"120\"");
    pe.Play();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(pe.aliveCount(), 0);
    EXPECT_TRUE(gh::random().takeDrawLog().empty());
    EXPECT_EQ(gh::random().forcedFloatsLeft(), 1u);
    // The source is shared by the whole process, so the unused forced value has to go before
    // another test draws from it.
    gh::random().clearForced();
}

TEST_F(UiParticleEmitterTest, SameSeedSameParticlesAndUnseededEmittersDiffer) {
    load(test::canvasScene(R"(<object name="A"><ParticleEmitter playOnEnable="false" seed="42" spread="180"/></object>
                              <object name="B"><ParticleEmitter playOnEnable="false" seed="42" spread="180"/></object>
                              <object name="C"><ParticleEmitter playOnEnable="false" spread="180"/></object>
                              <object name="D"><ParticleEmitter playOnEnable="false" spread="180"/></object>)"));
    // Emits into a fresh emitter and lists the horizontal velocities. Call it once per emitter: a
    // second call would add five more particles to the same list.
    auto velocities = [&](std::string_view path) {
        auto& pe = comp<ParticleEmitter>(path);
        pe.Emit(5);
        std::vector<float> v;
        for (const auto& p : pe.particles()) v.push_back(p.velocity.x);
        return v;
    };
    EXPECT_EQ(velocities("Canvas/A"), velocities("Canvas/B"));
    EXPECT_NE(velocities("Canvas/C"), velocities("Canvas/D"));
}

TEST_F(UiParticleEmitterTest, RunsOnGameTimeAndEndsWithItsObject) {
    load(test::canvasScene(R"(<object name="Smoke"><ParticleEmitter rate="60" lifetime="10"/></object>)"));
    auto& pe = comp<ParticleEmitter>("Canvas/Smoke");
    EXPECT_TRUE(pe.isPlaying()) << "plays when enabled";
    // Thirty frames of 1/60 s at 60 a second give exactly 30 particles, and the ten-second life
    // keeps them from expiring during the test.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(pe.aliveCount(), 30);
    e().timeScale = 0.f;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(pe.aliveCount(), 30) << "frozen with the game";
    e().timeScale = 1.f;
    obj("Canvas/Smoke").SetActive(false);
    // Deactivating the object drops the live particles at once, with no frame in between, and ends
    // playing. Activating it again starts the emitter anew, since this scene leaves playOnEnable
    // at its default.
    EXPECT_EQ(pe.aliveCount(), 0);
    EXPECT_FALSE(pe.isPlaying());
    obj("Canvas/Smoke").SetActive(true);
    EXPECT_TRUE(pe.isPlaying());
}

TEST_F(UiParticleEmitterTest, DrawsOneQuadPerParticleInPixels) {
    setScreen(1280, 720);
    ParticleEmitter& pe = loadEmitter("sprite=\"t/square\" startSize=\"30\" endSize=\"30\" spread=\"0\" startVelocity=\"0,0\"");
    frame();
    pe.Emit(2);
    DrawList list = buildDrawList(e());
    // The canvas holds nothing else that draws, so two particles mean two items. With no speed and
    // no spread both lie at the same spot, and checking the first is enough.
    ASSERT_EQ(list.items.size(), 2u);
    const auto& q = std::get<DrawQuad>(list.items[0]);
    EXPECT_EQ(q.picture, "t/square");
    // At the emitter's pivot: canvas (1060, 540), 30 units wide, on a screen of 2/3 pixel per unit.
    EXPECT_NEAR(q.corners[0].x, (1060 - 15) * 2.f / 3, 1e-3f);
    EXPECT_NEAR(q.corners[2].y, (540 + 15) * 2.f / 3, 1e-3f);
}

}  // namespace
}  // namespace gh
