/*
 * Checks that readBuildMap turns Build map versions 3 to 9 into one common model. Most tests build
 * a file of zero records, patch a few bytes at an offset taken from recordStarts, and look at the
 * field those bytes should reach. This pins where each version keeps a value as well as how the
 * reader widens or scales it. Other tests cover record sizes, missing fields, bad counts and
 * versions, and files that end early.
 */
#include "mapin/buildmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/lebytes.h"
#include "support/mapbuilder.h"

namespace {

// Relies on the enumerators from build3 upward being consecutive: version 7 becomes build3 + 4.
mapFormat_t buildFormat(int version) {
    return static_cast<mapFormat_t>(static_cast<int>(mapFormat_t::build3) + version - 3);
}

// A map of `sectors`, `walls` and `sprites` zero records.
map_t blankMap(size_t sectors, size_t walls, size_t sprites) {
    map_t map;
    map.sectors.resize(sectors);
    map.walls.resize(walls);
    map.sprites.resize(sprites);
    return map;
}

int32_t readBytes(map_t& map, std::vector<uint8_t> bytes) {
    memStream_t stream;
    fillStream(stream, std::move(bytes));
    return readBuildMap(map, stream);
}

// Offset of the first sector, wall and sprite record in a file built from
// blankMap-like maps of the given counts.
struct recordStarts_t {
    size_t sector, wall, sprite;
};
// Versions 3 and 4 keep the three counts together at offsets 20, 22 and 24, so the arrays follow
// each other without gaps from 26. Later versions put each 2-byte count right before its array.
// With one sector and one wall, version 7 gives sector 22, wall 22 + 40 + 2 = 64 and sprite 64 +
// 32 + 2 = 98, while version 3 gives 26, 56 and 87.
recordStarts_t recordStarts(int version, size_t sectors, size_t walls) {
    buildRecordSizes_t size = buildRecordSizes(version);
    if (version <= 4) {
        size_t sector = 26;
        return {sector, sector + sectors * size.sector, sector + sectors * size.sector + walls * size.wall};
    }
    size_t sector = 22;
    size_t wall = sector + sectors * size.sector + 2;
    return {sector, wall, wall + walls * size.wall + 2};
}

TEST(BuildMap, RecordsHaveTheSizesOfTheirVersion) {
    struct Case {
        int version;
        size_t sector, wall, sprite;
    } cases[] = {{3, 30, 31, 38}, {4, 32, 32, 40}, {5, 37, 35, 38}, {6, 37, 32, 43}, {7, 40, 32, 44},
                 {8, 40, 32, 44}, {9, 40, 32, 44}};
    // The table is checked against buildRecordSizes and against the length of a real file, so the
    // sizes and the writer cannot drift apart. Version 7 gives 26 + 80 + 96 + 176 = 378 bytes.
    for (const Case& c : cases) {
        buildRecordSizes_t size = buildRecordSizes(c.version);
        EXPECT_EQ(size.sector, c.sector) << c.version;
        EXPECT_EQ(size.wall, c.wall) << c.version;
        EXPECT_EQ(size.sprite, c.sprite) << c.version;
        size_t header = 26;  // 20 bytes, then 6 bytes of counts together or spread out
        EXPECT_EQ(buildMapFile(blankMap(2, 3, 4), buildFormat(c.version)).size(),
                  header + 2 * c.sector + 3 * c.wall + 4 * c.sprite)
            << c.version;
    }
}

TEST(BuildMap, OlderVersionsLeaveTheFieldsTheyLackAtZero) {
    map_t description = blankMap(1, 1, 1);
    // Each array gets its own fill byte, so a value read from the wrong kind of record is visible.
    // The fields that version 3 lacks are non-zero in the description, and must still come back as
    // 0.
    std::memset(description.sectors.data(), 0x11, sizeof(sector_t));
    std::memset(description.walls.data(), 0x22, sizeof(wall_t));
    std::memset(description.sprites.data(), 0x33, sizeof(sprite_t));
    map_t map;
    ASSERT_EQ(readBytes(map, buildMapFile(description, mapFormat_t::build3)), mapLoaded);
    const sector_t& sector = map.sectors[0];
    EXPECT_EQ(sector.ceilingPanY, 0);
    EXPECT_EQ(sector.floorPanY, 0);
    EXPECT_EQ(sector.ceilingPalette, 0);
    EXPECT_EQ(sector.visibility, 0);
    EXPECT_EQ(sector.extra, 0);
    EXPECT_EQ(sector.ceilingPanX, 0x11);
    // The description holds 0x1111 here. Only the low byte is stored, so 0x0011 comes back.
    EXPECT_EQ(sector.ceilingStat, 0x11);  // one byte, zero-extended
    EXPECT_EQ(map.walls[0].panY, 0);
    EXPECT_EQ(map.walls[0].panX, 0x22);
    EXPECT_EQ(map.walls[0].palette, 0);
    EXPECT_EQ(map.sprites[0].velY, 0);
    // Version 3 stores velZ in full but has no velY, so the value must not slide into the
    // neighbouring field.
    EXPECT_EQ(map.sprites[0].velZ, 0x3333);
    EXPECT_EQ(map.sprites[0].clipDist, 0);
}

// Attribute bytes of versions 3 to 5 are unsigned: 0x82 is 130.
TEST(BuildMap, WidensAttributeBytesWithoutSign) {
    struct Case {
        int version;
        char record;  // 's'ector, 'w'all or 'p'sprite
        size_t offset;  // of the attribute byte in the record
        // Used for sector cases only. Wall and sprite cases leave it null, because their one
        // attribute field is picked by the record letter below.
        int16_t sector_t::*sectorField;
    } cases[] = {
        {3, 's', 4, &sector_t::ceilingStat}, {4, 's', 4, &sector_t::ceilingStat},
        {4, 's', 16, &sector_t::floorStat},  {5, 's', 26, &sector_t::ceilingStat},
        {6, 's', 27, &sector_t::floorStat},  {4, 'w', 10, nullptr},
        {3, 'p', 12, nullptr},               {5, 'p', 12, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + c.record + std::to_string(c.offset));
        std::vector<uint8_t> file = buildMapFile(blankMap(1, 1, 1), buildFormat(c.version));
        recordStarts_t starts = recordStarts(c.version, 1, 1);
        size_t start = c.record == 's' ? starts.sector : c.record == 'w' ? starts.wall : starts.sprite;
        // Read as a signed byte, 0x82 would load as -126.
        file[start + c.offset] = 0x82;
        map_t map;
        ASSERT_EQ(readBytes(map, file), mapLoaded);
        // The conditional evaluates only the branch it picks, so the null member pointer of a wall
        // or sprite case is never applied.
        int16_t loaded = c.record == 's'   ? map.sectors[0].*c.sectorField
                         : c.record == 'w' ? map.walls[0].wallStat
                                           : map.sprites[0].spriteStat;
        EXPECT_EQ(loaded, 130);
    }
}

// Versions 5 and 6 store the neighbour sector before the neighbour wall.
TEST(BuildMap, ReadsNeighbourLinksInTheirFileOrder) {
    struct Case {
        int version;
        size_t nextSectorAt, nextWallAt;
    } cases[] = {{3, 19, 21}, {4, 20, 22}, {5, 21, 23}, {6, 10, 12}, {7, 12, 10}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file = buildMapFile(blankMap(1, 2, 0), buildFormat(c.version));
        size_t wall = recordStarts(c.version, 1, 2).wall;
        // The two values differ so that swapped links are noticed. Sector 3 and wall 5 do not
        // exist in a map of one sector and two walls, yet the load succeeds: the reader does not
        // check links against the counts.
        putLe(file, wall + c.nextSectorAt, 3, 2);
        putLe(file, wall + c.nextWallAt, 5, 2);
        map_t map;
        ASSERT_EQ(readBytes(map, file), mapLoaded) << c.version;
        EXPECT_EQ(map.walls[0].nextSector, 3) << c.version;
        EXPECT_EQ(map.walls[0].nextWall, 5) << c.version;
    }
}

TEST(BuildMap, ANegativeCountIsOutOfRange) {
    struct Case {
        int version;
        size_t offset;  // of the count in the file
    } cases[] = {{7, 20}, {3, 22}, {4, 24}, {5, 22 + 37 + 2 + 35}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file = buildMapFile(blankMap(1, 1, 0), buildFormat(c.version));
        putLe(file, c.offset, -1, 2);
        map_t map;
        EXPECT_EQ(readBytes(map, file), mapCorrupted) << c.version;
    }
}

TEST(BuildMap, RejectsVersionsOutsideThreeToNine) {
    // 0x0700 is the number Blood 7.0 maps report as their version, but it does not count as a
    // Build version.
    for (int32_t version : {0, 2, 10, 11, -7, 0x0700}) {
        std::vector<uint8_t> file = buildMapFile(blankMap(1, 1, 0), mapFormat_t::build7);
        putLe(file, 0, version, 4);
        map_t map;
        EXPECT_EQ(readBytes(map, file), mapUnsupported) << version;
        // A refused number must not be left behind in the map.
        EXPECT_EQ(map.mapVersion, 0);
    }
}

// Versions 5 and 6 store slopes 32 times coarser; the reader scales them up
// with a clamp. Other versions keep the stored value.
TEST(BuildMap, ScalesTheSlopesOfVersionsFiveAndSix) {
    struct Case {
        int version;
        int16_t stored, loaded;
    } cases[] = {
        {5, 3, 96},      {6, -3, -96},       {5, 1023, 32736}, {6, 1024, 32767},
        {5, 2000, 32767}, {6, -2000, -32768}, {4, 3, 3},        {7, 2000, 2000},
        {3, -3, -3},     {9, -2000, -2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + ": " + std::to_string(c.stored));
        std::vector<uint8_t> file = buildMapFile(blankMap(1, 1, 0), buildFormat(c.version));
        size_t sector = recordStarts(c.version, 1, 1).sector;
        // Offsets of the two slopes within the sector record. Versions 5 and 6 share one layout
        // and versions 7 to 9 another; those of version 3 do not all fall on even offsets, so they
        // have to be put together from bytes.
        size_t ceiling = c.version >= 7 ? 18 : c.version >= 5 ? 8 : c.version == 4 ? 14 : 13;
        size_t floor = c.version >= 7 ? 26 : c.version >= 5 ? 10 : c.version == 4 ? 26 : 24;
        putLe(file, sector + ceiling, c.stored, 2);
        putLe(file, sector + floor, c.stored, 2);
        map_t map;
        ASSERT_EQ(readBytes(map, file), mapLoaded);
        EXPECT_EQ(map.sectors[0].ceilingSlope, c.loaded);
        EXPECT_EQ(map.sectors[0].floorSlope, c.loaded);
    }
}

TEST(BuildMap, VersionFiveWithoutSpritesHasNoSpriteArray) {
    map_t description;
    addSector(description, {rectangleLoop(0, 0, 64, 64)}, 0, -1024);
    map_t map;
    ASSERT_EQ(readBytes(map, buildMapFile(description, mapFormat_t::build5)), mapLoaded);
    // Zero sprites is a valid count, unlike zero sectors or zero walls, which are refused as
    // corrupted.
    EXPECT_EQ(map.numSprites, 0);
    EXPECT_TRUE(map.sprites.empty());
    EXPECT_EQ(map.walls.size(), 4u);
}

// A file that ends early reads zeros for the missing bytes: records cut off
// are zero, and a count that is missing is 0 and so out of range.
TEST(BuildMap, TruncatedFilesReadZeros) {
    map_t description;
    addSector(description, {rectangleLoop(0, 0, 64, 64)}, 0, -1024);
    std::vector<uint8_t> file = buildMapFile(description, mapFormat_t::build7);
    // Start of the first wall in version 7 with one sector: 22 + 40 + 2 = 64.
    size_t walls = 22 + 40 + 2;
    // Keeps wall 0 whole and the first 4 bytes of wall 1, which are its x. The cut thus falls
    // inside a record, not between two.
    std::vector<uint8_t> midWall(file.begin(), file.begin() + walls + 32 + 4);
    map_t map;
    ASSERT_EQ(readBytes(map, midWall), mapLoaded);
    EXPECT_EQ(map.walls[1].x, 64);
    EXPECT_EQ(map.walls[1].nextPoint, 0);  // 2 in the whole file
    EXPECT_EQ(map.walls[2].x, 0);          // 64 in the whole file
    // Ends right after the sector, at offset 62, so the 2-byte wall count is missing.
    std::vector<uint8_t> noWallCount(file.begin(), file.begin() + walls - 2);
    EXPECT_EQ(readBytes(map, noWallCount), mapCorrupted);
}

}  // namespace
