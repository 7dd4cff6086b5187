/*
 * Writes small in-memory tiles through writeTga, writeMipTex and writeWad, reads the files back
 * with the test readers, and compares header fields, offsets, pixels and log text with values
 * worked out by hand. Helpers build one-colour tiles and a palette in which a grey's level is also
 * its index, so the expected index of a pixel can be read off its colour. Each test holds a
 * TempDir while it uses relative file names. Where the log matters, captureLog comes before the
 * write and takeCapturedLog after it. The last tests cover the outcomes without a new file: no
 * input, a missing folder, and a guard that declines.
 */
#include "textures/writers.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/log.h"
#include "platform/files.h"
#include "support/logcapture.h"
#include "support/platformvalues.h"
#include "support/tempdir.h"
#include "support/texreaders.h"

namespace {

// The guard of a run with -Replace: every file may be written.
const replaceGuard_t anyFile = [](const std::string&) { return replaceLeave_t::write; };

// Packs a pixel as 0xAARRGGBB with full alpha: opaque(1, 2, 3) is 0xFF010203. Each argument must
// stay within 0 to 255, since nothing masks it and a larger value would spill into the next
// channel.
uint32_t opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// Entry i is the grey (i, i, i) for i below 18 * 15; a colour c of the form
// (15k, 15k, 15k) therefore maps to index 15k.
color_t greyPalette() {
    color_t palette;
    for (uint32_t i = 0; i < 255; ++i) palette.colors.push_back(opaque(i, i, i));
    // Index 255 is magenta with alpha 0, the value the TGA test also uses for its see-through
    // pixel. The loop therefore stops at 254.
    palette.colors.push_back(0x00FF00FFu);
    // The count is stored apart from the vector, so it has to agree with the 255 greys plus this
    // last entry.
    palette.colorCount = 256;
    return palette;
}

tile_t solidTile(int32_t width, int32_t height, uint32_t color, int32_t number) {
    // The cast widens the width before the multiplication, so the product is computed as size_t
    // and not as int32_t.
    return {std::vector<uint32_t>(static_cast<size_t>(width) * height, color), width, height, number};
}

// Copies the four level offsets into a vector, so that one EXPECT_EQ can compare them and print
// them on failure.
std::vector<uint32_t> offsetsOf(const mipTexture_t& texture) {
    return std::vector<uint32_t>(texture.offsets, texture.offsets + 4);
}

// The expected vector takes its length from the level itself, so only the values are compared
// here. The lengths are pinned by the file size and offset checks in the calling tests.
void expectLevelsFilledWith(const mipTexture_t& texture, uint8_t index) {
    for (int level = 0; level < 4; ++level)
        EXPECT_EQ(texture.levels[level], std::vector<uint8_t>(texture.levels[level].size(), index)) << level;
}

TEST(Writers, TgaHoldsTheTileBottomRowFirst) {
    TempDir dir;
    tile_t tile{{opaque(1, 2, 3), opaque(4, 5, 6), opaque(7, 8, 9),  // top row
                 opaque(10, 11, 12), 0x00FF00FFu, opaque(13, 14, 15)},
                3, 2, 12};
    startLog(2, "");
    captureLog();
    EXPECT_TRUE(writeTga("12.tga", tile, anyFile));
    EXPECT_EQ(takeCapturedLog(), "Writing 12.tga...\n");
    std::vector<uint8_t> bytes = readBytes("12.tga");
    // 18 header bytes, then 3 * 2 pixels of 4 bytes.
    ASSERT_EQ(bytes.size(), 18u + 24u);
    tgaImage_t image = readTga(bytes);
    ASSERT_TRUE(image.valid);
    EXPECT_EQ(image.idLength, 0);
    EXPECT_EQ(image.colorMapType, 0);
    EXPECT_EQ(image.imageType, 2);
    EXPECT_EQ(image.colorMapFirst + image.colorMapLength + image.colorMapEntrySize, 0);
    EXPECT_EQ(image.originX + image.originY, 0);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bitsPerPixel, 32);
    // A descriptor of 0 leaves the top-to-bottom bit clear, which tells TGA readers that the
    // bottom row is stored first.
    EXPECT_EQ(image.descriptor, 0);
    // The first 12 pixel bytes are the bottom row: blue, green, red, alpha.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 30),
              (std::vector<uint8_t>{12, 11, 10, 255, 255, 0, 255, 0, 15, 14, 13, 255}));
    // Here row 0 is the top row again, so at(1, 1) below is the middle pixel of the bottom row.
    EXPECT_EQ(image.at(0, 0), opaque(1, 2, 3));
    EXPECT_EQ(image.at(2, 0), opaque(7, 8, 9));
    EXPECT_EQ(image.at(1, 1), 0x00FF00FFu);
}

TEST(Writers, TgaWithoutPixelsWritesNothing) {
    TempDir dir;
    tile_t empty;
    // Having nothing to write counts as success, so the missing file is the only sign of it.
    EXPECT_TRUE(writeTga("0.tga", empty, anyFile));
    EXPECT_FALSE(fileExists("0.tga"));
}

TEST(Writers, WalOfA64SquareTile) {
    TempDir dir;
    makeFolder("textures");
    tile_t tile = solidTile(64, 64, opaque(30, 30, 30), 12);
    color_t palette = greyPalette();
    EXPECT_TRUE(writeMipTex("textures/12.wal", tile, palette, anyFile));
    std::vector<uint8_t> bytes = readBytes("textures/12.wal");
    // A 100 byte header plus levels of 64, 32, 16 and 8 pixels square: 100 + 4096 + 1024 + 256 +
    // 64 = 5540.
    EXPECT_EQ(bytes.size(), 5540u);
    mipTexture_t wal = readWal(bytes);
    ASSERT_TRUE(wal.valid);
    // The name field is 32 bytes and keeps the folder and the ending: 15 characters, then 17
    // zeros.
    EXPECT_EQ(wal.nameField, std::string("textures/12.wal") + std::string(17, '\0'));
    EXPECT_EQ(wal.width, 64u);
    EXPECT_EQ(wal.height, 64u);
    EXPECT_EQ(offsetsOf(wal), (std::vector<uint32_t>{100, 4196, 5220, 5476}));
    EXPECT_EQ(wal.animationField, std::string(32, '\0'));
    EXPECT_EQ(wal.flags + wal.contents + wal.value, 0u);
    expectLevelsFilledWith(wal, 30);
}

TEST(Writers, MipOfA64SquareTile) {
    TempDir dir;
    tile_t tile = solidTile(64, 64, opaque(45, 45, 45), 3);
    color_t palette = greyPalette();
    EXPECT_TRUE(writeMipTex("3.mip", tile, palette, anyFile));
    std::vector<uint8_t> bytes = readBytes("3.mip");
    // The same 5440 level bytes as in the WAL, behind a 40 byte header. The name field is 16 bytes
    // here.
    EXPECT_EQ(bytes.size(), 5480u);
    mipTexture_t mip = readMip(bytes);
    ASSERT_TRUE(mip.valid);
    EXPECT_EQ(mip.nameField, std::string("3.mip") + std::string(11, '\0'));
    EXPECT_EQ(offsetsOf(mip), (std::vector<uint32_t>{40, 4136, 5160, 5416}));
    expectLevelsFilledWith(mip, 45);
}

TEST(Writers, MipTexLayoutFollowsTheLowerCaseWalEnding) {
    TempDir dir;
    makeFolder("TEX");
    std::string longName = "a-folder-name-of-some-length/1234567.wal";  // 40 characters
    ASSERT_EQ(longName.size(), 40u);
    makeFolder("a-folder-name-of-some-length");
    color_t palette = greyPalette();

    tile_t tile = solidTile(16, 16, opaque(0, 0, 0), 1);
    EXPECT_TRUE(writeMipTex(longName, tile, palette, anyFile));
    mipTexture_t wal = readWal(readBytes(longName));
    ASSERT_TRUE(wal.valid);
    // A name longer than the field is cut to its first 32 characters, which leaves no room for a
    // closing zero.
    EXPECT_EQ(wal.nameField, longName.substr(0, 32));
    EXPECT_EQ(wal.offsets[0], 100u);

    // The upper-case ending selects the other layout: the first level starts at 40 and not at 100.
    EXPECT_TRUE(writeMipTex("TEX/1.WAL", tile, palette, anyFile));
    std::vector<uint8_t> bytes = readBytes("TEX/1.WAL");
    EXPECT_EQ(bytes.size(), 40u + 256 + 64 + 16 + 4);
    mipTexture_t mip = readMip(bytes);
    ASSERT_TRUE(mip.valid);
    EXPECT_EQ(mip.name, "TEX/1.WAL");
    EXPECT_EQ(offsetsOf(mip), (std::vector<uint32_t>{40, 296, 360, 376}));
}

TEST(Writers, MipTexResizesTheCanvasBeforeAnnouncingTheFile) {
    TempDir dir;
    tile_t tile = solidTile(20, 20, opaque(15, 15, 15), 8);
    color_t palette = greyPalette();
    // The first colour lookup in a palette may log a message about its table. Doing one before the
    // capture starts keeps that line out of the exact log comparison below.
    nearestIndex(palette, 0, 0, 0);
    startLog(2, "");
    captureLog();
    EXPECT_TRUE(writeMipTex("8.wal", tile, palette, anyFile));
    EXPECT_EQ(takeCapturedLog(), "genMipMap:: tile[8], canvas resized\nWriting 8.wal...\n");
    // writeMipTex changes the caller's tile, so its new size is visible after the call.
    EXPECT_EQ(tile.width, 32);
    mipTexture_t wal = readWal(readBytes("8.wal"));
    EXPECT_EQ(wal.width, 32u);
    EXPECT_EQ(wal.height, 32u);
    // The old pixels stay at the top left: column 0 keeps its grey, while column 31 lies beyond
    // the original 20.
    EXPECT_EQ(wal.levels[0][0], 15);
    EXPECT_EQ(wal.levels[0][31], 0);  // the added border is colour 0
}

// The tile numbers become the lump names. One digit and three digits give the name fields
// different amounts of zero filling.
std::vector<tile_t> twoTiles() {
    return {solidTile(16, 16, opaque(60, 60, 60), 7), solidTile(16, 16, opaque(90, 90, 90), 300)};
}

TEST(Writers, Wad2OfTwoTiles) {
    TempDir dir;
    std::vector<tile_t> tiles = twoTiles();
    color_t palette = greyPalette();
    EXPECT_TRUE(writeWad("pack.wad", tiles, palette, 2, anyFile));
    std::vector<uint8_t> bytes = readBytes("pack.wad");
    // A 12 byte header and two lumps of 380 bytes put the directory at 772. Its two entries take
    // 32 bytes each.
    EXPECT_EQ(bytes.size(), 772u + 64);
    wadFile_t wad = readWad(bytes);
    ASSERT_TRUE(wad.valid);
    EXPECT_EQ(wad.magic, "WAD2");
    EXPECT_EQ(wad.lumpCount, 2);
    EXPECT_EQ(wad.directoryOffset, 772);
    ASSERT_EQ(wad.lumps.size(), 2u);
    const uint32_t offsets[] = {12, 392};
    const char* names[] = {"7", "300"};
    const uint8_t indices[] = {60, 90};
    for (int i = 0; i < 2; ++i) {
        const wadLump_t& lump = wad.lumps[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(lump.offset, offsets[i]);
        EXPECT_EQ(lump.diskSize, 380u);
        EXPECT_EQ(lump.size, 380u);
        EXPECT_EQ(lump.type, 0x44);
        EXPECT_EQ(lump.compression, 0);
        EXPECT_EQ(lump.padding, 0);
        EXPECT_EQ(lump.name, names[i]);
        EXPECT_EQ(lump.texture.nameField, std::string(names[i]) + std::string(16 - lump.name.size(), '\0'));
        EXPECT_EQ(offsetsOf(lump.texture), (std::vector<uint32_t>{40, 296, 360, 376}));
        expectLevelsFilledWith(lump.texture, indices[i]);
    }
    // The directory's names are zero-filled to 16 bytes as well.
    EXPECT_EQ(std::string(bytes.begin() + 772 + 16, bytes.begin() + 772 + 32), std::string("7") + std::string(15, '\0'));
}

TEST(Writers, Wad3CarriesThePaletteInEveryLump) {
    TempDir dir;
    std::vector<tile_t> tiles = twoTiles();
    color_t palette = greyPalette();
    // Greys look the same in any channel order, so one entry with three different channels is
    // needed to show that the palette is stored red, green, blue.
    palette.colors[5] = opaque(200, 100, 50);
    EXPECT_TRUE(writeWad("pack.wad", tiles, palette, 3, anyFile));
    wadFile_t wad = readWad(readBytes("pack.wad"));
    ASSERT_TRUE(wad.valid);
    EXPECT_EQ(wad.magic, "WAD3");
    EXPECT_EQ(wad.directoryOffset, 2316);
    ASSERT_EQ(wad.lumps.size(), 2u);
    // Each lump is the 380 byte texture plus 768 palette bytes and 4 more, 1152 in all. The
    // directory follows at 12 + 2 * 1152 = 2316.
    EXPECT_EQ(wad.lumps[1].offset, 12u + 1152);
    for (const wadLump_t& lump : wad.lumps) {
        EXPECT_EQ(lump.diskSize, 1152u);
        EXPECT_EQ(lump.type, 0x43);
        EXPECT_EQ(lump.paletteCount, 0);
        EXPECT_EQ(lump.paletteEnd, 0);
        ASSERT_EQ(lump.palette.size(), 768u);
        // Entry i starts at byte 3 * i, so entry 5 is at 15 and entry 10 at 30. The last three
        // bytes are entry 255, stored without its alpha.
        EXPECT_EQ(std::vector<uint8_t>(lump.palette.begin() + 15, lump.palette.begin() + 18),
                  (std::vector<uint8_t>{200, 100, 50}));
        EXPECT_EQ(std::vector<uint8_t>(lump.palette.begin() + 30, lump.palette.begin() + 33),
                  (std::vector<uint8_t>{10, 10, 10}));
        EXPECT_EQ(std::vector<uint8_t>(lump.palette.end() - 3, lump.palette.end()), (std::vector<uint8_t>{255, 0, 255}));
    }
}

TEST(Writers, EmptyWadWritesNothing) {
    TempDir dir;
    std::vector<tile_t> none;
    color_t palette = greyPalette();
    EXPECT_TRUE(writeWad("pack.wad", none, palette, 2, anyFile));
    EXPECT_FALSE(fileExists("pack.wad"));
}

TEST(Writers, FileThatCannotBeWrittenIsReported) {
    TempDir dir;
    color_t palette = greyPalette();
    // Pairs the expected log ending with a deferred call, so each write runs only after its own
    // capture has started.
    struct Case {
        std::string message;
        std::function<bool()> write;
    };
    std::vector<tile_t> tiles = twoTiles();
    tile_t tile = solidTile(16, 16, opaque(0, 0, 0), 12);
    // The folder "tex" is never made, which is what makes each write fail. The lambdas hold
    // references, so the tiles and the palette must be declared before this array and outlive it.
    Case cases[] = {
        {"writeTga:: cannot write tex/12.tga: " + missingFolderReason() + "\n", [&] { return writeTga("tex/12.tga", tile, anyFile); }},
        {"writeMipTex:: cannot write tex/12.wal: " + missingFolderReason() + "\n", [&] { return writeMipTex("tex/12.wal", tile, palette, anyFile); }},
        {"writeWad:: cannot write tex/pack.wad: " + missingFolderReason() + "\n", [&] { return writeWad("tex/pack.wad", tiles, palette, 3, anyFile); }},
    };
    for (Case& c : cases) {
        captureLog();
        EXPECT_FALSE(c.write()) << c.message;
        std::string log = takeCapturedLog();
        // The palette's table message may come first.
        EXPECT_TRUE(log.ends_with(c.message)) << log;
    }
    // A failed write must not create the missing folder either.
    EXPECT_FALSE(fileExists("tex"));
}

// Every writer asks the guard about its file once, before anything else. A
// file the user keeps is left as it was and counts as no failure; one the
// guard refuses is left as it was and counts as a failure.
TEST(Writers, AskTheReplaceGuardFirst) {
    TempDir dir;
    std::vector<std::string> asked;
    replaceLeave_t leave = replaceLeave_t::keep;
    // Captures by reference: assigning to leave changes the answer of this same guard, and asked
    // collects the names in call order.
    replaceGuard_t guard = [&](const std::string& name) {
        asked.push_back(name);
        return leave;
    };
    tile_t tile = solidTile(2, 2, opaque(1, 1, 1), 12);
    color_t palette = greyPalette();
    std::vector<tile_t> tiles = {tile};
    for (const char* name : {"12.tga", "12.wal", "pack.wad"}) writeText(name, "old");
    // The write answer has to come last, because it replaces the "old" text that the other two
    // rounds expect to find.
    for (replaceLeave_t answer : {replaceLeave_t::keep, replaceLeave_t::refuse, replaceLeave_t::write}) {
        leave = answer;
        asked.clear();
        bool succeeds = answer != replaceLeave_t::refuse;
        EXPECT_EQ(writeTga("12.tga", tile, guard), succeeds);
        EXPECT_EQ(writeMipTex("12.wal", tile, palette, guard), succeeds);
        EXPECT_EQ(writeWad("pack.wad", tiles, palette, 2, guard), succeeds);
        EXPECT_EQ(asked, (std::vector<std::string>{"12.tga", "12.wal", "pack.wad"}));
        for (const char* name : {"12.tga", "12.wal", "pack.wad"})
            EXPECT_EQ(readText(name) == "old", answer != replaceLeave_t::write) << name;
    }
    // 2 * 2 pixels of 4 bytes: the tile still had its first size at the last TGA write, after two
    // declined writeMipTex calls on it.
    EXPECT_EQ(readBytes("12.tga").size(), 18u + 16);
}

}  // namespace
