#include "textures/extract.h"

#include <algorithm>
#include <string>

#include "app/settings.h"
#include "base/log.h"
#include "base/paths.h"
#include "textures/art.h"
#include "textures/compiletex.h"
#include "textures/palette.h"
#include "textures/writers.h"

namespace {

enum class writer_t { tga, mipTex, wad };
enum class writerPalette_t { none, input, output };

struct extractMode_t {
    int32_t mode;
    writer_t writer;
    const char* extension;  // of the per-tile files; packages are ".wad"
    writerPalette_t palette;
    int32_t wadKind;
};

// What each -TexExtract option produces. palOut is loaded whenever it was
// given (WAL, MIP and WAD2 take it).
constexpr extractMode_t extractModes[] = {
    {1, writer_t::tga, ".tga", writerPalette_t::none, 0},
    {2, writer_t::mipTex, ".wal", writerPalette_t::output, 0},
    {3, writer_t::mipTex, ".mip", writerPalette_t::output, 0},
    {4, writer_t::wad, ".wad", writerPalette_t::output, 2},
    {5, writer_t::wad, ".wad", writerPalette_t::input, 3},
};

const extractMode_t* findMode(int32_t mode) {
    for (const extractMode_t& entry : extractModes)
        if (entry.mode == mode) return &entry;
    return nullptr;
}

// The file of one tile: in the texture folder, or in the current folder when
// no folder was set.
std::string tileFileName(int32_t tileNumber, const char* extension) {
    std::string file = std::to_string(tileNumber) + extension;
    return runSettings.texFolder.empty() ? file : runSettings.texFolder + "/" + file;
}

// Writes the tiles as the mode says; the number of files that failed.
int32_t writeTiles(const extractMode_t& mode, std::vector<tile_t>& tiles, color_t& input, color_t& output) {
    color_t& palette = mode.palette == writerPalette_t::input ? input : output;
    if (mode.writer == writer_t::wad) {
        // A Quake I map meant to be compiled also names the sky and the caulk.
        std::vector<namedTile_t> named;
        if (mode.wadKind == 2 && (runSettings.runFlags & flagPlayable)) named = compileTextures(runSettings.caulkTexture);
        return writeWad(texturePackageName(runSettings.texFolder, runSettings.inputMapName), tiles, palette,
                        mode.wadKind, &named)
                   ? 0
                   : 1;
    }
    if (!runSettings.texFolder.empty()) makeFolders(runSettings.texFolder + "/");
    int32_t failures = 0;
    for (tile_t& tile : tiles) {
        std::string name = tileFileName(tile.tileNumber, mode.extension);
        bool written = mode.writer == writer_t::tga ? writeTga(name, tile) : writeMipTex(name, tile, palette);
        if (!written) ++failures;
    }
    return failures;
}

}  // namespace

void uniqueTextures(const map_t& map, std::vector<int32_t>& list) {
    list.clear();
    size_t sectorCount = std::min<size_t>(std::max<int16_t>(map.numSectors, 0), map.sectors.size());
    size_t wallCount = std::min<size_t>(std::max<int16_t>(map.numWalls, 0), map.walls.size());
    if (sectorCount == 0 || wallCount == 0) return;
    // Picture numbers are 16-bit: one flag per possible value collects them
    // already sorted.
    std::vector<bool> used(65536, false);
    auto take = [&](int16_t tile) { used[static_cast<size_t>(tile + 32768)] = true; };
    for (size_t s = 0; s < sectorCount; ++s) {
        take(map.sectors[s].ceilingTile);
        take(map.sectors[s].floorTile);
    }
    for (size_t w = 0; w < wallCount; ++w) take(map.walls[w].tile);
    for (int32_t value = -32768; value <= 32767; ++value)
        if (used[static_cast<size_t>(value + 32768)]) list.push_back(value);
}

int32_t texExtract(const map_t& map) {
    logMessage("--- texExtract ---", 0);
    std::vector<int32_t> wanted;
    uniqueTextures(map, wanted);
    if (wanted.empty()) {
        logMessage("texExtract:: no texture info in map", 0);
        return 0;
    }
    logMessage(std::to_string(wanted.size()) + " unique textures", 0);
    const extractMode_t* mode = findMode(runSettings.texExtractMode);
    color_t input, output;
    if (!mode || loadFile(input, runSettings.palIn) != 0) return 0;
    if (!runSettings.palOut.empty() && loadFile(output, runSettings.palOut) != 0) return 0;
    std::vector<tile_t> tiles;
    loadArt(wanted, tiles, input);
    logMessage(std::to_string(tiles.size()) + " textures extracted", 0);
    int32_t failures = tiles.empty() ? 0 : writeTiles(*mode, tiles, input, output);
    logMessage("", 0);
    return failures;
}
