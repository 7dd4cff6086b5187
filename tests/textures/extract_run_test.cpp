// Every -TexExtract mode run through the program on the bundled sample, each
// written file parsed back by the independent readers and compared with the
// sample's ART tiles and palette.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/artbuilder.h"
#include "support/mapbuilder.h"
#include "support/platformvalues.h"
#include "support/runner.h"
#include "support/tempdir.h"
#include "support/texreaders.h"

namespace {

const char* const sampleFiles[] = {"sample.map", "TILES000.ART", "PALETTE.DAT"};

void copySample() {
    for (const char* file : sampleFiles) writeBytes(file, readBytes(sourceDir() + "/samples/" + file));
}

uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int;
    // the lower three bytes fit. Neither this helper nor u16At checks its position.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t u16At(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The sample's tiles as stored: number, size and column-major indices.
struct artTile_t {
    int number;
    int width, height;
    std::vector<uint8_t> columns;
    // Pixels run down each column first: in a tile 2 wide and 3 high, (1, 0) is byte 3.
    uint8_t indexAt(int x, int y) const { return columns[static_cast<size_t>(x) * height + y]; }
};

// Parses the ART copy in the current folder, so copySample must have run. It does not go through
// loadArt, so a fault in the program's loader cannot slip into the expected values.
std::vector<artTile_t> readSampleArt() {
    std::vector<uint8_t> art = readBytes("TILES000.ART");
    int start = static_cast<int>(u32At(art, 8)), end = static_cast<int>(u32At(art, 12));
    int count = end - start + 1;
    // After the 16-byte header each tile has 8 bytes of tables: a 2-byte width, a 2-byte height
    // and 4 bytes not read here. All widths come before all heights, so with 10 tiles the heights
    // start at 36 and the pixels at 96.
    size_t pixels = 16 + 8 * static_cast<size_t>(count);
    std::vector<artTile_t> tiles;
    for (int i = 0; i < count; ++i) {
        artTile_t tile{start + i, u16At(art, 16 + 2 * i), u16At(art, 16 + 2 * count + 2 * i), {}};
        size_t bytes = static_cast<size_t>(tile.width) * tile.height;
        tile.columns.assign(art.begin() + pixels, art.begin() + pixels + bytes);
        // No offsets are read for the tiles: each one starts at the sum of the sizes before it,
        // and a tile of size zero takes no bytes.
        pixels += bytes;
        tiles.push_back(tile);
    }
    return tiles;
}

// The sample's 6-bit palette in 8-bit components, entry 255 magenta.
std::vector<uint8_t> samplePaletteRgb() {
    std::vector<uint8_t> rgb = readBytes("PALETTE.DAT");
    rgb.resize(768);
    for (uint8_t& c : rgb) c = static_cast<uint8_t>(c * 4);
    // Must follow the scaling, which takes 63 to 252 but would wrap 255 round to 252 as well.
    rgb[765] = 255, rgb[766] = 0, rgb[767] = 255;
    return rgb;
}

// The sample map uses every tile of its ART file.
void expectEveryTileExtracted(const runResult_t& run, const std::vector<artTile_t>& tiles) {
    EXPECT_NE(run.out.find(std::to_string(tiles.size()) + " textures extracted\n"), std::string::npos) << run.out;
}

// A side that is already a multiple of 16 still gains 16: 20 becomes 32, and 32 becomes 48.
int grownSide(int side) { return side + 16 - side % 16; }

// Sides of the mip levels: both kept when both are non-zero multiples of
// 16, both grown otherwise.
std::pair<int, int> mipSize(const artTile_t& tile) {
    // One side that is not a multiple of 16 makes both grow: a 32 x 20 tile gets a 48 x 32 canvas,
    // while 32 x 16 stays as it is.
    bool keep = tile.width % 16 == 0 && tile.height % 16 == 0;
    return keep ? std::pair{tile.width, tile.height} : std::pair{grownSide(tile.width), grownSide(tile.height)};
}

// The input text holds the answers to the program's questions; runs that are expected to ask
// nothing leave it out.
runResult_t runOnSample(std::vector<std::string> options, const std::optional<std::string>& input = std::nullopt) {
    std::vector<std::string> arguments = {"-Input", "sample.map", "-Output", "out.map"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return runSectorsmith(arguments, input);
}

// The index a Quake palette gives a colour: the first entry nearest to the
// colour quantised to multiples of 15.
uint8_t nearestOf(const std::vector<uint8_t>& rgb, int red, int green, int blue) {
    // Integer division drops the remainder, so 252 is looked up as 240.
    int probe[3] = {red / 15 * 15, green / 15 * 15, blue / 15 * 15};
    int best = -1, bestIndex = 0;
    for (int i = 0; i < 256; ++i) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) distance += (probe[c] - rgb[3 * i + c]) * (probe[c] - rgb[3 * i + c]);
        // The strict comparison keeps the lowest index among equal distances. The start value is
        // -1 because 0 is a real distance.
        if (best < 0 || distance < best) best = distance, bestIndex = i;
    }
    return static_cast<uint8_t>(bestIndex);
}

// The four levels a tile must get in the sample's own palette: the canvas
// grown as needed (black outside the tile), box averages truncated.
std::vector<std::vector<uint8_t>> expectedLevels(const artTile_t& tile, const std::vector<uint8_t>& rgb) {
    auto [width, height] = mipSize(tile);
    auto component = [&](int x, int y, int c) {
        // Coordinates past the tile belong to the grown part of the canvas; testing them first
        // also keeps indexAt inside its bytes.
        return x < tile.width && y < tile.height ? rgb[3 * tile.indexAt(x, y) + c] : 0;
    };
    std::vector<std::vector<uint8_t>> levels;
    // Sides 1, 2, 4 and 8 give levels 0 to 3. Each level averages the full-size canvas, not the
    // level before it, so rounding does not build up. The canvas sides are multiples of 16, so the
    // blocks fill it exactly.
    for (int side = 1; side <= 8; side *= 2) {
        std::vector<uint8_t> level;
        for (int row = 0; row < height / side; ++row)
            for (int column = 0; column < width / side; ++column) {
                int sum[3] = {0, 0, 0};
                for (int y = row * side; y < (row + 1) * side; ++y)
                    for (int x = column * side; x < (column + 1) * side; ++x)
                        for (int c = 0; c < 3; ++c) sum[c] += component(x, y, c);
                int area = side * side;
                // Level 0 goes through the same search, so an index may differ from the tile's own
                // when another entry is nearer to the quantised colour or equally near and
                // earlier. In level 1, reds of 10, 10, 10 and 13 sum to 43, average 10 and are
                // looked up as 0.
                level.push_back(nearestOf(rgb, sum[0] / area, sum[1] / area, sum[2] / area));
            }
        levels.push_back(level);
    }
    return levels;
}

// The base is the header length, where level 0 must start: 100 for WAL, 40 for MIP and WAD lumps.
// A failed ASSERT leaves only this helper, and the calling test goes on.
void expectMipTexture(const mipTexture_t& texture, const artTile_t& tile, const std::string& name, uint32_t base) {
    ASSERT_TRUE(texture.valid) << name;
    auto [width, height] = mipSize(tile);
    EXPECT_EQ(texture.width, static_cast<uint32_t>(width)) << name;
    EXPECT_EQ(texture.height, static_cast<uint32_t>(height)) << name;
    uint32_t n = static_cast<uint32_t>(width * height);
    // The levels lie back to back, each a quarter of the one before: a 16 x 16 texture at base 40
    // gives 40, 296, 360 and 376.
    EXPECT_EQ(std::vector<uint32_t>(texture.offsets, texture.offsets + 4),
              (std::vector<uint32_t>{base, base + n, base + n + n / 4, base + n + n / 4 + n / 16}))
        << name;
    std::vector<std::vector<uint8_t>> levels = expectedLevels(tile, samplePaletteRgb());
    for (int level = 0; level < 4; ++level) EXPECT_EQ(texture.levels[level], levels[level]) << name << " level " << level;
}

TEST(ExtractRun, TgaFilesInTheTextureFolder) {
    TempDir dir;
    copySample();
    // The folder is given with capitals, backslashes and a trailing separator, yet the files are
    // expected under tex/build/.
    runResult_t run = runOnSample({"-TexExtractTGA", "PALETTE.DAT", "-TexFolder", "TEX\\Build\\"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("--- texExtract ---\n"), std::string::npos);
    EXPECT_NE(run.out.find("Converting to ACT...\n"), std::string::npos);
    std::vector<artTile_t> tiles = readSampleArt();
    expectEveryTileExtracted(run, tiles);
    std::vector<uint8_t> rgb = samplePaletteRgb();
    for (const artTile_t& tile : tiles) {
        std::string name = "tex/build/" + std::to_string(tile.number) + ".tga";
        tgaImage_t image = readTga(readBytes(name));
        ASSERT_TRUE(image.valid) << name;
        EXPECT_EQ(image.imageType, 2);
        EXPECT_EQ(image.bitsPerPixel, 32);
        ASSERT_EQ(image.width, tile.width);
        ASSERT_EQ(image.height, tile.height);
        for (int y = 0; y < tile.height; ++y)
            for (int x = 0; x < tile.width; ++x) {
                uint8_t index = tile.indexAt(x, y);
                uint32_t alpha = index == 255 ? 0 : 0xFF;
                uint32_t expected = alpha << 24 | rgb[3 * index] << 16 | rgb[3 * index + 1] << 8 | rgb[3 * index + 2];
                ASSERT_EQ(image.at(x, y), expected) << name << " at " << x << "," << y;
            }
    }
    EXPECT_TRUE(fileExists("out.map"));
}

TEST(ExtractRun, WalFilesCarryTheirPathAsName) {
    TempDir dir;
    copySample();
    // With the same palette given twice, the expected levels can be worked out from the sample's
    // colours alone.
    runResult_t run = runOnSample({"-TexExtractWAL", "PALETTE.DAT", "PALETTE.DAT", "-TexFolder", "textures/build"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::vector<artTile_t> tiles = readSampleArt();
    expectEveryTileExtracted(run, tiles);
    for (const artTile_t& tile : tiles) {
        std::string name = "textures/build/" + std::to_string(tile.number) + ".wal";
        mipTexture_t wal = readWal(readBytes(name));
        expectMipTexture(wal, tile, name, 100);
        // The name inside the header is the whole path with folder and extension, the same string
        // that opens the file.
        EXPECT_EQ(wal.name, name);
        EXPECT_EQ(wal.animationField, std::string(32, '\0'));
    }
}

TEST(ExtractRun, MipFilesWithoutFolderGoToTheCurrentFolder) {
    TempDir dir;
    copySample();
    runResult_t run = runOnSample({"-TexExtractMIP", "PALETTE.DAT", "PALETTE.DAT"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const artTile_t& tile : readSampleArt()) {
        std::string name = std::to_string(tile.number) + ".mip";
        mipTexture_t mip = readMip(readBytes(name));
        expectMipTexture(mip, tile, name, 40);
        EXPECT_EQ(mip.name, name);
    }
}

// Checks that the lumps follow the order of the ART tiles and are packed without gaps from byte 12
// on. As readWad accepts only a directory that ends the file, the header, lumps and directory then
// account for the whole package. The ART copy is read again here, so the current folder must still
// hold it.
void expectPackage(const wadFile_t& wad, const std::string& magic, uint8_t type) {
    ASSERT_TRUE(wad.valid);
    EXPECT_EQ(wad.magic, magic);
    std::vector<artTile_t> tiles = readSampleArt();
    ASSERT_EQ(wad.lumps.size(), tiles.size());
    uint32_t offset = 12;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const wadLump_t& lump = wad.lumps[i];
        std::string name = std::to_string(tiles[i].number);
        EXPECT_EQ(lump.name, name);
        EXPECT_EQ(lump.offset, offset);
        EXPECT_EQ(lump.size, lump.diskSize);
        EXPECT_EQ(lump.type, type);
        expectMipTexture(lump.texture, tiles[i], name, 40);
        EXPECT_EQ(lump.texture.name, name);
        offset += lump.diskSize;
    }
    EXPECT_EQ(static_cast<uint32_t>(wad.directoryOffset), offset);
}

TEST(ExtractRun, Wad2PackageNamedAfterTheInputMap) {
    TempDir dir;
    copySample();
    runResult_t run = runOnSample({"-TexExtractWAD2", "PALETTE.DAT", "PALETTE.DAT", "-Quake1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    expectPackage(readWad(readBytes("sample.wad")), "WAD2", 0x44);
}

TEST(ExtractRun, Wad3PackageNamedAfterTheTextureFolder) {
    TempDir dir;
    copySample();
    // Each lump carries its own palette, here the sample's, so the expected levels are the same as
    // for WAD2.
    runResult_t run = runOnSample({"-TexExtractWAD3", "PALETTE.DAT", "-TexFolder", "mytex", "-Quake1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    wadFile_t wad = readWad(readBytes("mytex.wad"));
    expectPackage(wad, "WAD3", 0x43);
    for (const wadLump_t& lump : wad.lumps) EXPECT_EQ(lump.palette, samplePaletteRgb()) << lump.name;
    EXPECT_FALSE(fileExists("sample.wad"));
}

TEST(ExtractRun, UnwritableTextureFileEndsTheRunWithStatusOne) {
    TempDir dir;
    copySample();
    std::vector<artTile_t> tiles = readSampleArt();
    ASSERT_FALSE(tiles.empty());
    makeFolder("tex");
    std::string blocked = "tex/" + std::to_string(tiles[0].number) + ".tga";
    makeFolder(blocked);  // a folder where one texture file should be
    runResult_t run = runOnSample({"-TexExtractTGA", "PALETTE.DAT", "-TexFolder", "tex"});
    // One unwritable texture is enough for status 1, unlike tiles that cannot be found, which
    // leave the status at 0.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("writeTga:: cannot write " + blocked + ": " + folderReason() + "\n"), std::string::npos) << run.out;
    // The map is still written, and the run still reports its time.
    EXPECT_TRUE(fileExists("out.map"));
    EXPECT_NE(run.out.find("Converted in "), std::string::npos);
}

TEST(ExtractRun, ExistingTextureFilesAreAskedAbout) {
    TempDir dir;
    copySample();
    std::vector<artTile_t> tiles = readSampleArt();
    ASSERT_GE(tiles.size(), 2u);
    std::string first = std::to_string(tiles[0].number) + ".tga", second = std::to_string(tiles[1].number) + ".tga";
    // Four bytes are too short for a TGA header, so readTga can only succeed once the file has
    // been replaced.
    writeText(first, "keep");
    writeText(second, "keep");
    // No for the first file, Yes for the second.
    runResult_t run = runOnSample({"-TexExtractTGA", "PALETTE.DAT"}, "n\ny\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readText(first), "keep");
    EXPECT_TRUE(readTga(readBytes(second)).valid);

    // Always at the first question replaces every later file unasked.
    std::remove("out.map");
    // The first run replaced only the second file; the first still holds its text, so now both are
    // in the way again.
    writeText(second, "keep");
    run = runOnSample({"-TexExtractTGA", "PALETTE.DAT"}, "a");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(readTga(readBytes(first)).valid);
    EXPECT_TRUE(readTga(readBytes(second)).valid);
    size_t questions = 0;
    for (size_t at = run.out.find("already exists"); at != std::string::npos; at = run.out.find("already exists", at + 1))
        ++questions;
    EXPECT_EQ(questions, 1u) << run.out;
}

TEST(ExtractRun, TilesTheArtFilesCannotDeliverAreNamed) {
    TempDir dir;
    // A set with a gap: TILES001.ART is missing, so tile 600 of TILES002.ART
    // is never reached; tile 3 has no size.
    map_t map;
    // The last three arguments are tile numbers: 1 can be extracted, 3 is empty and 600 is out of
    // reach.
    addSector(map, {rectangleLoop(0, 0, 512, 512)}, 0, -8192, 1, 3, 600);
    writeBytes("gap.map", buildMapFile(map, mapFormat_t::build7));
    artFileSpec_t first;
    for (int k = 0; k < 256; ++k) first.tiles.push_back({16, 16, 0, std::vector<uint8_t>(256, 7)});
    first.tiles[3] = {0, 16, 0, {}};
    writeBytes("TILES000.ART", buildArt(first));
    artFileSpec_t third = first;
    // Its 256 tiles run from 512 to 767, so 600 does exist in the set and only the gap hides it.
    third.start = 512;
    writeBytes("TILES002.ART", buildArt(third));
    writeBytes("pal.act", buildActPalette(rampPaletteColors()));
    runResult_t run = runSectorsmith({"-i", "gap", "-o", "out", "-TexExtractTGA", "pal.act"});
    EXPECT_EQ(run.status, 0) << run.out;  // a short texture set is a warning
    // Matched as one block, which fixes the order and leaves no room for a conversion line after
    // the palette line: pal.act is already in ACT form.
    EXPECT_NE(run.out.find("3 unique textures\nLoading palette: pal.act\n"
                           "loadArt:: 1 wanted tile(s) not found: 600 (no TILES001.ART)\n"
                           "loadArt:: 1 wanted tile(s) are empty: 3\n"
                           "1 textures extracted\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(readTga(readBytes("1.tga")).valid);
}

TEST(ExtractRun, Quake1WadLineNamesThePackageBesideTheInputMap) {
    TempDir dir;
    copySample();
    makeFolder("maps");
    makeFolder("out");
    writeBytes("maps/sample.map", readBytes("sample.map"));
    // The map in its own folder, the ART file and palette in the current one.
    runResult_t run = runSectorsmith({"-i", "maps/sample", "-o", "out/q1", "-Quake1", "-TexExtractWAD2",
                                      "PALETTE.DAT", "PALETTE.DAT"});
    ASSERT_EQ(run.status, 0) << run.out;
    // The path is relative to the folder of the written map, hence the step up from out/. The line
    // breaks on both sides pin the whole line.
    EXPECT_NE(readText("out/q1.map").find("\r\n\"wad\" \"../maps/sample.wad\"\r\n"), std::string::npos);
    EXPECT_EQ(readWad(readBytes("out/../maps/sample.wad")).magic, "WAD2");
    // A run that extracts nothing names the same package.
    run = runSectorsmith({"-i", "maps/sample", "-o", "sample_q1", "-Quake1"});
    ASSERT_EQ(run.status, 0) << run.out;
    // This map is written to the current folder, so the path needs no step up.
    EXPECT_NE(readText("sample_q1.map").find("\r\n\"wad\" \"maps/sample.wad\"\r\n"), std::string::npos);
}

}  // namespace

namespace {

// With -Playable a WAD2 package also holds the sky and the caulk texture the
// map names, each of one colour; WAD3 packages stay as they are.
TEST(ExtractRun, PlayableWad2AddsTheSkyAndTheCaulkTexture) {
    // The extra names are in package order, after the tiles. For WAD3 the list is empty, so the
    // lump count alone shows that nothing was added.
    struct Case {
        std::vector<std::string> options;
        const char* package;
        std::vector<std::string> extra;
    } cases[] = {
        {{"-TexExtractWAD2", "PALETTE.DAT", "PALETTE.DAT", "-Quake1"}, "sample.wad", {"sky", "caulk"}},
        {{"-TexExtractWAD2", "PALETTE.DAT", "PALETTE.DAT", "-Quake1", "-TexCaulk", "Clip"}, "sample.wad",
         {"sky", "clip"}},
        {{"-TexExtractWAD3", "PALETTE.DAT", "-Quake1"}, "sample.wad", {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        copySample();
        std::vector<std::string> options = c.options;
        options.push_back("-Playable");
        runResult_t run = runOnSample(options);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        wadFile_t wad = readWad(readBytes(c.package));
        size_t tiles = readSampleArt().size();
        ASSERT_EQ(wad.lumps.size(), tiles + c.extra.size());
        for (size_t i = 0; i < c.extra.size(); ++i) {
            const wadLump_t& lump = wad.lumps[tiles + i];
            EXPECT_EQ(lump.name, c.extra[i]);
            // The sky comes first and is 256 wide; the caulk texture, under either name, is 64.
            EXPECT_EQ(lump.texture.width, i == 0 ? 256u : 64u);
            ASSERT_FALSE(lump.texture.levels[0].empty());
            const std::vector<uint8_t>& pixels = lump.texture.levels[0];
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), pixels[0]), std::ptrdiff_t(pixels.size()));
        }
    }
}

}  // namespace
