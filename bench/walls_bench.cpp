// The wall pass must stay linear in the walls: a grid of rooms joined by
// openings, up to the 8192 walls a map may hold.
#include <benchmark/benchmark.h>

#include "app/run.h"
#include "app/settings.h"
#include "base/log.h"
#include "geometry/convert.h"
#include "support/mapbuilder.h"

namespace {

// side x side rooms of four walls each, every neighbour pair joined.
map_t roomGrid(int side) {
    map_t map;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            addSector(map, {rectangleLoop(column * 256, row * 256, column * 256 + 256, row * 256 + 256)},
                      0, -8192, 0, 1, 2);
    joinSectors(map);
    return map;
}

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

BENCHMARK(wallPass)->Arg(8)->Arg(16)->Arg(32)->Arg(45)->Complexity(benchmark::oN);
