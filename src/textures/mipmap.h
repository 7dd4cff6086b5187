// The four 8-bit mip levels of Quake textures, computed from a true-colour
// tile through a target palette.
#pragma once

#include <cstdint>
#include <vector>

#include "textures/art.h"
#include "textures/palette.h"

struct mipMap_t {
    std::vector<uint8_t> data;  // levels 0 to 3 back to back, each row by row, top row first
    int32_t width = 0;          // of level 0
    int32_t height = 0;
    int32_t size = 0;           // n + n/4 + n/16 + n/64 with n = width * height
    int32_t mipOffsets[4] = {0, 0, 0, 0};
};

void clear(mipMap_t& mip);

// Fills `mip` with the tile's four levels, each pixel the palette index
// nearest to the box average of its 1, 4, 16 or 64 source pixels (truncating
// division). A tile whose sides are not both non-zero multiples of 16 first
// gets a larger canvas, in place: each side grows to the next multiple of 16
// above it, the image stays in the top-left corner and the rest is colour 0.
// Always 0.
int32_t genMipMap(tile_t& tile, color_t& palette, mipMap_t& mip);
