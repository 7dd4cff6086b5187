// The floor or ceiling outline of one sector: its loops walked, the inner
// loops (pillars, holes) bridged into the outer one, and the cap planes and
// face settings of the slab brush made from it.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/area.h"
#include "mapin/map.h"

// Which surface of a sector an outline is for.
enum outlineMode_t : int32_t {
    outlineFloor = 0,
    outlineCeiling = 1,
    // Both: each edge is labelled with its wall's place among the sector's
    // walls in place of a tile, -1 where the floor's edge has none, and the
    // area gets no planes or faces (see slabsCutAlike).
    outlineLabels = 2,
};

// The lowest floor point (the greatest height) and the highest ceiling point
// (the least) of a sector or of a neighbourhood of sectors.
struct extremeHeights_t {
    int32_t floor = 0;
    int32_t ceiling = 0;
};

// Fills the zeroed area with the sector's outline as one shape, as cleanShape
// leaves it. Result 0 when the area is filled, or when the map or area is
// missing or the index is out of range (nothing done); 1 when the sector must
// be dropped (logged and counted).
int32_t Sector2Area(const map_t* map, int32_t sector, area_t* area, int32_t mode);

// What the outline edge leaving wall `index` carries in `mode`: its tile, or
// for outlineLabels the wall's place after `firstWall`, the sector's first
// (-1 where the floor's edge has no tile).
int16_t edgeValueOf(const map_t& map, int32_t firstWall, int32_t index, int32_t mode);

// True when the floor's and the ceiling's edges have a tile at the same walls
// of the sector (whose walls lie in the map). The cut looks at an edge's tile
// only to tell whether it has one, so one cut of the outlineLabels area then
// serves both surfaces: labelledSurfaces turns it into each.
bool slabsCutAlike(const map_t& map, int32_t sector);

// Turns the outlineLabels area of the sector in `floor` into the floor and a
// copy of it in `ceiling` into the ceiling: the labels become each surface's
// tiles, and each gets its planes and faces. The walls that the planes of
// both rest on are walked once, and the heights of the sectors are those of
// `extremes` (sectorExtremes).
void labelledSurfaces(const map_t& map, int32_t sector, area_t& floor, area_t& ceiling,
                      const std::vector<extremeHeights_t>& extremes);

// The two cap planes of a floor (surface in planeA) or ceiling (surface in
// planeB) slab; the back plane lies 2048 height units beyond the extreme
// height of the sector and its neighbours.
void sectorPlanes(const map_t& map, int32_t sector, plane_t& planeA, plane_t& planeB, int32_t mode);

// The tile of the edge that leaves a wall's point: none for a solid wall;
// otherwise the other side's tile, except that a floor keeps its own tile
// when the other side's wall has stat bit 1.
int16_t edgeTileOf(const map_t& map, const wall_t& wall, int32_t mode);

// Texture settings of the two caps: the surface gets the sector's tile, the
// back face the caulk; bit 3 halves the surface's scale, bit 6 aligns it to
// the first wall (and, on floors only, flips its y scale).
void setFaces(const map_t& map, int32_t sector, area_t& area, int32_t mode);

// Those of the sector and the sectors behind its walls. The sector's walls
// must lie in the map (sectorWallsInMap).
extremeHeights_t neighbourhoodHeights(const map_t& map, int32_t sector);

// Those of every sector of the map on its own (sectorZRange), index by index:
// a conversion looks each up for every neighbour instead of taking it again.
std::vector<extremeHeights_t> sectorExtremes(const map_t& map);
