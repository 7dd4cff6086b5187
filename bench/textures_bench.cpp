// Per-tile texture modes: 300 tiles of 64 x 64 written as single files, with
// the mip levels that WAL and MIP carry. "perFile" is the time per file. Each
// mode runs twice: replacing the files the iteration before wrote, and
// writing into a folder that does not exist yet (a first extraction).
#include <benchmark/benchmark.h>

#include "base/log.h"
#include "mapin/map.h"
#include "support/artbuilder.h"
#include "support/tempdir.h"
#include "textures/extract.h"

namespace {

const int tileCount = 300;

void writeTiles() {
    artFileSpec_t spec;
    for (int k = 0; k < tileCount; ++k)
        spec.tiles.push_back({64, 64, 0, columnMajor(64, 64, [k](int x, int y) { return uint8_t((x * 7 + y * 3 + k) % 255); })});
    writeBytes("TILES000.ART", buildArt(spec));
    writeBytes("in.act", buildActPalette(rampPaletteColors()));
}

map_t mapOfEveryTile() {
    map_t map;
    map.sectors.resize(1);
    map.numSectors = 1;
    map.walls.resize(tileCount);
    map.numWalls = tileCount;
    for (int k = 0; k < tileCount; ++k) map.walls[k].tile = int16_t(k);
    return map;
}

const char* modeLabel(texExtractMode_t mode) {
    return mode == texExtractTga ? "TGA" : mode == texExtractWal ? "WAL" : "MIP";
}

// Arguments: the mode, and 1 to replace the files of the iteration before
// or 0 to write each iteration into a new folder.
void extractPerTile(benchmark::State& state) {
    TempDir dir;
    writeTiles();
    map_t map = mapOfEveryTile();
    extractOptions_t options;
    options.mode = texExtractMode_t(state.range(0));
    bool replacing = state.range(1) != 0;
    options.palIn = "in.act";
    if (options.mode != texExtractTga) options.palOut = "in.act";
    options.texFolder = "tex";
    options.mayReplace = [](const std::string&) { return replaceLeave_t::write; };
    startLog(-1, "");
    int folder = 0;
    for (auto _ : state) {
        if (!replacing) options.texFolder = "tex" + std::to_string(folder++);
        benchmark::DoNotOptimize(texExtract(map, options));
    }
    state.SetLabel(std::string(modeLabel(options.mode)) + (replacing ? " replacing" : " new folder"));
    state.counters["perFile"] = benchmark::Counter(double(state.iterations()) * tileCount,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(extractPerTile)
    ->ArgsProduct({{texExtractTga, texExtractWal, texExtractMip}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
