// Hostile inputs through the built program, on every platform: broken
// maps, containers, palettes and ART files, runaway costs, destinations that
// are inputs, and steps that fail.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "app/hostilerun.h"
#include "support/containers.h"
#include "support/platformvalues.h"
#include "support/roomshapes.h"
#include "support/tempdir.h"

namespace {

// Overwrites two bytes in place and never grows the vector, so the caller must keep offset + 2
// within its size. The bytes go in the host's order, which matches the file formats on a
// little-endian machine.
void putInt16(std::vector<uint8_t>& bytes, size_t offset, int16_t value) {
    std::memcpy(bytes.data() + offset, &value, 2);
}

// The same in-place overwrite for a four-byte field; offset + 4 must lie within the vector.
void putInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}


// Offsets in a Build version 7 file of `sectors` sectors and `walls` walls.
size_t wallCountOffset(size_t sectors) { return 22 + 40 * sectors; }
// The wall count takes 2 bytes and each wall record 32. With 2 sectors and 8 walls the wall count
// is at 22 + 80 = 102, the walls begin at 104 and the sprite count is at 104 + 256 = 360.
size_t spriteCountOffset(size_t sectors, size_t walls) { return wallCountOffset(sectors) + 2 + 32 * walls; }

// Builds one valid version 7 file and makes a case from each prefix of it that ends on a record or
// count boundary. Building the list writes no file: the writing sits in the setup function of the
// case.
std::vector<hostileCase_t> truncationCases() {
    map_t map = twoRooms();
    std::vector<uint8_t> file = buildMapFile(map, mapFormat_t::build7);
    size_t sectors = map.sectors.size(), walls = map.walls.size(), sprites = map.sprites.size();
    // An empty file, two cuts inside the header (the second just before the sector count at offset
    // 20), and one right after that count, where the first sector record would begin.
    std::vector<size_t> cuts = {0, 4, 20, 22};
    // The last step, k == sectors, gives the offset of the wall count itself: whole sectors and no
    // wall count, the longest of these prefixes that is still refused.
    for (size_t k = 1; k <= sectors; ++k) cuts.push_back(22 + 40 * k);
    cuts.push_back(wallCountOffset(sectors) + 2);
    // At k == walls the cut falls on the sprite count: the walls are whole and the sprite count is
    // missing, which still loads as zero sprites.
    for (size_t k = 1; k <= walls; ++k) cuts.push_back(wallCountOffset(sectors) + 2 + 32 * k);
    cuts.push_back(spriteCountOffset(sectors, walls) + 2);
    // Stops one short of the sprite count, because a cut after the last sprite would be the whole
    // file and no truncation. With no sprites the loop does not run.
    for (size_t k = 1; k < sprites; ++k) cuts.push_back(spriteCountOffset(sectors, walls) + 2 + 44 * k);
    std::vector<hostileCase_t> cases;
    for (size_t cut : cuts) {
        // Copies the first `cut` bytes, so a cut must not exceed the size of the full file.
        std::vector<uint8_t> bytes(file.begin(), file.begin() + static_cast<long>(cut));
        // Without a whole wall count the walls read as 0: corrupted. From there
        // on the missing records read as zeros and the map loads.
        bool loads = cut >= wallCountOffset(sectors) + 2;
        // Three outcomes: the empty file is reported as not found, a file that ends before its
        // wall count is whole as corrupted, and a longer one converts.
        std::string message = cut == 0 ? "loadMap:: file no found" : loads ? "Converted in " : "loadMap:: file is corrupted";
        // The fields are positional: name, setup, arguments, exit status, expected messages, then
        // where given the outcome, files that must stay unchanged, destination, standard input, an
        // extra check and the limits. The setup captures `bytes` by value because it runs after
        // this loop has ended.
        cases.push_back({"truncated at " + std::to_string(cut), [bytes] { writeBytes("in.map", bytes); }, {},
                         loads ? 0 : 1, {message}});
    }
    return cases;
}

// Pairs counts exactly at the limit, which must convert, with counts just past it, which must be
// refused. The limits for sectors, walls and sprites are 1024, 8192 and 4096 in version 7, and
// 4096, 16384 and 16384 in versions 8 and 9.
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
    // One count to falsify: `offset` says where its 16 bits lie and `value` what goes there. The
    // offsets hold for the three versions alike, since the table uses the same formulas for each.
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
        // A fresh file for each row, so that one wrong count is its sole damage. No records are
        // added to match the count. Missing records alone would read as zeros, so the refusal has
        // to come from the check of the count.
        std::vector<uint8_t> bytes = buildMapFile(map, c.format);
        putInt16(bytes, c.offset, c.value);
        cases.push_back({mapFormatName(c.format) + " " + c.what + " count " + std::to_string(c.value),
                         [bytes] { writeBytes("in.map", bytes); }, {}, 1, {"loadMap:: file is corrupted"}});
    }
    // A wall count the version allows, but the file ends after the walls it
    // really holds: the missing walls and the sprite count read as zeros.
    for (auto [format, status] : {std::pair{mapFormat_t::build8, 0}, {mapFormat_t::build7, 1}}) {
        std::vector<uint8_t> bytes = buildMapFile(map, format);
        // 16384 is the version 8 limit but twice what version 7 allows. The same damage must
        // therefore load in one version and be refused in the other.
        putInt16(bytes, wallCountOffset(sectors), 16384);
        // Keeps the real walls and drops the sprite count and what follows it.
        bytes.resize(wallCountOffset(sectors) + 2 + 32 * walls);
        cases.push_back({mapFormatName(format) + " claiming 16384 walls, cut short", [bytes] { writeBytes("in.map", bytes); },
                         {}, status,
                         {status == 0 ? "  numWalls: 16384" : "loadMap:: file is corrupted",
                          status == 0 ? "Converted in " : "loadMap:: file is corrupted"}});
    }
    return cases;
}

// Each of these cases expects status 0: bad geometry may cost a sector and bring a message, but it
// must not stop the conversion. Two tests use the list, so an expectation changed here must hold
// in both modes of runCase.
std::vector<hostileCase_t> geometryCases() {
    std::vector<hostileCase_t> cases;
    cases.push_back({"walls outside the wall table", [] {
                         map_t map = twoRooms();
                         // The first index is valid by itself; the range is not, as 6 + 100 runs
                         // far past the walls of two rooms.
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
                         // Sector 0 owns walls 0 to 3, so 32000 is the value its message must
                         // quote. The negative link on wall 5 covers the other end of the range,
                         // and no message is required for it.
                         map.walls[2].nextPoint = 32000;
                         map.walls[5].nextPoint = -5;
                         putMap(map);
                     }, {}, 0, {"Sector2Area:: sector[0] corrupted, expected wall 0 to 3, found 32000", "Converted in "}});
    cases.push_back({"nextWall links looping around a point", [] {
                         map_t map = twoRooms();
                         for (wall_t& wall : map.walls) {
                             // The pointer difference is the index of the wall, so each wall links
                             // to the next and the last one wraps round to 0. A walk along
                             // nextWall that waits for -1 would not end.
                             wall.nextWall = static_cast<int16_t>((&wall - map.walls.data() + 1) % map.walls.size());
                             wall.nextSector = 0;
                         }
                         putMap(map);
                     }, {}, 0, {"Converted in "}});
    cases.push_back({"nextWall and nextSector outside their tables", [] {
                         map_t map = twoRooms();
                         // Covers both ends: 9000 is past the tables, while -300 is negative
                         // without being the -1 that marks a solid wall. Sector 5 does not exist
                         // in a map of two rooms.
                         map.walls[0].nextWall = 9000;
                         map.walls[0].nextSector = 9000;
                         map.walls[1].nextWall = -300;
                         map.walls[1].nextSector = 5;
                         putMap(map);
                     }, {}, 0, {"Converted in "}});
    cases.push_back({"zero-length walls and a sloped sector's zero-length first wall", [] {
                         map_t map;
                         // Points 0 and 1 coincide, as do 2 and 3. Build tilts a slope about the
                         // first wall of the sector, and here that wall has no direction to tilt
                         // about.
                         addSector(map, {{{0, 0}, {0, 0}, {512, 0}, {512, 0}, {512, 512}, {0, 512}}}, 0, -8192);
                         setSlopes(map, 0, 512, -700);
                         putMap(map);
                     }, {}, 0, {"Converted in "}});
    cases.push_back({"every wall on one line", [] {
                         map_t map;
                         // With y at 0 throughout, the outline goes out to 512 and back through
                         // 128, so it encloses no area although it has four distinct points.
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
                         // The sides are 2^32 - 1 units long and the height is as large, so a
                         // difference of two coordinates does not fit in int32 even though each
                         // coordinate does.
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
                         // The directory still holds one entry. A reader that believed the count
                         // would reserve or read about two thousand million entries; the run must
                         // instead end as if the map were not in the archive.
                         putInt32(rff, rffCountOffset, INT32_MAX);
                         writeBytes("game.rff", rff);
                     }, {"-Group", "game.rff"}, 1, {"loadMap:: file no found"}});
    cases.push_back({"GRP whose sizes overflow", [] {
                         std::vector<uint8_t> grp = packGrp({{"A.TXT", {1, 2, 3}}, {"B.TXT", {4}},
                                                             {"IN.MAP", buildMapFile(twoRooms(), mapFormat_t::build7)}});
                         // A GRP stores sizes and no offsets, so the position of IN.MAP is the sum
                         // of the sizes before it. Twice INT32_MAX is 4294967294, which a signed
                         // 32-bit sum would turn into -2, a position before the data.
                         putInt32(grp, grpEntrySizeOffset(0), INT32_MAX);
                         putInt32(grp, grpEntrySizeOffset(1), INT32_MAX);
                         writeBytes("game.grp", grp);
                     }, {"-Group", "game.grp"}, 1, {"loadMap:: file no found"}});
    // Blood's own archives are version 3.1; the map is the last entry.
    std::vector<uint8_t> blood = packRff({{"A.ART", std::vector<uint8_t>(300, 1), 0},
                                          {"IN.MAP", buildMapFile(twoRooms(), mapFormat_t::blood700)}},
                                         3, 1);
    // The directory closes the archive and the map is its last entry, so dropping half an entry
    // from the end damages the record of the map and leaves the file data whole.
    std::vector<uint8_t> cut(blood.begin(), blood.end() - static_cast<long>(rffEntrySize / 2));
    cases.push_back({"RFF 3.1 whose directory is cut short", [cut] { writeBytes("game.rff", cut); },
                     {"-Group", "game.rff"}, 1, {"loadMap:: file no found"}});
    // A copy, because the last case below still needs the undamaged archive.
    std::vector<uint8_t> minor255 = blood;
    minor255[rffMinorOffset] = 255;
    cases.push_back({"RFF 3.1 whose minor version is 255", [minor255] { writeBytes("game.rff", minor255); },
                     {"-Group", "game.rff"}, 1, {"loadMap:: file no found"}});
    // The control for the two cases above: the same bytes without the damage convert, which shows
    // that the cut and the minor version cause those failures.
    cases.push_back({"RFF 3.1 as Blood ships it", [blood] { writeBytes("game.rff", blood); }, {"-Group", "game.rff"},
                     0, {"mapVersion: 7.0 (Blood)", "Converted in "}});
    return cases;
}

// Textures are a step apart from the map, so "Converted in " is expected even where the status is
// 1. A tile that claims too much is reported and leaves the status at 0, whereas an unusable
// palette or ART file sets it to 1.
std::vector<hostileCase_t> textureCases() {
    std::vector<hostileCase_t> cases;
    std::vector<std::string> extract = {"-TexExtractTGA", "palette.act", "-TexFolder", "tex"};
    cases.push_back({"palette of 255 bytes", [] { putTextures({}, 255); }, extract, 1,
                     {"color_t.loadFile:: palette.act isn't a .ACT file", "Converted in "}, outcome_t::converted});
    cases.push_back({"ART tile claiming 65535 x 65535 pixels", [] {
                         artFileSpec_t art;
                         // The first tile is sound and whole. The second claims 65535 x 65535 =
                         // 4294836225 pixels, too many for a signed 32-bit product. The file is
                         // cut at 16 + 16 + 256 + 100 = 388 bytes, which leaves 100 bytes for that
                         // claim.
                         art.tiles = {{16, 16, 0, proceduralTile(16, 16, 0, 1)}, {65535, 65535, 0, {}}};
                         art.truncateTo = 16 + 8 * 2 + 16 * 16 + 100;  // the claim, not 4 GiB of pixels
                         putTextures(art);
                     }, extract, 0, {"loadArt:: tile[1] is larger than TILES000.ART", "Converted in "}});
    cases.push_back({"ART tile range reversed", [] {
                         artFileSpec_t art;
                         // A count taken as end - start + 1 would be 2 - 10 + 1 = -7.
                         art.start = 10;
                         art.end = 2;
                         putTextures(art);
                     }, extract, 1, {"loadArt:: TILES000.ART is not a valid ART file", "Converted in "},
                     outcome_t::converted});
    return cases;
}

// Gives one file a second name. Neither path leads to the other as a symbolic link would, so
// comparing path texts cannot show that they are the same file.
void hardLink(const std::string& from, const std::string& to) {
    std::filesystem::create_hard_link(filePath(from), filePath(to));
}

// A map whose sectors use 100 tiles spread over 1000 ART files (tile k in
// TILES<k>.ART, 256 x 256 pixels each), all in one 66 MB GRP.
void putLargeContainer() {
    map_t map;
    for (int k = 0; k < 34; ++k) {
        // Rooms 512 wide at steps of 600 leave a gap of 88, so neighbours share no wall.
        int32_t x = k * 600;
        // Room k uses tiles 30k, 30k + 10 and 30k + 20, capped at 990. Rooms 0 to 32 give 99
        // different tiles, and room 33 has 990 three times, which makes the 100 that the cost case
        // expects to see extracted.
        addSector(map, {rectangleLoop(x, 0, x + 512, 512)}, 0, -8192, static_cast<int16_t>(k * 30),
                  static_cast<int16_t>(std::min(k * 30 + 10, 990)), static_cast<int16_t>(std::min(k * 30 + 20, 990)));
    }
    writeBytes("in.map", buildMapFile(map, mapFormat_t::build7));
    writeBytes("palette.act", buildActPalette(rampPaletteColors()));
    std::vector<containerFile_t> files;
    std::vector<uint8_t> pixels = proceduralTile(256, 256, 1, 3);
    for (int k = 0; k < 1000; ++k) {
        artFileSpec_t art;
        art.start = k;
        art.tiles = {{256, 256, 0, pixels}};
        std::string digits = std::to_string(k);
        // Pads the number to three digits, so 7 becomes TILES007.ART. The loop must stay below
        // 1000: with a fourth digit the unsigned 3 - digits.size() would wrap to a huge length.
        files.push_back({"TILES" + std::string(3 - digits.size(), '0') + digits + ".ART", buildArt(art)});
    }
    writeBytes("game.grp", packGrp(files));
}

// Rows 1 and 2, and the worst shapes: what a map or a container costs is
// bounded by what it holds.
std::vector<hostileCase_t> costCases() {
    std::vector<hostileCase_t> cases;
    // At the limits of version 7 and of version 8.
    struct sharedWalls_t {
        mapFormat_t format;
        int sectors, walls, sprites;
    } sharing[] = {{mapFormat_t::build7, 1024, 8192, 4096}, {mapFormat_t::build8, 4096, 16384, 16384}};
    // If each sector were converted with the walls it claims, version 7 would cost 1024 x 8192 =
    // 8388608 walls and version 8 would cost 4096 x 16384 = 67108864, from a small file. Sector 0
    // gets the walls, and the messages for the first and the last of the others are checked.
    for (const sharedWalls_t& c : sharing)
        cases.push_back({std::to_string(c.sectors) + " sectors all claiming walls 0 to " + std::to_string(c.walls - 1), [c] {
                             map_t map = mapAtTheLimits(c.sectors, c.walls, c.sprites);
                             for (sector_t& sector : map.sectors) {
                                 sector.firstWall = 0;
                                 sector.wallCount = static_cast<int16_t>(c.walls);
                             }
                             putMap(map, c.format);
                         }, {}, 0,
                         {"convertMap:: sector[1] shares walls with sector[0]",
                          "convertMap:: sector[" + std::to_string(c.sectors - 1) + "] shares walls with sector[0]",
                          "Converted in "},
                         outcome_t::byStatus, {}, "out.map", {}, [](const runResult_t&) {
                             // Bounds the output at 8 MiB, so that walls written again for many
                             // sectors would show as size even if the run were fast.
                             EXPECT_LT(std::filesystem::file_size("out.map"), 8u << 20);
                         }});
    cases.push_back({"the worst shapes at every count limit", [] { putMap(mapOfWorstShapes()); }, {}, 0,
                     {"numSectors: 1024", "  numWalls: 8192", "Converted in "}});
    cases.push_back({"100 tiles from a GRP of 1000 ART files", putLargeContainer,
                     {"-Group", "game.grp", "-TexExtractTGA", "palette.act", "-TexFolder", "tex"}, 0,
                     {"100 textures extracted", "Converted in "}});
    return cases;
}

// Row 3: files larger than their kind can be are refused before they are
// read.
std::vector<hostileCase_t> sizeCases() {
    std::vector<hostileCase_t> cases;
    std::vector<std::string> extract = {"-TexExtractTGA", "palette.act", "-TexFolder", "tex"};
    // The memory limit is far below the 2 and 5 GB of these files, so a run that read one whole
    // could not finish with the expected message.
    runLimits_t small = {30, 256};
    // The file begins with a valid map, which leaves its size as the reason for refusing it. The
    // shift needs a 64-bit operand, as 5 x 2^30 does not fit in 32 bits.
    cases.push_back({"a 5 GB map", [] { putSparse("in.map", buildMapFile(twoRooms(), mapFormat_t::build7), 5ull << 30); },
                     {}, 1, {"loadMap:: file is corrupted"}, outcome_t::kept, {}, "out.map", {}, {}, small});
    cases.push_back({"a 2 GB map in a container", [] {
                         std::vector<uint8_t> grp = packGrp({{"IN.MAP", buildMapFile(twoRooms(), mapFormat_t::build7)}});
                         // Raises the size in the directory to go with the stretched file. The
                         // entry is still found, so the message is that of a corrupted map and not
                         // of a missing one.
                         std::memcpy(grp.data() + grpEntrySizeOffset(0), "\xff\xff\xff\x7f", 4);
                         putSparse("game.grp", grp, 2ull << 30);
                     }, {"-Group", "game.grp"}, 1, {"loadMap:: file is corrupted"}, outcome_t::kept, {}, "out.map", {}, {},
                     small});
    // From here on the oversized file belongs to the textures: the status is 1 but the map is
    // still converted, unlike the two cases above, where the destination is kept.
    cases.push_back({"a 2 GB palette", [] {
                         putTextures(smallTiles(8));
                         putSparse("palette.act", buildActPalette(rampPaletteColors()), 2ull << 30);
                     }, extract, 1, {"color_t.loadFile:: palette.act is too large", "Converted in "}, outcome_t::converted,
                     {}, "out.map", {}, {}, small});
    cases.push_back({"a 5 GB ART file", [] {
                         putTextures(smallTiles(8));
                         putSparse("TILES000.ART", buildArt(smallTiles(8)), 5ull << 30);
                     }, extract, 1, {"loadArt:: TILES000.ART is too large", "Converted in "}, outcome_t::converted, {},
                     "out.map", {}, {}, small});
    return cases;
}

// Row 5: the run never waits for an answer that cannot come.
std::vector<hostileCase_t> answerCases() {
    std::vector<hostileCase_t> cases;
    // Input that goes on for long and holds no answer to the question about replacing the
    // destination. It is finite, so a run that reads to the end of input finishes too; the
    // required result is an abort with the destination unchanged.
    struct endless_t {
        const char* what;
        std::string input;
    } endless[] = {{"endless lines without an answer", [] {
                        // The lambda is called on the spot, so `input` receives the finished text
                        // of 200000 lines, 400000 bytes.
                        std::string text;
                        for (int i = 0; i < 200000; ++i) text += "x\n";
                        return text;
                    }()},
                   {"endless zero bytes", std::string(1 << 20, '\0')},
                   {"an escape sequence of endless digits", "\x1b[" + std::string(1 << 20, '1')}};
    for (const endless_t& e : endless)
        cases.push_back({e.what, [] { putMap(twoRooms()); }, {}, 1, {"Aborted by user"}, outcome_t::kept, {}, "out.map",
                         e.input});
    cases.push_back({"two answers on two lines", [] {
                         putTextures(smallTiles(8));
                         std::filesystem::create_directory("tex");
                         // Sets up a second question beside the one about out.map. The answers are
                         // taken line by line: "y" lets the map be replaced and "n" keeps this
                         // tile file. Reading ahead and dropping the rest of the input would lose
                         // the "n". A declined file is no failure, so the status is 0.
                         writeText("tex/1.tga", precious);
                     }, {"-TexExtractTGA", "palette.act", "-TexFolder", "tex"}, 0, {"Converted in "}, outcome_t::converted,
                     {"tex/1.tga"}, "out.map", std::string("y\nn\n")});
    return cases;
}


// Row 6: inputs of the run are never replaced.
std::vector<hostileCase_t> inputDestinationCases() {
    std::vector<hostileCase_t> cases;
    // The message repeats the destination as the run names it, so "./in.map" keeps its prefix,
    // while the destination "in" is reported as in.map because the extension has been added by
    // then.
    auto input = [](const std::string& name) { return name + " is an input of this run; choose another destination"; };
    std::vector<std::string> extract = {"-TexExtractTGA", "palette.act", "-TexFolder", "tex"};
    auto rooms = [] { putMap(twoRooms()); };
    cases.push_back({"the map itself", rooms, {}, 1, {input("in.map")}, outcome_t::kept, {"in.map"}, "in"});
    cases.push_back({"the map by another path", rooms, {}, 1, {input("./in.map")}, outcome_t::kept, {"in.map"}, "./in.map"});
    hostileCase_t capitals{"the map spelled in capitals", rooms, {}, 1, {input("in.map")}, outcome_t::kept, {"in.map"},
                           "in.map"};
    // The file on disk is in.map and the run is given IN.MAP. The check must therefore compare the
    // file that was really opened, since the text of the argument differs from the destination.
    capitals.source = "IN.MAP";
    cases.push_back(capitals);
    cases.push_back({"a hard link of the map", [] {
                         putMap(twoRooms());
                         hardLink("in.map", "link.map");
                     }, {}, 1, {input("link.map")}, outcome_t::kept, {"in.map"}, "link.map"});
    cases.push_back({"the container", [] {
                         writeBytes("game.grp", packGrp({{"IN.MAP", buildMapFile(twoRooms(), mapFormat_t::build7)}}));
                         // The map lies inside the container, so the container is the input to
                         // protect. The link ends in .map to serve as a map destination.
                         hardLink("game.grp", "grp.map");
                     }, {"-Group", "game.grp"}, 1, {input("grp.map")}, outcome_t::kept, {"game.grp"}, "grp.map"});
    cases.push_back({"a palette", [] {
                         putTextures(smallTiles(8));
                         hardLink("palette.act", "pal.map");
                     }, extract, 1, {input("pal.map")}, outcome_t::kept, {"palette.act"}, "pal.map"});
    cases.push_back({"a texture file that is the map", [] {
                         putTextures(smallTiles(8));
                         std::filesystem::create_directory("tex");
                         // Here the clash is with one texture file and not with the map's
                         // destination: that tile is refused and the status is 1, but out.map is
                         // still written and in.map stays as it was.
                         hardLink("in.map", "tex/2.tga");
                     }, extract, 1, {input("tex/2.tga"), "Converted in "}, outcome_t::converted, {"in.map"}});
    return cases;
}


// Rows 7, 8 and 14: a step that fails makes the run fail; the steps after
// it still run unless they cannot be done soundly.
std::vector<hostileCase_t> failedStepCases() {
    std::vector<hostileCase_t> cases;
    auto textures = [] { putTextures(smallTiles(8)); };
    // A way to make the texture step fail, with the one message it must give. The loop below adds
    // what the rows share: status 1 and a map that is converted all the same.
    struct step_t {
        const char* what;
        std::function<void()> setup;
        std::vector<std::string> arguments;
        std::string message;
    } steps[] = {
        {"palette missing", textures, {"-TexExtractTGA", "nothere.pal"}, "color_t.loadFile:: nothere.pal no found"},
        {"palette too short", [] { putTextures(smallTiles(8), 200); }, {"-TexExtractTGA", "palette.act"},
         "color_t.loadFile:: palette.act isn't a .ACT file"},
        {"output palette missing", textures, {"-TexExtractWAL", "palette.act", "nothere.pal"},
         "color_t.loadFile:: nothere.pal no found"},
        {"TILES000.ART missing", [] {
             putTextures(smallTiles(8));
             // Removed after putTextures has written the full set, so the palette and the map are
             // in place and the ART file is the one thing lacking.
             std::remove("TILES000.ART");
         }, {"-TexExtractTGA", "palette.act"}, "loadArt:: TILES000.ART no found"},
        {"TILES000.ART of version 2", [] {
             artFileSpec_t art = smallTiles(8);
             art.version = 2;
             putTextures(art);
         }, {"-TexExtractTGA", "palette.act"}, "loadArt:: TILES000.ART is not version 1"},
        {"texture folder that cannot be made", [] {
             putTextures(smallTiles(8));
             // A plain file takes the name of the parent folder, so "blocker/tex" cannot be
             // created. The system's wording of the reason differs by platform, hence
             // notAFolderReason().
             writeText("blocker", "a file where a folder should be");
         }, {"-TexExtractTGA", "palette.act", "-TexFolder", "blocker/tex"},
         "texExtract:: cannot create folder blocker/tex: " + notAFolderReason()},
    };
    for (const step_t& step : steps)
        cases.push_back({step.what, step.setup, step.arguments, 1, {step.message, "Converted in "}, outcome_t::converted,
                         {}, "out.map", {}, [](const runResult_t& run) {
                             // One line says it; no tile file is tried.
                             EXPECT_EQ(run.out.find("writeTga"), std::string::npos) << run.out;
                             EXPECT_FALSE(fileExists("tex/1.tga"));
                         }});
    // Finite factors whose products with large coordinates are not.
    auto farRoom = [] {
        map_t map = twoRooms();
        // Both the x coordinates (from 2^24) and the height (2^30) are large, so one room serves
        // both cases below. The largest double is about 1.8e308, and 2^24 x 1e305 is already about
        // 1.7e312, which is infinite. The room is the third sector, hence sector[2] in the
        // messages.
        addSector(map, {rectangleLoop(1 << 24, 0, (1 << 24) + 512, 512)}, 0, -(1 << 30));
        putMap(map);
    };
    // The status is 1 as in the steps above, but here the map itself cannot be written, so the old
    // destination must stay.
    cases.push_back({"-Scale 1e305 1", farRoom, {"-Scale", "1e305", "1"}, 1,
                     {"writeQuakeMap:: coordinate out of range in sector[2]"}, outcome_t::kept});
    cases.push_back({"-Scale 1 1e305", farRoom, {"-Scale", "1", "1e305"}, 1,
                     {"writeQuakeMap:: coordinate out of range in sector[2]"}, outcome_t::kept});
    return cases;
}


// Row 12: a replaced file keeps its name, whatever its length.
std::vector<hostileCase_t> longNameCases() {
    std::vector<hostileCase_t> cases;
    // 251 + 4 = 255 bytes, the longest name that common file systems accept. A temporary name
    // formed by adding to this one would be too long to create.
    std::string longName = std::string(251, 'n') + ".map";
    cases.push_back({"a 255-byte destination name", [longName] {
                         putMap(twoRooms());
                         writeText(longName, precious);
                     }, {}, 0, {"Converted in "}, outcome_t::byStatus, {}, longName, {},
                     [longName](const runResult_t&) { EXPECT_TRUE(isConverted(longName)); }});
    return cases;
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
    // Runs the same list with the second argument of runCase set, so that each broken shape is
    // also tried in the mode for maps meant to be compiled, with the same status and messages
    // expected.
    for (const hostileCase_t& c : geometryCases()) runCase(c, true);
}

TEST(Hostile, ContainersAndBloodHeaders) {
    for (const hostileCase_t& c : containerCases()) runCase(c);
}

TEST(Hostile, PalettesAndArtFiles) {
    for (const hostileCase_t& c : textureCases()) runCase(c);
}

TEST(Hostile, CostIsBoundedByWhatTheFilesHold) {
    for (const hostileCase_t& c : costCases()) runCase(c);
}

TEST(Hostile, OversizedFilesAreRefused) {
    for (const hostileCase_t& c : sizeCases()) runCase(c);
}

TEST(Hostile, NothingWaitsForAnswers) {
    for (const hostileCase_t& c : answerCases()) runCase(c);
}

TEST(Hostile, InputsAreNeverReplaced) {
    for (const hostileCase_t& c : inputDestinationCases()) runCase(c);
}

TEST(Hostile, AFailedStepFailsTheRun) {
    for (const hostileCase_t& c : failedStepCases()) runCase(c);
}

TEST(Hostile, ReplacedFilesKeepLongNames) {
    for (const hostileCase_t& c : longNameCases()) runCase(c);
}


}  // namespace
