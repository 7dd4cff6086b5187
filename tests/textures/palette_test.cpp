/*
 * Checks palette loading and the search for the nearest palette entry. Loading tests write raw
 * bytes to a file, load it and inspect the packed colours, the result code and the log. Lookup
 * tests mostly fill a palette in memory and probe it, which builds a conversion table at the first
 * lookup; colours edited by hand must therefore be in place before that. The last test compares
 * both lookup forms with a plain exhaustive search.
 */
#include "textures/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/artbuilder.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

namespace {

uint32_t opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// Loads a palette from bytes written to pal.dat; returns the log output.
std::string loadBytes(color_t& palette, const std::vector<uint8_t>& bytes, int32_t& result) {
    // The file is written before capturing starts, so the returned text covers loadFile alone.
    writeBytes("pal.dat", bytes);
    captureLog();
    result = loadFile(palette, "pal.dat");
    return takeCapturedLog();
}

TEST(Palette, ActFileLoadsAsIsAndEntry255IsTransparentMagenta) {
    TempDir dir;
    std::vector<rgb_t> entries(256);
    // Red rises while green falls, so swapped components would show: entry 200 is 200, 55, 7.
    // Entry 255 is written as 255, 0, 7, but loading must replace it with the transparent magenta.
    for (int i = 0; i < 256; ++i) entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
    color_t palette;
    int32_t result = -1;
    std::string log = loadBytes(palette, buildActPalette(entries), result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log, "Loading palette: pal.dat\n");
    ASSERT_EQ(palette.colorCount, 256);
    ASSERT_EQ(palette.colors.size(), 256u);
    EXPECT_EQ(palette.colors[0], opaque(0, 255, 7));
    EXPECT_EQ(palette.colors[200], opaque(200, 55, 7));
    EXPECT_EQ(palette.colors[254], opaque(254, 1, 7));
    EXPECT_EQ(palette.colors[255], 0x00FF00FFu);
    // Little-endian words: the bytes of an entry lie blue, green, red, alpha.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&palette.colors[200]);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[1], 55);
    EXPECT_EQ(bytes[2], 200);
    EXPECT_EQ(bytes[3], 0xFF);
}

TEST(Palette, SixBitPaletteIsConvertedUnlessAComponentReaches64) {
    struct Case {
        size_t bytePosition;  // a byte set to `value` in an all-63 palette
        uint8_t value;
        bool converted;
    } cases[] = {
        {0, 63, true},
        {0, 64, false},
        {764, 64, false},    // the last byte of the 255 triplets read
        {765, 255, true},    // the 256th colour is never read
        {767, 200, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<uint8_t> bytes(768, 63);
        bytes[c.bytePosition] = c.value;
        color_t palette;
        // Starts at a value that is not success, so a result that was never set cannot pass.
        int32_t result = -1;
        std::string log = loadBytes(palette, bytes, result);
        SCOPED_TRACE(c.bytePosition);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(log.find("Converting to ACT...\n") != std::string::npos, c.converted);
        // 63 * 4 = 252 when converted, otherwise the raw 63. Entry 100 occupies bytes 300 to 302,
        // which no case changes.
        uint32_t full = c.converted ? 252 : 63;
        EXPECT_EQ(palette.colors[100], opaque(full, full, full));
        EXPECT_EQ(palette.colors[255], 0x00FF00FFu);
    }
}

TEST(Palette, VgaBuilderPaletteScalesByFour) {
    TempDir dir;
    color_t palette;
    int32_t result = -1;
    loadBytes(palette, buildVgaPalette({{63, 0, 1}, {10, 20, 30}}), result);
    EXPECT_EQ(palette.colors[0], opaque(252, 0, 4));
    EXPECT_EQ(palette.colors[1], opaque(40, 80, 120));
    EXPECT_EQ(palette.colors[2], opaque(0, 0, 0));
}

TEST(Palette, ShortAndMissingFiles) {
    TempDir dir;
    color_t palette;
    int32_t result = -1;
    // One byte below the shortest length accepted, 256. A failed load leaves the palette empty.
    std::string log = loadBytes(palette, std::vector<uint8_t>(255, 100), result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(log, "Loading palette: pal.dat\ncolor_t.loadFile:: pal.dat isn't a .ACT file\n");
    EXPECT_EQ(palette.colorCount, 0);
    EXPECT_TRUE(palette.colors.empty());

    captureLog();
    EXPECT_EQ(loadFile(palette, "absent.act"), 1);
    EXPECT_EQ(takeCapturedLog(), "Loading palette: absent.act\ncolor_t.loadFile:: absent.act no found\n");
    EXPECT_EQ(palette.colorCount, 0);
}

TEST(Palette, A256ByteFileLeavesTheMissingColoursBlack) {
    TempDir dir;
    // 256 bytes are 85 whole triplets, for entries 0 to 84, and one byte over, the red of entry
    // 85. The value 200 is above 63, so no 6-bit scaling takes place.
    std::vector<uint8_t> bytes(256, 200);
    color_t palette;
    int32_t result = -1;
    loadBytes(palette, bytes, result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(palette.colors[84], opaque(200, 200, 200));
    EXPECT_EQ(palette.colors[85], opaque(200, 0, 0));  // only its red byte is in the file
    EXPECT_EQ(palette.colors[86], 0xFF000000u);
    EXPECT_EQ(palette.colors[254], 0xFF000000u);
    EXPECT_EQ(palette.colors[255], 0x00FF00FFu);
}

TEST(Palette, LoadingAgainReplacesColoursAndTable) {
    TempDir dir;
    color_t palette;
    int32_t result = -1;
    loadBytes(palette, buildActPalette({{0, 0, 0}, {255, 255, 255}}), result);
    // This lookup builds the table for the first palette, where white is entry 1.
    EXPECT_EQ(nearestIndex(palette, 250, 250, 250), 1);
    loadBytes(palette, buildActPalette({{255, 255, 255}}), result);
    // Loading must drop the old table. If it stayed, the next lookup would still answer 1 although
    // white has moved to entry 0.
    EXPECT_EQ(palette.lookupSize, 0);
    EXPECT_EQ(nearestIndex(palette, 250, 250, 250), 0);
    clear(palette);
    EXPECT_EQ(palette.colorCount, 0);
    EXPECT_EQ(palette.lookupSize, 0);
    EXPECT_TRUE(palette.colors.empty());
    EXPECT_TRUE(palette.lookupTable.empty());
}

color_t paletteOf(const std::vector<rgb_t>& entries) {
    color_t palette;
    palette.colors.assign(256, 0xFF000000u);
    // Stops before entry 255, which stays reserved for the transparent magenta even when 256
    // colours are passed.
    for (size_t i = 0; i < entries.size() && i < 255; ++i)
        palette.colors[i] = opaque(entries[i].red, entries[i].green, entries[i].blue);
    palette.colors[255] = 0x00FF00FFu;
    palette.colorCount = 256;
    return palette;
}

TEST(Palette, TableIsBuiltOnceOnFirstLookupAndEmptyPaletteAnswersZero) {
    color_t empty;
    captureLog();
    EXPECT_EQ(nearestIndex(empty, 10, 20, 30), 0);
    uint32_t colors[2] = {0x0A141E, 0xFFFFFFFF};
    // Preset to 7 so that the zeros below must have been written by the call.
    uint8_t indices[2] = {7, 7};
    nearestIndices(empty, colors, 2, indices);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 0);
    EXPECT_EQ(takeCapturedLog(), "");
    EXPECT_EQ(empty.lookupSize, 0);

    color_t palette = paletteOf(toSixBit(rampPaletteColors()));
    captureLog();
    nearestIndex(palette, 1, 2, 3);
    nearestIndex(palette, 200, 100, 0);
    EXPECT_EQ(takeCapturedLog(), "Initializing conversion table...\n");
    EXPECT_EQ(palette.lookupSize, 65536);
    EXPECT_EQ(palette.lookupTable.size(), 65536u);
}

TEST(Palette, MagentaFindsIndex255AndTiesGoToTheLowerIndex) {
    // Entries 3 and 9 lie at the same distance (30) from the probe 30,30,30.
    color_t palette = paletteOf({{200, 200, 200}, {200, 0, 0}, {0, 200, 0}, {0, 30, 30}, {0, 0, 200},
                                 {200, 200, 0}, {0, 200, 200}, {200, 0, 200}, {100, 100, 100}, {30, 30, 0}});
    for (int i = 10; i < 255; ++i) palette.colors[i] = opaque(200, 200, 200);
    // Entry 255 takes part in the search like the others: its zero alpha is ignored and its colour
    // matches exactly.
    EXPECT_EQ(nearestIndex(palette, 255, 0, 255), 255);
    EXPECT_EQ(nearestIndex(palette, 30, 30, 30), 3);
    EXPECT_EQ(nearestIndex(palette, 44, 44, 44), 3);  // quantised to 30 as well
    // Entry 0 and entries 10 to 254 are the same grey, so this is a tie among many and index 0
    // wins.
    EXPECT_EQ(nearestIndex(palette, 210, 210, 210), 0);
}

TEST(Palette, ComponentsAreQuantisedToEighteenLevels) {
    // Grey entries at every probe level 0, 15, ..., 255 (index = level).
    std::vector<rgb_t> greys;
    // 255 / 15 = 17, so the levels run from 0 to 17. Only the component 255 itself reaches the
    // last one; 254 still falls to 16.
    for (int level = 0; level < 18; ++level) {
        uint8_t v = static_cast<uint8_t>(level * 15);
        greys.push_back({v, v, v});
    }
    color_t palette = paletteOf(greys);
    for (int i = 18; i < 255; ++i) palette.colors[i] = opaque(7, 0, 250);  // far from every grey
    for (uint32_t c = 0; c < 256; ++c) EXPECT_EQ(nearestIndex(palette, c, c, c), c / 15) << c;
    EXPECT_EQ(nearestIndex(palette, 14, 14, 14), 0);
    EXPECT_EQ(nearestIndex(palette, 240, 240, 240), 16);
    EXPECT_EQ(nearestIndex(palette, 254, 254, 254), 16);
    EXPECT_EQ(nearestIndex(palette, 255, 255, 255), 17);
}

// The full table as first defined: every one of the 65536 positions probed
// with the square-rooted distance against all 256 entries, 32767 to beat.
std::vector<uint8_t> bruteForceTable(const color_t& palette) {
    std::vector<uint8_t> table(65536, 0);
    for (int e = 0; e < 65536; ++e) {
        // A position packs three 5-bit levels, red highest. Bit 15 is not used, so the upper half
        // of the table repeats the lower.
        int pr = ((e >> 10) & 31) * 15, pg = ((e >> 5) & 31) * 15, pb = (e & 31) * 15;
        // Larger than any distance possible here: a probe component is at most 31 * 15 = 465,
        // which keeps the distance below 806. Entry 0 is thus always accepted first.
        double best = 32767.0;
        for (int i = 0; i < 256; ++i) {
            int dr = pr - static_cast<int>((palette.colors[i] >> 16) & 0xFF);
            int dg = pg - static_cast<int>((palette.colors[i] >> 8) & 0xFF);
            int db = pb - static_cast<int>(palette.colors[i] & 0xFF);
            double distance = std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db));
            // The strict comparison keeps the earlier entry on a tie, which gives the lower-index
            // rule.
            if (distance < best) {
                best = distance;
                table[e] = static_cast<uint8_t>(i);
            }
        }
    }
    return table;
}

TEST(Palette, LookupsMatchTheBruteForceFullTable) {
    std::mt19937 random(12345);
    std::vector<rgb_t> noisy(255), coarse(255);
    for (rgb_t& c : noisy)
        c = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
    // Few distinct colours on the probe grid: many exact ties.
    for (size_t i = 0; i < coarse.size(); ++i)
        coarse[i] = {static_cast<uint8_t>(i % 3 * 120), static_cast<uint8_t>(i % 5 * 60), static_cast<uint8_t>(i % 2 * 255)};
    // The coarse set repeats the same 30 colours, so entries i and i + 30 are equal and the tie
    // rule is exercised throughout.
    for (const std::vector<rgb_t>& entries : {rampPaletteColors(), noisy, coarse}) {
        color_t palette = paletteOf(entries);
        std::vector<uint8_t> reference = bruteForceTable(palette);
        // The lowest and highest component of every quantisation cell.
        std::vector<uint32_t> samples;
        for (uint32_t level = 0; level < 18; ++level) {
            samples.push_back(level * 15);
            // Level 17 would end at 269, so it is capped and 255 is sampled twice.
            samples.push_back(std::min(level * 15 + 14, 255u));
        }
        // The many-colour form answers the same, whatever the top byte holds.
        std::vector<uint32_t> packed;
        std::vector<uint8_t> expected;
        for (uint32_t r : samples)
            for (uint32_t g : samples)
                for (uint32_t b : samples) {
                    // Same packing as in bruteForceTable: 255, 30, 14 has levels 17, 2, 0 and
                    // reads position 17 * 1024 + 2 * 32 + 0 = 17472.
                    expected.push_back(reference[(r / 15) * 1024 + (g / 15) * 32 + b / 15]);
                    ASSERT_EQ(nearestIndex(palette, r, g, b), expected.back()) << r << "," << g << "," << b;
                    // The top byte varies with red and blue, so a lookup that let it affect the
                    // answer would differ from the expected index.
                    packed.push_back((r * 7 + b) % 256 << 24 | r << 16 | g << 8 | b);
                }
        std::vector<uint8_t> indices(packed.size());
        nearestIndices(palette, packed.data(), packed.size(), indices.data());
        EXPECT_EQ(indices, expected);
    }
}

}  // namespace
