// The wall brush calls for tests of a sector or two: the wall links built for
// the one call, and the default brush thickness.
#pragma once

#include <cstdint>

#include "geometry/walls.h"

constexpr double defaultWallThickness = 32.0;

inline int32_t sectorWalls(const map_t& map, int32_t sector, area_t& area, double thickness = defaultWallThickness) {
    return Sector2Walls(map, sector, area, buildWallLinks(map), thickness);
}

inline int32_t wallBefore(const map_t& map, int32_t w) { return getWallBefore(map, w, buildWallLinks(map)); }
