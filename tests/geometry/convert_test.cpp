#include "geometry/convert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "base/log.h"
#include "mapout/quakemap.h"
#include "support/logcapture.h"
#include "support/mapbuilder.h"
#include "support/stdstreams.h"
#include "support/tempdir.h"

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<int32_t> allSectors(const map_t& map) {
    std::vector<int32_t> selection;
    for (int32_t s = 0; s < map.numSectors; ++s) selection.push_back(s);
    return selection;
}

// Two rooms joined by a doorway sector; floor tile 0, ceiling tile 1.
map_t doorwayRooms() {
    map_t map;
    addSector(map, {{{0, 0}, {512, 0}, {512, 192}, {512, 320}, {512, 512}, {0, 512}}}, 0, -8192, 0, 1, 2);
    addSector(map, {rectangleLoop(512, 192, 576, 320)}, 0, -6144, 0, 1, 3);
    addSector(map, {{{576, 0}, {1088, 0}, {1088, 512}, {576, 512}, {576, 320}, {576, 192}}}, 0, -8192, 0, 1, 2);
    joinSectors(map);
    return map;
}

// 'F' floor, 'C' ceiling, 'W' walls, '-' empty record; the sector digit follows.
std::string recordKinds(const areaList_t& list) {
    std::string kinds;
    for (const area_t& area : list.items) {
        char kind = area.shapeCount == 0 ? '-'
                    : area.faceA.tile >= 0 ? 'F'
                    : area.faceB.tile >= 0 ? 'C'
                                           : 'W';
        kinds += kind;
        kinds += static_cast<char>('0' + area.sector);
        kinds += ' ';
    }
    return kinds;
}

TEST(Convert, BlocksOfRecordsFollowTheSelectionAndTheSkipBits) {
    struct Case {
        bool skipFloors, skipCeilings, skipWalls;
        const char* kinds;
    } cases[] = {
        {false, false, false, "F0 F1 F2 C0 C1 C2 W0 W1 W2 "},
        {true, false, false, "C0 C1 C2 W0 W1 W2 "},
        {false, true, false, "F0 F1 F2 W0 W1 W2 "},
        {false, false, true, "F0 F1 F2 C0 C1 C2 "},
        {true, true, true, ""},
    };
    map_t map = doorwayRooms();
    for (const Case& c : cases) {
        convertOptions_t options;
        options.skipFloors = c.skipFloors;
        options.skipCeilings = c.skipCeilings;
        options.skipWalls = c.skipWalls;
        areaList_t list;
        captureLog();
        convertMap(map, allSectors(map), options, list);
        std::string log = takeCapturedLog();
        EXPECT_EQ(recordKinds(list), c.kinds) << c.kinds;
        EXPECT_EQ(list.count, static_cast<int32_t>(list.items.size()));
        EXPECT_TRUE(endsWith(log, "0 warning(s), 0 error(s)\n\n")) << log;
        if (!c.skipWalls) {
            const area_t& doorwayWalls = list.items[list.count - 2];
            EXPECT_EQ(doorwayWalls.shapeCount, 2);  // the two openings get no brush
        }
    }
}

TEST(Convert, DroppedSectorsKeepEmptyRecordsAndLoseTheirWalls) {
    TempDir dir;  // debug levels write the log file
    map_t map = doorwayRooms();
    // Sector 3 has all its walls on one line: too small to convert.
    addSector(map, {{{2000, 0}, {2100, 0}, {2200, 0}}}, 0, -8192, 0, 1, 2);
    startLog(3, "");
    areaList_t list;
    captureLog();
    std::vector<int32_t> left = convertMap(map, allSectors(map), {}, list);
    std::string log = takeCapturedLog();
    EXPECT_EQ(recordKinds(list), "F0 F1 F2 -0 C0 C1 C2 -0 W0 W1 W2 ");
    EXPECT_EQ(left, (std::vector<int32_t>{0, 1, 2, -1}));
    EXPECT_NE(log.find("Using 4/4 sector(s)\n"), std::string::npos);
    EXPECT_NE(log.find("Floor, sector[3]\n"), std::string::npos);
    EXPECT_EQ(log.find("Ceiling, sector[3]\n"), std::string::npos);
    EXPECT_EQ(log.find("Ceiling, sector[-1]\n"), std::string::npos);
    EXPECT_NE(log.find("Walls, sector[2]\nWalls, sector[-1]\n"), std::string::npos);
    EXPECT_TRUE(endsWith(log, "\n1 warning(s), 0 error(s)\n\n")) << log;
}

TEST(Convert, AnEmptySelectionAddsNothing) {
    map_t map = doorwayRooms();
    areaList_t list;
    captureLog();
    EXPECT_TRUE(convertMap(map, {}, {}, list).empty());
    EXPECT_EQ(takeCapturedLog(),
              "--- convertMap ---\nUsing 0/3 sector(s)\n0 warning(s), 0 error(s)\n\n");
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.items.empty());
}

TEST(Convert, WallBrushOfAMapComesOutByteForByte) {
    TempDir dir;
    map_t map;
    // Sectors 0 to 2 give 12 wall brushes; in sector 3 the wall from (0, 0)
    // to (512, 0), after 28 walls on the same line, is the 41st brush.
    for (int i = 0; i < 3; ++i)
        addSector(map, {rectangleLoop(4000 + i * 1000, 0, 4500 + i * 1000, 500)}, 0, -8192, 0, 1, 5);
    roomLoop_t loop;
    for (int k = 0; k < 28; ++k) loop.push_back({-1792 + 64 * k, 0});
    for (roomPoint_t p : roomLoop_t{{0, 0}, {512, 0}, {1024, 0}, {1024, 1024}, {-1792, 1024}}) loop.push_back(p);
    addSector(map, {loop}, 0, -8192, 0, 1, 12);
    convertOptions_t options;
    options.skipFloors = options.skipCeilings = true;
    quakeMapOptions_t writer;
    writer.texturePrefix = "/";
    writer.caulkTexture = "common/caulk";
    areaList_t list;
    captureLog();
    convertMap(map, allSectors(map), options, list);
    EXPECT_EQ(writeQuakeMap("out.map", list, writer), quakeMapWritten);
    takeCapturedLog();
    std::string text = readText("out.map");
    size_t at = text.find("// sector[3], brush[40]\r\n");
    ASSERT_NE(at, std::string::npos);
    size_t end = at;
    for (int line = 0; line < 8; ++line) end = text.find("\r\n", end) + 2;
    EXPECT_EQ(text.substr(at, end - at),
              "// sector[3], brush[40]\r\n"
              "{\r\n"
              "( 1 1 32 ) ( 1 -0 32 ) ( 0 -0 32 ) common/caulk 0 0 0 1 1 0 0 0\r\n"
              "( 0 -0 -0 ) ( 1 -0 -0 ) ( 0 1 -0 ) common/caulk 0 0 0 1 1 0 0 0\r\n"
              "( 0 -0 1 ) ( 32 -0 1 ) ( 32 -0 0 ) /12 0 0 0 1 1 0 0 0\r\n"
              "( 32 -0 1 ) ( 32 2 1 ) ( 32 2 0 ) common/caulk 0 0 0 1 1 0 0 0\r\n"
              "( 32 2 1 ) ( 0 2 1 ) ( 0 2 0 ) common/caulk 0 0 0 1 1 0 0 0\r\n"
              "( 0 2 1 ) ( 0 -0 1 ) ( 0 -0 0 ) common/caulk 0 0 0 1 1 0 0 0\r\n");
}

// A sector whose wall range overlaps that of a kept sector before it is
// dropped for every pass, with one message and one warning each; the first
// overlapping sector is named, and a dropped sector blocks nothing after it.
TEST(Convert, SectorsSharingWallsAreDroppedFromEveryPass) {
    map_t map = doorwayRooms();  // walls 0-5, 6-9, 10-15
    struct Change {
        int32_t sector, firstWall, wallCount;
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        bool skipFloors, skipCeilings, skipWalls;
        std::string kinds;
        std::vector<std::string> messages;
    } cases[] = {
        {"sound map", {}, false, false, false, "F0 F1 F2 C0 C1 C2 W0 W1 W2 ", {}},
        {"sound map, ranges out of order", {{0, 10, 6}, {2, 0, 6}}, false, false, false, "F0 F1 F2 C0 C1 C2 W0 W1 W2 ",
         {}},
        {"last sector claims every wall", {{2, 0, 16}}, false, false, false, "F0 F1 -0 C0 C1 -0 W0 W1 ",
         {"convertMap:: sector[2] shares walls with sector[0]"}},
        {"one shared wall, with floors skipped", {{1, 5, 4}}, true, false, false, "C0 -0 C2 W0 W2 ",
         {"convertMap:: sector[1] shares walls with sector[0]"}},
        {"a dropped sector blocks nothing", {{1, 2, 12}}, true, true, false, "W0 W2 ",
         {"convertMap:: sector[1] shares walls with sector[0]"}},
        // Sector 2 overlaps sector 1 (walls 6-9) and sector 0 (moved to 10-15):
        // the lower index is named, though its walls come later.
        {"overlapping two kept sectors", {{0, 10, 6}, {2, 8, 4}}, false, false, false, "F0 F1 -0 C0 C1 -0 W0 W1 ",
         {"convertMap:: sector[2] shares walls with sector[0]"}},
        {"all claim the same walls", {{1, 0, 16}, {2, 0, 16}}, false, false, true, "F0 -0 -0 C0 -0 -0 ",
         {"convertMap:: sector[1] shares walls with sector[0]", "convertMap:: sector[2] shares walls with sector[0]"}},
    };
    for (const Case& c : cases) {
        map_t changed = map;
        for (const Change& change : c.changes) {
            changed.sectors[change.sector].firstWall = static_cast<int16_t>(change.firstWall);
            changed.sectors[change.sector].wallCount = static_cast<int16_t>(change.wallCount);
        }
        convertOptions_t options;
        options.skipFloors = c.skipFloors;
        options.skipCeilings = c.skipCeilings;
        options.skipWalls = c.skipWalls;
        areaList_t list;
        int32_t warnings = 0;
        std::vector<std::string> lines = loggedLines(0, [&] {
            convertMap(changed, allSectors(changed), options, list);
            warnings = warningCount();
        });
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        EXPECT_EQ(recordKinds(list), c.kinds) << c.what;
        for (const std::string& message : c.messages) EXPECT_NE(text.find(message + "\n"), std::string::npos) << c.what;
        EXPECT_EQ(text.find("shares walls") == std::string::npos, c.messages.empty()) << c.what << text;
        EXPECT_EQ(warnings, static_cast<int32_t>(c.messages.size())) << c.what;
    }
}

}  // namespace

// Everything a slab record holds, the numbers in hexadecimal.
std::string areaText(const area_t& area) {
    std::string text = "sector " + std::to_string(area.sector) + ", " + std::to_string(area.shapeCount) + " shapes" +
                       (area.sky ? ", sky\n" : "\n");
    char number[40];
    auto add = [&](double value) {
        std::snprintf(number, sizeof number, " %a", value);
        text += number;
    };
    for (const shape_t& shape : area.shapes) {
        for (const point_t& p : shape.points) {
            add(p.x);
            add(p.y);
            text += " " + std::to_string(p.edgeTile) + ";";
        }
        text += "\n";
    }
    for (const face_t& face : {area.faceA, area.faceB}) {
        text += std::to_string(face.tile);
        for (double value : {face.xScale, face.yScale, face.rotation, face.xOffset, face.yOffset}) add(value);
        text += "\n";
    }
    for (const plane_t& plane : {area.planeA, area.planeB})
        for (const vertex_t& v : {plane.pointA, plane.pointB, plane.pointC}) {
            add(v.x);
            add(v.y);
            add(v.z);
        }
    return text;
}

// Floors and ceilings converted together (one cut serving both where the
// tiles allow) are what each pass makes on its own, with the same lines in
// the log: edges whose tile passes to a neighbour when a corner goes, a
// hole, a sector the cut fails on, one whose floor and ceiling differ in
// which edges have a tile, and for playable maps a sky and a sector left
// without area.
TEST(Convert, BothSlabsTogetherAreWhatEachPassMakesAlone) {
    map_t map = doorwayRooms();
    addSector(map, {rectangleLoop(2000, 0, 2600, 600), reversedLoop(rectangleLoop(2200, 200, 2300, 300))}, 0,
              -8192, 4, 5, 6);
    addSector(map, {reversedLoop(rectangleLoop(3000, 0, 3100, 100))}, 0, -8192, 0, 1, 2);
    map_t swapped = doorwayRooms();
    // Sector 0's edge into the doorway: no tile of its own on the floor,
    // the doorway's on the ceiling.
    for (wall_t& wall : swapped.walls)
        if (wall.nextSector == 0) {
            wall.wallStat |= wallBottomSwapped;
            swapped.walls[wall.nextWall].tile = -1;
        }
    // Neighbours with slopes of their own: the back planes reach past them.
    map_t sloped = doorwayRooms();
    for (int16_t s = 0; s < sloped.numSectors; ++s) {
        sloped.sectors[s].floorStat |= surfaceSloped;
        sloped.sectors[s].floorSlope = int16_t(300 + 200 * s);
        sloped.sectors[s].ceilingStat |= surfaceSloped;
        sloped.sectors[s].ceilingSlope = int16_t(-100 - 300 * s);
    }
    map_t playable = map;
    playable.sectors[1].ceilingStat |= surfaceParallaxed;
    addSector(playable, {{{4000, 0}, {4100, 0}, {4200, 0}}}, 0, -8192, 0, 1, 2);
    struct Case {
        const char* what;
        const map_t& map;
        bool playable;
        int32_t errors;
    } cases[] = {
        {"tiles alike", map, false, 2},
        {"tiles at other walls", swapped, false, 0},
        {"sloped neighbours", sloped, false, 0},
        {"playable", playable, true, 0},
        {"playable, tiles at other walls", swapped, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = [&](bool skipFloors, bool skipCeilings, areaList_t& list) {
            convertOptions_t options;
            options.skipFloors = skipFloors;
            options.skipCeilings = skipCeilings;
            options.skipWalls = true;
            options.playable = c.playable;
            int32_t errors = 0;
            std::vector<std::string> lines = loggedLines(3, [&] {
                convertMap(c.map, allSectors(c.map), options, list);
                errors = errorCount();
            });
            // Without the two lines ahead of the passes and the two after,
            // nor where a playable map's start is placed.
            EXPECT_GE(lines.size(), 4u);
            lines.erase(lines.end() - 2, lines.end());
            lines.erase(lines.begin(), lines.begin() + 2);
            std::erase_if(lines, [](const std::string& line) { return line.rfind("placeStart::", 0) == 0; });
            return std::make_pair(lines, errors);
        };
        areaList_t both, floors, ceilings;
        auto [bothLines, bothErrors] = run(false, false, both);
        auto [floorLines, floorErrors] = run(false, true, floors);
        auto [ceilingLines, ceilingErrors] = run(true, false, ceilings);
        size_t n = size_t(c.map.numSectors);
        ASSERT_EQ(both.items.size(), 2 * n);
        ASSERT_EQ(floors.items.size(), n);
        ASSERT_EQ(ceilings.items.size(), n);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(areaText(both.items[i]), areaText(floors.items[i])) << "floor " << i;
            EXPECT_EQ(areaText(both.items[n + i]), areaText(ceilings.items[i])) << "ceiling " << i;
        }
        floorLines.insert(floorLines.end(), ceilingLines.begin(), ceilingLines.end());
        EXPECT_EQ(bothLines, floorLines);
        EXPECT_EQ(bothErrors, floorErrors + ceilingErrors);
        EXPECT_EQ(bothErrors, c.errors);
    }
}
