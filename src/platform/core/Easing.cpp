/*
 * Turns a progress value into an eased one: applyEase clamps u, then picks a formula by the enum,
 * with the bounce and elastic shapes in helpers. One table pairs curves with their names and
 * serves both lookups, so a curve added to the enum needs a row there as well as a case in the
 * switch.
 */
#include "platform/core/Easing.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace gh {

namespace {

constexpr std::array<std::pair<Ease, std::string_view>, 12> kNames{{
    {Ease::Linear, "linear"},
    {Ease::Step, "step"},
    {Ease::InQuad, "inQuad"},
    {Ease::OutQuad, "outQuad"},
    {Ease::InOutQuad, "inOutQuad"},
    {Ease::InCubic, "inCubic"},
    {Ease::OutCubic, "outCubic"},
    {Ease::InOutCubic, "inOutCubic"},
    {Ease::InBack, "inBack"},
    {Ease::OutBack, "outBack"},
    {Ease::OutBounce, "outBounce"},
    {Ease::OutElastic, "outElastic"},
}};

// The usual overshoot of the back curves (about 10 %).
constexpr float kBack = 1.70158f;

// Four parabolas of the same steepness, shifted so that neighbours meet at 1. For u = 0.5 the
// second applies: 0.5 - 1.5 / 2.75 is about -0.045, which gives 0.0156 + 0.75 = 0.766.
float outBounce(float u) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (u < 1.f / d) return n * u * u;
    if (u < 2.f / d) {
        u -= 1.5f / d;
        return n * u * u + 0.75f;
    }
    if (u < 2.5f / d) {
        u -= 2.25f / d;
        return n * u * u + 0.9375f;
    }
    u -= 2.625f / d;
    return n * u * u + 0.984375f;
}

float outElastic(float u) {
    if (u <= 0.f) return 0.f;
    // The formula below would give about 1.0005 here, so the end value is set directly.
    if (u >= 1.f) return 1.f;
    constexpr float period = 2.f * std::numbers::pi_v<float> / 3.f;
    return std::pow(2.f, -10.f * u) * std::sin((10.f * u - 0.75f) * period) + 1.f;
}

}  // namespace

float applyEase(Ease ease, float u) {
    u = u < 0.f ? 0.f : u > 1.f ? 1.f : u;
    // The distance left to the end; the out curves are the in curves turned round, 1 - f(v).
    const float v = 1.f - u;
    switch (ease) {
        case Ease::Linear: return u;
        case Ease::Step: return u >= 1.f ? 1.f : 0.f;
        case Ease::InQuad: return u * u;
        case Ease::OutQuad: return 1.f - v * v;
        case Ease::InOutQuad: return u < 0.5f ? 2.f * u * u : 1.f - 2.f * v * v;
        case Ease::InCubic: return u * u * u;
        case Ease::OutCubic: return 1.f - v * v * v;
        case Ease::InOutCubic: return u < 0.5f ? 4.f * u * u * u : 1.f - 4.f * v * v * v;
        case Ease::InBack: return (kBack + 1.f) * u * u * u - kBack * u * u;
        case Ease::OutBack: return 1.f - (kBack + 1.f) * v * v * v + kBack * v * v;
        case Ease::OutBounce: return outBounce(u);
        case Ease::OutElastic: return outElastic(u);
    }
    return u;
}

std::string_view easeName(Ease ease) {
    for (const auto& [e, name] : kNames)
        if (e == ease) return name;
    return "linear";
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& [e, n] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

}  // namespace gh
