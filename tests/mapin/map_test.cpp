/*
 * Tests loadMap and clearMap from the stored file to the final model and log text. One patterned
 * map is written in each format and placed on disk or inside each kind of container, and each
 * combination must load as expectedAfterLoad says. Further tests check the count limits, the
 * report printed after a load, and the failure codes and messages. The cases write their files
 * into a TempDir under relative names, so the directory has to exist before anything is stored or
 * loaded. Log capture comes in pairs: captureLog before the load, takeCapturedLog after it.
 */
#include "mapin/map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/containers.h"
#include "support/logcapture.h"
#include "support/mapbuilder.h"
#include "support/tempdir.h"

namespace {

// Records whose every byte carries a value, so a field that is dropped,
// moved or sign-extended shows; extra cycles through 5, 0 and -3 so Blood
// extension records follow some records and not others.
map_t patternedMap() {
    map_t map;
    map.startX = -1234567;
    map.startY = 7654321;
    map.startZ = -8192;
    map.startAngle = 1536;
    map.startSector = 1;
    // The value depends on the array (salt), the record (41 per index) and the byte (7 per
    // offset), modulo 256. Sector 0 starts 11, 18, 25 and sector 1 starts 52, 59, so reading one
    // record or one byte too far gives other values.
    auto fill = [](auto& records, size_t count, int salt) {
        records.resize(count);
        for (size_t i = 0; i < count; ++i) {
            uint8_t* bytes = reinterpret_cast<uint8_t*>(&records[i]);
            for (size_t b = 0; b < sizeof records[i]; ++b)
                bytes[b] = static_cast<uint8_t>(salt + i * 41 + b * 7 + 1);
            const int16_t extras[] = {5, 0, -3};
            // Written after the pattern, which covers extra as well. The records at index 0 and 3
            // get 5 and so have a Blood extension; the others do not.
            records[i].extra = extras[i % 3];
        }
    };
    fill(map.sectors, 3, 10);
    fill(map.walls, 5, 20);
    fill(map.sprites, 4, 30);
    map.sectors[0].ceilingStat = 0x1C2;  // one stored byte 0xC2 -> 194, not -62
    // Dividing by 32 cuts -100 down to -3, and scaling up again gives -96. Rounding downward would
    // give -4 and -128 instead.
    map.sectors[1].floorSlope = -100;   // versions 5 and 6 keep -96
    map.numSectors = 3;
    map.numWalls = 5;
    map.numSprites = 4;
    return map;
}

struct container_t {
    const char* name;
    // Writes the map file so that it is found as "test.map"; the container
    // to look in.
    std::function<std::string(const std::vector<uint8_t>&)> store;
};

// The packed entry is named TEST.MAP while the tests ask for test.map, so finding it must not
// depend on letter case. In some containers another entry comes first and in others the map does,
// which checks that entry offsets are followed.
const container_t containers[] = {
    {"disk",
     [](const std::vector<uint8_t>& file) {
         writeBytes("test.map", file);
         return "";
     }},
    {"grp",
     [](const std::vector<uint8_t>& file) {
         writeBytes("game.grp", packGrp({{"OTHER.ART", {1, 2, 3}}, {"TEST.MAP", file}}));
         return "game.grp";
     }},
    {"dat",
     [](const std::vector<uint8_t>& file) {
         writeBytes("game.dat", packGrp({{"TEST.MAP", file}}));
         return "game.dat";
     }},
    {"rff2",
     [](const std::vector<uint8_t>& file) {
         writeBytes("blood.rff", packRff({{"OTHER.ART", {9}}, {"TEST.MAP", file}}, 2));
         return "blood.rff";
     }},
    {"rff3.0",
     [](const std::vector<uint8_t>& file) {
         writeBytes("blood.rff", packRff({{"TEST.MAP", file, 0}, {"OTHER.ART", {9}}}, 3, 0));
         return "blood.rff";
     }},
    {"rff3.1 flagged",
     [](const std::vector<uint8_t>& file) {
         // Only the map entry carries the flag and its neighbour has 0, so scrambling has to be
         // decided entry by entry.
         writeBytes("blood.rff", packRff({{"OTHER.ART", {9}, 0}, {"TEST.MAP", file, rffScrambledFlag}}, 3, 1));
         return "blood.rff";
     }},
    {"rff3.1 stored plain",
     [](const std::vector<uint8_t>& file) {
         // Same container version with flag 0 on the map: its bytes must be taken as they are, not
         // un-scrambled because of the version.
         writeBytes("blood.rff", packRff({{"OTHER.ART", {9}}, {"TEST.MAP", file, 0}}, 3, 1));
         return "blood.rff";
     }},
};

// For tests that care only about the result. The log is captured and dropped, which also ends the
// capture before the next one begins.
int32_t quietLoad(map_t& map, const std::string& name, const std::string& container) {
    captureLog();
    int32_t result = loadMap(map, name, container);
    takeCapturedLog();
    return result;
}

TEST(LoadMap, EveryFormatFromEveryPlaceGivesTheSameModel) {
    map_t description = patternedMap();
    bloodOptions_t blood;
    // Revision 3 gives scrambled records in Blood 7.0, and exponent 2 gives a sky table of 4 * 2 =
    // 8 bytes, so both steps are exercised behind each container.
    blood.revision = 3;
    blood.skyExponent = 2;
    for (mapFormat_t format : allMapFormats) {
        std::vector<uint8_t> file = buildMapFile(description, format, blood);
        map_t expected = expectedAfterLoad(description, format);
        for (const container_t& container : containers) {
            SCOPED_TRACE(mapFormatName(format) + " from " + container.name);
            // A new directory for each container, so that the loose test.map of the disk case
            // cannot be found in place of a packed one.
            TempDir dir;
            std::string group = container.store(file);
            map_t map;
            ASSERT_EQ(quietLoad(map, "test.map", group), mapLoaded);
            EXPECT_EQ(mapDifference(map, expected), "");
        }
    }
}

// Counts are checked in every format (in Blood 7.0 after un-scrambling)
// against the limits of its version: versions 8 and 9 hold 4096 sectors,
// 16384 walls and 16384 sprites, every other format 1024, 8192 and 4096.
TEST(LoadMap, EveryFormatChecksTheRecordCounts) {
    struct Case {
        size_t sectors, walls, sprites;
        int32_t result;
    };
    TempDir dir;
    for (mapFormat_t format : allMapFormats) {
        int32_t version = mapFormatVersion(format);
        bool extended = version == 8 || version == 9;
        size_t sectors = extended ? 4096 : 1024, walls = extended ? 16384 : 8192, sprites = extended ? 16384 : 4096;
        // The first case sits exactly on all three limits and must load; the next three exceed one
        // limit by a single record. Zero sectors or zero walls are refused, but zero sprites are
        // accepted.
        const Case cases[] = {
            {sectors, walls, sprites, mapLoaded}, {sectors + 1, 1, 0, mapCorrupted}, {1, walls + 1, 0, mapCorrupted},
            {1, 1, sprites + 1, mapCorrupted},    {0, 1, 0, mapCorrupted},           {1, 0, 0, mapCorrupted},
            {1, 1, 0, mapLoaded},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(mapFormatName(format) + ": " + std::to_string(c.sectors) + " " + std::to_string(c.walls) +
                         " " + std::to_string(c.sprites));
            map_t description;
            // Sizing the arrays is enough, since zero records are accepted and only the counts
            // matter here.
            description.sectors.resize(c.sectors);
            description.walls.resize(c.walls);
            description.sprites.resize(c.sprites);
            writeBytes("counts.map", buildMapFile(description, format));
            map_t map;
            ASSERT_EQ(quietLoad(map, "counts.map", ""), c.result);
            // Used as a factor of 1 or 0: after a refused load the arrays must be empty, not
            // partly filled.
            size_t loaded = c.result == mapLoaded;
            EXPECT_EQ(map.sectors.size(), loaded * c.sectors);
            EXPECT_EQ(map.walls.size(), loaded * c.walls);
            EXPECT_EQ(map.sprites.size(), loaded * c.sprites);
            // The highest limit, 16384, still fits the signed 16-bit count.
            EXPECT_EQ(map.numSprites, static_cast<int16_t>(loaded * c.sprites));
        }
    }
}

TEST(LoadMap, ReportsALoadedBuildMap) {
    TempDir dir;
    map_t description;
    addSector(description, {rectangleLoop(0, 0, 512, 512)}, 0, -8192);
    addSector(description, {rectangleLoop(512, 0, 1024, 512)}, 0, -8192);
    // The rectangles share the edge at x = 512. Each sector keeps its own wall there, hence 8
    // walls in the report and not 7.
    joinSectors(description);
    writeBytes("two.map", buildMapFile(description, mapFormat_t::build7));
    map_t map;
    captureLog();
    EXPECT_EQ(loadMap(map, "two.map"), mapLoaded);
    EXPECT_EQ(takeCapturedLog(),
              "--- loadMap ---\nmapVersion: 7\nnumSectors: 2\n  numWalls: 8\nnumSprites: 0\n\n");
    // Wall 1 runs from (512, 0) to (512, 512), the shared edge, so it must lead to sector 1.
    EXPECT_EQ(map.walls[1].nextSector, 1);
}

TEST(LoadMap, ReportsBloodVersionsAsMajorDotMinor) {
    map_t description;
    addSector(description, {rectangleLoop(0, 0, 64, 64)}, 0, -1024);
    addSprite(description, 8, 8, 0, 0);
    struct Case {
        mapFormat_t format;
        const char* line;
        int32_t version;
    } cases[] = {
        {mapFormat_t::blood600, "mapVersion: 6.0 (Blood)\n", 0x0600},
        {mapFormat_t::blood603, "mapVersion: 6.3 (Blood)\n", 0x0603},
        {mapFormat_t::blood700, "mapVersion: 7.0 (Blood)\n", 1792},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeBytes("b.map", buildMapFile(description, c.format));
        map_t map;
        captureLog();
        EXPECT_EQ(loadMap(map, "b.map"), mapLoaded);
        EXPECT_EQ(takeCapturedLog(),
                  std::string("--- loadMap ---\n") + c.line + "numSectors: 1\n  numWalls: 4\nnumSprites: 1\n\n");
        EXPECT_EQ(map.mapVersion, c.version);
    }
}

TEST(LoadMap, ReportsEveryFailureAndLeavesTheMapEmpty) {
    map_t good;
    addSector(good, {rectangleLoop(0, 0, 64, 64)}, 0, -1024);
    std::vector<uint8_t> build7 = buildMapFile(good, mapFormat_t::build7);
    // Overwrites the first 4 bytes, where a Build map keeps its version, and leaves the rest of
    // the file valid, so the version alone causes the refusal.
    auto withVersion = [&](int32_t version) {
        std::vector<uint8_t> file = build7;
        std::memcpy(file.data(), &version, 4);
        return file;
    };
    std::vector<uint8_t> noSectors = build7;
    // Bytes 20 and 21 are the sector count of a version 7 file.
    noSectors[20] = noSectors[21] = 0;
    std::vector<uint8_t> bloodOther = buildMapFile(good, mapFormat_t::blood603);
    bloodOther[4] = 0x01;  // version word 0x0601

    std::string group;  // the container a case names
    struct Case {
        const char* what;
        std::function<void()> store;
        int32_t result;
        const char* message;
    } cases[] = {
        {"missing", [] {}, mapNotFound, "loadMap:: file no found"},
        {"empty file", [] { writeBytes("m.map", {}); }, mapNotFound, "loadMap:: file no found"},
        {"version 2", [&] { writeBytes("m.map", withVersion(2)); }, mapUnsupported, "loadMap:: unsupported format"},
        {"version 10", [&] { writeBytes("m.map", withVersion(10)); }, mapUnsupported, "loadMap:: unsupported format"},
        {"blood 6.1", [&] { writeBytes("m.map", bloodOther); }, mapUnsupported, "loadMap:: unsupported format"},
        {"one byte 7", [] { writeBytes("m.map", {7}); }, mapCorrupted, "loadMap:: file is corrupted"},
        {"empty rff entry",
         [&] {
             writeBytes("b.rff", packRff({{"M.MAP", {}}}, 3));
             group = "b.rff";
         },
         mapUnsupported, "loadMap:: unsupported format"},
        {"no sectors", [&] { writeBytes("m.map", noSectors); }, mapCorrupted, "loadMap:: file is corrupted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Has to come before store, because the RFF case sets group there and later cases must not
        // inherit it.
        group.clear();
        c.store();
        // The map starts out filled, so the final comparison shows that a failed load removes the
        // old contents and version as well.
        map_t map = good;
        map.mapVersion = 7;
        captureLog();
        EXPECT_EQ(loadMap(map, "m.map", group), c.result);
        EXPECT_EQ(takeCapturedLog(), std::string("--- loadMap ---\n") + c.message + "\n\n");
        EXPECT_EQ(mapDifference(map, map_t{}), "");
    }
}

TEST(ClearMap, EmptiesEverything) {
    map_t map = patternedMap();
    map.mapVersion = 7;
    clearMap(map);
    EXPECT_EQ(mapDifference(map, map_t{}), "");
    // Zero capacity means the memory is given back too; calling clear on the vectors would empty
    // them but keep their storage.
    EXPECT_EQ(map.sectors.capacity() + map.walls.capacity() + map.sprites.capacity(), 0u);
}

}  // namespace
