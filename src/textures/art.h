// Tiles of the Build ART files, turned into true-colour images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textures/palette.h"

// One extracted tile: colours (0xAARRGGBB) row by row, top row first; pixel
// (x, y) is element y * width + x.
struct tile_t {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t tileNumber = 0;
};

void clear(tile_t& tile);

// The name of ART file `fileNumber`: TILES000.ART, TILES001.ART, ...
std::string artFileName(int fileNumber);

// Reads the wanted tiles (ascending, without repeats) from TILES000.ART,
// TILES001.ART, ... (on disk or in the container named `containerName`) and appends one tile
// per wanted number that has a size, in ascending order, coloured through
// `palette`. The walk stops at the first missing file, at a bad file, or once
// every wanted number has been dealt with; a wanted number smaller than the
// tile being scanned is never passed, so it blocks those after it.
// Returns artUnreadable when TILES000.ART is missing or cannot be read as an
// ART file (nothing at all could be extracted), artRead otherwise.
enum : int32_t { artRead = 0, artUnreadable = 1 };
int32_t loadArt(const std::vector<int32_t>& wanted, std::vector<tile_t>& tiles, const color_t& palette,
             const std::string& containerName = "");
