// The palette loader over an arbitrary file, then lookups of colours taken
// from the same bytes.
#include "fuzzsupport.h"
#include "textures/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzFolder();
    freshRun();
    putFile("fuzz.pal", data, size);
    color_t palette;
    if (loadFile(palette, "fuzz.pal") == 0) {
        for (size_t i = 0; i + 2 < size && i < 96; i += 3) nearestIndex(palette, data[i], data[i + 1], data[i + 2]);
        nearestIndex(palette, 255, 255, 255);
    }
    nearestIndex(palette, 0, 0, 0);
    clear(palette);
    return 0;
}
