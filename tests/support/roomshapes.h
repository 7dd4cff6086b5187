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

// A map at every record limit of its version: `sectors` square rooms sharing
// `walls` walls evenly (8 for version 7's 1024 and 8192, 4 for version 8's
// 4096 and 16384), and `sprites` sprites.
map_t mapAtTheLimits(int sectors, int walls, int sprites);

// 1024 sectors and 8192 walls of the costliest shapes for the conversion:
// outlines that cross themselves everywhere, a room with 250 pillars, a
// comb of 240 teeth, and a thousand small tangled rooms,
// each in its own cell of a 32 x 32 grid.
map_t mapOfWorstShapes();
