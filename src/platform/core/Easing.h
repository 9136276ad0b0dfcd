#pragma once
// Easing curves of animation tracks. Each maps the progress u (0..1) through one segment between two
// keys to the fraction of the way from the first key's value to the second's. Every curve starts at
// 0 and ends at 1; the back and elastic curves overshoot in between, the step curve holds 0 until
// the segment ends.
//
// Names in controller files: linear, step, inQuad, outQuad, inOutQuad, inCubic, outCubic,
// inOutCubic, inBack, outBack, outBounce, outElastic.
#include <optional>
#include <string_view>

namespace gh {

enum class Ease {
    Linear,
    Step,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutBounce,
    OutElastic,
};

// The curve's value at u; u outside 0..1 is clamped first.
float applyEase(Ease ease, float u);

// The file name of a curve, and back. Unknown names give nullopt.
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace gh
