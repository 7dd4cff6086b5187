// Sectors for the floor and ceiling tests, on top of the shared room builder:
// floor tile 7, ceiling tile 8, and wall tiles 100 + the wall's index so that
// edge tiles can be traced back to their walls.
#pragma once

#include <vector>

#include "support/mapbuilder.h"

inline int16_t addTracedSector(map_t& map, const std::vector<roomLoop_t>& loops, int32_t floorZ = 1000,
                               int32_t ceilingZ = 0) {
    int sector = addSector(map, loops, floorZ, ceilingZ, 7, 8);
    for (size_t w = map.sectors[sector].firstWall; w < map.walls.size(); ++w) {
        map.walls[w].tile = int16_t(100 + w);
    }
    return int16_t(sector);
}

inline map_t mapWithSector(const std::vector<roomLoop_t>& loops, int32_t floorZ = 1000,
                           int32_t ceilingZ = 0) {
    map_t map;
    addTracedSector(map, loops, floorZ, ceilingZ);
    return map;
}
