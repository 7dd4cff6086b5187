// The wall pass must stay linear in the walls: a grid of rooms joined by
// openings, up to the 16384 walls a version 8 or 9 map may hold.
#include <benchmark/benchmark.h>

#include "base/log.h"
#include "geometry/convert.h"
#include "support/largemaps.h"

namespace {

void wallPass(benchmark::State& state) {
    map_t map = roomGrid(static_cast<int>(state.range(0)));
    convertOptions_t options;
    options.skipFloors = options.skipCeilings = true;
    std::vector<int32_t> selection;
    for (int32_t s = 0; s < map.numSectors; ++s) selection.push_back(s);
    startLog(-1, "");  // no console output
    for (auto _ : state) {
        areaList_t list;
        convertMap(map, selection, options, list);
        benchmark::DoNotOptimize(list.count);
        clearAreaList(list);
    }
    state.SetComplexityN(map.numWalls);
}

}  // namespace

BENCHMARK(wallPass)->Arg(8)->Arg(16)->Arg(32)->Arg(45)->Arg(64)->Complexity(benchmark::oN);
