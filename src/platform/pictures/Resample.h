#pragma once
// Scaling straight-RGBA pixels to another size: the box filter to shrink (every source pixel counts by
// the share of it under the target pixel), bilinear to enlarge. Colour is weighted by alpha, so the
// colour of transparent pixels never bleeds into an outline. Integer arithmetic throughout: the same
// pixels on every target, the browser's included.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gh::pictures {

// src: height rows of width pixels, `stride` bytes apart. Returns toWidth * toHeight * 4 bytes.
std::vector<std::uint8_t> resampleRgba(const std::uint8_t* src, int width, int height, std::size_t stride, int toWidth,
                                       int toHeight);

}  // namespace gh::pictures
