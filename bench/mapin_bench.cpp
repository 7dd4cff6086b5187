// Reading the largest maps the formats allow, and finding a file at the end
// of a container's directory.
#include <benchmark/benchmark.h>

#include <iterator>

#include "mapin/bloodmap.h"
#include "mapin/buildmap.h"
#include "mapin/resource.h"
#include "support/containers.h"
#include "support/mapbuilder.h"
#include "support/tempdir.h"

namespace {

// As many records as the format's version allows.
map_t largestMap(mapFormat_t format) {
    mapLimits_t limits = mapLimits(mapFormatVersion(format));
    map_t map;
    map.sectors.resize(static_cast<size_t>(limits.sectors));
    map.walls.resize(static_cast<size_t>(limits.walls));
    map.sprites.resize(static_cast<size_t>(limits.sprites));
    for (size_t i = 0; i < map.sectors.size(); ++i) map.sectors[i].extra = static_cast<int16_t>(i % 2);
    return map;
}

void readLargestMap(benchmark::State& state) {
    mapFormat_t format = static_cast<mapFormat_t>(state.range(0));
    std::vector<uint8_t> file = buildMapFile(largestMap(format), format);
    bool blood = format >= mapFormat_t::blood600;
    for (auto _ : state) {
        memStream_t stream;
        fillStream(stream, std::vector<uint8_t>(file));
        map_t map;
        int32_t result = blood ? readBloodMap(map, stream) : readBuildMap(map, stream);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(mapFormatName(format));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(readLargestMap)->DenseRange(0, static_cast<int64_t>(std::size(allMapFormats)) - 1);

// "F12.ART": appended piece by piece, as g++ 12 misreads "F" + std::string
// as an overlapping copy.
std::string numberedName(const char* prefix, int number, const char* extension) {
    std::string name = prefix;
    name += std::to_string(number);
    name += extension;
    return name;
}

// A 4096-entry container whose last entry is wanted.
void loadLastContainerEntry(benchmark::State& state) {
    TempDir dir;
    std::vector<containerFile_t> files;
    for (int i = 0; i < 4096; ++i) files.push_back({numberedName("F", i, ".ART"), std::vector<uint8_t>(256, 1)});
    bool rff = state.range(0) != 0;
    writeBytes(rff ? "big.rff" : "big.grp", rff ? packRff(files, 3) : packGrp(files));
    const char* group = rff ? "big.rff" : "big.grp";
    for (auto _ : state) {
        memStream_t stream;
        benchmark::DoNotOptimize(loadResource(stream, "f4095.art", group));
    }
    state.SetLabel(rff ? "rff3" : "grp");
}
BENCHMARK(loadLastContainerEntry)->Arg(0)->Arg(1);

// One texture extraction's worth of lookups in a large container: 100 of
// 1000 entries of 64 KiB each, as many ART files are read from one GRP.
void loadManyFromLargeContainer(benchmark::State& state) {
    TempDir dir;
    std::vector<containerFile_t> files;
    for (int i = 0; i < 1000; ++i) files.push_back({numberedName("T", i, ".ART"), std::vector<uint8_t>(65536, 7)});
    std::vector<std::string> wanted;
    for (int i = 0; i < 1000; i += 10) wanted.push_back(numberedName("t", i, ".art"));
    writeBytes("big.grp", packGrp(files));
    for (auto _ : state) {
        for (const std::string& name : wanted) {
            memStream_t stream;
            benchmark::DoNotOptimize(loadResource(stream, name, "big.grp"));
        }
        releaseContainer();
    }
}
BENCHMARK(loadManyFromLargeContainer)->Unit(benchmark::kMillisecond);

}  // namespace
