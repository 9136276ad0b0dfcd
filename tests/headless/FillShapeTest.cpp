// The shown part of filled pictures, in the quad's own coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/FillShape.h"

namespace gh {
namespace {

// Checks the triangles that fillTriangles returns for partly filled pictures, on a unit square
// where u and v run from 0 to 1. Points come in threes; area() adds up half the absolute cross
// product of each triple, and covers() asks whether some triple contains a point, so the tests
// don't depend on how the shape is cut up. Winding does not matter to area(), but overlapping
// triangles would count twice and show as too large a sum.
double area(const std::vector<QuadPoint>& tris) {
    double a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const QuadPoint p = tris[i], q = tris[i + 1], r = tris[i + 2];
        a += std::abs((q.u - p.u) * (r.v - p.v) - (r.u - p.u) * (q.v - p.v)) / 2;
    }
    return a;
}

// A point is inside a triangle when its three edge cross products do not have mixed signs. That
// works for both windings, and a point on an edge counts as covered because zero is neither sign.
bool covers(const std::vector<QuadPoint>& tris, QuadPoint x) {
    auto side = [](QuadPoint a, QuadPoint b, QuadPoint c) { return (b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v); };
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const double d1 = side(tris[i], tris[i + 1], x), d2 = side(tris[i + 1], tris[i + 2], x), d3 = side(tris[i + 2], tris[i], x);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(FillShape, LinearFillsCoverTheirShare) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical})
        for (int origin : {0, 1})
            for (float amount : {0.f, 0.1f, 0.5f, 0.93f, 1.f}) {
                SCOPED_TRACE(testing::Message() << static_cast<int>(m) << " origin " << origin << " amount " << amount);
                const auto tris = fillTriangles(m, amount, origin, true);
                EXPECT_EQ(tris.size() % 3, 0u);
                // The square has side 1, so a strip 0.93 wide has area 0.93 and the amount can be
                // compared directly.
                EXPECT_NEAR(area(tris), amount, 1e-5);
            }
}

TEST(FillShape, RadialFillCoversEachOctantInTurn) {
    // Every eighth of a turn from the centre cuts off one eighth of the square.
    for (int origin = 0; origin < 4; ++origin)
        for (bool cw : {true, false})
            for (int eighths = 0; eighths <= 8; ++eighths) {
                SCOPED_TRACE(testing::Message() << "origin " << origin << (cw ? " cw " : " ccw ") << eighths);
                const auto tris = fillTriangles(FillMethod::Radial360, eighths / 8.f, origin, cw);
                // One octant is a right triangle with two legs of 0.5, so its area is 0.5 * 0.5 /
                // 2 = 0.125.
                EXPECT_NEAR(area(tris), eighths / 8.0, 1e-5);
                for (const QuadPoint& p : tris) {
                    EXPECT_GE(p.u, -1e-6f);
                    EXPECT_LE(p.u, 1 + 1e-6f);
                    EXPECT_GE(p.v, -1e-6f);
                    EXPECT_LE(p.v, 1 + 1e-6f);
                }
            }
}

TEST(FillShape, RadialFillGrowsWithTheAmountBetweenCorners) {
    double previous = 0;
    for (int i = 1; i <= 100; ++i) {
        const double a = area(fillTriangles(FillMethod::Radial360, i / 100.f, 2, true));
        // Between corners the area is not the amount: a sixteenth of a turn gives about 0.052, not
        // 0.0625. Only steady growth can be asked for.
        EXPECT_GT(a, previous) << i;
        previous = a;
    }
}

TEST(FillShape, RadialFillStartsAtItsOriginAndTurnsTheRightWay) {
    struct Case {
        int origin;
        bool clockwise;
        QuadPoint inside, outside;  // just after the start, and just before it
    };
    // The probes lie about 7 degrees to either side of the starting ray, while 0.1 of a turn
    // sweeps 36 degrees. Origins 0 to 3 start at the middles of the edges v = 0, u = 1, v = 1 and
    // u = 0.
    for (const Case& c : std::initializer_list<Case>{{0, true, {0.45f, 0.1f}, {0.55f, 0.1f}},
                                                     {0, false, {0.55f, 0.1f}, {0.45f, 0.1f}},
                                                     {1, true, {0.9f, 0.45f}, {0.9f, 0.55f}},
                                                     {2, true, {0.55f, 0.9f}, {0.45f, 0.9f}},
                                                     {3, false, {0.1f, 0.45f}, {0.1f, 0.55f}}}) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << (c.clockwise ? " cw" : " ccw"));
        const auto tris = fillTriangles(FillMethod::Radial360, 0.1f, c.origin, c.clockwise);
        EXPECT_TRUE(covers(tris, c.inside));
        EXPECT_FALSE(covers(tris, c.outside));
    }
}

TEST(FillShape, NoFillOrOddAmountsStayInRange) {
    EXPECT_NEAR(area(fillTriangles(FillMethod::None, 0.2f, 0, true)), 1.0, 1e-6);
    EXPECT_NEAR(area(fillTriangles(FillMethod::Horizontal, 7.f, 0, true)), 1.0, 1e-6);
    EXPECT_TRUE(fillTriangles(FillMethod::Radial360, -1.f, 0, true).empty());
    // NaN compares false with everything, so it can slip through a simple clamp; it must end as no
    // fill.
    EXPECT_TRUE(fillTriangles(FillMethod::Vertical, std::nanf(""), 0, true).empty());
}

TEST(FillShape, QuadPointFollowsTheCorners) {
    const Vec2 corners[4] = {{10, 20}, {30, 20}, {30, 60}, {10, 60}};
    EXPECT_EQ(quadPoint(corners, {0, 0}), (Vec2{10, 20}));
    EXPECT_EQ(quadPoint(corners, {1, 1}), (Vec2{30, 60}));
    // Halfway along u is 10 + 0.5 * 20 = 20, and a quarter along v is 20 + 0.25 * 40 = 30.
    EXPECT_EQ(quadPoint(corners, {0.5f, 0.25f}), (Vec2{20, 30}));
}

}  // namespace
}  // namespace gh
