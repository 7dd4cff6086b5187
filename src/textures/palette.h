// Palettes: the 256 true colours of 8-bit tile indices, and the way back from
// a true colour to the nearest index through a lookup table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Colours are packed 0xAARRGGBB; in memory (little-endian) each entry's bytes
// lie in the order blue, green, red, alpha, as the TGA writer stores them.
struct color_t {
    std::vector<uint32_t> colors;
    int32_t colorCount = 0;  // 0 while empty, 256 once loaded
    std::vector<uint8_t> lookupTable;
    int32_t lookupSize = 0;  // 0 until the first lookup, then 65536
};

// The colour every palette gives index 255: transparent magenta.
constexpr uint32_t transparentColor = 0x00FF00FF;

// Loads an ACT colour table or a 6-bit VGA palette (any file of at least 256
// bytes; its first 765 bytes are 255 red-green-blue triplets) from disk or
// the container named `containerName`. 0 on success, 1 on failure (already
// reported).
int32_t loadFile(color_t& palette, const std::string& name, const std::string& containerName = "");

// The index nearest to a colour quantised to 18 levels per component (ties
// to the lower index). The table is built on the first call; an empty
// palette answers 0.
uint8_t nearestIndex(color_t& palette, uint32_t red, uint32_t green, uint32_t blue);

// nearestIndex of each of `count` colours packed as 0x..RRGGBB (the top
// byte is not looked at), into `indices`.
void nearestIndices(color_t& palette, const uint32_t* colors, size_t count, uint8_t* indices);

void clear(color_t& palette);
