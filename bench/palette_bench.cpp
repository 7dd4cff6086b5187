// The colour lookup table: what a palette's first lookup costs, and what
// every later lookup costs.
#include <benchmark/benchmark.h>

#include "support/artbuilder.h"
#include "textures/palette.h"

namespace {

color_t rampPalette() {
    color_t palette;
    // Packs each colour as opaque ARGB: 1, 2, 3 becomes 0xFF010203.
    for (const rgb_t& c : rampPaletteColors())
        palette.colors.push_back(0xFF000000u | c.red << 16 | c.green << 8 | c.blue);
    palette.colors[255] = transparentColor;
    palette.colorCount = 256;
    return palette;
}

void tableBuild(benchmark::State& state) {
    color_t palette = rampPalette();
    for (auto _ : state) {
        // With the table left in place, only the first iteration would pay for a build.
        palette.lookupTable.clear();
        palette.lookupSize = 0;
        benchmark::DoNotOptimize(nearestIndex(palette, 1, 2, 3));
    }
}
BENCHMARK(tableBuild)->Unit(benchmark::kMillisecond);

void lookups(benchmark::State& state) {
    color_t palette = rampPalette();
    // Builds the table before timing starts.
    nearestIndex(palette, 0, 0, 0);
    uint32_t seed = 1;
    for (auto _ : state) {
        // The seed wraps modulo 2^32, and the channels come from its top 24 bits, as the low bits
        // of such a generator repeat soonest: seed 1 first looks up 60, 136, 89.
        seed = seed * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(nearestIndex(palette, seed >> 24, (seed >> 16) & 0xFF, (seed >> 8) & 0xFF));
    }
}
BENCHMARK(lookups);

}  // namespace
