// The texture files: 32-bit TGA images, Quake II WAL and Quake MIP textures,
// and WAD2/WAD3 packages. Every file is asked about at the replace guard
// first and written through the replace helper, so a failed write leaves an
// existing destination as it was.
//
// Each writer returns false only when its file could not be created or
// written; it has then logged "<writer>:: cannot write <file>: <reason>" at
// level 0. A file with nothing to write or refused at the overwrite question
// is skipped silently and counts as success (true). Callers that must report
// a failed run (the conversion run ends with status 1) count the false
// results; texExtract does that for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/replaceguard.h"
#include "platform/files.h"
#include "textures/art.h"
#include "textures/palette.h"

// The tile at its own size, bottom row first, 4 bytes per pixel (blue, green,
// red, alpha).
bool writeTga(const std::string& name, const tile_t& tile, const replaceGuard_t& mayReplace,
              replaceBatch_t* batch = nullptr);

// A WAL file when the name ends in lower-case ".wal", a MIP file otherwise,
// with the four levels in `palette`. May resize the tile's canvas in place.
bool writeMipTex(const std::string& name, tile_t& tile, color_t& palette, const replaceGuard_t& mayReplace,
                 replaceBatch_t* batch = nullptr);

// With a batch, writeTga and writeMipTex queue their files in it (see
// queueReplace) instead of putting each in place at once. finishTextureBatch
// puts them all in place with one sync, reports every file that could not be
// put in place as its writer would ("writeTga:: cannot write ...") and
// returns how many failed.
extern const char* const tgaWriterName;
extern const char* const mipTexWriterName;
int32_t finishTextureBatch(replaceBatch_t& batch, const char* writer);

// One package of all tiles, each a lump named after its tile number: kind 2
// (WAD2) or kind 3 (WAD3, every lump carrying `palette`'s colours). May
// resize the tiles' canvases in place.
// `named` lumps follow the tiles under their own names.
struct namedTile_t {
    std::string name;
    tile_t tile;
};
bool writeWad(const std::string& name, std::vector<tile_t>& tiles, color_t& palette, int32_t kind,
              const replaceGuard_t& mayReplace, std::vector<namedTile_t>* named = nullptr);
