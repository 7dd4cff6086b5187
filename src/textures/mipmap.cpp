#include "textures/mipmap.h"

#include <string>
#include <vector>

#include "base/log.h"

namespace {

constexpr int32_t mipLevels = 4;

bool needsNewCanvas(const tile_t& tile) {
    return tile.width % 16 != 0 || tile.height % 16 != 0 || tile.width == 0 || tile.height == 0;
}

// Even a side that is already a multiple of 16 grows by 16 once the canvas
// is resized: 64 x 20 becomes 80 x 32.
int32_t grownSide(int32_t side) { return side + 16 - side % 16; }

void resizeCanvas(tile_t& tile) {
    logMessage("genMipMap:: tile[" + std::to_string(static_cast<uint32_t>(tile.tileNumber)) + "], canvas resized",
               0);
    int32_t width = grownSide(tile.width), height = grownSide(tile.height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    for (int32_t y = 0; y < tile.height; ++y)
        for (int32_t x = 0; x < tile.width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = tile.pixels[static_cast<size_t>(y) * tile.width + x];
    tile.pixels = std::move(pixels);
    tile.width = width;
    tile.height = height;
}

// The colour sums of the blocks of one level, block by block, row by row.
struct blockSums_t {
    int32_t columns = 0, rows = 0;
    std::vector<uint32_t> red, green, blue;
};

// Level 0: every pixel is its own block.
blockSums_t pixelSums(const tile_t& tile) {
    blockSums_t sums;
    sums.columns = tile.width;
    sums.rows = tile.height;
    size_t n = tile.pixels.size();
    sums.red.resize(n);
    sums.green.resize(n);
    sums.blue.resize(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = tile.pixels[i];
        sums.red[i] = (c >> 16) & 0xFF;
        sums.green[i] = (c >> 8) & 0xFF;
        sums.blue[i] = c & 0xFF;
    }
    return sums;
}

// The next level's blocks, twice as wide and high: each the sum of four
// blocks of this level, so no pixel is read again. Integer sums, so the
// averages are exactly those of the pixels themselves.
blockSums_t mergedSums(const blockSums_t& finer) {
    blockSums_t sums;
    sums.columns = finer.columns / 2;
    sums.rows = finer.rows / 2;
    size_t n = size_t(sums.columns) * size_t(sums.rows);
    sums.red.resize(n);
    sums.green.resize(n);
    sums.blue.resize(n);
    size_t width = size_t(finer.columns);
    for (int32_t row = 0; row < sums.rows; ++row)
        for (int32_t column = 0; column < sums.columns; ++column) {
            size_t out = size_t(row) * size_t(sums.columns) + size_t(column);
            size_t top = size_t(2 * row) * width + size_t(2 * column), bottom = top + width;
            auto add = [&](const std::vector<uint32_t>& from) {
                return from[top] + from[top + 1] + from[bottom] + from[bottom + 1];
            };
            sums.red[out] = add(finer.red);
            sums.green[out] = add(finer.green);
            sums.blue[out] = add(finer.blue);
        }
    return sums;
}

// One level: each output pixel is the nearest index to the truncated average
// of the side x side block whose top-left corner it covers.
uint8_t* writeLevel(const blockSums_t& sums, uint32_t area, color_t& palette, uint8_t* out) {
    for (size_t i = 0; i < sums.red.size(); ++i)
        *out++ = nearestIndex(palette, sums.red[i] / area, sums.green[i] / area, sums.blue[i] / area);
    return out;
}

}  // namespace

void clear(mipMap_t& mip) { mip = mipMap_t{}; }

int32_t genMipMap(tile_t& tile, color_t& palette, mipMap_t& mip) {
    // A record whose pixels do not cover its size is completed with colour 0
    // rather than read out of bounds.
    tile.pixels.resize(static_cast<size_t>(tile.width) * tile.height, 0);
    if (needsNewCanvas(tile)) resizeCanvas(tile);
    int32_t n = tile.width * tile.height;
    mip.width = tile.width;
    mip.height = tile.height;
    mip.size = n + n / 4 + n / 16 + n / 64;
    mip.mipOffsets[0] = 0;
    mip.mipOffsets[1] = n;
    mip.mipOffsets[2] = n + n / 4;
    mip.mipOffsets[3] = n + n / 4 + n / 16;
    mip.data.assign(static_cast<size_t>(mip.size), 0);
    uint8_t* out = mip.data.data();
    blockSums_t sums = pixelSums(tile);
    for (int32_t level = 0; level < mipLevels; ++level) {
        if (level > 0) sums = mergedSums(sums);
        uint32_t side = 1u << level;
        out = writeLevel(sums, side * side, palette, out);
    }
    return 0;
}
