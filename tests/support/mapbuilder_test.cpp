// The room builders of the test support library, which later fixtures rely on.
#include "support/mapbuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(RoomBuilder, AddsLoopsAsContiguousWallRuns) {
    map_t map;
    // The second loop is reversed so that it acts as a hole: its walls must follow the outer four
    // in the same sector, as walls 4 to 7.
    int room = addSector(map, {rectangleLoop(0, 0, 100, 100), reversedLoop(rectangleLoop(40, 40, 60, 60))}, 0,
                         -1000, 5, 6, 7);
    EXPECT_EQ(room, 0);
    // An assertion, since the loop below indexes eight walls and must not run past a shorter list.
    ASSERT_EQ(map.walls.size(), 8u);
    EXPECT_EQ(map.numWalls, 8);
    EXPECT_EQ(map.sectors[0].firstWall, 0);
    EXPECT_EQ(map.sectors[0].wallCount, 8);
    // The last wall of each loop points back to that loop's own first wall: 3 to 0, and 7 to 4
    // rather than 0.
    const int16_t nextPoints[] = {1, 2, 3, 0, 5, 6, 7, 4};
    for (size_t w = 0; w < 8; ++w) {
        EXPECT_EQ(map.walls[w].nextPoint, nextPoints[w]) << w;
        EXPECT_EQ(map.walls[w].nextWall, -1);
        EXPECT_EQ(map.walls[w].tile, 7);
    }
    EXPECT_EQ(map.walls[4].x, 40);
    EXPECT_EQ(map.walls[4].y, 60);  // the hole runs the other way round
    EXPECT_EQ(map.sectors[0].floorTile, 5);
    EXPECT_EQ(map.sectors[0].ceilingZ, -1000);
}

TEST(RoomBuilder, JoinsCoincidentOppositeWallsOfDifferentSectors) {
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 100, 100)}, 0, -1000);
    addSector(map, {rectangleLoop(100, 0, 200, 100)}, 0, -1000);
    addSector(map, {rectangleLoop(300, 0, 400, 100)}, 0, -1000);
    joinSectors(map);
    // Wall 1 of room 0 runs (100,0)->(100,100); wall 7 of room 1 (100,100)->(100,0).
    EXPECT_EQ(map.walls[1].nextWall, 7);
    EXPECT_EQ(map.walls[1].nextSector, 1);
    EXPECT_EQ(map.walls[7].nextWall, 1);
    EXPECT_EQ(map.walls[7].nextSector, 0);
    // Counting over all twelve walls shows that nothing else was linked: the third room starts at
    // x = 300, 100 units beyond the second, so its walls stay at -1.
    int linked = 0;
    for (const wall_t& wall : map.walls) linked += wall.nextWall >= 0;
    EXPECT_EQ(linked, 2);
}

TEST(RoomBuilder, SetsSlopesWithTheSlopedBit) {
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 64, 64)}, 0, -1000);
    setSlopes(map, 0, 0, 512);
    EXPECT_EQ(map.sectors[0].floorSlope, 512);
    EXPECT_EQ(map.sectors[0].floorStat & 2, 2);
    EXPECT_EQ(map.sectors[0].ceilingStat & 2, 0);
    // A slope of zero must also clear the bit that the earlier call set.
    setSlopes(map, 0, 0, 0);
    EXPECT_EQ(map.sectors[0].floorStat & 2, 0);
}

}  // namespace
