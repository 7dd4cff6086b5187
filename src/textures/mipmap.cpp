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
// Blue, green and red each take a 21-bit field of one number, wide enough for
// the 64 pixels of the coarsest block, so that one addition sums all three.
struct blockSums_t {
    int32_t columns = 0, rows = 0;
    std::vector<uint64_t> sums;
};

constexpr int fieldBits = 21;
constexpr uint64_t fieldMask = (uint64_t{1} << fieldBits) - 1;

uint64_t spread(uint32_t color) {
    return uint64_t(color & 0xFF) | uint64_t((color >> 8) & 0xFF) << fieldBits |
           uint64_t((color >> 16) & 0xFF) << 2 * fieldBits;
}

// The next level's blocks, twice as wide and high, each the sum of four
// blocks of the finer level (level 0: the pixels themselves), so no pixel is
// read again. Integer sums, so the averages are exactly those of the pixels.
template <typename value_t, typename sum_t>
blockSums_t mergedSums(const value_t* finer, int32_t finerColumns, int32_t finerRows, sum_t sumOf) {
    blockSums_t merged;
    merged.columns = finerColumns / 2;
    merged.rows = finerRows / 2;
    merged.sums.resize(size_t(merged.columns) * size_t(merged.rows));
    size_t width = size_t(finerColumns);
    uint64_t* out = merged.sums.data();
    for (int32_t row = 0; row < merged.rows; ++row) {
        const value_t* top = finer + size_t(2 * row) * width;
        const value_t* bottom = top + width;
        for (int32_t column = 0; column < merged.columns; ++column, top += 2, bottom += 2)
            *out++ = sumOf(top[0]) + sumOf(top[1]) + sumOf(bottom[0]) + sumOf(bottom[1]);
    }
    return merged;
}

// One level above the first: each output pixel is the nearest index to the
// truncated average of the block whose top-left corner it covers (`shift`:
// the block holds 2^shift pixels).
uint8_t* writeLevel(const blockSums_t& level, int shift, color_t& palette, uint8_t* out) {
    std::vector<uint32_t> averages(level.sums.size());
    for (size_t i = 0; i < averages.size(); ++i) {
        uint64_t sum = level.sums[i];
        uint32_t blue = uint32_t(sum & fieldMask) >> shift;
        uint32_t green = uint32_t(sum >> fieldBits & fieldMask) >> shift;
        uint32_t red = uint32_t(sum >> 2 * fieldBits & fieldMask) >> shift;
        averages[i] = red << 16 | green << 8 | blue;
    }
    nearestIndices(palette, averages.data(), averages.size(), out);
    return out + averages.size();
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
    // Level 0 is the pixels themselves.
    nearestIndices(palette, tile.pixels.data(), tile.pixels.size(), out);
    out += n;
    blockSums_t level = mergedSums(tile.pixels.data(), tile.width, tile.height, spread);
    for (int32_t next = 1; next < mipLevels; ++next) {
        out = writeLevel(level, 2 * next, palette, out);
        if (next + 1 < mipLevels)
            level = mergedSums(level.sums.data(), level.columns, level.rows, [](uint64_t sum) { return sum; });
    }
    return 0;
}
