// The run settings: one global set of values for the whole run, filled by the
// option handlers and read by the later stages.
#pragma once

#include <cstdint>
#include <string>

// Bits of runFlags.
enum : int32_t {
    flagSkipFloors = 1,
    flagSkipCeilings = 2,
    flagSkipWalls = 4,
    flagQuake1 = 8,
    flagIntegerPlanes = 16,
    flagReplace = 32,
    flagInRange = 64,
    flagPlayable = 128,  // write a map meant for the Quake compilers
};

// Values of texExtractMode.
enum : int32_t {
    texExtractNone = 0,
    texExtractTga = 1,
    texExtractWal = 2,
    texExtractMip = 3,
    texExtractWad2 = 4,
    texExtractWad3 = 5,
};

struct mapScale_t {
    double xy = 1.0;
    double z = 1.0;
};

struct runSettings_t {
    int32_t runFlags = 0;
    std::string inputMapName;
    std::string outputMapName;
    std::string groupFileName;
    double rangeX1 = 0, rangeY1 = 0, rangeX2 = 0, rangeY2 = 0;
    double wallThickness = 32.0;
    mapScale_t mapScale;
    std::string texFolder;
    std::string caulkTexture;
    int32_t texExtractMode = 0;  // 0 none, 1 TGA, 2 WAL, 3 MIP, 4 WAD2, 5 WAD3
    std::string palIn;
    std::string palOut;
    int32_t debugLevel = 0;
};

extern runSettings_t runSettings;

// Back to the initial values (used between test cases).
void resetRunSettings();

// Registers the program's eighteen options, whose handlers fill runSettings.
void registerOptions();

// Without -TexCaulk: "caulk" for Quake I maps, "common/caulk" for Quake II.
void setDefaultCaulkTexture();
