// Small maps of our own for the conversion tests and the bundled sample:
// rooms joined by doorways, a room with a pillar, an L-shaped room, sloped
// surfaces and the corner shapes the wall brushes must cope with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapin/map.h"

struct fixtureMap_t {
    std::string name;
    map_t map;
};

// Every fixture the brush checks run on, the sample map included.
std::vector<fixtureMap_t> fixtureMaps();

// The bundled sample: four rooms joined by three doorways, one with a
// pillar, one L-shaped, one with a sloped floor. Its tiles are 0 to
// sampleTileCount - 1.
map_t sampleMap();
constexpr int sampleTileCount = 8;

struct sampleFile_t {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The files of the bundled sample folder: sample.map (Build version 7),
// TILES000.ART with the sample's tiles, and PALETTE.DAT (a 6-bit palette).
std::vector<sampleFile_t> sampleFiles();
