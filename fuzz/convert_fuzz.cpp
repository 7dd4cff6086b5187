// The whole road from map file to Quake map over arbitrary map bytes behind
// a valid header: outlines, clipping, wall brushes and the writer, with -1
// selection entries and broken wall links wherever the fuzzer puts them.
#include "fuzzsupport.h"
#include "geometry/convert.h"
#include "mapin/map.h"
#include "mapout/quakemap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzFolder();
    freshRun();
    if (size < 2) return 0;
    // The first byte picks the skips, Quake I and integer planes.
    convertOptions_t options;
    options.skipFloors = data[0] & 1;
    options.skipCeilings = data[0] & 2;
    options.skipWalls = data[0] & 4;
    quakeMapOptions_t writer;
    writer.quake1 = data[0] & 8;
    writer.integerPlanes = data[0] & 16;
    putFile("fuzz.map", framedMap(data + 1, size - 1));
    map_t map;
    if (loadMap(map, "fuzz.map") != mapLoaded) return 0;
    std::vector<int32_t> selection;
    for (int32_t s = 0; s < map.numSectors; ++s) selection.push_back(s);
    areaList_t list;
    convertMap(map, selection, options, list);
    writeQuakeMap("fuzz-out.map", list, writer);
    clearMap(map);
    clearAreaList(list);
    return 0;
}
