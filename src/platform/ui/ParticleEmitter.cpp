/*
 * Emits, moves and ages simple particles, and blends their size and colour over their life. Update
 * passes the frame's game time to step, which moves the living particles, removes the expired ones
 * and then asks Emit for those the rate owes. The burst from Play goes through Emit too, so the
 * cap and the reduced-motion setting hold for both.
 */
#include "platform/ui/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/ReducedMotion.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"

namespace gh {

namespace {
std::uint32_t g_emitterCount = 0;
}

void ParticleEmitter::describe(Binder<ParticleEmitter>& b) {
    b.field("sprite", &ParticleEmitter::sprite);
    b.field("rate", &ParticleEmitter::rate);
    b.field("burstCount", &ParticleEmitter::burstCount);
    b.field("lifetime", &ParticleEmitter::lifetime);
    b.field("startVelocity", &ParticleEmitter::startVelocity);
    b.field("spread", &ParticleEmitter::spread);
    b.field("gravity", &ParticleEmitter::gravity);
    b.field("startSize", &ParticleEmitter::startSize);
    b.field("endSize", &ParticleEmitter::endSize);
    b.field("startColor", &ParticleEmitter::startColor);
    b.field("endColor", &ParticleEmitter::endColor);
    b.field("maxParticles", &ParticleEmitter::maxParticles);
    b.field("playOnEnable", &ParticleEmitter::playOnEnable);
    b.field("seed", &ParticleEmitter::seed);
    b.op("Play", &ParticleEmitter::Play);
    b.op("Stop", &ParticleEmitter::Stop);
    b.op("Clear", &ParticleEmitter::Clear);
    b.op("Emit", &ParticleEmitter::Emit);
}

void ParticleEmitter::resetSeedCounter() { g_emitterCount = 0; }

// Seeds once per emitter, from Awake or the first random draw, whichever comes first. With seed 0
// the sequence depends on the order in which emitters get here; an emitter with its own seed
// leaves the counter alone.
void ParticleEmitter::seedGenerator() {
    if (seeded_) return;
    seeded_ = true;
    std::uint32_t s = seed != 0 ? static_cast<std::uint32_t>(seed) : 0x9e3779b9u + 7919u * ++g_emitterCount;
    generator_.seed(s);
}

float ParticleEmitter::uniform(float a, float b) {
    seedGenerator();
    // Own range reduction: the sequence must not depend on the standard library's distributions.
    double u = static_cast<double>(generator_()) / 4294967296.0;
    return a + static_cast<float>(u) * (b - a);
}

void ParticleEmitter::Awake() { seedGenerator(); }

void ParticleEmitter::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEmitter::OnDisable() {
    playing_ = false;
    Clear();
}

void ParticleEmitter::Update() {
    if (Engine::exists()) step(engine().deltaTime());
}

void ParticleEmitter::Play() {
    playing_ = true;
    pending_ = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Clear() {
    particles_.clear();
    pending_ = 0;
}

void ParticleEmitter::Emit(int count) {
    if (reducedMotion()) return;  // decorative: the player asked for still screens
    // Half the cone, in radians: a spread of 30 turns the start velocity by up to 15 degrees
    // either way.
    const float halfSpread = spread * 0.5f * 3.14159265358979f / 180.f;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        float angle = halfSpread > 0 ? uniform(-halfSpread, halfSpread) : 0.f;
        float cs = std::cos(angle), sn = std::sin(angle);
        Particle p;
        p.velocity = {cs * startVelocity.x - sn * startVelocity.y, sn * startVelocity.x + cs * startVelocity.y};
        particles_.push_back(p);
    }
}

void ParticleEmitter::step(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position: 100 units/s with gravity -100 and dt 0.1 becomes 90, a
        // move of 9.
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Expired particles go before new ones are emitted, which frees their places under
    // maxParticles.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime - 1e-4f; });
    if (!playing_ || rate <= 0) return;
    pending_ += static_cast<double>(rate) * dt;
    // The small allowance keeps 60 steps of 1/60 s at rate 60 from owing 59.9999 particles.
    int due = static_cast<int>(std::floor(pending_ + 1e-6));
    if (due <= 0) return;
    // At rate 10 and dt 0.25, 2.5 are owed: 2 are emitted and 0.5 waits. The max keeps the
    // allowance from leaving a negative debt. Particles that Emit turns away are not owed again.
    pending_ = std::max(0.0, pending_ - due);
    Emit(due);
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    // A lifetime of 0 counts as the end of life, which also avoids dividing by zero.
    float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.f, 1.f) : 1.f;
    return lerp(startSize, endSize, t);
}

Color ParticleEmitter::colorOf(const Particle& p) const {
    float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.f, 1.f) : 1.f;
    return lerp(startColor, endColor, t);
}

}  // namespace gh
