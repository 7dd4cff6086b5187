// Mip levels of one real-sized tile, with the palette's table already built.
#include <benchmark/benchmark.h>

#include "support/artbuilder.h"
#include "textures/mipmap.h"

namespace {

void genMipMap256(benchmark::State& state) {
    color_t palette;
    for (const rgb_t& c : rampPaletteColors())
        palette.colors.push_back(0xFF000000u | c.red << 16 | c.green << 8 | c.blue);
    palette.colors[255] = transparentColor;
    palette.colorCount = 256;
    // The first lookup builds the palette's table; doing it here, once the colours are final,
    // keeps that cost out of the timed loop.
    nearestIndex(palette, 0, 0, 0);
    std::vector<uint8_t> columns = proceduralTile(256, 256, 0, 7);
    tile_t tile;
    tile.width = tile.height = 256;
    tile.tileNumber = 1;
    tile.pixels.resize(256 * 256);
    // The source holds whole columns and the tile whole rows, so the indices swap: x = 2, y = 3
    // reads entry 515 and writes entry 770.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) tile.pixels[y * 256 + x] = palette.colors[columns[x * 256 + y]];
    for (auto _ : state) {
        mipMap_t mip;
        genMipMap(tile, palette, mip);
        benchmark::DoNotOptimize(mip.data.data());
    }
}
BENCHMARK(genMipMap256)->Unit(benchmark::kMicrosecond);

}  // namespace
