/*
 * Checks how the walls of a sector become shapes of a given thickness behind them, and how the
 * neighbouring walls that shape their corners are found through openings. Most tests build a map
 * with addRoom, link rooms with join or damage single indices, then look at the shapes, the
 * neighbours found and the log, which is captured before the call and taken after it. Two tests
 * keep a plain, slower calculation beside the one under test and compare the results on seeded
 * random input; the last feeds random links and looks only for consistent counts.
 */
#include "geometry/walls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "base/log.h"
#include "support/logcapture.h"
#include "support/wallcalls.h"

namespace {

struct corner_t {
    int32_t x, y;
};

wall_t wallAt(corner_t c, int16_t next, int16_t tile) {
    wall_t w{};
    w.x = c.x;
    w.y = c.y;
    w.nextPoint = next;
    // Zeroing alone would leave the links at 0, a real wall and sector index; -1 is what marks a
    // one-sided wall.
    w.nextWall = -1;
    w.nextSector = -1;
    w.tile = tile;
    return w;
}

// Appends a sector of one loop, its walls one-sided with tiles tile, tile + 1, ...
int32_t addRoom(map_t& map, std::vector<corner_t> corners, int16_t tile = 10) {
    sector_t s{};
    s.firstWall = static_cast<int16_t>(map.walls.size());
    s.wallCount = static_cast<int16_t>(corners.size());
    // The ceiling has the smaller z, so heights grow downward. A sector whose two values are equal
    // gets no shapes.
    s.ceilingZ = -8192;
    s.floorZ = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        // The remainder closes the loop: in a second room of four corners starting at wall 4, wall
        // 7 links back to 4.
        int16_t next = static_cast<int16_t>(s.firstWall + (i + 1) % corners.size());
        map.walls.push_back(wallAt(corners[i], next, static_cast<int16_t>(tile + i)));
    }
    map.sectors.push_back(s);
    // The counts are stored apart from the vectors, and the walks are bounded by numWalls, so they
    // must follow each append.
    map.numSectors = static_cast<int16_t>(map.sectors.size());
    map.numWalls = static_cast<int16_t>(map.walls.size());
    return map.numSectors - 1;
}

// Makes walls a and b (the same segment, opposite directions) one opening.
void join(map_t& map, int32_t a, int32_t sectorA, int32_t b, int32_t sectorB) {
    map.walls[a].nextWall = static_cast<int16_t>(b);
    map.walls[a].nextSector = static_cast<int16_t>(sectorB);
    map.walls[b].nextWall = static_cast<int16_t>(a);
    map.walls[b].nextSector = static_cast<int16_t>(sectorA);
}

void expectNear(xy_t p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-4);
    EXPECT_NEAR(p.y, y, 1e-4);
}

TEST(Walls, BackCornersOfWorkedCorners) {
    const double toRad = 3.141592653589793 / 180;
    xy_t seventy = {100 * std::cos(70 * toRad), 100 * std::sin(70 * toRad)};
    xy_t endSeventy = {512 + 100 * std::cos(110 * toRad), 100 * std::sin(110 * toRad)};
    struct Case {
        const char* name;
        xy_t p0, a, b, p3;
        // 2 means a back corner for each end of the wall, 1 a single one behind its middle, with
        // c2 then not compared. The short cases sit on either side of the limit: each end moves
        // inward by 32 * cos 45 = 22.627, so 46 units leave 22.627 before 23.373, while on 10
        // units the corners would pass each other.
        int32_t result;
        xy_t c1, c2;
    } cases[] = {
        {"straight run", {-512, 0}, {0, 0}, {512, 0}, {1024, 0}, 2, {0, -32}, {512, -32}},
        {"square room", {0, 512}, {0, 0}, {512, 0}, {512, 512}, 2,
         {-22.627417, -22.627417}, {534.627417, -22.627417}},
        {"70 degrees", seventy, {0, 0}, {512, 0}, {1024, 0}, 2, {0, -32}, {512, -32}},
        {"10 units between 270 degrees", {0, -100}, {0, 0}, {10, 0}, {10, -100}, 1, {5, -32}, {}},
        {"46 units between 270 degrees", {0, -100}, {0, 0}, {46, 0}, {46, -100}, 2,
         {22.627417, -22.627417}, {23.372583, -22.627417}},
        // The mirror of the 70-degree corner, at the wall's end.
        {"70 degrees at the end", {-512, 0}, {0, 0}, {512, 0}, endSeventy, 2, {0, -32}, {512, -32}},
        // A corner of about 271 degrees rounds to 271 and halves to 135.
        {"odd corner angle", {2, 100}, {0, 0}, {512, 0}, {1024, 0}, 2, {-22.627417, -22.627417}, {512, -32}},
        // Off the axes the wall direction is 200.31 degrees, taken as 200: the
        // sharp start falls back to straight behind at 110 degrees, the
        // straight end lies on 200 - 90.
        {"wall off the axes", {0, 100}, {0, 0}, {100, 37}, {200, 74}, 2, {10.944644, -30.070164},
         {110.944644, 6.929836}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xy_t c1{}, c2{};
        EXPECT_EQ(wallBackCorners(c.p0, c.a, c.b, c.p3, 32, c1, c2), c.result);
        expectNear(c1, c.c1.x, c.c1.y);
        if (c.result == 2) expectNear(c2, c.c2.x, c.c2.y);
    }
}

// wallBackCorners as first written, every angle measured on its own.
int32_t angleByAngleBackCorners(xy_t p0, xy_t a, xy_t b, xy_t p3, double thickness, xy_t& c1, xy_t& c2) {
    const double pi = 3.141592653589793;
    auto round = [](double v) { return int32_t(std::nearbyint(v)); };
    auto behind = [&](xy_t from, double angle) {
        return xy_t{from.x - thickness * std::cos(angle * pi / 180), from.y - thickness * std::sin(angle * pi / 180)};
    };
    // Adding 360 keeps the value positive before the remainder, which would otherwise be negative
    // for negative angles. The direction runs from b back to a, so a wall along +x gives 180.
    int32_t d = round(std::atan2(a.y - b.y, a.x - b.x) * 180 / pi + 360) % 360;
    int32_t perp = d - 90;
    // In the square room the start corner measures 270, halved to 135; 180 - 135 = 45 points into
    // the room, and behind steps the opposite way to (-22.6, -22.6). The halving is on whole
    // degrees, so 271 also gives 135.
    c1 = behind(a, d - round(angleAt(b, a, p0, 360)) / 2);
    // The square corner's 135 stays below the limit. A 70-degree corner measures 290 and halves to
    // 145, so its long, slanting point gives way to the one straight behind the wall.
    if (angleAt(b, a, c1, 360) > 140) c1 = behind(a, perp);
    // At the end the same measure yields the room's side of the corner, 90 in the square room: 180
    // - 45 = 135 again points into the room, and behind lands at (534.6, -22.6).
    c2 = behind(b, d - round(angleAt(a, b, p3, 360)) / 2);
    if (angleAt(c2, b, a, 360) > 140) c2 = behind(b, perp);
    // The four-sided outline a, b, c2, c1 stands only if the back corners are apart and it turns
    // the same way at each corner; crossed back corners fail this.
    if (distance(c1, c2) >= 0.0001 && angleAt(a, b, c2, 360) >= 180 &&
        angleAt(b, c2, c1, 360) >= 180 && angleAt(c2, c1, a, 360) >= 180 && angleAt(c1, a, b, 360) >= 180)
        return 2;
    // c2 keeps its rejected value here, so it means something only when the result is 2.
    c1 = behind({(a.x + b.x) / 2, (a.y + b.y) / 2}, perp);
    return 1;
}

// Each direction measured once, the corner sides told by the cross product
// where it is plain: the same corners to the last bit, on grid corners
// (straight runs, spikes, doubled points, short walls) and on scattered ones.
TEST(Walls, BackCornersAreTheAngleByAngleOnes) {
    std::mt19937 random(12);
    std::uniform_int_distribution<int32_t> grid(-3, 3), wide(-4000, 4000);
    std::uniform_real_distribution<double> thickness(0.5, 100);
    for (int32_t i = 0; i < 40000; ++i) {
        auto pick = [&]() {
            return i % 2 == 0 ? xy_t{double(grid(random) * 16), double(grid(random) * 16)}
                              : xy_t{double(wide(random)), double(wide(random))};
        };
        xy_t p0 = pick(), a = pick(), b = pick(), p3 = pick();
        // With the choice of points this gives four mixes: grid and scattered points, each with
        // thickness 32 and with a random one.
        double t = i % 4 < 2 ? 32 : thickness(random);
        xy_t c1{}, c2{}, r1{}, r2{};
        int32_t got = wallBackCorners(p0, a, b, p3, t, c1, c2);
        ASSERT_EQ(got, angleByAngleBackCorners(p0, a, b, p3, t, r1, r2)) << i;
        // Comparing bytes also tells -0.0 from 0.0, which == would accept, so a change that merely
        // reorders the arithmetic can fail here.
        EXPECT_EQ(std::memcmp(&c1, &r1, sizeof c1), 0) << i;
        if (got == 2) {
            EXPECT_EQ(std::memcmp(&c2, &r2, sizeof c2), 0) << i;
        }
    }
}

TEST(Walls, SquareRoomCornersMeetOnTheOutsideBisector) {
    map_t map;
    addRoom(map, {{0, 0}, {512, 0}, {512, 512}, {0, 512}});
    area_t area;
    ASSERT_EQ(sectorWalls(map, 0, area), 1);
    ASSERT_EQ(area.shapeCount, 4);
    const shape_t& first = area.shapes[0];
    ASSERT_EQ(first.count, 4);
    expectNear(toXY(first.points[0]), -22.627417, -22.627417);
    expectNear(toXY(first.points[1]), 534.627417, -22.627417);
    expectNear(toXY(first.points[2]), 512, 0);
    expectNear(toXY(first.points[3]), 0, 0);
    EXPECT_EQ(first.points[0].edgeTile, -1);
    EXPECT_EQ(first.points[1].edgeTile, -1);
    // Points run back start, back end, wall end, wall start. The wall itself is therefore the edge
    // leaving point 2, and the sides and back carry -1.
    EXPECT_EQ(first.points[2].edgeTile, 10);
    EXPECT_EQ(first.points[3].edgeTile, -1);
    // Neighbouring shapes share the back corner, which closes the ring around the room without a
    // gap.
    expectNear(toXY(area.shapes[1].points[0]), first.points[1].x, first.points[1].y);
    EXPECT_EQ(area.shapes[3].points[2].edgeTile, 13);

    EXPECT_EQ(area.sector, 0);
    EXPECT_EQ(area.faceA.tile, -1);
    EXPECT_EQ(area.faceB.tile, -1);
    EXPECT_EQ(area.faceA.xScale, 1.0);
    EXPECT_EQ(area.faceB.yScale, 1.0);
    EXPECT_EQ(area.planeA.pointA.x, 16);
    EXPECT_EQ(area.planeA.pointA.y, -16);
    // Plane A lies at the sector's ceiling height and plane B at its floor height, so the two
    // bound the shapes vertically.
    EXPECT_EQ(area.planeA.pointC.z, -8192);
    EXPECT_EQ(area.planeB.pointC.y, -16);
    EXPECT_EQ(area.planeB.pointB.z, 0);
    EXPECT_EQ(warningCount(), 0);
}

TEST(Walls, ShortWallBetweenReflexCornersGetsATriangle) {
    map_t map;
    // A notch into the room: the 10-unit wall from (40, 10) to (50, 10) has
    // corners of 270 degrees at both ends.
    addRoom(map, {{0, 0}, {40, 0}, {40, 10}, {50, 10}, {50, 0}, {200, 0}, {200, 200}, {0, 200}});
    area_t area;
    ASSERT_EQ(sectorWalls(map, 0, area), 1);
    const shape_t& notch = area.shapes[2];
    ASSERT_EQ(notch.count, 3);
    // Back corners for each end would land at x = 62.6 and x = 27.4, in the wrong order, so one
    // point behind the middle replaces them.
    expectNear(toXY(notch.points[0]), 45, 10 - 32);
    expectNear(toXY(notch.points[1]), 50, 10);
    expectNear(toXY(notch.points[2]), 40, 10);
    EXPECT_EQ(notch.points[1].edgeTile, 12);
}

TEST(Walls, OpeningsGetNoBrushAndCornersReachAcrossThem) {
    map_t map;
    // Two rooms side by side, joined by the whole shared wall x = 512.
    int32_t left = addRoom(map, {{0, 0}, {512, 0}, {512, 512}, {0, 512}});
    int32_t right = addRoom(map, {{512, 0}, {1024, 0}, {1024, 512}, {512, 512}}, 20);
    join(map, 1, left, 7, right);
    area_t area;
    ASSERT_EQ(sectorWalls(map, left, area), 1);
    EXPECT_EQ(area.shapeCount, 3);
    // The wall before (512, 0) -> (1024, 0) is found around (512, 0) through
    // the opening: it is the left room's bottom wall, which runs straight on.
    EXPECT_EQ(wallBefore(map, 4), 0);
    // The walk goes from wall 0 to wall 1, crosses that opening to wall 7 and takes the wall after
    // it, 4, which is one-sided and ends the search.
    EXPECT_EQ(getWallAfter(map, 0), 4);
    EXPECT_EQ(wallBefore(map, 2), 6);
    EXPECT_EQ(getWallAfter(map, 6), 2);
    // The following wall runs straight on, so the corner is directly behind. Stopping at the
    // opening would have given the square corner's 534.6 instead.
    expectNear(toXY(area.shapes[0].points[1]), 512, -32);

    map_t open;
    int32_t a = addRoom(open, {{0, 0}, {512, 0}, {0, 512}});
    int32_t b = addRoom(open, {{512, 0}, {0, 0}, {0, 512}});
    // The second triangle runs the other way round, so its walls pair up as 0-3, 1-5 and 2-4,
    // leaving no one-sided wall to build on.
    join(open, 0, a, 3, b);
    join(open, 1, a, 5, b);
    join(open, 2, a, 4, b);
    area_t none;
    EXPECT_EQ(sectorWalls(open, a, none), 0);
    EXPECT_EQ(none.shapeCount, 0);
    EXPECT_TRUE(none.shapes.empty());
}

TEST(Walls, NoBrushWithoutHeightOrSector) {
    map_t map;
    addRoom(map, {{0, 0}, {512, 0}, {512, 512}, {0, 512}});
    map.sectors[0].ceilingZ = 0;
    area_t area;
    EXPECT_EQ(sectorWalls(map, 0, area), 0);
    EXPECT_EQ(sectorWalls(map, -1, area), 0);
    EXPECT_EQ(sectorWalls(map, 1, area), 0);
    EXPECT_EQ(area.shapeCount, 0);
    // A built area has scale 1.0, so 0.0 shows that none of the three calls filled in the faces.
    EXPECT_EQ(area.faceA.xScale, 0.0);
}

TEST(Walls, MissingNeighboursAreReportedAndCounted) {
    map_t map;
    addRoom(map, {{0, 0}, {512, 0}, {512, 512}, {0, 512}});
    map.walls[3].nextPoint = 3;  // nothing ends at wall 0's start any more
    area_t area;
    captureLog();
    ASSERT_EQ(sectorWalls(map, 0, area), 1);
    std::string log = takeCapturedLog();
    EXPECT_NE(log.find("getWallBefore:: failed to find wall[0]'s preceding wall\n"), std::string::npos);
    EXPECT_EQ(warningCount(), 1);
    // The start corner is taken against a zero-length neighbour: it lands on
    // the wall itself, so the wall gets the triangle behind its middle.
    const shape_t& first = area.shapes[0];
    ASSERT_EQ(first.count, 3);
    expectNear(toXY(first.points[0]), 256, -32);
    expectNear(toXY(first.points[1]), 512, 0);
    expectNear(toXY(first.points[2]), 0, 0);

    // Without a following wall the end corner is taken against the wall after
    // w in its own loop.
    startLog(0, "");
    map_t blocked;
    addRoom(blocked, {{0, 0}, {512, 0}, {512, 512}, {0, 512}});
    // Neither -1 nor an index in the table: the wall counts as an opening, but there is nothing to
    // cross into.
    blocked.walls[1].nextWall = -3;
    area_t walls;
    captureLog();
    ASSERT_EQ(sectorWalls(blocked, 0, walls), 1);
    log = takeCapturedLog();
    EXPECT_NE(log.find("getWallAfter:: failed to find wall[0]'s following wall\n"), std::string::npos);
    ASSERT_EQ(walls.shapes[0].count, 4);
    // Wall 1 still ends at (512, 512), so using it as the neighbour gives the usual square corner.
    expectNear(toXY(walls.shapes[0].points[1]), 534.627417, -22.627417);
}

TEST(Walls, IndicesOutsideTheWallTableAreMissingNeighbours) {
    struct Case {
        const char* name;
        std::function<void(map_t&)> breakIt;
        const char* message;  // empty: no message
        // The count is the walls still usable. A sector of four starting at -2 covers -2 to 1 and
        // keeps walls 0 and 1; with the table cut to three, wall 2 loses its end point and again
        // two remain.
        int32_t shapes;
    } cases[] = {
        {"next point past the table", [](map_t& m) { m.walls[1].nextPoint = 4000; },
         "getWallAfter:: failed to find wall[1]'s following wall", 3},
        {"negative next point", [](map_t& m) { m.walls[1].nextPoint = -7; },
         "getWallAfter:: failed to find wall[1]'s following wall", 3},
        {"opening into no wall", [](map_t& m) { m.walls[1].nextWall = 9000; },
         "getWallBefore:: failed to find wall[2]'s preceding wall", 3},
        {"opening into a negative wall", [](map_t& m) { m.walls[1].nextWall = -3; },
         "getWallAfter:: failed to find wall[0]'s following wall", 3},
        {"sector running past the table", [](map_t& m) { m.sectors[0].wallCount = 30000; }, "", 4},
        {"sector starting before the table", [](map_t& m) { m.sectors[0].firstWall = -2; }, "", 2},
        {"table shorter than its count", [](map_t& m) { m.walls.resize(3); },
         "getWallAfter:: failed to find wall[2]'s following wall", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startLog(0, "");
        map_t map;
        addRoom(map, {{0, 0}, {512, 0}, {512, 512}, {0, 512}});
        // Applied after addRoom has set the counts, so shrinking the table leaves numWalls at 4.
        c.breakIt(map);
        area_t area;
        captureLog();
        sectorWalls(map, 0, area);
        std::string log = takeCapturedLog();
        EXPECT_EQ(area.shapeCount, c.shapes);
        if (*c.message) {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
            EXPECT_GE(warningCount(), 1);
        }
        for (const shape_t& shape : area.shapes)
            for (const point_t& p : shape.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(Walls, LoopingLinksStopAtTheStepLimit) {
    map_t map;
    addRoom(map, {{0, 0}, {512, 0}, {512, 512}, {0, 512}});
    // Every wall is an opening into itself: the walks would go round forever.
    for (int16_t w = 0; w < 4; ++w) map.walls[w].nextWall = w;
    EXPECT_EQ(wallBefore(map, 1), -1);
    EXPECT_EQ(getWallAfter(map, 1), -1);
    // An index outside the table yields 0, not the -1 of a failed walk, so 0 alone does not prove
    // that a neighbour exists.
    EXPECT_EQ(wallBefore(map, 99), 0);
    EXPECT_EQ(getWallAfter(map, -1), 0);
}

// The walk around a point as written with a search of the whole wall table.
int32_t firstEndingAtBySearch(const map_t& map, int32_t w) {
    for (int32_t i = 0; i < map.numWalls; ++i)
        if (map.walls[i].nextPoint == w) return i;
    return -1;
}

int32_t wallBeforeBySearch(const map_t& map, int32_t w) {
    int32_t p = firstEndingAtBySearch(map, w);
    if (p == -1) return -1;
    if (map.walls[p].nextWall == -1) return p;
    int32_t cur = map.walls[p].nextWall;
    if (cur < 0 || cur >= map.numWalls) return -1;
    // Each step finds the wall ending at cur and crosses it if it is an opening. For wall 2 of the
    // two joined rooms the walk starts at 7, finds 6 ending there, and stops because 6 is
    // one-sided.
    for (int32_t steps = 0;;) {
        int32_t ending = firstEndingAtBySearch(map, cur);
        if (ending != -1) cur = ending;
        int32_t other = map.walls[cur].nextWall;
        if (other != -1) {
            if (other < 0 || other >= map.numWalls) return -1;
            cur = other;
        }
        // The limit is tested before the answer, so a wall reached on step numWalls still gives
        // -1. A faster walk must keep this order to agree.
        if (++steps >= map.numWalls) return -1;
        if (map.walls[cur].nextWall == -1) return cur;
    }
}

TEST(Walls, WallBeforeMatchesTheSearchOfTheWholeTable) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        map_t map;
        int n = 2 + static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) {
            // Random next points leave some walls with several predecessors and others with none,
            // so the comparison also covers which predecessor is picked: the lowest index.
            wall_t w = wallAt({0, 0}, static_cast<int16_t>(random() % n), 0);
            if (random() % 2) w.nextWall = static_cast<int16_t>(random() % n);
            map.walls.push_back(w);
        }
        map.numWalls = static_cast<int16_t>(n);
        // Built only once the table and numWalls are final, since the links are derived from the
        // map.
        wallLinks_t links = buildWallLinks(map);
        for (int w = 0; w < n; ++w) EXPECT_EQ(getWallBefore(map, w, links), wallBeforeBySearch(map, w));
    }
}

}  // namespace

namespace {

TEST(Walls, RandomLinksStayInsideTheTables) {
    std::mt19937 random(11);
    // Gives -4 to n + 3, so there are four values on each side of the table. The cast to int comes
    // before the subtraction, which in unsigned arithmetic would wrap around.
    auto index = [&](int n) { return static_cast<int16_t>(static_cast<int>(random() % (n + 8)) - 4); };
    for (int round = 0; round < 200; ++round) {
        map_t map;
        int walls = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < walls; ++i) {
            wall_t w = wallAt({static_cast<int32_t>(random() % 1000), static_cast<int32_t>(random() % 1000)},
                              index(walls), 0);
            if (random() % 3) w.nextWall = index(walls);
            map.walls.push_back(w);
        }
        for (int s = 0; s < 3; ++s) {
            sector_t sector{};
            sector.firstWall = index(walls);
            sector.wallCount = index(walls);
            // With the floor left at 0 this gives the sector height; without it the call would
            // return before looking at the walls.
            sector.ceilingZ = -100;
            map.sectors.push_back(sector);
        }
        map.numSectors = 3;
        map.numWalls = static_cast<int16_t>(walls + static_cast<int>(random() % 3));  // may claim more
        wallLinks_t links = buildWallLinks(map);
        // Broken links can log many messages; capturing them keeps them out of the test output.
        captureLog();
        for (int s = 0; s < 3; ++s) {
            area_t area;
            Sector2Walls(map, s, area, links, {});
            // Random links have no expected shapes, so beyond finishing, the test asks only that
            // the stored count matches the list.
            EXPECT_EQ(area.shapeCount, static_cast<int32_t>(area.shapes.size()));
        }
        takeCapturedLog();
    }
}

}  // namespace
