// Hostile inputs through the built program: each case must end with its
// expected status and messages, without a sanitizer report, and a run that
// fails must leave an existing destination byte for byte as it was.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "support/artbuilder.h"
#include "support/containers.h"
#include "support/mapbuilder.h"
#include "support/roomshapes.h"
#include "support/runner.h"
#include "support/tempdir.h"

namespace {

const std::string precious = "// an earlier conversion the user keeps\r\n";

// Two rooms joined by a doorway: the healthy base the cases damage.
map_t twoRooms() {
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 512, 512)}, 0, -8192, 1, 2, 3);
    addSector(map, {rectangleLoop(512, 0, 1024, 512)}, 0, -8192, 4, 5, 6);
    joinSectors(map);
    addSprite(map, 64, 64, 0, 0, 7);
    return map;
}

void putMap(const map_t& map, mapFormat_t format = mapFormat_t::build7, const bloodOptions_t& blood = {}) {
    writeBytes("in.map", buildMapFile(map, format, blood));
}

void putInt16(std::vector<uint8_t>& bytes, size_t offset, int16_t value) {
    std::memcpy(bytes.data() + offset, &value, 2);
}

void putInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

struct hostileCase_t {
    std::string name;
    std::function<void()> setup;  // writes in.map (and any other input) into the current folder
    std::vector<std::string> extraArguments;
    int status;
    std::vector<std::string> messages;
};

// Offsets in a Build version 7 file of `sectors` sectors and `walls` walls.
size_t wallCountOffset(size_t sectors) { return 22 + 40 * sectors; }
size_t spriteCountOffset(size_t sectors, size_t walls) { return wallCountOffset(sectors) + 2 + 32 * walls; }

std::vector<hostileCase_t> truncationCases() {
    map_t map = twoRooms();
    std::vector<uint8_t> file = buildMapFile(map, mapFormat_t::build7);
    size_t sectors = map.sectors.size(), walls = map.walls.size(), sprites = map.sprites.size();
    std::vector<size_t> cuts = {0, 4, 20, 22};
    for (size_t k = 1; k <= sectors; ++k) cuts.push_back(22 + 40 * k);
    cuts.push_back(wallCountOffset(sectors) + 2);
    for (size_t k = 1; k <= walls; ++k) cuts.push_back(wallCountOffset(sectors) + 2 + 32 * k);
    cuts.push_back(spriteCountOffset(sectors, walls) + 2);
    for (size_t k = 1; k < sprites; ++k) cuts.push_back(spriteCountOffset(sectors, walls) + 2 + 44 * k);
    std::vector<hostileCase_t> cases;
    for (size_t cut : cuts) {
        std::vector<uint8_t> bytes(file.begin(), file.begin() + static_cast<long>(cut));
        // Without a whole wall count the walls read as 0: corrupted. From there
        // on the missing records read as zeros and the map loads.
        bool loads = cut >= wallCountOffset(sectors) + 2;
        std::string message = cut == 0 ? "loadMap:: file no found" : loads ? "Converted in " : "loadMap:: file is corrupted";
        cases.push_back({"truncated at " + std::to_string(cut), [bytes] { writeBytes("in.map", bytes); }, {},
                         loads ? 0 : 1, {message}});
    }
    return cases;
}

// A map at every record limit of its version: `sectors` square rooms sharing
// `walls` walls evenly (8 for version 7's 1024 and 8192, 4 for version 8's
// 4096 and 16384), and `sprites` sprites.
map_t mapAtTheLimits(int sectors, int walls, int sprites) {
    map_t map;
    int side = walls / sectors / 4;  // walls per side of a room
    for (int s = 0; s < sectors; ++s) {
        int32_t x = (s % 64) * 256, y = (s / 64) * 256;
        roomLoop_t loop;
        for (int i = 0; i < side; ++i) loop.push_back({x + 128 * i / side, y});
        for (int i = 0; i < side; ++i) loop.push_back({x + 128, y + 128 * i / side});
        for (int i = 0; i < side; ++i) loop.push_back({x + 128 - 128 * i / side, y + 128});
        for (int i = 0; i < side; ++i) loop.push_back({x, y + 128 - 128 * i / side});
        addSector(map, {loop}, 0, -4096);
    }
    for (int i = 0; i < sprites; ++i) addSprite(map, 16, 16, 0, 0);
    return map;
}

std::vector<hostileCase_t> countCases() {
    std::vector<hostileCase_t> cases;
    cases.push_back({"every count at its limit, version 7", [] { putMap(mapAtTheLimits(1024, 8192, 4096)); }, {}, 0,
                     {"numSectors: 1024", "  numWalls: 8192", "numSprites: 4096", "Converted in "}});
    for (mapFormat_t format : {mapFormat_t::build8, mapFormat_t::build9})
        cases.push_back({"every count at its limit, " + mapFormatName(format),
                         [format] { putMap(mapAtTheLimits(4096, 16384, 16384), format); }, {}, 0,
                         {"numSectors: 4096", "  numWalls: 16384", "numSprites: 16384", "Converted in "}});
    map_t map = twoRooms();
    size_t sectors = map.sectors.size(), walls = map.walls.size();
    struct count_t {
        mapFormat_t format;
        const char* what;
        size_t offset;
        int16_t value;
    } counts[] = {
        {mapFormat_t::build7, "sectors", 20, 1025},
        {mapFormat_t::build7, "sectors", 20, 4096},  // a version 8 count
        {mapFormat_t::build7, "sectors", 20, -1},
        {mapFormat_t::build7, "sectors", 20, 0},
        {mapFormat_t::build7, "walls", wallCountOffset(sectors), 8193},
        {mapFormat_t::build7, "walls", wallCountOffset(sectors), -32768},
        {mapFormat_t::build7, "sprites", spriteCountOffset(sectors, walls), 4097},
        {mapFormat_t::build7, "sprites", spriteCountOffset(sectors, walls), -1},
        {mapFormat_t::build8, "sectors", 20, 4097},
        {mapFormat_t::build8, "walls", wallCountOffset(sectors), 16385},
        {mapFormat_t::build9, "sprites", spriteCountOffset(sectors, walls), 16385},
        {mapFormat_t::build9, "sectors", 20, -1},
    };
    for (const count_t& c : counts) {
        std::vector<uint8_t> bytes = buildMapFile(map, c.format);
        putInt16(bytes, c.offset, c.value);
        cases.push_back({mapFormatName(c.format) + " " + c.what + " count " + std::to_string(c.value),
                         [bytes] { writeBytes("in.map", bytes); }, {}, 1, {"loadMap:: file is corrupted"}});
    }
    // A wall count the version allows, but the file ends after the walls it
    // really holds: the missing walls and the sprite count read as zeros.
    for (auto [format, status] : {std::pair{mapFormat_t::build8, 0}, {mapFormat_t::build7, 1}}) {
        std::vector<uint8_t> bytes = buildMapFile(map, format);
        putInt16(bytes, wallCountOffset(sectors), 16384);
        bytes.resize(wallCountOffset(sectors) + 2 + 32 * walls);
        cases.push_back({mapFormatName(format) + " claiming 16384 walls, cut short", [bytes] { writeBytes("in.map", bytes); },
                         {}, status,
                         {status == 0 ? "  numWalls: 16384" : "loadMap:: file is corrupted",
                          status == 0 ? "Converted in " : "loadMap:: file is corrupted"}});
    }
    return cases;
}

std::vector<hostileCase_t> geometryCases() {
    std::vector<hostileCase_t> cases;
    cases.push_back({"walls outside the wall table", [] {
                         map_t map = twoRooms();
                         map.sectors[1].firstWall = 6;
                         map.sectors[1].wallCount = 100;
                         putMap(map);
                     }, {}, 0, {"Sector2Area:: sector[1] has walls outside the map", "Converted in "}});
    cases.push_back({"nextPoint cycle that never returns", [] {
                         map_t map = twoRooms();
                         map.walls[3].nextPoint = 1;  // 0 -> 1 -> 2 -> 3 -> 1 -> ...
                         putMap(map);
                     }, {}, 0, {"Sector2Area:: sector[0] is too small to process", "Converted in "}});
    cases.push_back({"nextPoint out of every table", [] {
                         map_t map = twoRooms();
                         map.walls[2].nextPoint = 32000;
                         map.walls[5].nextPoint = -5;
                         putMap(map);
                     }, {}, 0, {"Sector2Area:: sector[0] corrupted, expected wall 0 to 3, found 32000", "Converted in "}});
    cases.push_back({"nextWall links looping around a point", [] {
                         map_t map = twoRooms();
                         for (wall_t& wall : map.walls) {
                             wall.nextWall = static_cast<int16_t>((&wall - map.walls.data() + 1) % map.walls.size());
                             wall.nextSector = 0;
                         }
                         putMap(map);
                     }, {}, 0, {"Converted in "}});
    cases.push_back({"nextWall and nextSector outside their tables", [] {
                         map_t map = twoRooms();
                         map.walls[0].nextWall = 9000;
                         map.walls[0].nextSector = 9000;
                         map.walls[1].nextWall = -300;
                         map.walls[1].nextSector = 5;
                         putMap(map);
                     }, {}, 0, {"Converted in "}});
    cases.push_back({"zero-length walls and a sloped sector's zero-length first wall", [] {
                         map_t map;
                         addSector(map, {{{0, 0}, {0, 0}, {512, 0}, {512, 0}, {512, 512}, {0, 512}}}, 0, -8192);
                         setSlopes(map, 0, 512, -700);
                         putMap(map);
                     }, {}, 0, {"Converted in "}});
    cases.push_back({"every wall on one line", [] {
                         map_t map;
                         addSector(map, {{{0, 0}, {256, 0}, {512, 0}, {128, 0}}}, 0, -8192);
                         putMap(map);
                     }, {}, 0, {"Sector2Area:: sector[0] is too small to process", "Converted in "}});
    // Once a hang: every reflex corner of a self-crossing outline tried many
    // refused splits, and clipping one such sector took minutes.
    cases.push_back({"a self-crossing outline of 2000 walls", [] {
                         map_t map;
                         addSector(map, {tangledLoop(2000, 3)}, 0, -8192);
                         putMap(map);
                     }, {}, 0, {"areaClip:: failed to clip sector[0]", "Converted in "}});
    cases.push_back({"coordinates at the int32 extremes", [] {
                         map_t map;
                         addSector(map, {rectangleLoop(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)}, INT32_MAX,
                                   INT32_MIN);
                         setSlopes(map, 0, INT16_MIN, INT16_MAX);
                         putMap(map);
                     }, {}, 0, {"Converted in "}});
    return cases;
}

std::vector<hostileCase_t> containerCases() {
    std::vector<hostileCase_t> cases;
    cases.push_back({"Blood sky exponent 65535", [] { putMap(twoRooms(), mapFormat_t::blood700, {65535, 0, 3}); }, {},
                     0, {"mapVersion: 7.0 (Blood)", "Converted in "}});
    cases.push_back({"RFF announcing 2^31 entries", [] {
                         std::vector<uint8_t> rff = packRff({{"E1L1.MAP", buildMapFile(twoRooms(), mapFormat_t::build7)}}, 2);
                         putInt32(rff, rffCountOffset, INT32_MAX);
                         writeBytes("game.rff", rff);
                     }, {"-Group", "game.rff"}, 1, {"loadMap:: file no found"}});
    cases.push_back({"GRP whose sizes overflow", [] {
                         std::vector<uint8_t> grp = packGrp({{"A.TXT", {1, 2, 3}}, {"B.TXT", {4}},
                                                             {"IN.MAP", buildMapFile(twoRooms(), mapFormat_t::build7)}});
                         putInt32(grp, grpEntrySizeOffset(0), INT32_MAX);
                         putInt32(grp, grpEntrySizeOffset(1), INT32_MAX);
                         writeBytes("game.grp", grp);
                     }, {"-Group", "game.grp"}, 1, {"loadMap:: file no found"}});
    // Blood's own archives are version 3.1; the map is the last entry.
    std::vector<uint8_t> blood = packRff({{"A.ART", std::vector<uint8_t>(300, 1), 0},
                                          {"IN.MAP", buildMapFile(twoRooms(), mapFormat_t::blood700)}},
                                         3, 1);
    std::vector<uint8_t> cut(blood.begin(), blood.end() - static_cast<long>(rffEntrySize / 2));
    cases.push_back({"RFF 3.1 whose directory is cut short", [cut] { writeBytes("game.rff", cut); },
                     {"-Group", "game.rff"}, 1, {"loadMap:: file no found"}});
    std::vector<uint8_t> minor255 = blood;
    minor255[rffMinorOffset] = 255;
    cases.push_back({"RFF 3.1 whose minor version is 255", [minor255] { writeBytes("game.rff", minor255); },
                     {"-Group", "game.rff"}, 1, {"loadMap:: file no found"}});
    cases.push_back({"RFF 3.1 as Blood ships it", [blood] { writeBytes("game.rff", blood); }, {"-Group", "game.rff"},
                     0, {"mapVersion: 7.0 (Blood)", "Converted in "}});
    return cases;
}

void putTextures(const artFileSpec_t& art, size_t paletteBytes = 768) {
    putMap(twoRooms());
    std::vector<uint8_t> palette = buildActPalette(rampPaletteColors());
    palette.resize(paletteBytes);
    writeBytes("palette.act", palette);
    writeBytes("TILES000.ART", buildArt(art));
}

std::vector<hostileCase_t> textureCases() {
    std::vector<hostileCase_t> cases;
    std::vector<std::string> extract = {"-TexExtractTGA", "palette.act", "-TexFolder", "tex"};
    cases.push_back({"palette of 255 bytes", [] { putTextures({}, 255); }, extract, 0,
                     {"color_t.loadFile:: palette.act isn't a .ACT file", "Converted in "}});
    cases.push_back({"ART tile claiming 65535 x 65535 pixels", [] {
                         artFileSpec_t art;
                         art.tiles = {{16, 16, 0, proceduralTile(16, 16, 0, 1)}, {65535, 65535, 0, {}}};
                         art.truncateTo = 16 + 8 * 2 + 16 * 16 + 100;  // the claim, not 4 GiB of pixels
                         putTextures(art);
                     }, extract, 0, {"loadArt:: tile[1] is larger than TILES000.ART", "Converted in "}});
    cases.push_back({"ART tile range reversed", [] {
                         artFileSpec_t art;
                         art.start = 10;
                         art.end = 2;
                         putTextures(art);
                     }, extract, 0, {"loadArt:: TILES000.ART is not a valid ART file", "Converted in "}});
    return cases;
}

// `playable`: the run also writes a map meant to be compiled, whose own
// messages differ; only the end of the run is looked for then.
void runCase(const hostileCase_t& c, bool playable = false) {
    SCOPED_TRACE(c.name + (playable ? " -Playable" : ""));
    TempDir dir;
    c.setup();
    writeText("out.map", precious);
    std::vector<std::string> arguments = {"-Input", "in.map", "-Output", "out.map", "-Replace"};
    arguments.insert(arguments.end(), c.extraArguments.begin(), c.extraArguments.end());
    if (playable) arguments.push_back("-Playable");
    runResult_t run = runSectorsmith(arguments);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    for (const std::string& message : c.messages) {
        if (playable && message != "Converted in ") continue;
        EXPECT_NE(run.out.find(message), std::string::npos) << message << "\n" << run.out;
    }
    std::string written = readText("out.map");
    if (run.status != 0)
        EXPECT_EQ(written, precious);
    else
        EXPECT_EQ(written.rfind("// entity 0\r\n", 0), 0u) << written.substr(0, 80);
}

TEST(Hostile, MapsTruncatedAtEveryRecordBoundary) {
    for (const hostileCase_t& c : truncationCases()) runCase(c);
}

TEST(Hostile, CountsAtAndBeyondTheirLimits) {
    for (const hostileCase_t& c : countCases()) runCase(c);
}

TEST(Hostile, BrokenGeometry) {
    for (const hostileCase_t& c : geometryCases()) runCase(c);
}

TEST(Hostile, BrokenGeometryMeantToBeCompiled) {
    for (const hostileCase_t& c : geometryCases()) runCase(c, true);
}

TEST(Hostile, ContainersAndBloodHeaders) {
    for (const hostileCase_t& c : containerCases()) runCase(c);
}

TEST(Hostile, PalettesAndArtFiles) {
    for (const hostileCase_t& c : textureCases()) runCase(c);
}

}  // namespace
