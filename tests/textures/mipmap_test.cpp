#include "textures/mipmap.h"

#include <gtest/gtest.h>

#include <random>

#include "support/logcapture.h"

namespace {

uint32_t opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// A palette of the given colours; the rest are far-off copies of a dark
// olive so that they never win.
color_t paletteOf(const std::vector<uint32_t>& colors) {
    color_t palette;
    palette.colors.assign(256, opaque(90, 90, 0));
    for (size_t i = 0; i < colors.size(); ++i) palette.colors[i] = colors[i];
    palette.colors[255] = 0x00FF00FFu;
    palette.colorCount = 256;
    return palette;
}

tile_t solidTile(int32_t width, int32_t height, uint32_t color, int32_t number = 12) {
    return {std::vector<uint32_t>(static_cast<size_t>(width) * height, color), width, height, number};
}

TEST(MipMap, SixtyFourSquareNeedsNoNewCanvas) {
    tile_t tile = solidTile(64, 64, opaque(255, 0, 0));
    color_t palette = paletteOf({opaque(0, 0, 0), opaque(255, 0, 0)});
    nearestIndex(palette, 0, 0, 0);  // table built beforehand: only genMipMap's own messages remain
    mipMap_t mip;
    captureLog();
    EXPECT_EQ(genMipMap(tile, palette, mip), 0);
    EXPECT_EQ(takeCapturedLog(), "");
    EXPECT_EQ(mip.width, 64);
    EXPECT_EQ(mip.height, 64);
    EXPECT_EQ(mip.size, 5440);
    EXPECT_EQ(std::vector<int32_t>(mip.mipOffsets, mip.mipOffsets + 4), (std::vector<int32_t>{0, 4096, 5120, 5376}));
    EXPECT_EQ(mip.data, std::vector<uint8_t>(5440, 1));
    clear(mip);
    EXPECT_TRUE(mip.data.empty());
    EXPECT_EQ(mip.size, 0);
    EXPECT_EQ(mip.mipOffsets[3], 0);
}

TEST(MipMap, CanvasGrowsToTheNextMultipleOfSixteenAbove) {
    struct Case {
        int32_t width, height;
        int32_t newWidth, newHeight;
    } cases[] = {{20, 20, 32, 32}, {64, 20, 80, 32}, {1, 16, 16, 32}, {15, 33, 16, 48}};
    for (const Case& c : cases) {
        tile_t tile = solidTile(c.width, c.height, opaque(255, 255, 255), -2);  // shown as unsigned
        color_t palette = paletteOf({opaque(0, 0, 0), opaque(255, 255, 255)});
        nearestIndex(palette, 0, 0, 0);
        mipMap_t mip;
        captureLog();
        genMipMap(tile, palette, mip);
        EXPECT_EQ(takeCapturedLog(), "genMipMap:: tile[4294967294], canvas resized\n");
        ASSERT_EQ(tile.width, c.newWidth);
        ASSERT_EQ(tile.height, c.newHeight);
        EXPECT_EQ(tile.tileNumber, -2);
        EXPECT_EQ(mip.width, c.newWidth);
        EXPECT_EQ(mip.height, c.newHeight);
        // The old image in the top-left corner, colour 0 elsewhere.
        for (int32_t y = 0; y < tile.height; ++y)
            for (int32_t x = 0; x < tile.width; ++x) {
                bool inside = x < c.width && y < c.height;
                ASSERT_EQ(tile.pixels[static_cast<size_t>(y) * tile.width + x], inside ? opaque(255, 255, 255) : 0u);
                ASSERT_EQ(mip.data[static_cast<size_t>(y) * tile.width + x], inside ? 1 : 0);
            }
        // A second call finds the canvas right and says nothing.
        captureLog();
        genMipMap(tile, palette, mip);
        EXPECT_EQ(takeCapturedLog(), "");
        EXPECT_EQ(tile.width, c.newWidth);
    }
}

TEST(MipMap, LevelsAreBoxAveragesTopRowFirst) {
    // Quadrants of 8 x 8: red, green on top, blue, white below.
    const uint32_t red = opaque(255, 0, 0), green = opaque(0, 255, 0), blue = opaque(0, 0, 255),
                   white = opaque(255, 255, 255);
    tile_t tile = solidTile(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tile.pixels[y * 16 + x] = y < 8 ? (x < 8 ? red : green) : (x < 8 ? blue : white);
    color_t palette = paletteOf({opaque(0, 0, 0), red, green, blue, white});
    mipMap_t mip;
    genMipMap(tile, palette, mip);
    ASSERT_EQ(mip.size, 256 + 64 + 16 + 4);
    EXPECT_EQ(mip.data[15], 2);        // level 0, row 0, last column
    EXPECT_EQ(mip.data[8 * 16], 3);    // level 0, row 8, first column
    EXPECT_EQ(mip.data[256 + 7], 2);   // level 1 (8 x 8), row 0, last column
    EXPECT_EQ(mip.data[256 + 63], 4);  // level 1, last pixel
    EXPECT_EQ(std::vector<uint8_t>(mip.data.begin() + 336, mip.data.end()), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(MipMap, AveragesTruncate) {
    // Level 1 of a tile whose top-left 2 x 2 block holds two pixels of each
    // colour: the average index is the entry nearest the truncated average.
    struct Case {
        uint32_t first, second;
        uint32_t average;  // the colour of the palette entry that must win
    } cases[] = {
        // (127.5 -> 127, 0, 127); red and blue themselves are farther.
        // Both 127 and 128 fall in the same quantisation cell, so the
        // next case shows the truncation itself.
        {opaque(255, 0, 0), opaque(0, 0, 255), opaque(127, 0, 127)},
        // 29.5 truncates to 29 (the level of 15); rounding, up or to the
        // even neighbour, would give 30 and the entry of 30.
        {opaque(59, 59, 59), opaque(0, 0, 0), opaque(15, 15, 15)},
    };
    for (const Case& c : cases) {
        tile_t tile = solidTile(16, 16, 0);
        tile.pixels[0] = tile.pixels[17] = c.first;
        tile.pixels[1] = tile.pixels[16] = c.second;
        color_t palette = paletteOf({opaque(0, 0, 0), c.average, opaque(30, 30, 30), c.first, c.second});
        mipMap_t mip;
        genMipMap(tile, palette, mip);
        EXPECT_EQ(mip.data[256], 1) << std::hex << c.first;
    }
}

// Every level of a noisy tile against the block averages taken straight
// from its pixels.
TEST(MipMap, LevelsAreTheTruncatedBlockAveragesOfThePixels) {
    std::mt19937 random(3);
    std::vector<uint32_t> colors;
    for (int i = 0; i < 255; ++i) colors.push_back(opaque(random() % 256, random() % 256, random() % 256));
    color_t palette = paletteOf(colors);
    tile_t tile = solidTile(48, 32, 0);
    for (uint32_t& pixel : tile.pixels) pixel = random() % 4 ? opaque(random() % 256, random() % 256, random() % 256) : 0x00FF00FFu;
    mipMap_t mip;
    genMipMap(tile, palette, mip);
    for (int level = 0; level < 4; ++level) {
        int side = 1 << level;
        const uint8_t* out = mip.data.data() + mip.mipOffsets[level];
        for (int row = 0; row < 32 / side; ++row)
            for (int column = 0; column < 48 / side; ++column) {
                uint32_t sum[3] = {0, 0, 0};
                for (int y = row * side; y < (row + 1) * side; ++y)
                    for (int x = column * side; x < (column + 1) * side; ++x)
                        for (int c = 0; c < 3; ++c) sum[c] += (tile.pixels[y * 48 + x] >> (16 - 8 * c)) & 0xFF;
                uint32_t area = uint32_t(side * side);
                ASSERT_EQ(*out++, nearestIndex(palette, sum[0] / area, sum[1] / area, sum[2] / area))
                    << "level " << level << " row " << row << " column " << column;
            }
    }
}

}  // namespace
