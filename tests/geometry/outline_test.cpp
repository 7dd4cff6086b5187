#include "geometry/outline.h"

#include <gtest/gtest.h>

#include <tuple>

#include "base/log.h"
#include "geometry/clip.h"
#include "support/logcapture.h"
#include "support/logcapture.h"
#include "support/sectormaps.h"
#include "support/shapepoints.h"

namespace {

const roomLoop_t squareRoom = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const roomLoop_t squarePillar = {{40, 40}, {40, 60}, {60, 60}, {60, 40}};

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The square room with a square pillar. Sector 1 lies right of the room
// and lends its wall tile 111 to the room's right wall; sector 2 is the
// pillar's inside, whose right side has stat bit 1, so the room's floor keeps
// the pillar's own tile 106 there. The pillar's top side (40, 60) -> (60, 60)
// is solid.
map_t pillarRoomWithNeighbours() {
    map_t map = mapWithSector({squareRoom, squarePillar});
    addTracedSector(map, {rectangleLoop(100, 0, 200, 100)});
    addTracedSector(map, {reversedLoop(squarePillar)});
    joinSectors(map);
    map.walls[map.walls[6].nextWall].wallStat = 2;
    for (int16_t w : {int16_t(5), map.walls[5].nextWall}) {
        map.walls[w].nextWall = -1;
        map.walls[w].nextSector = -1;
    }
    return map;
}

TEST(Outline, SquareRoomWithPillarIsBridgedAndCut) {
    map_t map = pillarRoomWithNeighbours();
    area_t area;
    int32_t result = -1;
    std::vector<std::string> lines = loggedLines(4, [&] { result = Sector2Area(&map, 0, &area, 0); });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "firstWall: 0", "wallCount: 8", "0 -> 1", "1 -> 2", "2 -> 3", "3 -> 0",
                         "Got a loop of 4 points", "4 -> 5", "5 -> 6", "6 -> 7", "7 -> 4",
                         "Got a loop of 4 points", "Total: 2 loops", "Merging loop[1] to outer loop",
                         "Copying outer loop"}));
    // Spliced after (100, 0): the cut X = (100, 60), the pillar from its
    // rightmost point (60, 60) round to it again, X again with the split
    // edge's tile. Cleaning then drops the second (60, 60), which lies on the
    // straight run from (40, 60) to X, and hands its tile to (40, 60).
    ASSERT_EQ(area.shapeCount, 1);
    ASSERT_EQ(area.shapes.size(), 1u);
    EXPECT_EQ(pointsOf(area.shapes[0]),
              (std::vector<pointText_t>{{0, 0, -1},
                                        {100, 0, 111},
                                        {100, 60, -1},
                                        {60, 60, 106},
                                        {60, 40, 115},
                                        {40, 40, 114},
                                        {40, 60, 106},
                                        {100, 60, 111},
                                        {100, 100, -1},
                                        {0, 100, -1}}));
    EXPECT_EQ(area.shapes[0].count, 10);
    EXPECT_EQ(area.sector, 0);

    // Four convex pieces; the first try at the reflex corner (60, 60) is refused.
    lines = loggedLines(4, [&] { areaClip(&area); });
    EXPECT_EQ(lines, std::vector<std::string>{"aShape[0] is counter-clockwise"});
    ASSERT_EQ(area.shapeCount, 4);
    ASSERT_EQ(area.shapes.size(), 4u);
    // The crossing p1 + t·d leaves a residue of 2^-47 where 0 is meant.
    const double r = 0x1p-47;
    EXPECT_EQ(pointsOf(area.shapes[0]),
              (std::vector<pointText_t>{{100, 0, 111}, {100, 60, -1}, {60, 60, 106}, {60, r, -1}}));
    EXPECT_EQ(pointsOf(area.shapes[1]),
              (std::vector<pointText_t>{{40, 60, 106}, {100, 60, 111}, {100, 100, -1}, {40, 100, -1}}));
    EXPECT_EQ(pointsOf(area.shapes[2]),
              (std::vector<pointText_t>{{0, 0, -1}, {60, r, -1}, {60, 40, 115}, {r, 40, -1}}));
    // (40, 60) was cleaned off this piece's straight left side; (40, 40)
    // keeps its own tile.
    EXPECT_EQ(pointsOf(area.shapes[3]),
              (std::vector<pointText_t>{{r, 40, -1}, {40, 40, 114}, {40, 100, -1}, {0, 100, -1}}));
    EXPECT_EQ(errorCount(), 0);
    EXPECT_EQ(warningCount(), 0);
}

TEST(Outline, EdgeTilesOfFloorsAndCeilings) {
    map_t map = pillarRoomWithNeighbours();
    // Ceilings always take the other side's tile: 112 on the pillar's right side.
    area_t ceiling;
    ASSERT_EQ(Sector2Area(&map, 0, &ceiling, 1), 0);
    EXPECT_EQ(ceiling.shapes[0].points[3].edgeTile, 112);
    EXPECT_EQ(ceiling.shapes[0].points[1].edgeTile, 111);

    // Links out of the tables count as no neighbour: edge tile -1.
    struct Case {
        int16_t nextWall, nextSector;
    } cases[] = {{11, 5}, {11, -2}, {11, 30000}, {-1, 1}, {16, 1}, {-300, 1}};
    for (const Case& c : cases) {
        map.walls[1].nextWall = c.nextWall;
        map.walls[1].nextSector = c.nextSector;
        area_t area;
        ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
        EXPECT_EQ(area.shapes[0].points[1].edgeTile, -1) << c.nextWall << " " << c.nextSector;
        EXPECT_EQ(area.planeB.pointA.z, 1000 + 2048);
    }
}

TEST(Outline, OuterLoopIsTheLargestAndSingleLoopsPrintNoTotal) {
    // Pillar first in the wall list: the room is still the outer loop.
    map_t map = mapWithSector({squarePillar, squareRoom});
    area_t area;
    ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
    ASSERT_EQ(area.shapes[0].count, 10);
    EXPECT_EQ(std::get<0>(pointsOf(area.shapes[0])[2]), 100);
    EXPECT_EQ(std::get<1>(pointsOf(area.shapes[0])[2]), 60);

    // One loop: no Total line, the shape is the cleaned loop.
    map = mapWithSector({{{0, 100}, {0, 0}, {50, 0}, {100, 0}, {100, 100}}});
    area = area_t{};
    std::vector<std::string> lines = loggedLines(4, [&] { Sector2Area(&map, 0, &area, 0); });
    for (const std::string& line : lines) EXPECT_EQ(line.find("Total:"), std::string::npos);
    EXPECT_EQ(pointsOf(area.shapes[0]),
              (std::vector<pointText_t>{{0, 0, -1}, {100, 0, -1}, {100, 100, -1}, {0, 100, -1}}));
}

TEST(Outline, SpliceAddsInnerCountPlusThreePoints) {
    // A diamond pillar: no corner of the splice is straight, so all
    // 4 + 4 + 3 points survive the final cleaning.
    map_t map = mapWithSector({squareRoom, {{50, 40}, {40, 50}, {50, 60}, {60, 50}}});
    area_t area;
    ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
    EXPECT_EQ(pointsOf(area.shapes[0]),
              (std::vector<pointText_t>{{0, 0, -1},
                                        {100, 0, -1},
                                        {100, 50, -1},
                                        {60, 50, -1},
                                        {50, 40, -1},
                                        {40, 50, -1},
                                        {50, 60, -1},
                                        {60, 50, -1},
                                        {100, 50, -1},
                                        {100, 100, -1},
                                        {0, 100, -1}}));
}

TEST(Outline, InnerLoopsMergeByDecreasingRightmostX) {
    // Two pillars on one line, the left one listed first. The right one is
    // merged first; the left one's ray then meets the right pillar's corner
    // (120, 60), and cleaning straightens the run from (20, 60) to (200, 60).
    // Merged the other way round, the right pillar would follow the left
    // one's cut back to the outer wall.
    map_t map = mapWithSector({{{0, 0}, {200, 0}, {200, 100}, {0, 100}},
                               {{20, 40}, {20, 60}, {40, 60}, {40, 40}},
                               {{120, 40}, {120, 60}, {140, 60}, {140, 40}}});
    area_t area;
    std::vector<std::string> lines = loggedLines(3, [&] { ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0); });
    EXPECT_TRUE(contains(lines, "Total: 3 loops"));
    EXPECT_TRUE(contains(lines, "Merging loop[2] to outer loop"));
    std::vector<std::pair<double, double>> xy;
    for (const point_t& p : area.shapes[0].points) xy.push_back({p.x, p.y});
    EXPECT_EQ(xy, (std::vector<std::pair<double, double>>{
                      {0, 0},    {200, 0},  {200, 60}, {140, 60}, {140, 40}, {120, 40},
                      {120, 60}, {40, 60},  {40, 40},  {20, 40},  {20, 60},  {200, 60},
                      {200, 100}, {0, 100}}));
}

TEST(Outline, InnerLoopOnAnOuterCornerIsBridgedThere) {
    // The triangle's rightmost point is the room's corner (100, 0), where no
    // ray could cross (it shares the edges' end point): the on-edge test
    // bridges it at bottom edge 0.
    map_t map = mapWithSector({squareRoom, {{100, 0}, {60, 20}, {60, 40}}});
    area_t area;
    ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
    std::vector<std::pair<double, double>> xy;
    for (const point_t& p : area.shapes[0].points) xy.push_back({p.x, p.y});
    EXPECT_EQ(xy, (std::vector<std::pair<double, double>>{
                      {0, 0}, {100, 0}, {60, 20}, {60, 40}, {100, 0}, {100, 100}, {0, 100}}));
}

TEST(Outline, FailedMergeDropsTheSector) {
    // A loop outside the room with nothing to its right cannot be bridged.
    map_t map = mapWithSector({squareRoom, {{200, 10}, {210, 10}, {210, 20}}});
    area_t area;
    int32_t result = 0;
    std::vector<std::string> lines = loggedLines(0, [&] { result = Sector2Area(&map, 0, &area, 0); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lines, std::vector<std::string>{"Sector2Area:: failed to merge innerLoop[1] to sector[0]"});
    EXPECT_EQ(errorCount(), 1);
    EXPECT_EQ(warningCount(), 0);
    EXPECT_TRUE(area.shapes.empty());
}

TEST(Outline, CorruptLinksCloseTheLoop) {
    // Wall 2 links outside the sector (to another sector's wall, past the
    // table, or below 0): the loop closes at wall 2, leaving a triangle; the
    // walk then ends unclosed at wall 3.
    for (int16_t bad : {int16_t(4), int16_t(500), int16_t(-7)}) {
        map_t map = mapWithSector({squareRoom});
        addTracedSector(map, {{{500, 500}, {600, 500}, {600, 600}}});
        map.walls[2].nextPoint = bad;
        area_t area;
        int32_t result = -1;
        std::vector<std::string> lines = loggedLines(3, [&] { result = Sector2Area(&map, 0, &area, 0); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Sector2Area:: sector[0] corrupted, expected wall 0 to 3, found " +
                                 std::to_string(bad),
                             "Sector2Area:: attempt to fix", "Got a loop of 3 points",
                             "Copying outer loop"}));
        EXPECT_EQ(warningCount(), 1);
        startLog(0, "");
        EXPECT_EQ(pointsOf(area.shapes[0]),
                  (std::vector<pointText_t>{{0, 0, -1}, {100, 0, -1}, {100, 100, -1}}));
    }
    // At level 0 only the warning itself shows.
    map_t map = mapWithSector({squareRoom});
    map.walls[2].nextPoint = 9;
    area_t area;
    std::vector<std::string> lines = loggedLines(0, [&] { Sector2Area(&map, 0, &area, 0); });
    EXPECT_EQ(lines.size(), 1u);
}

TEST(Outline, SectorsThatCannotBeProcessed) {
    struct Case {
        const char* what;
        map_t map;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({"collinear", mapWithSector({{{0, 0}, {50, 0}, {100, 0}}}),
                     "Sector2Area:: sector[0] is too small to process"});
    cases.push_back({"no walls", mapWithSector({squareRoom}), "Sector2Area:: sector[0] is too small to process"});
    cases.back().map.sectors[0].wallCount = 0;
    cases.push_back({"past the table", mapWithSector({squareRoom}),
                     "Sector2Area:: sector[0] has walls outside the map"});
    cases.back().map.sectors[0].wallCount = 5;
    cases.push_back({"negative first wall", mapWithSector({squareRoom}),
                     "Sector2Area:: sector[0] has walls outside the map"});
    cases.back().map.sectors[0].firstWall = -2;
    cases.push_back({"first wall past the table", mapWithSector({squareRoom}),
                     "Sector2Area:: sector[0] has walls outside the map"});
    cases.back().map.sectors[0].firstWall = 4;
    cases.back().map.sectors[0].wallCount = 1;
    // Without walls nothing lies outside the table: there is just no loop.
    for (int16_t count : {int16_t(0), int16_t(-3)}) {
        cases.push_back({"no walls, first wall past the table", mapWithSector({squareRoom}),
                         "Sector2Area:: sector[0] is too small to process"});
        cases.back().map.sectors[0].firstWall = 4;
        cases.back().map.sectors[0].wallCount = count;
    }
    cases.push_back({"header counts more walls than the table", mapWithSector({squareRoom}),
                     "Sector2Area:: sector[0] has walls outside the map"});
    cases.back().map.walls.resize(3);
    for (Case& c : cases) {
        startLog(0, "");
        area_t area;
        int32_t result = 0;
        std::vector<std::string> lines = loggedLines(0, [&] { result = Sector2Area(&c.map, 0, &area, 0); });
        EXPECT_EQ(result, 1) << c.what;
        EXPECT_EQ(lines, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(warningCount(), 1) << c.what;
        EXPECT_EQ(errorCount(), 0) << c.what;
        EXPECT_TRUE(area.shapes.empty()) << c.what;
    }
    // A collinear loop is discarded first.
    map_t map = mapWithSector({{{0, 0}, {50, 0}, {100, 0}}});
    area_t area;
    std::vector<std::string> lines = loggedLines(3, [&] { Sector2Area(&map, 0, &area, 0); });
    EXPECT_TRUE(contains(lines, "Loop discarded by cleanShape()"));
}

TEST(Outline, MissingInputsDoNothing) {
    map_t map = mapWithSector({squareRoom});
    area_t area;
    area.sector = 99;
    std::vector<std::string> lines = loggedLines(4, [&] {
        EXPECT_EQ(Sector2Area(nullptr, 0, &area, 0), 0);
        EXPECT_EQ(Sector2Area(&map, 0, nullptr, 0), 0);
        EXPECT_EQ(Sector2Area(&map, 1, &area, 0), 0);
        EXPECT_EQ(Sector2Area(&map, -1, &area, 0), 0);
    });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(area.sector, 99);
    EXPECT_TRUE(area.shapes.empty());
}

void expectVertex(const vertex_t& v, double x, double y, double z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(Outline, PlanesOfAFlatFloorAndCeiling) {
    map_t map = mapWithSector({squareRoom}, 1000, -200);
    area_t floor;
    ASSERT_EQ(Sector2Area(&map, 0, &floor, 0), 0);
    // Surface at 1000 in planeA, from the first wall's end (100, 0) back to
    // its start, then (100, 100); angle 315 at the start swaps B and C there.
    expectVertex(floor.planeA.pointA, 100, 0, 1000);
    expectVertex(floor.planeA.pointB, 100, 100, 1000);
    expectVertex(floor.planeA.pointC, 0, 0, 1000);
    expectVertex(floor.planeB.pointA, 100, 0, 3048);
    expectVertex(floor.planeB.pointB, 0, 0, 3048);
    expectVertex(floor.planeB.pointC, 100, 100, 3048);

    area_t ceiling;
    ASSERT_EQ(Sector2Area(&map, 0, &ceiling, 1), 0);
    expectVertex(ceiling.planeA.pointA, 100, 0, -2248);
    expectVertex(ceiling.planeA.pointB, 100, 100, -2248);
    expectVertex(ceiling.planeA.pointC, 0, 0, -2248);
    expectVertex(ceiling.planeB.pointA, 100, 0, -200);
    expectVertex(ceiling.planeB.pointB, 0, 0, -200);
    expectVertex(ceiling.planeB.pointC, 100, 100, -200);

    // Walls listed the other way round turn the angle to 45: planeB swaps.
    map = mapWithSector({{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}, 1000, -200);
    floor = area_t{};
    ASSERT_EQ(Sector2Area(&map, 0, &floor, 0), 0);
    expectVertex(floor.planeA.pointB, 0, 0, 1000);
    expectVertex(floor.planeA.pointC, 100, 100, 1000);
    expectVertex(floor.planeB.pointB, 100, 100, 3048);
    expectVertex(floor.planeB.pointC, 0, 0, 3048);
}

TEST(Outline, BackPlanesReachBeyondNeighbours) {
    // Sector 1 shares the right wall: its floor is lower (larger z) and its
    // ceiling higher, so both back planes move past them.
    map_t map = mapWithSector({squareRoom}, 1000, 0);
    addTracedSector(map, {rectangleLoop(100, 0, 200, 100)}, 1500, -700);
    joinSectors(map);
    plane_t a, b;
    sectorPlanes(map, 0, a, b, 0);
    EXPECT_EQ(b.pointA.z, 1500 + 2048);
    EXPECT_EQ(a.pointA.z, 1000);
    sectorPlanes(map, 0, a, b, 1);
    EXPECT_EQ(a.pointA.z, -700 - 2048);
    EXPECT_EQ(b.pointA.z, 0);

    // A sloped neighbour counts with its lowest floor point.
    map.sectors[1].floorStat = 2;
    map.sectors[1].floorSlope = 256;  // 1 per unit away from its first wall y = 0
    sectorPlanes(map, 0, a, b, 0);
    EXPECT_EQ(b.pointA.z, 1600 + 2048);
    // A higher neighbour floor leaves the own floor as the extreme.
    map.sectors[1].floorStat = 0;
    map.sectors[1].floorZ = 200;
    sectorPlanes(map, 0, a, b, 0);
    EXPECT_EQ(b.pointA.z, 1000 + 2048);

    // Unknown sectors and sectors reaching past the wall table leave the planes alone.
    plane_t untouchedA, untouchedB;
    untouchedA.pointA.z = 5;
    sectorPlanes(map, 2, untouchedA, untouchedB, 0);
    map.sectors[1].wallCount = 30;
    sectorPlanes(map, 1, untouchedA, untouchedB, 0);
    EXPECT_EQ(untouchedA.pointA.z, 5);
}

TEST(Outline, SlopedSurfaceThirdPointAndDamagedFirstWall) {
    // The first points after the first wall lie on its line (angle 180 or 0,
    // within half a degree): the third point is the first one off it.
    map_t map = mapWithSector({{{0, 0}, {100, 0}, {200, 0}, {300, 1}, {300, 256}, {0, 256}}});
    map.sectors[0].floorStat = 2;
    map.sectors[0].floorSlope = 512;
    plane_t a, b;
    sectorPlanes(map, 0, a, b, 0);
    // (300, 256) is 256 units from the first wall: 2 × 256 lower.
    expectVertex(a.pointA, 100, 0, 1000);
    expectVertex(a.pointB, 300, 256, 1512);
    expectVertex(a.pointC, 0, 0, 1000);
    // The back plane stays flat beyond the lowest floor point.
    EXPECT_EQ(b.pointC.z, 1512 + 2048);

    // A first wall of zero length: the slope is ignored, the floor is flat.
    map = mapWithSector({{{0, 0}, {0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    map.sectors[0].floorStat = 2;
    map.sectors[0].floorSlope = 512;
    sectorPlanes(map, 0, a, b, 0);
    EXPECT_EQ(a.pointA.z, 1000);
    EXPECT_EQ(a.pointB.z, 1000);
    EXPECT_EQ(a.pointC.z, 1000);
    EXPECT_EQ(b.pointA.z, 3048);

    // Fewer than three walls: the third point is the origin.
    map = mapWithSector({{{10, 10}, {100, 0}}});
    sectorPlanes(map, 0, a, b, 0);
    EXPECT_EQ(a.pointC.x, 0);
    EXPECT_EQ(a.pointC.y, 0);
}

TEST(Outline, FaceSettings) {
    struct Case {
        int32_t mode;
        int16_t stat;
        face_t surface;
    } cases[] = {
        {0, 0, {7, 1.0, -1.0, 0, 0, 0}},
        {0, 8, {7, 0.5, -0.5, 0, 0, 0}},
        {0, 64, {7, 1.0, 1.0, 180, 0, 0}},
        {0, 8 | 64, {7, 0.5, 0.5, 180, 0, 0}},  // halved, then negated
        {1, 0, {8, 1.0, -1.0, 0, 0, 0}},
        {1, 8 | 64, {8, 0.5, -0.5, 180, 0, 0}},  // ceilings keep the sign
    };
    for (const Case& c : cases) {
        map_t map = mapWithSector({squareRoom});
        (c.mode == 0 ? map.sectors[0].floorStat : map.sectors[0].ceilingStat) = c.stat;
        area_t area;
        ASSERT_EQ(Sector2Area(&map, 0, &area, c.mode), 0);
        const face_t& surface = c.mode == 0 ? area.faceA : area.faceB;
        const face_t& back = c.mode == 0 ? area.faceB : area.faceA;
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stat " << c.stat);
        EXPECT_EQ(surface.tile, c.surface.tile);
        EXPECT_EQ(surface.xScale, c.surface.xScale);
        EXPECT_EQ(surface.yScale, c.surface.yScale);
        EXPECT_EQ(surface.rotation, c.surface.rotation);
        EXPECT_EQ(back.tile, -1);
        EXPECT_EQ(back.xScale, 1.0);
        EXPECT_EQ(back.yScale, -1.0);
        EXPECT_EQ(back.rotation, 0);
        EXPECT_EQ(surface.xOffset, 0);
        EXPECT_EQ(back.yOffset, 0);
    }
}

TEST(Outline, FirstWallAngleInWholeDegrees) {
    struct Case {
        roomPoint_t end;
        double angle;
    } cases[] = {
        {{100, 0}, 180},   {{0, 100}, 90},    {{-100, 0}, 0},   {{0, -100}, 270},
        {{-100, 1}, 1},    // -179.43 + 180 = 0.57
        {{-100, -1}, 359}, // 359.43
        {{-1000, -1}, 0},  // 359.94 rounds to 360, which wraps to 0
        {{100, 100}, 135},
    };
    for (const Case& c : cases) {
        map_t map = mapWithSector({{{0, 0}, c.end, {c.end.x - c.end.y, c.end.y + c.end.x}}});
        map.sectors[0].floorStat = 64;
        area_t area;
        ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
        EXPECT_EQ(area.faceA.rotation, c.angle) << c.end.x << "," << c.end.y;
    }
}

}  // namespace
