// The whole conversion road and its parts on maps of realistic size, beside
// the floor that bounds it: reading the input and writing as many bytes as
// the map text through the same replace helper (temporary file, sync,
// rename). "ratio" is the median of paired road / floor times. The second
// argument, where there is one, is the thread count: 1, or 0 for the
// default of one per core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "app/settings.h"
#include "base/log.h"
#include "base/tasks.h"
#include "geometry/convert.h"
#include "mapin/map.h"
#include "mapout/quakemap.h"
#include "platform/files.h"
#include "support/largemaps.h"
#include "support/mapbuilder.h"
#include "support/tempdir.h"

namespace {

const char* const inputName = "town.map";
const char* const outputName = "town-out.map";
const char* const floorName = "floor.map";

int32_t threadsOf(int64_t arg) { return arg > 0 ? int32_t(arg) : defaultThreadCount(); }

void quietSettings(bool quake1, int32_t threads = 1) {
    resetRunSettings();
    runSettings.threads = threads;
    startLog(-1, inputName);  // no console output
    runSettings.inputMapName = inputName;
    runSettings.outputMapName = outputName;
    runSettings.runFlags = flagReplace | (quake1 ? flagQuake1 : 0);
    setDefaultCaulkTexture();
}

std::vector<int32_t> allSectors(const map_t& map) {
    std::vector<int32_t> selection;
    for (int32_t s = 0; s < map.numSectors; ++s) selection.push_back(s);
    return selection;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: the input read whole, `bytes` bytes written through the helper.
double floorSeconds(size_t bytes) {
    static std::vector<char> text;
    text.assign(bytes, 'x');
    auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> input;
    readWholeFile(inputName, input);
    std::string reason;
    writeFileReplacing(floorName, text.data(), text.size(), reason);
    benchmark::DoNotOptimize(input.data());
    return secondsSince(start);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct townFile_t {
    TempDir dir;
    size_t inputBytes = 0;
    townFile_t() {
        std::vector<uint8_t> bytes = buildMapFile(townMap(21, 21), mapFormat_t::build7);
        writeBytes(inputName, bytes);
        inputBytes = bytes.size();
    }
};

void reportMap(benchmark::State& state, const map_t& map) {
    state.counters["sectors"] = map.numSectors;
    state.counters["walls"] = map.numWalls;
}

// Load, select, convert, write: the program's own conversion run, paired
// with the floor in every iteration.
void roadWhole(benchmark::State& state) {
    townFile_t town;
    bool quake1 = state.range(0) != 0;
    int32_t threads = threadsOf(state.range(1));
    std::vector<double> ratios;
    size_t outputBytes = 0;
    for (auto _ : state) {
        quietSettings(quake1, threads);
        startLog(-1, inputName);
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(runConversion());
        double road = secondsSince(start);
        state.SetIterationTime(road);
        outputBytes = size_t(std::filesystem::file_size(outputName));
        ratios.push_back(road / floorSeconds(outputBytes));
    }
    state.SetLabel(quake1 ? "Quake I" : "Quake II");
    state.counters["threads"] = threads;
    state.counters["ratio"] = median(ratios);
    state.counters["inputBytes"] = double(town.inputBytes);
    state.counters["outputBytes"] = double(outputBytes);
    state.SetBytesProcessed(int64_t(state.iterations() * outputBytes));
}
BENCHMARK(roadWhole)->ArgsProduct({{0, 1}, {1, 0}})->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor alone, for the same output size as the Quake II text.
void roadFloor(benchmark::State& state) {
    townFile_t town;
    quietSettings(false);
    runConversion();
    size_t outputBytes = size_t(std::filesystem::file_size(outputName));
    for (auto _ : state) state.SetIterationTime(floorSeconds(outputBytes));
    state.SetBytesProcessed(int64_t(state.iterations() * outputBytes));
}
BENCHMARK(roadFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

void roadLoad(benchmark::State& state) {
    townFile_t town;
    quietSettings(false);
    map_t map;
    for (auto _ : state) {
        clearMap(map);
        benchmark::DoNotOptimize(loadMap(map, inputName));
    }
    reportMap(state, map);
    state.SetBytesProcessed(int64_t(state.iterations() * town.inputBytes));
}
BENCHMARK(roadLoad)->Unit(benchmark::kMillisecond);

void convertWhole(benchmark::State& state, const map_t& map) {
    taskTeam_t team(runSettings.threads);
    convertOptions_t options = convertOptionsOf(runSettings);
    options.team = &team;
    for (auto _ : state) {
        startLog(-1, inputName);
        areaList_t list;
        convertMap(map, allSectors(map), options, list);
        benchmark::DoNotOptimize(list.count);
        clearAreaList(list);
    }
    reportMap(state, map);
    state.counters["threads"] = runSettings.threads;
}

void roadConvert(benchmark::State& state) {
    quietSettings(false, threadsOf(state.range(0)));
    convertWhole(state, townMap(21, 21));
}
BENCHMARK(roadConvert)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Runs `text` on the converted town, copied afresh outside the timing;
// text gives the number of bytes it made.
template <typename Text>
void timeTownText(benchmark::State& state, bool quake1, Text text) {
    map_t map = townMap(21, 21);
    areaList_t converted;
    convertMap(map, allSectors(map), convertOptionsOf(runSettings), converted);
    size_t outputBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        areaList_t list = converted;
        state.ResumeTiming();
        outputBytes = text(list);
        state.PauseTiming();
        clearAreaList(list);
        state.ResumeTiming();
    }
    state.SetLabel(quake1 ? "Quake I" : "Quake II");
    state.counters["outputBytes"] = double(outputBytes);
    state.SetBytesProcessed(int64_t(state.iterations() * outputBytes));
}

// Scaling, the map text and its file.
void roadText(benchmark::State& state) {
    TempDir dir;
    bool quake1 = state.range(0) != 0;
    quietSettings(quake1);
    quakeMapOptions_t options = quakeMapOptionsOf(runSettings);
    timeTownText(state, quake1, [&](areaList_t& list) {
        writeQuakeMap(outputName, list, options);
        state.PauseTiming();
        size_t bytes = size_t(std::filesystem::file_size(outputName));
        state.ResumeTiming();
        return bytes;
    });
}
BENCHMARK(roadText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Scaling and the map text alone, in memory without a file.
void roadTextAlone(benchmark::State& state) {
    bool quake1 = state.range(0) != 0;
    quietSettings(quake1);
    quakeMapOptions_t options = quakeMapOptionsOf(runSettings);
    timeTownText(state, quake1, [&](areaList_t& list) {
        size_t bytes = 0;
        quakeMapText(list, options, [&](std::string_view piece) { bytes += piece.size(); });
        return bytes;
    });
}
BENCHMARK(roadTextAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One sector around many pillars against a grid of rooms with as many walls:
// the convex split and the hole bridging must grow about linearly.
void convertPillarHall(benchmark::State& state) {
    quietSettings(false);
    convertWhole(state, pillarHall(int32_t(state.range(0))));
}
BENCHMARK(convertPillarHall)->Arg(256)->Arg(1024)->Arg(2047)->Unit(benchmark::kMillisecond);

void convertRoomGrid(benchmark::State& state) {
    quietSettings(false);
    convertWhole(state, roomGrid(int32_t(state.range(0))));
}
BENCHMARK(convertRoomGrid)->Arg(16)->Arg(32)->Arg(45)->Unit(benchmark::kMillisecond);

// The program's conversion run on a version 8 file of side x side joined
// rooms, up to the 4096 sectors and 16384 walls such a map may hold: twice
// the walls should cost about twice the time.
void roadGrowth(benchmark::State& state) {
    TempDir dir;
    map_t map = roomGrid(int32_t(state.range(0)));
    writeBytes(inputName, buildMapFile(map, mapFormat_t::build8));
    for (auto _ : state) {
        quietSettings(false);
        benchmark::DoNotOptimize(runConversion());
    }
    reportMap(state, map);
    state.SetComplexityN(map.numWalls);
}
BENCHMARK(roadGrowth)->Arg(16)->Arg(23)->Arg(32)->Arg(45)->Arg(64)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
