#pragma once
// The visible part of a filled picture, in the quad's own coordinates: u runs from the left edge (0)
// to the right edge (1), v from the bottom edge (0) to the top edge (1). A renderer maps these points
// onto the quad's corners and uses them as texture coordinates, so the same shape serves axis-aligned,
// rotated and mirrored quads alike. Nothing here knows about SDL.
#include <vector>

#include "platform/ui/DrawList.h"

namespace gh {

struct QuadPoint {
    float u = 0, v = 0;
};

// Triangles (three points each, in order) that cover exactly the shown part of the unit square.
// `amount` is clamped to 0..1; 0 gives nothing, 1 (or FillMethod::None) the whole square.
// `origin` and `clockwise` follow DrawQuad: horizontal 0 left / 1 right, vertical 0 bottom / 1 top,
// radial 0 bottom / 1 right / 2 top / 3 left, sweeping clockwise or counter-clockwise as seen on
// screen from the centre.
std::vector<QuadPoint> fillTriangles(FillMethod method, float amount, int origin, bool clockwise);
// The same into `out` (cleared first), so that a renderer reuses one list frame after frame.
void fillTriangles(FillMethod method, float amount, int origin, bool clockwise, std::vector<QuadPoint>& out);

// A point of the quad from its corners (bottom-left, bottom-right, top-right, top-left), bilinearly.
Vec2 quadPoint(const Vec2 corners[4], QuadPoint p);

}  // namespace gh
