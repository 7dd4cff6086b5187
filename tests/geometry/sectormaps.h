// Small in-memory maps for the floor and ceiling tests: sectors made of
// loops of points, each loop a contiguous run of walls linked in order.
#pragma once

#include <cstdint>
#include <vector>

#include "mapin/map.h"

struct loopPoint_t {
    int32_t x, y;
};
using loop_t = std::vector<loopPoint_t>;

inline wall_t plainWall(int32_t x, int32_t y, int16_t nextPoint) {
    wall_t w{};
    w.x = x;
    w.y = y;
    w.nextPoint = nextPoint;
    w.nextWall = -1;
    w.nextSector = -1;
    return w;
}

// Appends a sector holding the loops in order; walls get tile 100 + their
// index so edge tiles can be traced. Returns the sector index.
inline int16_t addSector(map_t& map, const std::vector<loop_t>& loops, int32_t floorZ = 1000,
                         int32_t ceilingZ = 0) {
    sector_t s{};
    s.firstWall = int16_t(map.walls.size());
    for (const loop_t& loop : loops) {
        int16_t start = int16_t(map.walls.size());
        for (size_t i = 0; i < loop.size(); ++i) {
            int16_t next = int16_t(start + (i + 1) % loop.size());
            wall_t w = plainWall(loop[i].x, loop[i].y, next);
            w.tile = int16_t(100 + map.walls.size());
            map.walls.push_back(w);
        }
    }
    s.wallCount = int16_t(map.walls.size() - s.firstWall);
    s.floorZ = floorZ;
    s.ceilingZ = ceilingZ;
    s.floorTile = 7;
    s.ceilingTile = 8;
    map.sectors.push_back(s);
    map.numSectors = int16_t(map.sectors.size());
    map.numWalls = int16_t(map.walls.size());
    return int16_t(map.sectors.size() - 1);
}

// Makes walls a and b the two sides of one edge between their sectors.
inline void joinWalls(map_t& map, int16_t a, int16_t sectorOfA, int16_t b, int16_t sectorOfB) {
    map.walls[a].nextWall = b;
    map.walls[a].nextSector = sectorOfB;
    map.walls[b].nextWall = a;
    map.walls[b].nextSector = sectorOfA;
}

inline map_t mapWithSector(const std::vector<loop_t>& loops, int32_t floorZ = 1000,
                           int32_t ceilingZ = 0) {
    map_t map;
    addSector(map, loops, floorZ, ceilingZ);
    return map;
}
