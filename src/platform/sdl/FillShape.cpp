#include "platform/sdl/FillShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace gh {
namespace {

void addRect(std::vector<QuadPoint>& out, float u0, float v0, float u1, float v1) {
    out.insert(out.end(), {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v0}, {u1, v1}, {u0, v1}});
}

// Where a ray from the centre at `degrees` (0 = right, counter-clockwise) leaves the unit square.
QuadPoint squareEdge(double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    const double m = std::max(std::abs(c), std::abs(s));
    return {static_cast<float>(0.5 + 0.5 * c / m), static_cast<float>(0.5 + 0.5 * s / m)};
}

void addRadial(std::vector<QuadPoint>& out, float amount, int origin, bool clockwise) {
    static constexpr double kStart[4] = {-90.0, 0.0, 90.0, 180.0};
    const double start = kStart[std::clamp(origin, 0, 3)];
    const double dir = clockwise ? -1.0 : 1.0;
    const double sweep = 360.0 * amount;

    // Distances along the sweep at which the edge point changes side: the start, every corner passed,
    // the end. Between two neighbours the edge points lie on one side, so one triangle each is exact.
    double stops[6] = {0.0};
    size_t n = 1;
    for (int k = 0; k < 4; ++k) {
        double d = std::fmod(dir * (45.0 + 90.0 * k - start), 360.0);
        if (d <= 0) d += 360.0;
        if (d < sweep) stops[n++] = d;
    }
    for (size_t i = 1; i < n; ++i)  // at most five stops: an insertion sort
        for (size_t j = i; j > 0 && stops[j] < stops[j - 1]; --j) std::swap(stops[j], stops[j - 1]);
    stops[n++] = sweep;

    const QuadPoint centre{0.5f, 0.5f};
    for (size_t i = 0; i + 1 < n; ++i) {
        if (stops[i + 1] - stops[i] <= 0) continue;
        out.push_back(centre);
        out.push_back(squareEdge(start + dir * stops[i]));
        out.push_back(squareEdge(start + dir * stops[i + 1]));
    }
}

}  // namespace

std::vector<QuadPoint> fillTriangles(FillMethod method, float amount, int origin, bool clockwise) {
    std::vector<QuadPoint> out;
    fillTriangles(method, amount, origin, clockwise, out);
    return out;
}

void fillTriangles(FillMethod method, float amount, int origin, bool clockwise, std::vector<QuadPoint>& out) {
    out.clear();
    const float a = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
    if (method == FillMethod::None || a >= 1.f) {
        addRect(out, 0, 0, 1, 1);
        return;
    }
    if (a <= 0.f) return;
    switch (method) {
    case FillMethod::Horizontal:
        if (origin == 1) addRect(out, 1 - a, 0, 1, 1);
        else addRect(out, 0, 0, a, 1);
        break;
    case FillMethod::Vertical:
        if (origin == 1) addRect(out, 0, 1 - a, 1, 1);
        else addRect(out, 0, 0, 1, a);
        break;
    case FillMethod::Radial360: addRadial(out, a, origin, clockwise); break;
    case FillMethod::None: break;
    }
}

Vec2 quadPoint(const Vec2 corners[4], QuadPoint p) {
    const Vec2 bottom = lerp(corners[0], corners[1], p.u);
    const Vec2 top = lerp(corners[3], corners[2], p.u);
    return lerp(bottom, top, p.v);
}

}  // namespace gh
