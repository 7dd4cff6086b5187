// loadArt with an arbitrary TILES000.ART and a fixed wanted list, then the
// mip levels and every writer into the scratch folder.
#include "fuzzsupport.h"
#include "support/artbuilder.h"
#include "textures/art.h"
#include "textures/mipmap.h"
#include "textures/writers.h"

namespace {

color_t& rampPalette() {
    static color_t palette;
    if (palette.colorCount == 0) {
        std::vector<uint8_t> act = buildActPalette(rampPaletteColors());
        putFile("ramp.act", act);
        loadFile(palette, "ramp.act");
    }
    return palette;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzFolder();
    freshRun();
    // Never stop at the overwrite question.
    const replaceGuard_t anyFile = [](const std::string&) { return replaceLeave_t::write; };
    color_t& palette = rampPalette();
    putFile("TILES000.ART", data, size);
    const std::vector<int32_t> wanted = {0, 1, 2, 3, 5, 8, 13, 100, 255, 256, 300};
    std::vector<tile_t> tiles;
    loadArt(wanted, tiles, palette);
    for (tile_t& tile : tiles) {
        writeTga("fuzz.tga", tile, anyFile);
        writeMipTex("fuzz.wal", tile, palette, anyFile);
        writeMipTex("fuzz.mip", tile, palette, anyFile);
    }
    writeWad("fuzz2.wad", tiles, palette, 2, anyFile);
    writeWad("fuzz3.wad", tiles, palette, 3, anyFile);
    for (tile_t& tile : tiles) clear(tile);
    return 0;
}
