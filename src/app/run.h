// The conversion run: guard the destination, load the map, select the
// sectors, convert them, write the Quake map and report the time it took.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sectors to convert, in ascending order; the conversion marks the ones
// it drops with -1.
extern std::vector<int32_t> selectedSectors;
extern int32_t selectedSectorCount;

// 0 when the run reached its end, 1 when a stage stopped it or the map could
// not be written.
int32_t runConversion();

// "5.43 s", "1 m 15 s", "1 h 2 m 6 s", "1 D 1 h 1 m 1 s": the seconds cut
// (not rounded) to two decimals.
std::string formatElapsed(double seconds);
