// Hostile inputs through the built program that only POSIX systems can
// make: FIFOs, sockets and devices as destinations, symbolic links,
// permission bits and signals.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "app/hostilerun.h"
#include "support/tempdir.h"

namespace {

void makeFifo(const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0) << name; }

void makeSocket(const std::string& name) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << name;
    ::close(fd);
}

// A convex room of `corners` walls on a circle of `radius` Build units,
// which the conversion keeps as one brush with a side for each wall.
map_t roundRoom(int corners, double radius) {
    roomLoop_t loop;
    for (int k = 0; k < corners; ++k) {
        double angle = 2 * std::numbers::pi * k / corners;
        loop.push_back({int32_t(std::lround(radius * std::cos(angle))), int32_t(std::lround(radius * std::sin(angle)))});
    }
    map_t map;
    addSector(map, {loop}, 0, -8192);
    return map;
}

mode_t modeOf(const std::string& name, bool followLink = true) {
    struct stat info {};
    if ((followLink ? ::stat(name.c_str(), &info) : ::lstat(name.c_str(), &info)) != 0) return 0;
    return info.st_mode;
}

// Row 4: the run never waits for the log.
std::vector<hostileCase_t> logCases() {
    std::vector<hostileCase_t> cases;
    cases.push_back({"kelTrace.log is a FIFO", [] {
                         putMap(twoRooms());
                         makeFifo("kelTrace.log");
                     }, {"-Debug", "1"}, 0, {"--- loadMap ---", "Converted in "}, outcome_t::byStatus, {}, "out.map", {},
                     [](const runResult_t&) { EXPECT_TRUE(S_ISFIFO(modeOf("kelTrace.log"))); }});
    return cases;
}

// Rows 6 and 13: an input reached through a symbolic link, and special
// files, are never replaced.
std::vector<hostileCase_t> specialDestinationCases() {
    std::vector<hostileCase_t> cases;
    std::vector<std::string> extract = {"-TexExtractTGA", "palette.act", "-TexFolder", "tex"};
    auto input = [](const std::string& name) { return name + " is an input of this run; choose another destination"; };
    cases.push_back({"an ART file", [] {
                         putTextures(smallTiles(8));
                         ::symlink("TILES000.ART", "art.map");
                     }, extract, 1, {input("art.map")}, outcome_t::kept, {"TILES000.ART"}, "art.map"});
    auto special = [](const std::string& name) { return name + " is not a plain file"; };
    cases.push_back({"a FIFO", [] {
                         putMap(twoRooms());
                         makeFifo("fifo.map");
                     }, {}, 1, {special("fifo.map")}, outcome_t::kept, {}, "fifo.map",
                     {}, [](const runResult_t&) { EXPECT_TRUE(S_ISFIFO(modeOf("fifo.map"))); }});
    cases.push_back({"a link to a device", [] {
                         putMap(twoRooms());
                         ::symlink("/dev/null", "null.map");
                     }, {}, 1, {special("null.map")}, outcome_t::kept, {}, "null.map",
                     {}, [](const runResult_t&) { EXPECT_TRUE(S_ISLNK(modeOf("null.map", false))); }});
    cases.push_back({"a socket", [] {
                         putMap(twoRooms());
                         makeSocket("sock.map");
                     }, {}, 1, {special("sock.map")}, outcome_t::kept, {}, "sock.map",
                     {}, [](const runResult_t&) { EXPECT_TRUE(S_ISSOCK(modeOf("sock.map"))); }});
    cases.push_back({"a texture file that is a FIFO", [] {
                         putTextures(smallTiles(8));
                         std::filesystem::create_directory("tex");
                         makeFifo("tex/3.tga");
                     }, extract, 1, {special("tex/3.tga"), "Converted in "}, outcome_t::converted, {}, "out.map", {},
                     [](const runResult_t&) { EXPECT_TRUE(S_ISFIFO(modeOf("tex/3.tga"))); }});
    return cases;
}

// Rows 9 and 11: a replaced file keeps its links and its permission bits.
std::vector<hostileCase_t> replacedFileCases() {
    std::vector<hostileCase_t> cases;
    cases.push_back({"a link to a file in another folder", [] {
                         putMap(twoRooms());
                         std::filesystem::create_directory("real");
                         writeText("real/target.map", precious);
                         ::symlink("real/target.map", "link.map");
                     }, {}, 0, {"Converted in "}, outcome_t::byStatus, {}, "link.map", {}, [](const runResult_t&) {
                         EXPECT_TRUE(S_ISLNK(modeOf("link.map", false)));
                         EXPECT_TRUE(isConverted("real/target.map"));
                     }});
    cases.push_back({"a link whose target does not exist", [] {
                         putMap(twoRooms());
                         std::filesystem::create_directory("real");
                         std::filesystem::create_directory("links");
                         ::symlink("../real/made.map", "links/out.map");  // relative to the link's folder
                     }, {}, 0, {"Converted in "}, outcome_t::byStatus, {}, "links/out.map", {}, [](const runResult_t&) {
                         EXPECT_TRUE(S_ISLNK(modeOf("links/out.map", false)));
                         EXPECT_TRUE(isConverted("real/made.map"));
                     }});
    cases.push_back({"a link that leads back to itself", [] {
                         putMap(twoRooms());
                         ::symlink("loop.map", "loop.map");
                     }, {}, 1, {"writeQuakeMap:: cannot write loop.map: Too many levels of symbolic links"},
                     outcome_t::byStatus, {}, "loop.map", {},
                     [](const runResult_t&) { EXPECT_TRUE(S_ISLNK(modeOf("loop.map", false))); }});
    for (mode_t mode : {0600, 0640, 0604}) {
        cases.push_back({"permission bits " + std::to_string(mode), [mode] {
                             putMap(twoRooms());
                             writeText("out.map", precious);
                             ::chmod("out.map", mode);
                         }, {}, 0, {"Converted in "}, outcome_t::byStatus, {}, "out.map", {},
                         [mode](const runResult_t&) { EXPECT_EQ(modeOf("out.map") & 0777, mode); }});
    }
    return cases;
}

// Row 3: memory that cannot be had ends the run. The limit is one of
// address space, which Windows emulation does not hold a program to.
TEST(Hostile, ExhaustedMemoryEndsTheRun) {
    // Under AddressSanitizer a failed allocation is a report and an abort by
    // design, and its shadow memory defeats an address-space limit: the case
    // runs in the plain build.
    if (underAddressSanitizer()) GTEST_SKIP() << "needs the plain build";
    std::vector<std::string> extract = {"-TexExtractTGA", "palette.act", "-TexFolder", "tex"};
    runCase({"tiles needing more memory than there is", [] {
                 artFileSpec_t art;
                 art.tiles.assign(3, {4096, 4096, 0, {}});
                 art.truncateTo = 16 + 8 * 3;
                 putTextures(art);
                 putSparse("TILES000.ART", buildArt(art), 16 + 8 * 3 + 3 * (16u << 20));
                 map_t map = twoRooms();
                 for (sector_t& sector : map.sectors) sector.floorTile = sector.ceilingTile = 0;
                 for (wall_t& wall : map.walls) wall.tile = static_cast<int16_t>(&wall - map.walls.data()) % 3;
                 putMap(map);
             }, extract, 1, {"texExtract:: out of memory"}, outcome_t::kept, {}, "out.map", {}, {},
             {30, 160}});
    // One brush of 2000 sides, each naming a texture folder of 120,000
    // characters: its text alone would take 240 MB. The temporary file the
    // text was going to goes, and the destination stays.
    runCase({"a map text larger than the memory there is", [] { putMap(roundRoom(2000, 400000)); },
             {"-TexFolder", std::string(120000, 't')}, 1, {"writeQuakeMap:: out of memory"}, outcome_t::kept, {},
             "out.map", {}, {}, {30, 160}});
}

TEST(Hostile, NothingWaitsForTheLog) {
    for (const hostileCase_t& c : logCases()) runCase(c);
}

TEST(Hostile, SpecialFilesAreNeverReplaced) {
    for (const hostileCase_t& c : specialDestinationCases()) runCase(c);
}

TEST(Hostile, ReplacedFilesKeepLinksAndPermissions) {
    for (const hostileCase_t& c : replacedFileCases()) runCase(c);
}

// New files, the map and the batched texture files alike, take the
// permission bits the user's file-creation mask leaves of 0666.
TEST(Hostile, NewFilesTakeTheFileCreationMask) {
    TempDir dir;
    putMap(twoRooms());
    putTextures(smallTiles(3));
    mode_t previous = ::umask(027);
    runResult_t run = runSectorsmith({"-Input", "in.map", "-Output", "new.map", "-TexExtractTGA", "palette.act",
                                      "-TexFolder", "tex"});
    ::umask(previous);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(modeOf("new.map") & 0777, 0640u);
    int tiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator("tex")) {
        EXPECT_EQ(modeOf(entry.path().string()) & 0777, 0640u) << entry.path();
        ++tiles;
    }
    EXPECT_GT(tiles, 0);
}

// A run extracting textures in `mode` into the folder "tex", sent `signal`
// after `delay` ms: it ends by the signal or, done before, normally.
void runSignalled(const char* mode, int signal, int delay) {
    runLimits_t limits{30, 768, signal, delay};
    runResult_t run = runSectorsmith(
        {"-Input", "in.map", "-Output", "out.map", "-Replace", mode, "palette.act", "-TexFolder", "tex"}, std::nullopt,
        "", limits);
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(run.status == 0 || run.status == 128 + signal) << run.status;
}

// Row 10: a signal at any moment of a run that writes many files leaves no
// temporary file and no destination half written.
TEST(Hostile, SignalsLeaveNoTemporaryFiles) {
    TempDir dir;
    putTextures(smallTiles(8));
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        for (int delay : {5, 20, 60, 150}) {
            SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(delay) + " ms");
            writeText("out.map", precious);
            runSignalled("-TexExtractWAD3", signal, delay);
            EXPECT_EQ(leftTemporaries(), std::vector<std::string>{});
            std::string written = readText("out.map");
            EXPECT_TRUE(written == precious || (isConverted("out.map") && written.size() > 6 &&
                                                written.compare(written.size() - 3, 3, "}\r\n") == 0));
        }
    }
}

// Forty rooms with three tiles each (floor, ceiling, wall), every tile its
// own 16 x 16 image: a run that writes many small texture files.
const int tileFiles = 3 * 40;
const size_t tgaSize = 18 + 16 * 16 * 4;

void putTileRooms() {
    putTextures(smallTiles(tileFiles));
    map_t map;
    for (int k = 0; k < tileFiles / 3; ++k)
        addSector(map, {rectangleLoop(512 * k, 0, 512 * (k + 1), 512)}, 0, -8192, int16_t(3 * k), int16_t(3 * k + 1),
                  int16_t(3 * k + 2));
    joinSectors(map);
    putMap(map);
}

// A signal at any moment of a run that replaces many per-tile files: each
// file keeps its old bytes or holds the whole new image, and no temporary is
// left (but after SIGKILL, which no clean-up sees: a file caught between
// getting its temporary name and its rename may stay then).
TEST(Hostile, SignalsLeaveEveryTileFileOldOrComplete) {
    TempDir dir;
    putTileRooms();
    std::filesystem::create_directory("tex");
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        for (int delay : {5, 12, 18, 24, 30, 40}) {
            SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(delay) + " ms");
            for (int k = 0; k < tileFiles; ++k) writeText("tex/" + std::to_string(k) + ".tga", precious);
            runSignalled("-TexExtractTGA", signal, delay);
            std::vector<std::string> left = leftTemporaries();
            if (signal != SIGKILL) {
                EXPECT_EQ(left, std::vector<std::string>{});
            }
            for (const std::string& name : left) std::filesystem::remove(name);
            for (int k = 0; k < tileFiles; ++k) {
                std::string written = readText("tex/" + std::to_string(k) + ".tga");
                EXPECT_TRUE(written == precious || written.size() == tgaSize) << k << ": " << written.size();
            }
        }
    }
}

// A signal the program was started ignoring (a job run in the background,
// nohup) stays ignored: the run goes on to the end and every file is
// written whole, with no temporary left. The signal comes every millisecond,
// so that it falls while temporary files have names; the kernel's record
// shows that the program never caught it (while it did catch SIGTERM).
TEST(Hostile, SignalsIgnoredAtStartStayIgnored) {
    TempDir dir;
    putTileRooms();
    for (int signal : {SIGINT, SIGHUP}) {
        for (bool replacing : {false, true}) {
            SCOPED_TRACE(std::to_string(signal) + (replacing ? " replacing" : " new files"));
            std::filesystem::remove_all("tex");
            std::filesystem::create_directory("tex");
            for (int k = 0; replacing && k < tileFiles; ++k) writeText("tex/" + std::to_string(k) + ".tga", precious);
            writeText("out.map", precious);
            runLimits_t limits{30, 768, signal, 0, 1, signal};
            runResult_t run = runSectorsmith({"-Input", "in.map", "-Output", "out.map", "-Replace", "-TexExtractTGA",
                                              "palette.act", "-TexFolder", "tex"},
                                             std::nullopt, "", limits);
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(run.caughtSignals >> (signal - 1) & 1, 0u);
            EXPECT_EQ(run.caughtSignals >> (SIGTERM - 1) & 1, 1u);
            EXPECT_TRUE(isConverted("out.map"));
            EXPECT_EQ(leftTemporaries(), std::vector<std::string>{});
            for (int k = 0; k < tileFiles; ++k)
                EXPECT_EQ(std::filesystem::file_size("tex/" + std::to_string(k) + ".tga"), tgaSize) << k;
        }
    }
}

}  // namespace

