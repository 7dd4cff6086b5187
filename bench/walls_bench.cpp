// The wall pass must stay linear in the walls: a grid of rooms joined by
// openings, up to the 16384 walls a version 8 or 9 map may hold.
#include <benchmark/benchmark.h>

#include "app/run.h"
#include "app/settings.h"
#include "base/log.h"
#include "geometry/convert.h"
#include "support/largemaps.h"

namespace {

void wallPass(benchmark::State& state) {
    map_t map = roomGrid(static_cast<int>(state.range(0)));
    runSettings.runFlags = flagSkipFloors | flagSkipCeilings;
    startLog(-1, "");  // no console output
    for (auto _ : state) {
        selectedSectors.clear();
        for (int32_t s = 0; s < map.numSectors; ++s) selectedSectors.push_back(s);
        selectedSectorCount = map.numSectors;
        areaList_t list;
        convertMap(map, list);
        benchmark::DoNotOptimize(list.count);
        clearAreaList(list);
    }
    state.SetComplexityN(map.numWalls);
}

}  // namespace

BENCHMARK(wallPass)->Arg(8)->Arg(16)->Arg(32)->Arg(45)->Arg(64)->Complexity(benchmark::oN);
