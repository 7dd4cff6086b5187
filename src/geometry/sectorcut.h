// Floors and ceilings of maps meant to be compiled: every sector's outline
// cut along its own vertices (vertexcut.h), with the default bridging and
// split kept only for outlines too large or tangled for that cut.
#pragma once

#include <cstdint>

#include "geometry/area.h"
#include "mapin/map.h"

// Results of Sector2Pieces.
enum sectorCutResult_t : int32_t {
    sectorCutFilled = 0,   // the area holds the sector's pieces
    sectorCutDropped = 1,  // the sector must be dropped (logged and counted)
    sectorCutNoArea = 2,   // nothing to fill, but the sector keeps its walls
};

// Fills the zeroed area with the convex pieces of the sector's floor (mode
// 0) or ceiling (mode 1), its cap planes and faces; for outlineLabels, with
// the pieces alone, labelled as Sector2Area labels them. Edges shorter than
// `shortestEdge` Build units are merged away.
sectorCutResult_t Sector2Pieces(const map_t& map, int32_t sector, area_t& area, int32_t mode, double shortestEdge);
