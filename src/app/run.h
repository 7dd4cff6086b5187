// The conversion run: guard the destination, load the map, select the
// sectors, convert them, write the Quake map and report the time it took.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/settings.h"
#include "base/replaceguard.h"
#include "geometry/convert.h"
#include "mapout/quakemap.h"
#include "textures/extract.h"

// The sectors to convert, in ascending order; the conversion marks the ones
// it drops with -1.
extern std::vector<int32_t> selectedSectors;
extern int32_t selectedSectorCount;

// What each stage is given, taken from the run settings. The replace guard
// asks the overwrite question unless -Replace was given; an "Always" answer
// sets -Replace's bit in `settings` for the rest of the run.
convertOptions_t convertOptionsOf(const runSettings_t& settings);
quakeMapOptions_t quakeMapOptionsOf(const runSettings_t& settings);
replaceGuard_t replaceGuardOf(runSettings_t& settings);
extractOptions_t extractOptionsOf(runSettings_t& settings);

// 0 when the run reached its end, 1 when a stage stopped it or the map could
// not be written.
int32_t runConversion();

// "5.43 s", "1 m 15 s", "1 h 2 m 6 s", "1 D 1 h 1 m 1 s": the seconds cut
// (not rounded) to two decimals.
std::string formatElapsed(double seconds);
