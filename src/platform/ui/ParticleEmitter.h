#pragma once
// ParticleEmitter: a small emitter for smoke puffs and sparkles. Particles live in the emitter
// object's own units (canvas units under a canvas), start at its pivot, and are drawn as quads with
// the object's transform, after the object's other graphics and before its children.
//
//   sprite              picture of one particle (empty: a plain colour square)
//   rate                particles per second while playing
//   burstCount          particles emitted at once by Play()
//   lifetime            seconds a particle lives
//   startVelocity       units per second at birth; the direction is turned by a random angle within
//   spread              degrees (the full width of the cone around startVelocity)
//   gravity             units per second², added to the velocity
//   startSize, endSize  edge length in units, blended over the life
//   startColor, endColor
//   maxParticles        emission stops while this many are alive
//   playOnEnable        Play() when the object becomes active
//   seed                of the emitter's own random generator; 0 = a different one per emitter
//
// Time is game time (engine().deltaTime()): particles freeze with the game. The randomness comes
// from the emitter's own generator so that particles never take draws from the game's random
// source (tests force those). Disabling the emitter stops it and removes its particles.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

namespace gh {

template <class T>
class Binder;

class ParticleEmitter final : public Component {
public:
    static void describe(Binder<ParticleEmitter>& b);

    struct Particle {
        Vec2 position;  // units, relative to the object's pivot
        Vec2 velocity;  // units per second
        float age = 0;  // seconds
    };

    Sprite sprite;
    float rate = 10.f;
    int burstCount = 0;
    float lifetime = 1.f;
    Vec2 startVelocity{0.f, 100.f};
    float spread = 30.f;
    Vec2 gravity{};
    float startSize = 32.f;
    float endSize = 32.f;
    Color startColor;
    Color endColor{1.f, 1.f, 1.f, 0.f};
    int maxParticles = 100;
    bool playOnEnable = true;
    int seed = 0;

    void Play();   // starts emitting at `rate` and emits the burst
    void Stop();   // stops emitting; living particles run out their life
    void Clear();  // removes every particle
    void Emit(int count);  // emits now, playing or not (up to maxParticles)
    bool isPlaying() const { return playing_; }
    int aliveCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the particles by `dt` seconds and emits what the rate asks for. Update calls it with
    // the frame's game time.
    void step(float dt);

    // Size and colour of a particle at its age.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    // Restarts the per-emitter seed counter (a new process).
    static void resetSeedCounter();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void seedGenerator();
    float uniform(float a, float b);

    std::vector<Particle> particles_;
    bool playing_ = false;
    double pending_ = 0;  // fractional particles owed by the rate
    std::mt19937 generator_;
    bool seeded_ = false;
};

}  // namespace gh
