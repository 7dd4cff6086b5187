#include "textures/art.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/log.h"
#include "support/artbuilder.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

namespace {

// Index i is the opaque colour 0xFF0000ii (255 stays transparent magenta).
color_t indexPalette() {
    color_t palette;
    for (uint32_t i = 0; i < 255; ++i) palette.colors.push_back(0xFF000000u | i);
    palette.colors.push_back(0x00FF00FFu);
    palette.colorCount = 256;
    return palette;
}

uint32_t colorOf(uint8_t index) { return index == 255 ? 0x00FF00FFu : 0xFF000000u | index; }

// A tile of the given size whose every byte is `index`.
artTileSpec_t solidTile(uint16_t width, uint16_t height, uint8_t index) {
    return {width, height, 0, std::vector<uint8_t>(static_cast<size_t>(width) * height, index)};
}

// Tiles start..start+count-1, tile k sized 2 x 2 and filled with index k % 250.
artFileSpec_t sizedRange(int32_t start, int32_t count) {
    artFileSpec_t spec;
    spec.start = start;
    for (int32_t k = start; k < start + count; ++k) spec.tiles.push_back(solidTile(2, 2, static_cast<uint8_t>(k % 250)));
    return spec;
}

struct artRun_t {
    std::vector<tile_t> tiles;
    std::string log;
};

artRun_t runLoadArt(const std::vector<int32_t>& wanted, int32_t debugLevel = 0) {
    startLog(debugLevel, "");
    artRun_t run;
    color_t palette = indexPalette();
    captureLog();
    loadArt(wanted, run.tiles, palette);
    run.log = takeCapturedLog();
    return run;
}

std::vector<int32_t> numbersOf(const std::vector<tile_t>& tiles) {
    std::vector<int32_t> out;
    for (const tile_t& t : tiles) out.push_back(t.tileNumber);
    return out;
}

TEST(Art, ColumnMajorBytesBecomeRowMajorColours) {
    TempDir dir;
    artFileSpec_t spec;
    spec.tiles = {{2, 3, 0x12345678, {10, 11, 12, 13, 14, 255}}};
    writeBytes("TILES000.ART", buildArt(spec));
    artRun_t run = runLoadArt({0});
    ASSERT_EQ(run.tiles.size(), 1u);
    const tile_t& tile = run.tiles[0];
    EXPECT_EQ(tile.width, 2);
    EXPECT_EQ(tile.height, 3);
    EXPECT_EQ(tile.tileNumber, 0);
    std::vector<uint32_t> expected = {colorOf(10), colorOf(13), colorOf(11), colorOf(14), colorOf(12), 0x00FF00FFu};
    EXPECT_EQ(tile.pixels, expected);
    EXPECT_EQ(run.log, "");
}

TEST(Art, WalkStopsOnceEveryWantedNumberIsDealtWith) {
    TempDir dir;
    artFileSpec_t first = sizedRange(0, 256);
    first.tiles[5] = solidTile(3, 1, 77);
    writeBytes("TILES000.ART", buildArt(first));
    artFileSpec_t broken = sizedRange(256, 4);
    broken.version = 9;  // would be reported if it were opened
    writeBytes("TILES001.ART", buildArt(broken));
    artRun_t run = runLoadArt({0, 5}, 2);
    EXPECT_EQ(numbersOf(run.tiles), (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(run.tiles[1].pixels, std::vector<uint32_t>(3, colorOf(77)));
    EXPECT_EQ(run.log, "loadArt:: loading TILES000.ART...\n");
}

TEST(Art, WantedListRules) {
    struct Case {
        const char* what;
        std::vector<int32_t> wanted;
        std::vector<int32_t> found;
        const char* log;
    } cases[] = {
        {"a negative number blocks the rest", {-1, 10}, {},
         "loadArt:: 2 wanted tile(s) not found: -1, 10 (no TILES003.ART)\n"},
        {"a zero-sized tile is dealt with but dropped", {3, 4}, {4}, "loadArt:: 1 wanted tile(s) are empty: 3\n"},
        {"a 32 x 0 tile likewise", {3, 6, 7}, {7}, "loadArt:: 2 wanted tile(s) are empty: 3, 6\n"},
        {"numbers across files", {2, 4, 9, 12}, {2, 4, 9, 12}, ""},
        {"a number in the gap between files blocks the rest", {4, 15, 21}, {4},
         "loadArt:: 2 wanted tile(s) not found: 15, 21 (no TILES003.ART)\n"},
        {"a number past the last file ends the set", {3, 4, 300}, {4},
         "loadArt:: 1 wanted tile(s) not found: 300 (no TILES003.ART)\n"
         "loadArt:: 1 wanted tile(s) are empty: 3\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        artFileSpec_t first = sizedRange(0, 10);
        first.tiles[3] = {0, 32, 0, {}};
        first.tiles[6] = {32, 0, 0, {}};
        writeBytes("TILES000.ART", buildArt(first));
        writeBytes("TILES001.ART", buildArt(sizedRange(10, 5)));  // 10..14
        writeBytes("TILES002.ART", buildArt(sizedRange(20, 5)));  // 20..24: a gap before it
        artRun_t run = runLoadArt(c.wanted);
        EXPECT_EQ(numbersOf(run.tiles), c.found) << c.what;
        EXPECT_EQ(run.log, c.log) << c.what;
    }
}

TEST(Art, LaterFileMissingEndsTheSetWithTheTilesNotFound) {
    TempDir dir;
    writeBytes("TILES000.ART", buildArt(sizedRange(0, 256)));
    artRun_t run = runLoadArt({300}, 2);
    EXPECT_TRUE(run.tiles.empty());
    EXPECT_EQ(run.log,
              "loadArt:: loading TILES000.ART...\nloadArt:: loading TILES001.ART...\n"
              "loadArt:: 1 wanted tile(s) not found: 300 (no TILES001.ART)\n");
}

TEST(Art, ShortfallListsTheFirstSixteenNumbers) {
    TempDir dir;
    // Files 0, 4 and 9 of a set of ten: the walk ends at the missing TILES001.ART.
    writeBytes("TILES000.ART", buildArt(sizedRange(0, 256)));
    writeBytes("TILES004.ART", buildArt(sizedRange(1024, 256)));
    writeBytes("TILES009.ART", buildArt(sizedRange(2304, 256)));
    std::vector<int32_t> wanted = {0, 1};
    for (int32_t k = 0; k < 16; ++k) wanted.push_back(1024 + k);
    wanted.push_back(2304);
    artRun_t run = runLoadArt(wanted);
    EXPECT_EQ(numbersOf(run.tiles), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(run.log,
              "loadArt:: 17 wanted tile(s) not found: 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, "
              "1034, 1035, 1036, 1037, 1038, 1039, ... (no TILES001.ART)\n");
    wanted.pop_back();  // sixteen are listed whole
    EXPECT_EQ(runLoadArt(wanted).log.find("..."), std::string::npos);
}

TEST(Art, FileNamesArePaddedToThreeDigits) {
    TempDir dir;
    // One tile per file: file i holds tile i.
    for (int i = 0; i <= 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "TILES%03d.ART", i);
        writeBytes(name, buildArt(sizedRange(i, 1)));
    }
    artRun_t run = runLoadArt({7, 1000}, 2);
    EXPECT_EQ(numbersOf(run.tiles), (std::vector<int32_t>{7, 1000}));
    EXPECT_NE(run.log.find("loadArt:: loading TILES007.ART...\n"), std::string::npos);
    EXPECT_NE(run.log.find("loadArt:: loading TILES999.ART...\nloadArt:: loading TILES1000.ART...\n"),
              std::string::npos);
}

TEST(Art, BadFilesStopTheWalkAndKeepEarlierTiles) {
    struct Case {
        const char* what;
        int32_t version;
        int32_t start;
        int32_t end;
        const char* message;
    } cases[] = {
        {"wrong version", 2, 10, 12, "loadArt:: TILES001.ART is not version 1\n"},
        {"reversed range", 1, 12, 10, "loadArt:: TILES001.ART is not a valid ART file\n"},
        {"range overflowing int32", 1, INT32_MAX, INT32_MIN, "loadArt:: TILES001.ART is not a valid ART file\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeBytes("TILES000.ART", buildArt(sizedRange(0, 10)));
        artFileSpec_t second = sizedRange(0, 3);
        second.start = c.start;
        second.version = c.version;
        second.end = c.end;
        writeBytes("TILES001.ART", buildArt(second));
        artRun_t run = runLoadArt({1, 11});
        EXPECT_EQ(numbersOf(run.tiles), (std::vector<int32_t>{1})) << c.what;
        EXPECT_EQ(run.log, c.message + std::string("loadArt:: 1 wanted tile(s) not found: 11 (stopped at TILES001.ART)\n"))
            << c.what;
    }
}

TEST(Art, MissingFirstFileIsReported) {
    TempDir dir;
    artRun_t run = runLoadArt({1});
    EXPECT_TRUE(run.tiles.empty());
    EXPECT_EQ(run.log, "loadArt:: TILES000.ART no found\nloadArt:: 1 wanted tile(s) not found: 1 (no TILES000.ART)\n");
}

TEST(Art, TileLargerThanItsFileIsNotRead) {
    TempDir dir;
    artFileSpec_t spec;
    spec.tiles = {solidTile(2, 2, 1), {65535, 65535, 0, {}}, solidTile(2, 2, 3)};
    spec.truncateTo = 16 + 3 * 8 + 4 + 10;  // header, size tables, tile 0 and a little more
    writeBytes("TILES000.ART", buildArt(spec));
    artRun_t run = runLoadArt({0, 1, 2});
    // Tile 1 counts as dealt with; tile 2 lies past the end and reads as index 0.
    EXPECT_EQ(numbersOf(run.tiles), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(run.log, "loadArt:: tile[1] is larger than TILES000.ART\n");
    EXPECT_EQ(run.tiles[1].pixels, std::vector<uint32_t>(4, colorOf(0)));
}

TEST(Art, TilesOfMissingBytesStopAtTwiceTheFileSize) {
    TempDir dir;
    // A file of header and size tables only (816 bytes) whose 100 tiles of
    // 16 x 16 all lie past its end: each alone fits the file, but together
    // they would be 25600 pixels decoded from nothing.
    artFileSpec_t spec;
    for (int k = 0; k < 100; ++k) spec.tiles.push_back({16, 16, 0, {}});
    spec.truncateTo = 16 + 100 * 8;
    writeBytes("TILES000.ART", buildArt(spec));
    std::vector<int32_t> wanted;
    for (int32_t k = 0; k < 100; ++k) wanted.push_back(k);
    artRun_t run = runLoadArt(wanted);
    // 6 x 256 bytes fit in 2 x 816; tile 6 and every later one are refused.
    EXPECT_EQ(run.tiles.size(), 6u);
    EXPECT_EQ(run.log.rfind("loadArt:: tile[6] is larger than TILES000.ART\n", 0), 0u);
    EXPECT_NE(run.log.find("loadArt:: tile[99] is larger than TILES000.ART\n"), std::string::npos);
}

TEST(Art, FileCutShortReadsMissingBytesAsIndexZero) {
    TempDir dir;
    artFileSpec_t spec;
    spec.tiles = {solidTile(4, 4, 9)};
    spec.truncateTo = 16 + 8 + 6;  // six of the sixteen pixel bytes
    writeBytes("TILES000.ART", buildArt(spec));
    artRun_t run = runLoadArt({0});
    ASSERT_EQ(run.tiles.size(), 1u);
    // Column-major: columns 0 and the first two bytes of column 1 survive.
    const std::vector<uint32_t>& p = run.tiles[0].pixels;
    EXPECT_EQ(p[0 * 4 + 0], colorOf(9));
    EXPECT_EQ(p[3 * 4 + 0], colorOf(9));
    EXPECT_EQ(p[1 * 4 + 1], colorOf(9));
    EXPECT_EQ(p[2 * 4 + 1], colorOf(0));
    EXPECT_EQ(p[0 * 4 + 3], colorOf(0));
}

TEST(Art, HeightEntryCutInHalfKeepsItsLowByte) {
    TempDir dir;
    artFileSpec_t spec;
    spec.tiles = {solidTile(2, 3, 9), solidTile(4, 4, 9)};
    spec.truncateTo = 16 + 4 + 2 + 1;  // header, both widths, one height and the low byte of the next
    writeBytes("TILES000.ART", buildArt(spec));
    artRun_t run = runLoadArt({0, 1});
    // Tile 1 is 4 x 4 (its height's missing high byte reads as 0); every
    // pixel byte lies past the end.
    ASSERT_EQ(numbersOf(run.tiles), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(run.tiles[1].width, 4);
    EXPECT_EQ(run.tiles[1].height, 4);
    EXPECT_EQ(run.tiles[1].pixels, std::vector<uint32_t>(16, colorOf(0)));
}

TEST(Art, HeaderClaimingBillionsOfTilesCostsNothing) {
    TempDir dir;
    artFileSpec_t spec = sizedRange(0, 3);
    spec.end = INT32_MAX;  // size tables cut short after three widths
    writeBytes("TILES000.ART", buildArt(spec));
    artFileSpec_t next = sizedRange(0, 3);
    next.version = 5;
    writeBytes("TILES001.ART", buildArt(next));
    // Every tile of the file has size 0: the wanted numbers in its range are
    // all dealt with, so the walk ends there without opening TILES001.ART.
    artRun_t run = runLoadArt({1, 2000000000, INT32_MAX});
    EXPECT_TRUE(run.tiles.empty());
    EXPECT_EQ(run.log, "loadArt:: 3 wanted tile(s) are empty: 1, 2000000000, 2147483647\n");
}

TEST(Art, ClearReleasesTheTile) {
    tile_t tile{{1, 2, 3, 4}, 2, 2, 9};
    clear(tile);
    EXPECT_TRUE(tile.pixels.empty());
    EXPECT_EQ(tile.width, 0);
    EXPECT_EQ(tile.height, 0);
    EXPECT_EQ(tile.tileNumber, 0);
}

}  // namespace
