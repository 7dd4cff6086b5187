// Builders of Build ART tile files and of palettes, for tests, benchmarks and
// the sample tool. Every file is made in memory, byte by byte.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One tile of an ART file: its size, its animation word and its palette
// indices column by column (all `height` bytes of column 0 from the top, then
// column 1, ...). Missing pixel bytes are written as 0.
struct artTileSpec_t {
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t animation = 0;
    std::vector<uint8_t> columns;
};

// A whole ART file. The header fields follow the tiles unless given: the
// first tile number is `start`, the last start + tiles - 1, the tile count
// field the number of tiles. Giving `end` or `tileCountField` explicitly makes
// hostile or inconsistent headers: when the header claims more tiles than are
// listed, the file holds the header and the listed widths only (a file cut
// short in its size table). `truncateTo` cuts the file to that many bytes;
// pixel blocks are never built past it, so a huge claimed tile stays cheap.
struct artFileSpec_t {
    int32_t version = 1;
    int32_t start = 0;
    std::optional<int32_t> end;
    std::optional<int32_t> tileCountField;
    std::vector<artTileSpec_t> tiles;
    std::optional<size_t> truncateTo;
};

std::vector<uint8_t> buildArt(const artFileSpec_t& spec);

// Column-major palette indices of a width x height tile whose pixel (x, y)
// is index(x, y).
std::vector<uint8_t> columnMajor(int width, int height, const std::function<uint8_t(int x, int y)>& index);

struct rgb_t {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// A 768-byte ACT colour table (8 bits per component); entries not given are
// black.
std::vector<uint8_t> buildActPalette(const std::vector<rgb_t>& entries);

// A 768-byte raw VGA palette: components are taken as 6-bit values (0..63,
// higher bits dropped); entries not given are black.
std::vector<uint8_t> buildVgaPalette(const std::vector<rgb_t>& entries);

// A full 256-colour palette in 8-bit components: sixteen ramps of sixteen
// shades each, from dark to bright, in distinct hues, like the palettes of
// the Build games. Entry 255 is magenta.
std::vector<rgb_t> rampPaletteColors();

// The same palette in 6-bit components (each divided by 4).
std::vector<rgb_t> toSixBit(const std::vector<rgb_t>& colors);

// A procedural tile of the ramp palette, column-major: bricks, checks, stripes
// or rings chosen by `style` (0..3), shaded along one ramp chosen by `ramp`
// (0..15). Deterministic: the same arguments give the same bytes.
std::vector<uint8_t> proceduralTile(int width, int height, int style, int ramp);
