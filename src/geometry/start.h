// The player start of a map meant to be compiled: the map's start position in
// the sector it lies in, on that sector's floor, facing the start angle.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/area.h"
#include "mapin/map.h"

// True when the point lies inside the sector by the even-odd rule over all
// of its walls (every loop counts, pillars are holes).
bool pointInSector(const map_t& map, int32_t sector, xy_t point);

// The even-odd area of the sector's walls, in square Build units.
double sectorArea(const map_t& map, int32_t sector);

// A Build angle (0 .. 2047, clockwise with y growing downward) as whole Quake
// degrees, 0 .. 359, counter-clockwise with y growing upward.
int32_t quakeAngle(int32_t buildAngle);

// Places the start. Among the selected sectors (negative entries are
// skipped) that hold the start position at least 16 units from their walls, the header's start sector wins,
// then the one whose floor there lies nearest the start height. When none
// holds it, the start goes to the middle of the largest piece of the
// selected sector of largest area, with a warning. `piecesOf` gives a
// sector's convex pieces in Build units.
using piecesOf_t = std::function<std::vector<shape_t>(int32_t sector)>;
startSpot_t placeStart(const map_t& map, const std::vector<int32_t>& selection, const piecesOf_t& piecesOf);
