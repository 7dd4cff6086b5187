// Texture extraction: the pictures that a map's sectors and walls use, read
// from the ART files and written in the format of the -TexExtract option.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/replaceguard.h"
#include "mapin/map.h"

// The formats of the -TexExtract options.
enum texExtractMode_t : int32_t {
    texExtractNone = 0,
    texExtractTga = 1,
    texExtractWal = 2,
    texExtractMip = 3,
    texExtractWad2 = 4,
    texExtractWad3 = 5,
};

struct extractOptions_t {
    texExtractMode_t mode = texExtractNone;
    std::string palIn;
    std::string palOut;         // empty: none given
    std::string texFolder;      // empty: the current folder
    std::string inputMapName;   // names the package when there is no folder
    std::string containerName;  // where palettes and ART files not on disk are looked up
    replaceGuard_t mayReplace;  // asked before every file is written
    // A WAD2 package for a map meant to be compiled also holds a sky and the
    // caulk texture under these names.
    bool playable = false;
    std::string caulkTexture;
};

// The distinct picture numbers of the map's sector ceilings and floors and of
// its walls (every sector and wall, selected or not), ascending. Empty when
// the map has no sectors or no walls.
void uniqueTextures(const map_t& map, std::vector<int32_t>& list);

// Extracts the map's textures as the options' mode says (TGA, WAL, MIP: one
// file per tile in texFolder, or in the current folder when it is empty;
// WAD2, WAD3: one package, texFolder + ".wad", or named after the input map
// in its folder). Everything it has to say goes to the
// log. Returns the number of texture files or packages that could not be
// written (each reported already), or 1 when the extraction could not begin:
// a palette that cannot be loaded, a TILES000.ART that cannot be read, a
// texture folder that cannot be created. The conversion run goes on and ends
// with status 1 when it is not 0.
int32_t texExtract(const map_t& map, const extractOptions_t& options);
