// Outlines for floor and ceiling tests and benchmarks, as room loops with
// the interior to the left of every edge (the order of an outer loop).
#pragma once

#include <cstdint>

#include "support/mapbuilder.h"

// A base 10 high with `teeth` teeth 10 wide and 30 high, 10 apart.
roomLoop_t combLoop(int32_t teeth);

// A square hole of the given size with its lowest corner at (x, y), listed
// against its room.
roomLoop_t pillarLoop(int32_t x, int32_t y, int32_t size);

// `count` pseudo-random points in a 10000 x 10000 box: an outline that
// crosses itself everywhere.
roomLoop_t tangledLoop(int32_t count, uint32_t seed);
