#include "textures/extract.h"

#include <string>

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
    texExtractMode_t mode;
    writer_t writer;
    const char* extension;  // of the per-tile files; packages are ".wad"
    writerPalette_t palette;
    int32_t wadKind;
};

// What each -TexExtract option produces. palOut is loaded whenever it was
// given (WAL, MIP and WAD2 take it).
constexpr extractMode_t extractModes[] = {
    {texExtractTga, writer_t::tga, ".tga", writerPalette_t::none, 0},
    {texExtractWal, writer_t::mipTex, ".wal", writerPalette_t::output, 0},
    {texExtractMip, writer_t::mipTex, ".mip", writerPalette_t::output, 0},
    {texExtractWad2, writer_t::wad, ".wad", writerPalette_t::output, 2},
    {texExtractWad3, writer_t::wad, ".wad", writerPalette_t::input, 3},
};

const extractMode_t* findMode(texExtractMode_t mode) {
    for (const extractMode_t& entry : extractModes)
        if (entry.mode == mode) return &entry;
    return nullptr;
}

// The file of one tile: in the texture folder, or in the current folder when
// no folder was set.
std::string tileFileName(const std::string& folder, int32_t tileNumber, const char* extension) {
    std::string file = std::to_string(tileNumber) + extension;
    return folder.empty() ? file : folder + "/" + file;
}

// Writes the tiles as the mode says; the number of files that failed.
int32_t writeTiles(const extractMode_t& mode, const extractOptions_t& options, std::vector<tile_t>& tiles,
                   color_t& input, color_t& output) {
    color_t& palette = mode.palette == writerPalette_t::input ? input : output;
    const std::string& folder = options.texFolder;
    if (mode.writer == writer_t::wad) {
        // A Quake I map meant to be compiled also names the sky and the caulk.
        std::vector<namedTile_t> named;
        if (mode.wadKind == 2 && options.playable) named = compileTextures(options.caulkTexture);
        std::string package = texturePackageName(folder, options.inputMapName);
        return writeWad(package, tiles, palette, mode.wadKind, options.mayReplace, &named) ? 0 : 1;
    }
    std::string reason;
    if (!folder.empty() && !makeFolders(folder + "/", reason)) {
        // One line for the folder instead of one failure per tile.
        logMessage("texExtract:: cannot create folder " + folder + ": " + reason, 0);
        return 1;
    }
    // One sync for all the files instead of one each: they are put in place
    // together once written.
    const char* writer = mode.writer == writer_t::tga ? tgaWriterName : mipTexWriterName;
    replaceBatch_t batch;
    int32_t failures = 0;
    for (tile_t& tile : tiles) {
        if (replaceBatchFull(batch)) failures += finishTextureBatch(batch, writer);
        std::string name = tileFileName(folder, tile.tileNumber, mode.extension);
        bool written = mode.writer == writer_t::tga ? writeTga(name, tile, options.mayReplace, &batch)
                                                    : writeMipTex(name, tile, palette, options.mayReplace, &batch);
        if (!written) ++failures;
    }
    return failures + finishTextureBatch(batch, writer);
}

}  // namespace

void uniqueTextures(const map_t& map, std::vector<int32_t>& list) {
    list.clear();
    size_t sectorCount = static_cast<size_t>(mapSectorCount(map));
    size_t wallCount = static_cast<size_t>(mapWallCount(map));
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

int32_t texExtract(const map_t& map, const extractOptions_t& options) {
    logMessage("--- texExtract ---", 0);
    std::vector<int32_t> wanted;
    uniqueTextures(map, wanted);
    if (wanted.empty()) {
        logMessage("texExtract:: no texture info in map", 0);
        return 0;
    }
    logMessage(std::to_string(wanted.size()) + " unique textures", 0);
    const extractMode_t* mode = findMode(options.mode);
    color_t input, output;
    // An extraction that cannot begin has failed as surely as a texture file
    // that cannot be written.
    if (!mode || loadFile(input, options.palIn, options.containerName) != 0) return 1;
    if (!options.palOut.empty() && loadFile(output, options.palOut, options.containerName) != 0) return 1;
    std::vector<tile_t> tiles;
    int32_t art = loadArt(wanted, tiles, input, options.containerName);
    logMessage(std::to_string(tiles.size()) + " textures extracted", 0);
    int32_t failures = tiles.empty() ? 0 : writeTiles(*mode, options, tiles, input, output);
    logMessage("", 0);
    return art == artRead ? failures : 1;
}
