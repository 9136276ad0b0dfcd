#include "platform/pictures/Resample.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace gh::pictures {

namespace {

constexpr std::uint32_t kOne = 1u << 16;  // the weights of one target pixel add up to this

struct Tap {
    int index;
    std::uint32_t weight;
};

// For each of `to` target pixels along one axis, the source pixels it is made of and their weights.
struct Taps {
    std::vector<int> first;  // per target pixel, into taps (one more entry at the end)
    std::vector<Tap> taps;
};

// Weights that are rounded to whole numbers are made to add up to kOne exactly, the error on the largest.
void normalise(Tap* begin, Tap* end) {
    std::uint32_t sum = 0;
    Tap* largest = begin;
    for (Tap* t = begin; t != end; ++t) {
        sum += t->weight;
        if (t->weight > largest->weight) largest = t;
    }
    largest->weight += kOne - sum;
}

Taps axisTaps(int from, int to) {
    Taps out;
    out.first.reserve(static_cast<std::size_t>(to) + 1);
    const double ratio = static_cast<double>(from) / to;
    for (int o = 0; o < to; ++o) {
        out.first.push_back(static_cast<int>(out.taps.size()));
        if (ratio >= 1) {
            // The box [o, o + 1) of the target covers [o * ratio, (o + 1) * ratio) of the source.
            const double lo = o * ratio, hi = (o + 1) * ratio;
            for (int i = static_cast<int>(lo); i < from && i < hi; ++i) {
                const double cover = std::min<double>(hi, i + 1) - std::max<double>(lo, i);
                if (cover > 0) out.taps.push_back({i, static_cast<std::uint32_t>(std::lround(cover / ratio * kOne))});
            }
        } else {
            // Bilinear between the two source pixels around the target pixel's centre.
            const double x = std::clamp((o + 0.5) * ratio - 0.5, 0.0, from - 1.0);
            const int i = static_cast<int>(x);
            const double f = x - i;
            out.taps.push_back({i, static_cast<std::uint32_t>(std::lround((1 - f) * kOne))});
            if (i + 1 < from) out.taps.push_back({i + 1, static_cast<std::uint32_t>(std::lround(f * kOne))});
        }
        normalise(out.taps.data() + out.first.back(), out.taps.data() + out.taps.size());
    }
    out.first.push_back(static_cast<int>(out.taps.size()));
    return out;
}

}  // namespace

std::vector<std::uint8_t> resampleRgba(const std::uint8_t* src, int width, int height, std::size_t stride, int toWidth,
                                       int toHeight) {
    assert(width > 0 && height > 0 && toWidth > 0 && toHeight > 0 && "resampleRgba: sizes are positive");
    const Taps across = axisTaps(width, toWidth), down = axisTaps(height, toHeight);
    // Across every source row that a target row uses: premultiplied colour c * a (0..65025) and
    // alpha * 257, both 16 bits.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(height) * toWidth * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = src + static_cast<std::size_t>(y) * stride;
        std::uint32_t* out = rows.data() + static_cast<std::size_t>(y) * toWidth * 4;
        for (int o = 0; o < toWidth; ++o) {
            std::uint64_t acc[4] = {kOne / 2, kOne / 2, kOne / 2, kOne / 2};
            for (int t = across.first[o]; t < across.first[o + 1]; ++t) {
                const std::uint8_t* p = row + static_cast<std::size_t>(across.taps[t].index) * 4;
                const std::uint64_t w = across.taps[t].weight, a = p[3];
                acc[0] += w * (p[0] * a);
                acc[1] += w * (p[1] * a);
                acc[2] += w * (p[2] * a);
                acc[3] += w * (a * 257);
            }
            for (int c = 0; c < 4; ++c) out[o * 4 + c] = static_cast<std::uint32_t>(acc[c] >> 16);
        }
    }
    std::vector<std::uint8_t> result(static_cast<std::size_t>(toWidth) * toHeight * 4);
    for (int o = 0; o < toHeight; ++o) {
        std::uint8_t* out = result.data() + static_cast<std::size_t>(o) * toWidth * 4;
        for (int x = 0; x < toWidth; ++x) {
            std::uint64_t acc[4] = {kOne / 2, kOne / 2, kOne / 2, kOne / 2};
            for (int t = down.first[o]; t < down.first[o + 1]; ++t) {
                const std::uint32_t* p = rows.data() + (static_cast<std::size_t>(down.taps[t].index) * toWidth + x) * 4;
                const std::uint64_t w = down.taps[t].weight;
                for (int c = 0; c < 4; ++c) acc[c] += w * p[c];
            }
            const std::uint64_t a16 = acc[3] >> 16;
            const std::uint8_t a8 = static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (a16 + 128) / 257));
            out[x * 4 + 3] = a8;
            for (int c = 0; c < 3; ++c) {
                // c * a over a, with a back at the 8-bit scale the colour was multiplied by (a16 / 257).
                const std::uint64_t pm = acc[c] >> 16;
                out[x * 4 + c] = a16 == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (pm * 257 + a16 / 2) / a16));
            }
        }
    }
    return result;
}

}  // namespace gh::pictures
