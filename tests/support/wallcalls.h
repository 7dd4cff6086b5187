// The wall brush calls for tests of a sector or two: the wall links built for
// the one call, and the default prism style unless one is given.
#pragma once

#include <cstdint>

#include "geometry/walls.h"

inline int32_t sectorWalls(const map_t& map, int32_t sector, area_t& area, const wallStyle_t& style = {}) {
    return Sector2Walls(map, sector, area, buildWallLinks(map), style);
}

inline int32_t wallBefore(const map_t& map, int32_t w) { return getWallBefore(map, w, buildWallLinks(map)); }
