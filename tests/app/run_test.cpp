/*
 * Checks a conversion from the run settings to the finished Quake map. Small tests call the time
 * formatter and the writer options directly; most others write a map built in memory to a
 * temporary folder, run the program on it and examine the log text, the output file and its
 * brushes. The last test calls runConversion inside the test process instead, through the global
 * runSettings, to compare runs with different thread counts. That route needs the settings reset
 * and filled first, then the log started and captured, and the captured text taken after the run.
 */
#include "app/run.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "base/log.h"
#include "platform/files.h"
#include "support/brushcheck.h"
#include "support/largemaps.h"
#include "support/logcapture.h"
#include "support/mapbuilder.h"
#include "support/platformvalues.h"
#include "support/runner.h"
#include "support/samplemaps.h"
#include "support/tempdir.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Version 7 is the format the tests use by default; the test comparing versions calls buildMapFile
// itself.
void writeMap(const std::string& name, const map_t& map) {
    writeBytes(name, buildMapFile(map, mapFormat_t::build7));
}

// Two rooms far apart: sector 0 spans x 0..512, sector 1 x 1024..1536, both
// y 0..512.
map_t twoRooms() {
    // The gap of 512 units between the rooms lets a range touch both without overlapping either.
    // The last three numbers are texture numbers, which SkipFloorLeavesTheFloorsOut looks for in
    // the output: 7 belongs to the floors and has to differ from 8 and 9.
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 512, 512)}, 0, -8192, 7, 8, 9);
    addSector(map, {rectangleLoop(1024, 0, 1536, 512)}, 0, -8192, 7, 8, 9);
    return map;
}

TEST(Run, FormatsElapsedTimes) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {5.4321, "5.43 s"},       {59.999, "59.99 s"},    {75.25, "1 m 15 s"},
        {119.6, "2 m 0 s"},       {3725.7, "1 h 2 m 6 s"}, {90061, "1 D 1 h 1 m 1 s"},
        {0, "0 s"},               {0.004, "0.00 s"},          {60, "1 m 0 s"},
        {86400, "1 D 0 s"},       {7200.5, "2 h 0 s"},
        // Below 0.0001 the shortest form is an exponent form, whose cut digits
        // would read as whole seconds.
        {6.000000000000001e-05, "0.00 s"}, {6e-05, "0.00 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatElapsed(c.seconds), c.text) << c.seconds;
}

// What the writer is told, from the run settings: Quake I names textures by
// their lump and the package on its wad line; Quake II puts the folder (or
// just "/") before every texture.
TEST(Run, WriterOptionsFollowTheGameAndTheTextureFolder) {
    TempDir dir;
    // The temporary folder's own name, needed for the case that writes beside it. Either slash is
    // accepted as separator, and if there were none, npos + 1 is 0 and the whole path would be
    // taken.
    std::string here = dir.path().substr(dir.path().find_last_of("/\\") + 1);
    struct case_t {
        std::string input, output, texFolder, wad;
    };
    // Without a texture folder the wad path leads from the output's folder to the package beside
    // the source. For maps/e1m1.map written to out/e1m1.map it goes up out of out and down into
    // maps, giving ../maps/e1m1.wad. Dots and absolute paths are resolved before the two folders
    // are compared, so ./maps/../maps counts as maps.
    const case_t cases[] = {
        {"e1m1.map", "e1m1_q1.map", "", "e1m1.wad"},
        {"maps/e1m1.map", "maps/q1.map", "", "e1m1.wad"},
        {"maps/e1m1.map", "out/e1m1.map", "", "../maps/e1m1.wad"},
        {"maps/e1m1.map", "q1.map", "", "maps/e1m1.wad"},
        {"e1m1.map", "out/deep/q1.map", "", "../../e1m1.wad"},
        {"./maps/../maps/e1m1.map", "out/./q1.map", "", "../maps/e1m1.wad"},
        {dir.path() + "/maps/e1m1.map", "maps/q1.map", "", "e1m1.wad"},
        {"e1m1.map", dir.path() + "/out/q1.map", "", "../e1m1.wad"},
        {"e1m1.map", "../" + here + ".q1.map", "", here + "/e1m1.wad"},  // beside this folder
        {"maps/e1m1.map", "out/q1.map", "textures/e1", "textures/e1.wad"},  // the folder as given
    };
    makeFolder("maps");
    makeFolder("out");
    makeFolder("out/deep");
    for (const case_t& c : cases) {
        runSettings_t settings;
        settings.inputMapName = c.input;
        settings.outputMapName = c.output;
        settings.texFolder = c.texFolder;
        settings.caulkTexture = "caulk";
        settings.runFlags = flagQuake1;
        quakeMapOptions_t quake1 = quakeMapOptionsOf(settings);
        EXPECT_EQ(quake1.wadName, c.wad) << c.input << " " << c.output;
        EXPECT_EQ(quake1.texturePrefix, "");
        EXPECT_EQ(quake1.caulkTexture, "caulk");
        // Replaces the flags instead of adding to them, which drops flagQuake1. The same settings
        // then have to give an empty wad name and a texture prefix.
        settings.runFlags = flagIntegerPlanes;
        quakeMapOptions_t quake2 = quakeMapOptionsOf(settings);
        EXPECT_EQ(quake2.wadName, "");
        // The slash is added even to an empty folder, so the prefix is never empty in this format.
        EXPECT_EQ(quake2.texturePrefix, c.texFolder + "/");
        EXPECT_FALSE(quake2.quake1);
        EXPECT_TRUE(quake2.integerPlanes);
    }
}

TEST(Run, ConvertsEveryFixtureIntoSoundBrushes) {
    for (const fixtureMap_t& fixture : fixtureMaps()) {
        // -Replace does not select a format, so it stands for the default output here; the folder
        // is new and holds no out.map to replace.
        for (const char* format : {"-Quake1", "-Replace"}) {
            SCOPED_TRACE(fixture.name + " " + format);
            TempDir dir;
            writeMap("fixture.map", fixture.map);
            runResult_t run = runSectorsmith({"-Input", "fixture", "-Output", "out", format});
            ASSERT_EQ(run.status, 0) << run.out;
            EXPECT_TRUE(contains(run.out, "0 warning(s), 0 error(s)\n")) << run.out;
            brushReport_t report = checkBrushFile("out.map");
            // Fatal, because the brush count and fault list mean nothing for a text that could not
            // be parsed.
            ASSERT_TRUE(report.parsed) << report.parseError;
            EXPECT_GT(report.brushCount, 0);
            EXPECT_TRUE(report.faults.empty()) << describeFaults(report);
        }
    }
}

// Versions 8 and 9 differ from 7 only in their limits: the same records give
// the same Quake map byte for byte.
TEST(Run, VersionsEightAndNineConvertLikeVersionSeven) {
    for (const fixtureMap_t& fixture : fixtureMaps()) {
        TempDir dir;
        std::string outputs[3];
        // The order matters: the log check below expects version 7 + i for entry i.
        const mapFormat_t formats[3] = {mapFormat_t::build7, mapFormat_t::build8, mapFormat_t::build9};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(fixture.name + " " + mapFormatName(formats[i]));
            writeBytes("fixture.map", buildMapFile(fixture.map, formats[i]));
            // From the second round on out.map already exists, and without -Replace the run would
            // stop to ask about it.
            runResult_t run = runSectorsmith({"-Input", "fixture", "-Output", "out", "-Replace"});
            ASSERT_EQ(run.status, 0) << run.out;
            EXPECT_TRUE(contains(run.out, "mapVersion: " + std::to_string(7 + i) + "\n")) << run.out;
            outputs[i] = readText("out.map");
        }
        // Three empty outputs would be equal too, so the first must have real content before the
        // comparisons say anything.
        EXPECT_GT(outputs[0].size(), 100u) << fixture.name;
        EXPECT_EQ(outputs[1], outputs[0]) << fixture.name;
        EXPECT_EQ(outputs[2], outputs[0]) << fixture.name;
    }
}

TEST(Run, ConvertsTheBundledSample) {
    for (const char* format : {"-Quake1", "-Replace", "-INTeger"}) {
        TempDir dir;
        runResult_t run = runSectorsmith(
            {"-Input", sourceDir() + "/samples/sample.map", "-Output", "sample", format});
        ASSERT_EQ(run.status, 0) << run.out;
        brushReport_t report = checkBrushFile("sample.map");
        ASSERT_TRUE(report.parsed) << report.parseError;
        EXPECT_GT(report.brushCount, 30);
        EXPECT_TRUE(report.faults.empty()) << format << "\n" << describeFaults(report);
    }
}

// KNOWN FAULT, kept as an expected failure: with -INTeger every plane
// coordinate is rounded down on its own, so the 10-unit wall of the notch
// (0.625 Quake units) has both ends on the same whole number and its face
// plane is given by three collinear points.
TEST(Run, KnownFaultIntegerPlanesCollapseAWallShorterThanAQuakeUnit) {
    // The fixture is looked up by name. The return after its checks keeps the loop from reaching
    // FAIL, which therefore fires if the fixture is renamed or removed.
    for (const fixtureMap_t& fixture : fixtureMaps()) {
        if (fixture.name != "short wall between 270-degree corners") continue;
        TempDir dir;
        writeMap("notch.map", fixture.map);
        ASSERT_EQ(runSectorsmith({"-I", "notch", "-O", "out", "-INTeger"}).status, 0);
        brushReport_t report = checkBrushFile("out.map");
        // Exactly one fault is expected, so this test fails both when the wall stops collapsing
        // and when another brush breaks.
        ASSERT_EQ(report.faults.size(), 1u) << describeFaults(report);
        EXPECT_NE(report.faults[0].reason.find("collinear points"), std::string::npos);
        return;
    }
    FAIL() << "fixture missing";
}

// Sharing just an edge is not overlap: x from 512 to 1024 meets both rooms at their borders and
// takes neither, while 511 to 1025 reaches one unit into each and takes both. In the last case
// 1535.5 is floored to 1535, and after the corners are swapped the range 1535 to 1600 still covers
// the last unit of sector 1.
TEST(Run, InRangeTakesSectorsOverlappingTheRange) {
    struct Case {
        std::vector<std::string> range;
        const char* using_;
    } cases[] = {
        {{"100", "100", "200", "200"}, "Using 1/2 sector(s)\n"},  // inside one sector
        {{"512", "0", "1024", "512"}, "Using 0/2 sector(s)\n"},   // touching both
        {{"0", "512", "1536", "900"}, "Using 0/2 sector(s)\n"},   // touching the top edges
        {{"511", "-5", "1025", "1"}, "Using 2/2 sector(s)\n"},    // overlapping both
        {{"1600", "0", "1535.5", "10"}, "Using 1/2 sector(s)\n"}, // corners swapped, floored
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeMap("rooms.map", twoRooms());
        std::vector<std::string> arguments = {"-I", "rooms", "-O", "out", "-InRange"};
        arguments.insert(arguments.end(), c.range.begin(), c.range.end());
        runResult_t run = runSectorsmith(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(contains(run.out, c.using_)) << run.out;
        // Derived from the expected text: a case that takes no sector must log that there is
        // nothing to write and create no file, yet it still ends with status 0 and reports its
        // time.
        bool empty = contains(c.using_, " 0/");
        EXPECT_EQ(contains(run.out, "writeQuakeMap:: no area to write\n"), empty) << run.out;
        EXPECT_EQ(fileExists("out.map"), !empty);
        EXPECT_TRUE(contains(run.out, "\n\nConverted in ")) << run.out;
    }
}

TEST(Run, SkipFloorLeavesTheFloorsOut) {
    TempDir dir;
    writeMap("rooms.map", twoRooms());
    runResult_t all = runSectorsmith({"-I", "rooms", "-O", "all"});
    runResult_t skipped = runSectorsmith({"-I", "rooms", "-O", "skipped", "-SKip", "floor"});
    ASSERT_EQ(skipped.status, 0);
    std::string withFloors = readText("all.map"), withoutFloors = readText("skipped.map");
    EXPECT_TRUE(contains(withFloors, ") /7 0 0 0 1 -1 0 0 0\r\n"));
    // The space after the number is part of the search, so a texture such as /70 would not count
    // as /7.
    EXPECT_FALSE(contains(withoutFloors, ") /7 "));
    EXPECT_TRUE(contains(withoutFloors, ") /8 "));
    EXPECT_TRUE(contains(withoutFloors, ") /9 "));
    // Each of the two rooms has one floor brush, and nothing else may disappear with them.
    EXPECT_EQ(checkBrushes(withoutFloors).brushCount, checkBrushes(withFloors).brushCount - 2);
}

TEST(Run, ExistingDestinationAnsweredNoIsLeftAlone) {
    TempDir dir;
    writeMap("rooms.map", twoRooms());
    writeText("out.map", "old map");
    // The "n" is piped in as the answer to the overwrite question, which is asked because -Replace
    // is absent.
    runResult_t run = runSectorsmith({"-I", "rooms", "-O", "out"}, std::string("n"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.out, "Aborted by user\n")) << run.out;
    // The question comes before the map is loaded, so a refusal costs no conversion work.
    EXPECT_FALSE(contains(run.out, "--- loadMap ---"));
    EXPECT_EQ(readText("out.map"), "old map");
}

TEST(Run, AMapThatCannotBeLoadedEndsTheRun) {
    TempDir dir;
    runResult_t run = runSectorsmith({"-I", "missing", "-O", "out"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.out, "loadMap:: file no found\n")) << run.out;
    // The run ends at the failed load: no later pass starts, no time is reported and no output is
    // created.
    EXPECT_FALSE(contains(run.out, "--- convertMap ---"));
    EXPECT_FALSE(contains(run.out, "Converted in"));
    EXPECT_FALSE(fileExists("out.map"));
}

TEST(Run, AFailedWriteEndsWithStatusOneAndKeepsTheOldMap) {
    TempDir dir;
    writeMap("rooms.map", twoRooms());
    writeText("locked.map", "old map");
    makeReadOnly("locked.map");
    struct Case {
        const char* output;
        std::string message;
    } cases[] = {
        {"missing/out", "writeQuakeMap:: cannot write missing/out.map: " + missingFolderReason() + "\n"},
        {"locked", "writeQuakeMap:: cannot write locked.map: " + readOnlyReason() + "\n"},
    };
    for (const Case& c : cases) {
        // -Replace settles the overwrite question beforehand, so both cases get as far as the
        // writer and fail there.
        runResult_t run = runSectorsmith({"-I", "rooms", "-O", c.output, "-Replace"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.out, c.message)) << run.out;
        // The time is reported even after a failed write, so this line in a log does not prove
        // success; the status does.
        EXPECT_TRUE(contains(run.out, "Converted in ")) << run.out;
    }
    EXPECT_EQ(readText("locked.map"), "old map");
    // The writer must not create the missing folder on its own.
    EXPECT_FALSE(fileExists("missing"));
}

}  // namespace

namespace {

// The town with damage in sectors all over it, so that warnings come from
// every pass and from sectors that different threads convert: every 29th
// sector's outline leaves it early, every 31st has an opening into no wall.
map_t damagedTown() {
    map_t map = townMap(21, 21);
    for (size_t s = 0; s < map.sectors.size(); ++s) {
        const sector_t& sector = map.sectors[s];
        // firstWall + wallCount is the first index past this sector's walls, so the second wall's
        // successor becomes the second wall beyond its own range. Sectors 5, 34, 63 and so on are
        // changed.
        if (s % 29 == 5) map.walls[sector.firstWall + 1].nextPoint = int16_t(sector.firstWall + sector.wallCount + 1);
        // -3 is no wall index and also not -1, the Build mark for a wall without a neighbour.
        // Sectors 7, 38, 69 and so on are changed; the first number fitting both patterns is 875.
        if (s % 31 == 7) map.walls[sector.firstWall + 2].nextWall = -3;
    }
    return map;
}

// What one run produced, in a form that can be compared byte for byte with another run's.
struct runOutput_t {
    std::string log;  // every line logged, the elapsed time left out
    std::string map;
};

// Converts the map once inside this process with the given number of threads and returns its log
// and output. Each call has its own temporary folder, so neither an old out.map nor an old log
// file can affect the next run.
runOutput_t convertOnThreads(const map_t& map, int32_t flags, int32_t threads, int32_t debugLevel) {
    TempDir dir;
    writeMap("in.map", map);
    // runSettings is global and keeps what the previous call stored, so it is reset before the
    // fields are filled.
    resetRunSettings();
    runSettings.inputMapName = "in.map";
    runSettings.outputMapName = "out.map";
    runSettings.runFlags = flagReplace | flags;
    runSettings.debugLevel = debugLevel;
    runSettings.threads = threads;
    runSettings.helpAfter = 0;
    setDefaultCaulkTexture();
    startLog(runSettings.debugLevel, runSettings.inputMapName);
    captureLog();
    int32_t status = runConversion();
    // Braced initialisers are evaluated from left to right, so the log is taken before the map is
    // read. It is also taken before the status check, which prints it on failure.
    runOutput_t output{takeCapturedLog(), readText("out.map")};
    EXPECT_EQ(status, 0) << output.log;
    // The elapsed time differs between runs and would spoil the comparison, so the text is cut
    // from there to its end. The npos test is needed because erase throws for a position past the
    // end.
    size_t elapsed = output.log.find("Converted in ");
    if (elapsed != std::string::npos) output.log.erase(elapsed);
    return output;
}

}  // namespace

TEST(Run, ThreadsChangeNeitherTheMapNorTheLog) {
    const std::pair<const char*, map_t> maps[] = {{"town", townMap(21, 21)}, {"damaged town", damagedTown()}};
    for (const auto& [name, map] : maps) {
        bool damaged = std::string(name) != "town";
        // The casts give the list one element type; a plain 0 beside the flag constants might not
        // let it be deduced.
        for (int32_t flags : {0, int32_t(flagQuake1), int32_t(flagPlayable)}) {
            // Level 3 adds the line of every sector of every pass (and the
            // log file, slow to write line by line): one case has it.
            int32_t debugLevel = damaged && flags == 0 ? 3 : 0;
            SCOPED_TRACE(std::string(name) + " flags " + std::to_string(flags) + " -Debug " +
                         std::to_string(debugLevel));
            // The single-threaded run is the reference for the runs on 3 and 16 threads below.
            runOutput_t single = convertOnThreads(map, flags, 1, debugLevel);
            // Makes sure the town gave a large map, so that equal outputs are not merely equally
            // empty.
            ASSERT_GT(single.map.size(), 100000u);
            // Works in both directions: the damaged town must give this warning and the intact one
            // must not. Otherwise the log comparison would not cover warnings at all.
            EXPECT_EQ(contains(single.log, "failed to find wall["), damaged) << single.log;
            // Slabs cut for the compilers clean such outlines instead.
            if (flags != flagPlayable) {
                EXPECT_EQ(contains(single.log, "] corrupted, expected wall"), damaged) << single.log;
            }
            for (int32_t threads : {3, 16}) {
                runOutput_t several = convertOnThreads(map, flags, threads, debugLevel);
                // Compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both long texts
                // and their difference on a failure. For the map below even a single copy is left
                // out.
                EXPECT_TRUE(several.log == single.log) << threads << " threads, log:\n" << several.log;
                EXPECT_TRUE(several.map == single.map) << threads << " threads";
            }
        }
    }
}
