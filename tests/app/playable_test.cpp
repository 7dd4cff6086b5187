// Maps meant to be compiled, end to end: every fixture converted with
// -Playable into brushes the strict checks accept, with the player start.
#include <gtest/gtest.h>

#include "base/log.h"
#include "geometry/convert.h"
#include "geometry/vertexcut.h"
#include "support/regionarea.h"

#include "support/brushcheck.h"
#include "support/mapbuilder.h"
#include "support/playablemaps.h"
#include "support/runner.h"
#include "support/tempdir.h"

namespace {

std::vector<fixtureMap_t> everyMap() {
    std::vector<fixtureMap_t> maps = fixtureMaps();
    for (fixtureMap_t& fixture : playableMaps()) maps.push_back(std::move(fixture));
    return maps;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Playable, EveryFixtureConvertsIntoBrushesReadyToCompile) {
    for (const fixtureMap_t& fixture : everyMap()) {
        for (const char* format : {"-Quake1", "-Replace", "-INTeger"}) {
            // Whole numbers collapse features smaller than a Quake unit: the
            // notch's 10-unit wall and the square cut of the acute corner.
            bool tiny = fixture.name == "short wall between 270-degree corners" || fixture.name == "acute corner";
            if (tiny && std::string(format) == "-INTeger") continue;
            SCOPED_TRACE(fixture.name + " " + format);
            TempDir dir;
            writeBytes("fixture.map", buildMapFile(fixture.map, mapFormat_t::build7));
            runResult_t run = runSectorsmith({"-Input", "fixture", "-Output", "out", "-Playable", format});
            ASSERT_EQ(run.status, 0) << run.out;
            // The fixtures made for the default output start at a corner, on
            // a wall: their start moves into the largest room, with a warning.
            bool moved = fixture.map.startX == 0 && fixture.map.startY == 0;
            EXPECT_EQ(contains(run.out, "placeStart:: start lies in no selected sector"), moved) << run.out;
            EXPECT_TRUE(contains(run.out, moved ? "1 warning(s), 0 error(s)\n" : "0 warning(s), 0 error(s)\n"))
                << run.out;
            std::string text = readText("out.map");
            EXPECT_TRUE(contains(text, "}\r\n// entity 1\r\n{\r\n\"classname\" \"info_player_start\"\r\n"));
            bool quake1 = std::string(format) == "-Quake1";
            bool sky = fixture.name == "parallaxed sky";
            EXPECT_EQ(contains(text, quake1 ? ") sky 0 0 0 1 1\r\n" : ") /sky 0 0 0 1 1 0 4 0\r\n"), sky);
            brushReport_t report = checkBrushes(text, {true});
            ASSERT_TRUE(report.parsed) << report.parseError;
            EXPECT_GT(report.brushCount, 0);
            EXPECT_TRUE(report.faults.empty()) << describeFaults(report);
        }
    }
}

}  // namespace

namespace {

areaList_t convertAll(const map_t& map, bool playable) {
    startLog(0, "");
    std::vector<int32_t> selection;
    for (int32_t s = 0; s < map.numSectors; ++s) selection.push_back(s);
    convertOptions_t options;
    options.playable = playable;
    areaList_t list;
    setLogSink([](const std::string&) {});
    convertMap(map, selection, options, list);
    setLogSink({});
    return list;
}

// The records of a -Playable conversion: every sector's floor covers its
// whole even-odd area, and the wall prisms share their back corners.
TEST(Playable, FloorsKeepTheirAreaAndWallPrismsShareTheirCorners) {
    for (const fixtureMap_t& fixture : everyMap()) {
        SCOPED_TRACE(fixture.name);
        const map_t& map = fixture.map;
        areaList_t list = convertAll(map, true);
        ASSERT_GE(list.items.size(), size_t(2 * map.numSectors));
        for (int32_t s = 0; s < map.numSectors; ++s) {
            const area_t& floor = list.items[s];
            double sum = 0;
            for (const shape_t& piece : floor.shapes) sum += twiceSignedArea(piece) / 2;
            double area = evenOddArea(sectorLoops(map, s));
            EXPECT_NEAR(sum, area, 1e-6 * area) << "sector " << s;
        }
        std::vector<area_t> walls(list.items.begin() + 2 * map.numSectors, list.items.end());
        EXPECT_FALSE(walls.empty());
        EXPECT_EQ(unsharedBackCorners(walls), "");
    }
    // On stairs a step's prisms reach down to the floor of the step below,
    // so that the riser's edge is backed by solid on the outside too.
    map_t stairs = playableMaps()[1].map;
    areaList_t stepped = convertAll(stairs, true);
    for (size_t r = 2 * size_t(stairs.numSectors); r < stepped.items.size(); ++r) {
        const area_t& walls = stepped.items[r];
        int32_t below = std::max(0, walls.sector - 1);
        EXPECT_EQ(walls.planeB.pointA.z, stairs.sectors[below].floorZ) << walls.sector;
    }
    // The default prisms, whose corners follow rounded bisectors, do not share them.
    map_t odd = playableMaps()[0].map;
    areaList_t list = convertAll(odd, false);
    std::vector<area_t> walls(list.items.begin() + 2 * odd.numSectors, list.items.end());
    EXPECT_NE(unsharedBackCorners(walls), "");
}

}  // namespace
