// Texture extraction: the pictures that a map's sectors and walls use, read
// from the ART files and written in the format of the -TexExtract option.
#pragma once

#include <cstdint>
#include <vector>

#include "mapin/map.h"

// The distinct picture numbers of the map's sector ceilings and floors and of
// its walls (every sector and wall, selected or not), ascending. Empty when
// the map has no sectors or no walls.
void uniqueTextures(const map_t& map, std::vector<int32_t>& list);

// Extracts the map's textures as runSettings.texExtractMode says (1 TGA,
// 2 WAL, 3 MIP: one file per tile in texFolder, or in the current folder when
// it is empty; 4 WAD2, 5 WAD3: one package, texFolder + ".wad", or named
// after the input map in its folder). Everything it has to say goes to the
// log. Returns the number of texture files or packages that could not be
// written (each reported already); the conversion run ends with status 1
// when it is not 0. Missing palettes or ART files are not counted: they are
// reported and end the extraction, and the run goes on as usual.
int32_t texExtract(const map_t& map);
