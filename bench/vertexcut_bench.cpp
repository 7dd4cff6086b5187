// Floors of maps meant to be compiled: the cut along the outline's own
// vertices for combs, pillar grids and tangled outlines (which stop at the
// crossing budget), beside the default split of geometry_bench.
#include <benchmark/benchmark.h>

#include "base/log.h"
#include "geometry/sectorcut.h"
#include "support/roomshapes.h"

namespace {

void cutFloor(benchmark::State& state, const std::vector<roomLoop_t>& loops) {
    startLog(-1, "");
    map_t map;
    addSector(map, loops, 0, -1024);
    size_t shapes = 0;
    for (auto _ : state) {
        area_t area;
        Sector2Pieces(map, 0, area, 0, 1.0);
        shapes = area.shapes.size();
        benchmark::DoNotOptimize(area.shapes.data());
    }
    state.counters["walls"] = double(map.walls.size());
    state.counters["pieces"] = double(shapes);
}

void cutComb(benchmark::State& state) { cutFloor(state, {combLoop(int32_t(state.range(0)))}); }
BENCHMARK(cutComb)->Arg(50)->Arg(500)->Arg(1400)->Unit(benchmark::kMillisecond);

void cutAroundPillars(benchmark::State& state) {
    int32_t perSide = int32_t(state.range(0));
    std::vector<roomLoop_t> loops = {rectangleLoop(0, 0, perSide * 40 + 20, perSide * 40 + 20)};
    for (int32_t i = 0; i < perSide; ++i)
        for (int32_t j = 0; j < perSide; ++j) loops.push_back(pillarLoop(20 + i * 40, 20 + j * 40, 20));
    cutFloor(state, loops);
}
BENCHMARK(cutAroundPillars)->Arg(4)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void cutTangledOutline(benchmark::State& state) {
    cutFloor(state, {tangledLoop(int32_t(state.range(0)), 1)});
}
BENCHMARK(cutTangledOutline)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
