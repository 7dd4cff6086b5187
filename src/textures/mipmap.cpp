#include "textures/mipmap.h"

#include <string>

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

// One level: each output pixel is the nearest index to the truncated average
// of the side x side block whose top-left corner it covers.
uint8_t* writeLevel(const tile_t& tile, color_t& palette, int32_t side, uint8_t* out) {
    uint32_t area = static_cast<uint32_t>(side * side);
    size_t width = static_cast<size_t>(tile.width);
    for (int32_t row = 0; row < tile.height / side; ++row)
        for (int32_t column = 0; column < tile.width / side; ++column) {
            uint32_t red = 0, green = 0, blue = 0;
            for (int32_t y = row * side; y < (row + 1) * side; ++y) {
                const uint32_t* source = &tile.pixels[y * width + static_cast<size_t>(column) * side];
                for (int32_t x = 0; x < side; ++x) {
                    red += (source[x] >> 16) & 0xFF;
                    green += (source[x] >> 8) & 0xFF;
                    blue += source[x] & 0xFF;
                }
            }
            *out++ = nearestIndex(palette, red / area, green / area, blue / area);
        }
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
    for (int32_t level = 0; level < mipLevels; ++level) out = writeLevel(tile, palette, 1 << level, out);
    return 0;
}
