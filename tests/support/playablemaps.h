// Maps for checking output meant to be compiled: rooms at odd angles,
// stairs, pillars, acute corners, self-crossing and multi-outline sectors, a
// parallaxed sky, and a grid of rooms as large as a Build map may be.
#pragma once

#include <cstdint>
#include <vector>

#include "mapin/map.h"
#include "support/samplemaps.h"

// Each map has its start inside sector 0.
std::vector<fixtureMap_t> playableMaps();

// `side` x `side` square rooms sharing their walls, floors and ceilings
// stepping in a pattern; 32 x 32 fills the 1024 sectors a map may hold.
map_t steppedRoomGrid(int32_t side);
