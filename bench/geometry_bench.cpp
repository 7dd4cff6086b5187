// Floors of large sectors: outline building and the convex split, for sound
// outlines with many reflex corners or holes and for a tangled one that the
// split's work budget cuts short.
#include <benchmark/benchmark.h>

#include "base/log.h"
#include "geometry/clip.h"
#include "geometry/outline.h"
#include "support/roomshapes.h"

namespace {

void convertFloor(benchmark::State& state, const std::vector<roomLoop_t>& loops) {
    startLog(-1, "");  // below level 0: the failure lines stay quiet
    map_t map;
    addSector(map, loops, 0, -1024);
    size_t shapes = 0;
    for (auto _ : state) {
        area_t area;
        Sector2Area(&map, 0, &area, 0);
        areaClip(&area);
        shapes = area.shapes.size();
        benchmark::DoNotOptimize(area.shapes.data());
    }
    state.counters["walls"] = double(map.walls.size());
    state.counters["pieces"] = double(shapes);
}

void floorOfComb(benchmark::State& state) {
    convertFloor(state, {combLoop(int32_t(state.range(0)))});
}
BENCHMARK(floorOfComb)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void floorAroundPillars(benchmark::State& state) {
    int32_t perSide = int32_t(state.range(0));
    std::vector<roomLoop_t> loops = {rectangleLoop(0, 0, perSide * 40 + 20, perSide * 40 + 20)};
    for (int32_t i = 0; i < perSide; ++i)
        for (int32_t j = 0; j < perSide; ++j) loops.push_back(pillarLoop(20 + i * 40, 20 + j * 40, 20));
    convertFloor(state, loops);
}
BENCHMARK(floorAroundPillars)->Arg(4)->Arg(16)->Arg(40)->Unit(benchmark::kMillisecond);

void floorOfTangledOutline(benchmark::State& state) {
    convertFloor(state, {tangledLoop(int32_t(state.range(0)), uint32_t(state.range(1)))});
}
BENCHMARK(floorOfTangledOutline)->ArgsProduct({{500, 2000, 8000}, {1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

}  // namespace
