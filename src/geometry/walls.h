// Wall brushes: for every one-sided wall of a sector a vertical prism behind
// the wall face, from the sector's highest ceiling point down to its lowest
// floor point, its ends mitred along the corners with the neighbouring
// one-sided walls.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/area.h"
#include "mapin/map.h"

// For every wall w, the first wall in index order whose nextPoint is w (the
// wall that ends where w starts), or -1. Built once per map so that the
// neighbour walks need no search of the wall table.
struct wallLinks_t {
    std::vector<int32_t> firstEndingAt;
};

wallLinks_t buildWallLinks(const map_t& map);

// How the prisms are shaped: their depth behind the wall, in map units, and
// with trueMitres back corners that are true mitres shared with the
// neighbouring prisms (see mitre.h) instead of points on the rounded corner
// bisectors.
struct wallStyle_t {
    double thickness = 32.0;
    bool trueMitres = false;
    // Prisms from the highest ceiling point to the lowest floor point of the
    // sector and the sectors behind its walls: where a neighbour's floor or
    // ceiling steps past this sector's, solid then stands behind the wall
    // too, and the open side never meets the void along a mere edge.
    bool neighbourHeights = false;
};

// Fills the zeroed `area` with the wall brushes of sector `sector`. 1 when at
// least one brush was made, 0 otherwise (the area then stays zero).
int32_t Sector2Walls(const map_t& map, int32_t sector, area_t& area, const wallLinks_t& links,
                     const wallStyle_t& style);

// The one-sided wall that ends where w starts, reached around that point
// through two-sided walls; -1 when none is found. 0 when w is not a wall.
int32_t getWallBefore(const map_t& map, int32_t w, const wallLinks_t& links);

// The one-sided wall that starts where w ends, reached around that point;
// -1 when none is found. 0 when w is not a wall.
int32_t getWallAfter(const map_t& map, int32_t w);

// Back corners of the prism of the wall from a to b, with p0 the start of
// the one-sided wall before it and p3 the end of the one after it, at
// distance `thickness` behind the wall. 2: quadrilateral a, b, c2, c1;
// 1: triangle a, b, c1 (c2 unused).
int32_t wallBackCorners(xy_t p0, xy_t a, xy_t b, xy_t p3, double thickness, xy_t& c1, xy_t& c2);
