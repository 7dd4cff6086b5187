#include "geometry/start.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "support/mapbuilder.h"

namespace {

// Two overlapping rooms (one above the other in Build, which allows it) and
// a third room beside them with a sloped floor.
map_t overlappingRooms() {
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 1024, 1024)}, 0, -8192);
    addSector(map, {rectangleLoop(0, 0, 1024, 1024)}, -20000, -28192);
    int s = addSector(map, {rectangleLoop(2048, 0, 4096, 2048)}, 4096, -8192);
    setSlopes(map, s, 0, -512);
    return map;
}

std::vector<shape_t> noPieces(int32_t) { return {}; }

TEST(Start, BuildAnglesBecomeQuakeDegrees) {
    struct Case {
        int32_t build;
        int32_t quake;
    } cases[] = {{0, 0}, {512, 270}, {1024, 180}, {1536, 90}, {2048, 0}, {-512, 90}, {256, 315}, {1, 0}, {6, 359}};
    for (const Case& c : cases) EXPECT_EQ(quakeAngle(c.build), c.quake) << c.build;
}

TEST(Start, StandsOnTheFloorOfTheSectorHoldingIt) {
    map_t map = overlappingRooms();
    map.startX = 512;
    map.startY = 512;
    map.startAngle = 512;
    struct Case {
        int16_t headerSector;
        int32_t startZ;
        double floor;
    } cases[] = {
        {1, 0, -20000},  // the header's sector wins where sectors overlap
        {0, -20000, 0},
        {2, -19000, -20000},  // a header sector that does not hold it: nearest floor
        {2, 100, 0},
    };
    for (const Case& c : cases) {
        map.startSector = c.headerSector;
        map.startZ = c.startZ;
        startSpot_t start = placeStart(map, {0, 1, 2}, noPieces);
        ASSERT_TRUE(start.placed);
        EXPECT_DOUBLE_EQ(start.at.x, 512);
        EXPECT_DOUBLE_EQ(start.at.y, 512);
        EXPECT_DOUBLE_EQ(start.at.z, c.floor) << c.headerSector;
        EXPECT_EQ(start.angle, 270);
    }
    // On a sloped floor the height is the floor's at the start.
    map.startX = 3072;
    startSpot_t sloped = placeStart(map, {0, 1, 2}, noPieces);
    EXPECT_DOUBLE_EQ(sloped.at.z, 4096 - 512 * 512 / 256);  // 512 units from the first wall
    EXPECT_EQ(warningCount(), 0);
}

TEST(Start, OutsideEverySelectedSectorGoesToTheLargestSectorsLargestPiece) {
    map_t map = overlappingRooms();
    map.startX = 512;  // in sectors 0 and 1, neither selected
    map.startY = 512;
    auto pieces = [](int32_t sector) {
        EXPECT_EQ(sector, 2);
        shape_t small, large;
        small.points = {{2048, 0, -1}, {2148, 0, -1}, {2148, 100, -1}};
        large.points = {{2048, 1024, -1}, {4096, 1024, -1}, {4096, 2048, -1}, {2048, 2048, -1}};
        small.count = 3;
        large.count = 4;
        return std::vector<shape_t>{small, large};
    };
    startSpot_t start = placeStart(map, {-1, 2}, pieces);
    ASSERT_TRUE(start.placed);
    EXPECT_DOUBLE_EQ(start.at.x, 3072);
    EXPECT_DOUBLE_EQ(start.at.y, 1536);
    EXPECT_EQ(warningCount(), 1);
    EXPECT_FALSE(placeStart(map, {-1}, pieces).placed);
}

TEST(Start, PointInSectorCountsHolesAndAreaSubtractsThem) {
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 100, 100), reversedLoop(rectangleLoop(40, 40, 60, 60))}, 0, -100);
    EXPECT_TRUE(pointInSector(map, 0, {10, 10}));
    EXPECT_FALSE(pointInSector(map, 0, {50, 50}));
    EXPECT_FALSE(pointInSector(map, 0, {150, 50}));
    EXPECT_DOUBLE_EQ(sectorArea(map, 0), 10000 - 400);
}

}  // namespace
