// The whole road from map file to Quake map over arbitrary map bytes behind
// a valid header: outlines, clipping, wall brushes and the writer, with -1
// selection entries and broken wall links wherever the fuzzer puts them.
#include "app/run.h"
#include "app/settings.h"
#include "fuzzsupport.h"
#include "geometry/convert.h"
#include "mapin/map.h"
#include "mapout/quakemap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzFolder();
    freshRun();
    if (size < 2) return 0;
    // The first byte picks the run flags (skips, Quake I, integer planes).
    runSettings.runFlags = data[0] & (flagSkipFloors | flagSkipCeilings | flagSkipWalls | flagQuake1 |
                                      flagIntegerPlanes);
    putFile("fuzz.map", framedMap(data + 1, size - 1));
    map_t map;
    if (loadMap(map, "fuzz.map") != mapLoaded) return 0;
    selectedSectors.clear();
    for (int32_t s = 0; s < map.numSectors; ++s) selectedSectors.push_back(s);
    selectedSectorCount = map.numSectors;
    areaList_t list;
    convertMap(map, list);
    writeQuakeMap("fuzz-out.map", list, runSettings.runFlags & flagQuake1,
                  runSettings.runFlags & flagIntegerPlanes);
    clearMap(map);
    clearAreaList(list);
    return 0;
}
