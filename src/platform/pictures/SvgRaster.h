#pragma once
// The SVG rasteriser: the one file pair that includes librsvg and cairo. It is built only when the
// build has them (CMake option GH_SVG_RASTER, on for the desktop); a build without it (the browser)
// compiles the picture library without this pair and draws every picture from a picture pack.
#include "platform/pictures/Pictures.h"
#include "platform/pictures/SvgText.h"

#include <memory>
#include <string>

#ifndef GH_SVG_RASTER
#define GH_SVG_RASTER 0
#endif

namespace gh::pictures {

#if GH_SVG_RASTER
// The rasteriser's name and version ("rsvg 2.54.7 cairo 1.16.0"): a new version may draw
// differently, so it is part of the raster cache key.
std::string svgRasteriserVersion();

// svgText drawn with its viewBox stretched onto exactly width x height pixels, as straight RGBA.
// Null when the text cannot be parsed or drawn; error then says why ("librsvg cannot read it: ...").
std::shared_ptr<PictureLibrary::Raster> rasteriseSvg(const std::string& svgText, const svg::ViewBox& viewBox,
                                                     int width, int height, std::string& error);
#endif

}  // namespace gh::pictures
