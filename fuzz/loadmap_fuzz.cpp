// loadMap over arbitrary bytes, as they come or behind a valid Build version
// 7 or Blood header (see framedMap), so that the fuzzer reaches the records.
#include "fuzzsupport.h"
#include "mapin/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzFolder();
    freshRun();
    if (size == 0) return 0;
    putFile("fuzz.map", framedMap(data, size));
    map_t map;
    loadMap(map, "fuzz.map");
    clearMap(map);
    return 0;
}
