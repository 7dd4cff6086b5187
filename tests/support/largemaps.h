// Maps of realistic size for benchmarks and whole-road tests.
#pragma once

#include <cstdint>

#include "mapin/map.h"

// A town of rows x columns rooms 512 units square: neighbouring rooms share
// a doorway on every other side, every third room has a square pillar and
// every fifth a sloped floor and ceiling; floor heights and tiles vary.
// 21 x 21 gives 441 sectors and about 4000 walls.
map_t townMap(int32_t rows, int32_t columns);

// One sector around `pillars` square pillars in rows of up to 45: 4 + 4 x
// pillars walls.
map_t pillarHall(int32_t pillars);

// One sector around `pillars` pillars on a jittered grid, squares, diamonds
// and triangles of several sizes, the same for the same seed.
map_t scatteredPillarHall(int32_t pillars, uint32_t seed);

// side x side rooms of four walls each, every neighbour pair joined through
// its whole shared side.
map_t roomGrid(int32_t side);
