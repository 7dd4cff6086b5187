/*
 * Runs texture extraction on small maps and checks the failure count, the log text and the files
 * left on disk. A test opens a temporary folder, fills it with a 20-tile ART file and two
 * palettes, names the wanted tiles through mapUsing and lets extract capture the log around
 * texExtract. Written files are then parsed back, so that pixels, indices and package names are
 * checked too. The folder has to come before the input files, and those before the run, because
 * the file names are relative.
 */
#include "textures/extract.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "support/artbuilder.h"
#include "support/containers.h"
#include "support/logcapture.h"
#include "support/platformvalues.h"
#include "support/tempdir.h"
#include "support/texreaders.h"

namespace {

// One sector per (ceiling, floor) pair and one wall per wall tile.
map_t mapUsing(const std::vector<std::pair<int16_t, int16_t>>& sectorTiles, const std::vector<int16_t>& wallTiles) {
    map_t map;
    for (auto [ceiling, floor] : sectorTiles) {
        sector_t sector{};
        sector.ceilingTile = ceiling;
        sector.floorTile = floor;
        map.sectors.push_back(sector);
    }
    for (int16_t tile : wallTiles) {
        wall_t wall{};
        wall.tile = tile;
        wall.overTile = 999;  // masked-wall pictures are not collected
        map.walls.push_back(wall);
    }
    // The counts are stored apart from the vectors, so they are taken last, from the final sizes;
    // int16_t holds at most 32767.
    map.numSectors = static_cast<int16_t>(map.sectors.size());
    map.numWalls = static_cast<int16_t>(map.walls.size());
    return map;
}

TEST(Extract, UniqueTexturesAscendingWithoutRepeats) {
    std::vector<int32_t> list = {42};  // replaced
    // Tiles 5 and 3 occur in both the sector and the walls, and 7 twice among the walls, yet each
    // comes out once.
    uniqueTextures(mapUsing({{5, 3}}, {5, 7, 3, 7}), list);
    EXPECT_EQ(list, (std::vector<int32_t>{3, 5, 7}));
    // Tile numbers are signed: both 16-bit extremes must survive the widening to int32_t, and
    // negatives sort before 0.
    uniqueTextures(mapUsing({{-1, 32767}, {-32768, 0}}, {0}), list);
    EXPECT_EQ(list, (std::vector<int32_t>{-32768, -1, 0, 32767}));
    // Either half missing empties the list, even though the other half still names tiles (here 5
    // and 3 from the sector).
    uniqueTextures(mapUsing({{5, 3}}, {}), list);
    EXPECT_TRUE(list.empty());
    uniqueTextures(mapUsing({}, {4}), list);
    EXPECT_TRUE(list.empty());
}

// Tiles 0..19 in TILES000.ART, tile k a 16 x 16 block of index k, and the
// ramp palette as ACT (in.act) and as 6-bit VGA (out.pal).
void writeArtAndPalettes() {
    artFileSpec_t spec;
    // A 16 x 16 tile takes 256 index bytes. Filling them all with k lets a test recognise a tile
    // by a single pixel.
    for (int k = 0; k < 20; ++k) spec.tiles.push_back({16, 16, 0, std::vector<uint8_t>(256, static_cast<uint8_t>(k))});
    writeBytes("TILES000.ART", buildArt(spec));
    writeBytes("in.act", buildActPalette(rampPaletteColors()));
    writeBytes("out.pal", buildVgaPalette(toSixBit(rampPaletteColors())));
}

struct extractRun_t {
    int32_t failures;
    std::string log;
};

// Extracts with "in.act" as the input palette; every file may be written.
extractRun_t extract(const map_t& map, texExtractMode_t mode, const std::string& palOut = "",
                     extractOptions_t options = {}) {
    // options is a copy, so the mode and palettes set here do not leak into the caller's object,
    // which some tests reuse for several runs.
    options.mode = mode;
    options.palIn = "in.act";
    options.palOut = palOut;
    // Filled in only when the caller brought no answer of its own; the batch test brings one to
    // refuse a single file.
    if (!options.mayReplace) options.mayReplace = [](const std::string&) { return replaceLeave_t::write; };
    captureLog();
    int32_t failures = texExtract(map, options);
    return {failures, takeCapturedLog()};
}

TEST(Extract, TgaFilesGoToTheTextureFolder) {
    extractOptions_t options;
    TempDir dir;
    writeArtAndPalettes();
    // The test makes neither tex nor tex/build, so per-tile output has to create the nested folder
    // itself.
    options.texFolder = "tex/build";
    extractRun_t run = extract(mapUsing({{12, 3}}, {12, 12}), texExtractTga, "", options);
    EXPECT_EQ(run.failures, 0);
    // No conversion table line appears, because TGA output holds colours and needs no
    // nearest-index lookup. The last newline is the blank line that closes a run.
    EXPECT_EQ(run.log,
              "--- texExtract ---\n2 unique textures\nLoading palette: in.act\n2 textures extracted\n\n");
    tgaImage_t image = readTga(readBytes("tex/build/12.tga"));
    ASSERT_TRUE(image.valid);
    EXPECT_EQ(image.width, 16);
    std::vector<rgb_t> ramp = rampPaletteColors();
    EXPECT_EQ(image.at(0, 0), 0xFF000000u | ramp[12].red << 16 | ramp[12].green << 8 | ramp[12].blue);
    EXPECT_TRUE(fileExists("tex/build/3.tga"));
}

TEST(Extract, PerTileFilesWithoutFolderGoToTheCurrentFolder) {
    extractOptions_t options;
    TempDir dir;
    writeArtAndPalettes();
    extractRun_t run = extract(mapUsing({{12, 12}}, {4}), texExtractWal, "out.pal", options);
    EXPECT_EQ(run.failures, 0);
    // The table message follows the extracted count because the table is built at the first index
    // lookup, during conversion, and not when the palette is loaded.
    EXPECT_EQ(run.log,
              "--- texExtract ---\n2 unique textures\nLoading palette: in.act\nLoading palette: out.pal\n"
              "Converting to ACT...\n2 textures extracted\nInitializing conversion table...\n\n");
    mipTexture_t wal = readWal(readBytes("12.wal"));
    ASSERT_TRUE(wal.valid);
    EXPECT_EQ(wal.name, "12.wal");
    // The ramp palette in 6-bit form loses the two low bits; each tile still
    // finds an entry of its own ramp.
    EXPECT_EQ(wal.levels[0][0] / 16, 0);
    EXPECT_TRUE(readWal(readBytes("4.wal")).valid);

    options.texFolder.clear();
    run = extract(mapUsing({{5, 5}}, {5}), texExtractMip, "out.pal", options);
    mipTexture_t mip = readMip(readBytes("5.mip"));
    ASSERT_TRUE(mip.valid);
    EXPECT_EQ(mip.name, "5.mip");
    // The header is 16 name bytes, two 4-byte sizes and four 4-byte offsets, 40 bytes in all, and
    // level 0 follows directly.
    EXPECT_EQ(mip.offsets[0], 40u);
}

TEST(Extract, ArtAndPalettesComeFromTheGroupContainer) {
    extractOptions_t options;
    TempDir dir;
    writeArtAndPalettes();
    writeBytes("game.grp", packGrp({{"TILES000.ART", readBytes("TILES000.ART")}, {"IN.ACT", readBytes("in.act")}}));
    // With the loose copies gone, only the container can supply the input. It stores IN.ACT while
    // the run asks for in.act, so the name match must ignore case.
    std::remove("TILES000.ART");
    std::remove("in.act");
    options.containerName = "game.grp";
    extractRun_t run = extract(mapUsing({{6, 6}}, {6}), texExtractTga, "", options);
    EXPECT_EQ(run.failures, 0);
    EXPECT_NE(run.log.find("1 textures extracted\n"), std::string::npos) << run.log;
    EXPECT_TRUE(readTga(readBytes("6.tga")).valid);
}

TEST(Extract, PackageNames) {
    extractOptions_t options;
    // Without a texture folder the package takes the map name, with only its last extension
    // replaced; a dot in a folder name, as in maps.old, is not an extension. With a texture
    // folder, that path plus .wad is the name and the map name plays no part.
    struct Case {
        const char* input;
        const char* folder;
        const char* package;
    } cases[] = {
        {"e1m1.map", "", "e1m1.wad"},
        {"./maps/e1m1.map", "", "./maps/e1m1.wad"},
        {"maps.old/e1m1", "", "maps.old/e1m1.wad"},
        {"maps/e1m1.map.bak", "", "maps/e1m1.map.wad"},
        {"e1m1.map", "textures/build", "textures/build.wad"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeArtAndPalettes();
        // Package output creates no folders, so the parents named by the cases must exist
        // beforehand.
        makeFolder("maps");
        makeFolder("maps.old");
        makeFolder("textures");
        options.inputMapName = c.input;
        options.texFolder = c.folder;
        extractRun_t run = extract(mapUsing({{1, 2}}, {3}), texExtractWad2, "out.pal", options);
        EXPECT_EQ(run.failures, 0) << c.input;
        wadFile_t wad = readWad(readBytes(c.package));
        ASSERT_TRUE(wad.valid) << c.package;
        EXPECT_EQ(wad.magic, "WAD2");
        EXPECT_EQ(wad.lumps.size(), 3u);
    }
}

TEST(Extract, Wad3EmbedsTheInputPalette) {
    extractOptions_t options;
    TempDir dir;
    writeArtAndPalettes();
    options.inputMapName = "level.map";
    extractRun_t run = extract(mapUsing({{1, 2}}, {3}), texExtractWad3, "", options);
    EXPECT_EQ(run.failures, 0);
    wadFile_t wad = readWad(readBytes("level.wad"));
    ASSERT_TRUE(wad.valid);
    EXPECT_EQ(wad.magic, "WAD3");
    std::vector<rgb_t> ramp = rampPaletteColors();
    for (const wadLump_t& lump : wad.lumps) {
        // 256 colours of three bytes each; entry 17 starts at byte 51.
        ASSERT_EQ(lump.palette.size(), 768u);
        EXPECT_EQ(lump.palette[3 * 17], ramp[17].red);
        EXPECT_EQ(lump.palette[3 * 17 + 1], ramp[17].green);
        EXPECT_EQ(lump.palette[3 * 17 + 2], ramp[17].blue);
        // Tile k is the input palette's colour k, which finds index k again.
        EXPECT_EQ(lump.texture.levels[0][0], std::stoi(lump.name));
    }
}

TEST(Extract, WalMipAndWad2TakeTheirIndicesFromTheOutputPalette) {
    extractOptions_t options;
    // Tiles 1, 2 and 3 are the input greys 31, 47 and 63, quantised to 30,
    // 45 and 60: entries 200, 201 and 202 of the output palette.
    std::vector<rgb_t> quake(255, rgb_t{0, 255, 0});
    // Exact matches at distance 0, since quantising rounds down to a multiple of 15 (47 / 15 = 3,
    // and 3 * 15 = 45). The green filler is far from all three greys.
    quake[200] = {30, 30, 30};
    quake[201] = {45, 45, 45};
    quake[202] = {60, 60, 60};
    // read is called only after the extraction has written its files. Each reader must return
    // tiles 1, 2 and 3 in that order, because position i is checked against index 200 + i; for the
    // package this relies on lumps stored in ascending tile order.
    struct Case {
        texExtractMode_t mode;
        std::function<std::vector<mipTexture_t>()> read;
    } cases[] = {
        {texExtractWal, [] { return std::vector{readWal(readBytes("1.wal")), readWal(readBytes("2.wal")), readWal(readBytes("3.wal"))}; }},
        {texExtractMip, [] { return std::vector{readMip(readBytes("1.mip")), readMip(readBytes("2.mip")), readMip(readBytes("3.mip"))}; }},
        {texExtractWad2, [] {
             std::vector<mipTexture_t> textures;
             for (const wadLump_t& lump : readWad(readBytes("level.wad")).lumps) textures.push_back(lump.texture);
             return textures;
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeArtAndPalettes();
        writeBytes("quake.act", buildActPalette(quake));
        options.inputMapName = "level.map";
        extractRun_t run = extract(mapUsing({{1, 2}}, {3}), c.mode, "quake.act", options);
        EXPECT_EQ(run.failures, 0) << c.mode;
        std::vector<mipTexture_t> textures = c.read();
        ASSERT_EQ(textures.size(), 3u) << c.mode;
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(textures[i].valid) << c.mode;
            // Averaging a tile of one colour gives that colour again, so the smaller levels hold
            // the same index as level 0: 201 throughout for tile 2.
            for (const std::vector<uint8_t>& level : textures[i].levels)
                EXPECT_EQ(level, std::vector<uint8_t>(level.size(), static_cast<uint8_t>(200 + i))) << c.mode;
        }
    }
}

TEST(Extract, PackageInAMissingFolderFailsAndIsCounted) {
    extractOptions_t options;
    TempDir dir;
    writeArtAndPalettes();
    options.texFolder = "textures/build";  // packages create no folder
    extractRun_t run = extract(mapUsing({{1, 2}}, {3}), texExtractWad3, "", options);
    // The package is a single file, so losing it counts once although three textures were meant
    // for it.
    EXPECT_EQ(run.failures, 1);
    EXPECT_NE(run.log.find("writeWad:: cannot write textures/build.wad: " + missingFolderReason() + "\n"),
              std::string::npos);
    EXPECT_TRUE(run.log.ends_with("\n\n"));
}

TEST(Extract, EveryUnwritableTileFileIsCountedAndTheRestGoOn) {
    extractOptions_t options;
    TempDir dir;
    writeArtAndPalettes();
    makeFolder("tex");
    makeFolder("tex/1.tga");  // folders where two of the files should be
    makeFolder("tex/3.tga");
    options.texFolder = "tex";
    extractRun_t run = extract(mapUsing({{1, 2}}, {3}), texExtractTga, "", options);
    EXPECT_EQ(run.failures, 2);
    for (const char* file : {"tex/1.tga", "tex/3.tga"})
        EXPECT_NE(run.log.find(std::string("writeTga:: cannot write ") + file + ": " + folderReason() + "\n"),
                  std::string::npos)
            << run.log;
    // Tile 2 lies between the two failing tiles in the ascending list, so its file shows that the
    // first failure did not end the run.
    EXPECT_TRUE(fileExists("tex/2.tga"));
}

// The per-tile files are put in place together at the end: a file answered
// "No" keeps its bytes, a read-only one in the middle is reported and kept,
// and every other file of the run is written.
TEST(Extract, PerTileBatchSkipsTheKeptAndReportsTheReadOnly) {
    extractOptions_t options;
    TempDir dir;
    writeArtAndPalettes();
    makeFolder("tex");
    writeText("tex/4.wal", "keep me");
    writeText("tex/9.wal", "read only");
    makeReadOnly("tex/9.wal");
    options.texFolder = "tex";
    // The callback receives the path with its folder, hence the comparison with tex/4.wal and not
    // 4.wal.
    options.mayReplace = [](const std::string& name) {
        return name == "tex/4.wal" ? replaceLeave_t::keep : replaceLeave_t::write;
    };
    std::vector<int16_t> walls;
    for (int16_t k = 0; k < 20; ++k) walls.push_back(k);
    extractRun_t run = extract(mapUsing({{1, 2}}, walls), texExtractWal, "out.pal", options);
    // Only the read-only file counts; leaving tile 4 alone follows the answer given and is no
    // failure.
    EXPECT_EQ(run.failures, 1);
    EXPECT_NE(run.log.find("writeMipTex:: cannot write tex/9.wal: " + readOnlyReason() + "\n"), std::string::npos) << run.log;
    EXPECT_EQ(readText("tex/4.wal"), "keep me");
    EXPECT_EQ(readText("tex/9.wal"), "read only");
    for (int k = 0; k < 20; ++k) {
        if (k == 4 || k == 9) continue;
        EXPECT_TRUE(readWal(readBytes("tex/" + std::to_string(k) + ".wal")).valid) << k;
    }
    // 18 new files and the two untouched ones make 20 entries, so a leftover temporary file would
    // show up here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("tex"), std::filesystem::directory_iterator()), 20);
}

// A texture folder that cannot be made is one failure, said once, and no
// tile file is tried.
TEST(Extract, FolderThatCannotBeMadeIsOneFailure) {
    extractOptions_t options;
    TempDir dir;
    writeArtAndPalettes();
    writeText("blocker", "a file where the folder should be");
    options.texFolder = "blocker";
    extractRun_t run = extract(mapUsing({{1, 2}}, {3}), texExtractTga, "", options);
    EXPECT_EQ(run.failures, 1);
    EXPECT_NE(run.log.find("texExtract:: cannot create folder blocker: " + notAFolderReason() + "\n"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("writeTga"), std::string::npos) << run.log;
}

TEST(Extract, NothingToExtract) {
    extractOptions_t options;
    // The cases differ in how far the run gets. Without walls, or with a missing palette, it stops
    // early and logs no extracted count. If the art is read but holds none of the tiles, it
    // finishes with 0 extracted and no failure; without any art file the same ending counts as one
    // failure.
    struct Case {
        const char* what;
        map_t map;
        const char* palOut;
        bool art;
        int32_t failures;  // an extraction that could not begin failed
        const char* log;
    } cases[] = {
        {"no walls", mapUsing({{1, 2}}, {}), "", true, 0, "--- texExtract ---\ntexExtract:: no texture info in map\n"},
        {"missing output palette", mapUsing({{1, 2}}, {3}), "absent.pal", true, 1,
         "--- texExtract ---\n3 unique textures\nLoading palette: in.act\nLoading palette: absent.pal\n"
         "color_t.loadFile:: absent.pal no found\n"},
        {"no tile found", mapUsing({{100, 200}}, {300}), "", true, 0,
         "--- texExtract ---\n3 unique textures\nLoading palette: in.act\n"
         "loadArt:: 3 wanted tile(s) not found: 100, 200, 300 (no TILES001.ART)\n0 textures extracted\n\n"},
        {"no ART file", mapUsing({{1, 2}}, {3}), "", false, 1,
         "--- texExtract ---\n3 unique textures\nLoading palette: in.act\nloadArt:: TILES000.ART no found\n"
         "loadArt:: 3 wanted tile(s) not found: 1, 2, 3 (no TILES000.ART)\n0 textures extracted\n\n"},
    };
    for (Case& c : cases) {
        TempDir dir;
        writeArtAndPalettes();
        if (!c.art) std::remove("TILES000.ART");
        // Named so that a folder made too early would be noticed: with no file to write, it must
        // not appear.
        options.texFolder = "tex";
        extractRun_t run = extract(c.map, texExtractTga, c.palOut, options);
        EXPECT_EQ(run.failures, c.failures) << c.what;
        EXPECT_EQ(run.log, c.log) << c.what;
        EXPECT_FALSE(fileExists("tex")) << c.what;
    }
}

}  // namespace
