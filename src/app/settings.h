// The run settings: one global set of values for the whole run, filled by the
// option handlers and read by the later stages.
#pragma once

#include <cstdint>
#include <string>

#include "base/tasks.h"
#include "mapout/quakemap.h"
#include "textures/extract.h"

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
    texExtractMode_t texExtractMode = texExtractNone;
    std::string palIn;
    std::string palOut;
    int32_t debugLevel = 0;
    // The threads of the conversion. No option sets it: the output is the
    // same for any number; tests and benchmarks compare.
    int32_t threads = defaultThreadCount();
    // Seconds a batch of tasks runs on one thread before the others help
    // (tests set 0, so that every batch is shared).
    double helpAfter = defaultHelpAfter;
};

extern runSettings_t runSettings;

// Back to the initial values (used between test cases).
void resetRunSettings();

// Registers the program's eighteen options, whose handlers fill runSettings.
void registerOptions();

// Without -TexCaulk: "caulk" for Quake I maps, "common/caulk" for Quake II.
void setDefaultCaulkTexture();
