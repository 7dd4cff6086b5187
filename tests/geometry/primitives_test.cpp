#include "geometry/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/area.h"
#include "support/sectormaps.h"
#include "support/shapepoints.h"

namespace {

TEST(Primitives, MakeLineFillsDirectionAndEquation) {
    line_t line = makeLine({1, 2}, {4, 6});
    EXPECT_EQ(line.dx, 3);
    EXPECT_EQ(line.dy, 4);
    EXPECT_EQ(line.length, 5);
    EXPECT_EQ(line.ux, 0.6);
    EXPECT_EQ(line.uy, 0.8);
    EXPECT_EQ(line.a, -4);  // p1.y - p2.y
    EXPECT_EQ(line.b, 3);   // p2.x - p1.x
    EXPECT_EQ(line.c, 1 * 6 - 2 * 4);
    // Both end points satisfy the equation.
    EXPECT_EQ(line.a * 1 + line.b * 2 + line.c, 0);
    EXPECT_EQ(line.a * 4 + line.b * 6 + line.c, 0);
}

// Where y or x is zero the answer is taken without the library call: it
// must be the library's to the last bit, signed zeros, infinities and NaN
// included.
TEST(Primitives, AxisAtan2IsTheLibrarysAtan2) {
    const double values[] = {0.0, -0.0, 1.0, -1.0, 5e-324, -5e-324, 1e300, -1e300, 3.5, -7.25,
                             INFINITY, -INFINITY, NAN};
    for (double y : values) {
        for (double x : values) {
            double fast = axisAtan2(y, x), slow = std::atan2(y, x);
            if (std::isnan(slow)) {
                EXPECT_TRUE(std::isnan(fast)) << y << " " << x;
            } else {
                EXPECT_EQ(std::signbit(fast), std::signbit(slow)) << y << " " << x;
                EXPECT_EQ(fast, slow) << y << " " << x;
            }
        }
    }
}

TEST(Primitives, AngleAtWrapsIntoRange) {
    struct Case {
        xy_t a, b, c;
        int wrap;
        double angle;
    } cases[] = {
        {{0, 10}, {0, 0}, {10, 0}, 360, 90},    // a counter-clockwise of c
        {{10, 0}, {0, 0}, {0, 10}, 360, 270},   // the other way round: -90 wraps up
        {{-10, 0}, {0, 0}, {10, 0}, 360, 180},  // straight
        {{-10, 0}, {0, 0}, {10, 0}, 180, 0},    // straight, half-turn wrap
        {{10, 0}, {0, 0}, {10, 0}, 180, 0},     // spike
        {{10, 0}, {0, 0}, {10, 0}, 360, 0},
        {{-10, -1}, {0, 0}, {10, 0}, 360, 185.71059313749964},  // -174.29 + 360
        {{0, -10}, {0, 0}, {-10, 1}, 360, 95.71059313749964},   // -264.29 + 360
    };
    for (const Case& c : cases) {
        double r = angleAt(c.a, c.b, c.c, c.wrap);
        EXPECT_NEAR(r, c.angle, 1e-9) << c.a.x << "," << c.a.y << " wrap " << c.wrap;
        EXPECT_GE(r, 0);
        EXPECT_LT(r, c.wrap);
    }
    // The raw difference above the wrap is brought down: 270 with wrap 180 is 90.
    EXPECT_NEAR(angleAt({10, 0}, {0, 0}, {0, 10}, 180), 90, 1e-12);
    // Without a wrap the raw difference is kept.
    EXPECT_NEAR(angleAt({10, 0}, {0, 0}, {0, 10}, 0), -90, 1e-12);
    line_t l1 = makeLine({0, 10}, {0, 0});
    line_t l2 = makeLine({0, 0}, {10, 0});
    EXPECT_EQ(angleBetween(l1, l2, 360), angleAt({0, 10}, {0, 0}, {10, 0}, 360));
}

// The corner tests answer what the angle says: by the cross product where
// its sign is plain, by the angle itself where the corner is nearly straight,
// a straight corner (exactly 180) being neither reflex nor below 180.
TEST(Primitives, CornerTestsAgreeWithTheAngle) {
    struct Case {
        xy_t a, b, c;
    } cases[] = {
        {{-10, 0}, {0, 0}, {10, 0}},        // straight along x
        {{0, -10}, {0, 0}, {0, 10}},        // straight along y
        {{-10, -10}, {0, 0}, {10, 10}},     // straight on the diagonal
        {{0, 10}, {0, 0}, {10, 0}},         // 90
        {{10, 0}, {0, 0}, {0, 10}},         // 270
        {{10, 0}, {0, 0}, {10, 0}},         // spike
        {{-1e9, 0}, {0, 0}, {1e9, 1e-7}},   // just off straight, either way
        {{-1e9, 0}, {0, 0}, {1e9, -1e-7}},
        {{-10, -1}, {0, 0}, {10, 0}},       // 185.7
    };
    for (const Case& c : cases) {
        double angle = angleAt(c.a, c.b, c.c, 360);
        SCOPED_TRACE(angle);
        EXPECT_EQ(isReflexCorner(c.a, c.b, c.c), angle > 180);
        EXPECT_EQ(isAtMost180(c.a, c.b, c.c), angle <= 180);
        EXPECT_EQ(isAtLeast180(c.a, c.b, c.c), angle >= 180);
    }
}

// cleanShape's test of a corner taken straight from its angle and the
// length of its leaving edge.
bool degenerateByAngle(xy_t a, xy_t b, xy_t c) {
    double g = angleAt(a, b, c, 180);
    double ex = c.x - b.x, ey = c.y - b.y;
    return std::sqrt(ex * ex + ey * ey) < 0.0001 || g < 0.1 || g > 180 - 0.1;
}

bool isDegenerateAt(xy_t a, xy_t b, xy_t c) { return isDegenerateCorner({a.x, a.y, 0}, {b.x, b.y, 0}, {c.x, c.y, 0}); }

// The same on many corners, with isWiderThan, which also reads the cosine:
// grid corners (straight, spikes, doubled points), scattered ones, ones
// within a hair of the limits, and ones too small or too large for plain
// products.
TEST(Primitives, CornerTestsAnswerAsTheAngleDoes) {
    const double pi = 3.141592653589793, limit = 140, limitCos = std::cos(limit * pi / 180);
    std::mt19937 random(9);
    std::uniform_int_distribution<int32_t> grid(-2, 2);
    std::uniform_real_distribution<double> wide(-1000, 1000), hair(-1e-7, 1e-7);
    const double targets[] = {0, 140, 180, 220, 360};
    const double scales[] = {1, 1e-160, 1e160, 1e-310};
    for (int32_t i = 0; i < 200000; ++i) {
        xy_t a, b, c;
        switch (i % 3) {
            case 0:
                a = {double(grid(random)), double(grid(random))};
                b = {double(grid(random)), double(grid(random))};
                c = {double(grid(random)), double(grid(random))};
                break;
            case 1:
                a = {wide(random), wide(random)};
                b = {wide(random), wide(random)};
                c = {wide(random), wide(random)};
                break;
            default: {  // a corner at a hair from one of the angles that matter
                double from = wide(random) * pi / 1000, turn = (targets[i % 5] + hair(random)) * pi / 180;
                double s = scales[(i / 5) % 4];
                b = {wide(random) * s, wide(random) * s};
                a = {b.x + 300 * s * std::cos(from), b.y + 300 * s * std::sin(from)};
                c = {b.x + 7 * s * std::cos(from - turn), b.y + 7 * s * std::sin(from - turn)};
            }
        }
        double angle = angleAt(a, b, c, 360);
        ASSERT_EQ(isReflexCorner(a, b, c), angle > 180) << i;
        ASSERT_EQ(isAtMost180(a, b, c), angle <= 180) << i;
        ASSERT_EQ(isAtLeast180(a, b, c), angle >= 180) << i;
        ASSERT_EQ(isWiderThan(a, b, c, limit, limitCos), angle > limit) << i;
        ASSERT_EQ(isDegenerateAt(a, b, c), degenerateByAngle(a, b, c)) << i;
    }
}

// Corners whose edges lie on one line through b, or a hair off it, each edge
// with its own scale: empty, below the plain numbers, short, long, near the
// largest; on the origin, where tiny edges stay tiny, and off it.
TEST(Primitives, DegenerateCornersOnOneLineAreThoseTheAngleFinds) {
    std::mt19937 random(12);
    std::uniform_int_distribution<int32_t> step(-3, 3);
    std::uniform_real_distribution<double> hair(-1e-7, 1e-7);
    const double scales[] = {0, 1e-310, 1e-200, 1e-160, 1e-5, 1, 1e5, 1e160, 1e300};
    std::uniform_int_distribution<size_t> scale(0, std::size(scales) - 1);
    for (int32_t i = 0; i < 100000; ++i) {
        xy_t d = {double(step(random)), double(step(random))};
        xy_t b = {0, 0};
        if (i % 2) b = {1000.0 * step(random), 1000.0 * step(random)};
        auto along = [&] {
            double s = scales[scale(random)] * step(random);
            return xy_t{b.x + s * d.x, b.y + s * d.y};
        };
        xy_t a = along(), c = along();
        if (i % 3 == 0) c.y += hair(random) * scales[scale(random)];
        ASSERT_EQ(isDegenerateAt(a, b, c), degenerateByAngle(a, b, c)) << i;
    }
}

TEST(Primitives, IntersectSegments) {
    xy_t x{-1, -1};
    // Crossing in the middle.
    EXPECT_TRUE(intersectSegments(makeLine({0, 0}, {10, 10}), makeLine({0, 10}, {10, 0}), &x));
    EXPECT_EQ(x.x, 5);
    EXPECT_EQ(x.y, 5);
    // An end exactly in the middle of the other counts, with that end as the point.
    x = {-1, -1};
    EXPECT_TRUE(intersectSegments(makeLine({0, 0}, {10, 0}), makeLine({4, 5}, {4, 0}), &x));
    EXPECT_EQ(x.x, 4);
    EXPECT_EQ(x.y, 0);
    // Shared end points (any pairing) never cross.
    EXPECT_FALSE(intersectSegments(makeLine({0, 0}, {10, 0}), makeLine({10, 0}, {10, 10}), &x));
    EXPECT_FALSE(intersectSegments(makeLine({0, 0}, {10, 0}), makeLine({5, 5}, {0, 0}), nullptr));
    // Parallel and collinear segments never cross.
    EXPECT_FALSE(intersectSegments(makeLine({0, 0}, {10, 0}), makeLine({0, 1}, {10, 1}), nullptr));
    EXPECT_FALSE(intersectSegments(makeLine({0, 0}, {10, 0}), makeLine({5, 0}, {15, 0}), nullptr));
    // Lines cross but outside one segment or the other.
    EXPECT_FALSE(intersectSegments(makeLine({0, 0}, {10, 0}), makeLine({11, -5}, {11, 5}), nullptr));
    EXPECT_FALSE(intersectSegments(makeLine({0, 0}, {10, 0}), makeLine({5, 1}, {5, 9}), nullptr));
    // The point is found without being asked for.
    EXPECT_TRUE(intersectSegments(makeLine({0, 0}, {10, 0}), makeLine({5, -1}, {5, 1}), nullptr));
}

TEST(Primitives, ShapeBoundsResizeAndClear) {
    shape_t empty;
    box_t zero = shapeBounds(empty);
    EXPECT_EQ(zero.minX, 0);
    EXPECT_EQ(zero.maxY, 0);

    shape_t shape = makeShape({{5, -3, 0}, {-2, 4, 0}, {7, 1, 0}});
    box_t box = shapeBounds(shape);
    EXPECT_EQ(box.minX, -2);
    EXPECT_EQ(box.minY, -3);
    EXPECT_EQ(box.maxX, 7);
    EXPECT_EQ(box.maxY, 4);

    resizeShape(shape, 5);
    ASSERT_EQ(shape.count, 5);
    ASSERT_EQ(shape.points.size(), 5u);
    EXPECT_EQ(shape.points[1].x, -2);  // kept in order
    EXPECT_EQ(shape.points[4].x, 0);   // new entries zero-filled
    EXPECT_EQ(shape.points[4].edgeTile, 0);
    resizeShape(shape, 2);
    EXPECT_EQ(shape.count, 2);
    EXPECT_EQ(shape.points[1].y, 4);
    resizeShape(shape, 0);
    EXPECT_EQ(shape.count, 0);
    EXPECT_EQ(shape.points.capacity(), 0u);

    shape = makeShape({{1, 1, 0}, {2, 2, 0}, {3, 1, 0}});
    clearShape(shape);
    EXPECT_EQ(shape.count, 0);
    EXPECT_EQ(shape.points.capacity(), 0u);
}

std::vector<std::pair<double, double>> coords(const shape_t& shape) {
    std::vector<std::pair<double, double>> out;
    for (const point_t& p : shape.points) out.push_back({p.x, p.y});
    return out;
}

TEST(Primitives, CleanShapeHandsTheTileOnToTheEdgeBefore) {
    // Square with an extra point in the middle of its bottom side: the removed
    // point's edge tile goes to the edge before it, which had none.
    shape_t shape = makeShape({{0, 0, -1}, {5, 0, 42}, {10, 0, 3}, {10, 10, 4}, {0, 10, 5}});
    ASSERT_TRUE(cleanShape(&shape));
    ASSERT_EQ(shape.count, 4);
    using P = std::pair<double, double>;
    EXPECT_EQ(coords(shape), (std::vector<P>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(shape.points[0].edgeTile, 42);
    EXPECT_EQ(shape.points[1].edgeTile, 3);

    // An edge before that already has a tile keeps it.
    shape = makeShape({{0, 0, 9}, {5, 0, 42}, {10, 0, 3}, {10, 10, 4}, {0, 10, 5}});
    ASSERT_TRUE(cleanShape(&shape));
    EXPECT_EQ(shape.points[0].edgeTile, 9);

    // The removed point is the last one: its tile is dropped, not handed on.
    shape = makeShape({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, -1}, {0, 5, 42}});
    ASSERT_TRUE(cleanShape(&shape));
    ASSERT_EQ(shape.count, 4);
    EXPECT_EQ(shape.points[3].edgeTile, -1);

    // Removing point 0 hands its tile to the last point.
    shape = makeShape({{5, 0, 42}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}, {0, 0, -1}});
    ASSERT_TRUE(cleanShape(&shape));
    EXPECT_EQ(coords(shape), (std::vector<P>{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    EXPECT_EQ(shape.points[3].edgeTile, 42);
}

TEST(Primitives, CleanShapeRemovesSpikesAndShortEdgesAndRotates) {
    using P = std::pair<double, double>;
    // A spike out of the top side, a doubled point, a point whose leaving
    // edge is too short and a corner 0.05 degrees off straight all go; the
    // lowest point, first on ties, leads.
    shape_t shape = makeShape({{10, 10, 1},
                               {5, 10, 2},
                               {5, 20, 3},
                               {5, 10, 4},
                               {0, 10, 5},
                               {0, 10.00001, 6},
                               {0, 0, 7},
                               {5, -0.002, 8},
                               {10, 0, 9}});
    ASSERT_TRUE(cleanShape(&shape));
    EXPECT_EQ(coords(shape), (std::vector<P>{{0, 0}, {10, 0}, {10, 10}, {0, 10.00001}}));

    // Lowest y first; on a tie the earlier point wins.
    shape = makeShape({{10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}});
    ASSERT_TRUE(cleanShape(&shape));
    EXPECT_EQ(coords(shape), (std::vector<P>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    shape = makeShape({{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    ASSERT_TRUE(cleanShape(&shape));
    EXPECT_EQ(coords(shape), (std::vector<P>{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));

    // Three collinear points, two points, and nothing at all are discarded.
    shape = makeShape({{0, 0, 0}, {5, 5, 0}, {10, 10, 0}});
    EXPECT_FALSE(cleanShape(&shape));
    EXPECT_EQ(shape.count, 0);
    EXPECT_TRUE(shape.points.empty());
    shape = makeShape({{0, 0, 0}, {5, 5, 0}});
    EXPECT_FALSE(cleanShape(&shape));
    EXPECT_EQ(shape.count, 0);
    EXPECT_FALSE(cleanShape(nullptr));
}

TEST(Primitives, SectorBoundsCoversEveryLoop) {
    map_t map = mapWithSector({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{40, 40}, {40, 60}, {60, 60}, {60, 40}}});
    addTracedSector(map, {{{-50, 200}, {-10, 200}, {-10, 300}}});
    box_t box = sectorBounds(map, 1);
    EXPECT_EQ(box.minX, -50);
    EXPECT_EQ(box.minY, 200);
    EXPECT_EQ(box.maxX, -10);
    EXPECT_EQ(box.maxY, 300);
    box = sectorBounds(map, 0);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxY, 100);
    // Unknown sectors and sectors reaching past the wall table give the zero box.
    for (int32_t bad : {-1, 2, 1000}) {
        box = sectorBounds(map, bad);
        EXPECT_EQ(box.minX, 0);
        EXPECT_EQ(box.maxX, 0);
    }
    map.sectors[1].wallCount = 40;
    box = sectorBounds(map, 1);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxY, 0);
}

TEST(Primitives, SlopeZFollowsTheFirstWall) {
    map_t map = mapWithSector({{{0, 0}, {100, 0}, {100, 300}, {0, 300}}});
    line_t line = slopeLine(map, 0);
    EXPECT_EQ(line.p1.x, 100);  // from the end of the first wall back to its start
    EXPECT_EQ(line.p2.x, 0);
    EXPECT_EQ(slopeZ(line, 1000, 512, {50, 256}), 1512);
    EXPECT_EQ(slopeZ(line, 1000, 512, {50, -256}), 488);
    EXPECT_EQ(slopeZ(line, 1000, 512, {-70, 0}), 1000);  // on the wall's line
    EXPECT_EQ(slopeZ(line, 1000, 0, {50, 256}), 1000);
    // A slope below 256 still tilts: 100/256 of 10 units is 3.9, rounded to 4.
    EXPECT_EQ(slopeZ(line, 1000, 100, {50, 10}), 1004);
    // Halves go to the even neighbour: 128/256 of 1 and of 3 units.
    EXPECT_EQ(slopeZ(line, 1000, 128, {0, 1}), 1000);
    EXPECT_EQ(slopeZ(line, 1000, 128, {0, 3}), 1002);
    // Far points on a steep slope stay within the int32 range.
    EXPECT_EQ(slopeZ(line, 2000000000, 32767, {0, 2000000000}), INT32_MAX);
    EXPECT_EQ(slopeZ(line, -2000000000, -32767, {0, 2000000000}), INT32_MIN);
}

TEST(Primitives, SectorZRange) {
    map_t map = mapWithSector({{{0, 0}, {100, 0}, {100, 300}, {0, 300}}}, 1000, -500);
    int32_t cMin = 1, cMax = 2, fMin = 3, fMax = 4;
    sectorZRange(map, 0, &cMin, &cMax, &fMin, &fMax);
    EXPECT_EQ(cMin, -500);
    EXPECT_EQ(cMax, -500);
    EXPECT_EQ(fMin, 1000);
    EXPECT_EQ(fMax, 1000);

    // Floor falls 2 units per unit away from the first wall, ceiling rises.
    map.sectors[0].floorStat = 2;
    map.sectors[0].floorSlope = 512;
    map.sectors[0].ceilingStat = 2;
    map.sectors[0].ceilingSlope = -256;
    sectorZRange(map, 0, &cMin, &cMax, &fMin, &fMax);
    EXPECT_EQ(fMin, 1000);
    EXPECT_EQ(fMax, 1600);
    EXPECT_EQ(cMin, -800);
    EXPECT_EQ(cMax, -500);

    // Only the asked-for outputs are written; unknown sectors write nothing.
    int32_t only = 77;
    sectorZRange(map, 0, nullptr, nullptr, nullptr, &only);
    EXPECT_EQ(only, 1600);
    only = 77;
    sectorZRange(map, 1, &only, &only, &only, &only);
    sectorZRange(map, -1, &only, &only, &only, &only);
    EXPECT_EQ(only, 77);
}

// The extreme heights are taken at the extreme distances from the first
// wall: they must be the extremes of slopeZ over every wall point, on steep
// and gentle slopes, far-flung points and rounding ties.
TEST(Primitives, SectorZRangeIsTheExtremeOfEveryWallPoint) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> near(-64, 64), far(-2000000000, 2000000000), count(3, 12);
    std::uniform_int_distribution<int32_t> slope(-32768, 32767), height(-100000, 100000);
    for (int trial = 0; trial < 4000; ++trial) {
        roomLoop_t loop;
        for (int32_t i = count(random); i > 0; --i) {
            bool wide = trial % 3 == 0;
            loop.push_back({wide ? far(random) : near(random) * 16, wide ? far(random) : near(random) * 8});
        }
        map_t map = mapWithSector({loop}, height(random), height(random));
        sector_t& s = map.sectors[0];
        s.floorStat = s.ceilingStat = surfaceSloped;
        s.floorSlope = int16_t(trial % 5 == 0 ? 256 : slope(random));
        s.ceilingSlope = int16_t(slope(random));
        line_t line = slopeLine(map, 0);
        int32_t fMin = s.floorZ, fMax = s.floorZ, cMin = s.ceilingZ, cMax = s.ceilingZ;
        for (const wall_t& wall : map.walls) {
            int32_t f = slopeZ(line, s.floorZ, s.floorSlope, wallPoint(wall));
            int32_t c = slopeZ(line, s.ceilingZ, s.ceilingSlope, wallPoint(wall));
            fMin = std::min(fMin, f);
            fMax = std::max(fMax, f);
            cMin = std::min(cMin, c);
            cMax = std::max(cMax, c);
        }
        int32_t got[4] = {};
        sectorZRange(map, 0, &got[0], &got[1], &got[2], &got[3]);
        EXPECT_EQ(got[0], cMin) << trial;
        EXPECT_EQ(got[1], cMax) << trial;
        EXPECT_EQ(got[2], fMin) << trial;
        EXPECT_EQ(got[3], fMax) << trial;
    }
}

TEST(Primitives, DamagedFirstWallsGiveFlatSurfaces) {
    // First wall of zero length: no slope direction, so the sloped floor is flat.
    map_t map = mapWithSector({{{0, 0}, {0, 0}, {100, 0}, {100, 100}}});
    map.sectors[0].floorStat = 2;
    map.sectors[0].floorSlope = 512;
    line_t line = slopeLine(map, 0);
    EXPECT_EQ(slopeZ(line, 1000, 512, {50, 256}), 1000);
    int32_t fMin = 0, fMax = 0;
    sectorZRange(map, 0, nullptr, nullptr, &fMin, &fMax);
    EXPECT_EQ(fMin, 1000);
    EXPECT_EQ(fMax, 1000);

    // A first wall linking out of the wall table is not followed.
    for (int16_t badLink : {int16_t(-3), int16_t(4), int16_t(30000)}) {
        map = mapWithSector({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
        map.walls[0].nextPoint = badLink;
        map.sectors[0].floorStat = 2;
        map.sectors[0].floorSlope = 512;
        sectorZRange(map, 0, nullptr, nullptr, &fMin, &fMax);
        EXPECT_EQ(fMin, 1000);
        EXPECT_EQ(fMax, 1000);
    }

    // Walls past the end of the table keep the plain heights.
    map = mapWithSector({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    map.sectors[0].floorStat = 2;
    map.sectors[0].floorSlope = 512;
    map.sectors[0].firstWall = 2;
    sectorZRange(map, 0, nullptr, nullptr, &fMin, &fMax);
    EXPECT_EQ(fMax, 1000);
    line = slopeLine(map, 0);
    EXPECT_EQ(line.a, 0);
    EXPECT_EQ(line.b, 0);
}

TEST(AreaRecords, ClearAreaListReleasesEverything) {
    areaList_t list;
    clearAreaList(list);
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.items.empty());

    area_t area;
    area.shapes.push_back(makeShape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    area.shapes.push_back(shape_t{});
    area.shapeCount = 2;
    list.items.push_back(area);
    list.items.push_back(area_t{});
    list.count = 2;
    clearAreaList(list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.items.capacity(), 0u);
}

}  // namespace
