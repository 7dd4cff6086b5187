// The conversion of the selected sectors into brush records: a floor pass,
// a ceiling pass and a wall pass over the selection, in that order.
#pragma once

#include <cstdint>
#include <vector>

#include "base/tasks.h"
#include "geometry/area.h"
#include "mapin/map.h"

struct convertOptions_t {
    bool skipFloors = false;
    bool skipCeilings = false;
    bool skipWalls = false;
    double wallThickness = 32.0;  // of the wall brushes, in map units
    // Playable maps: floors and ceilings cut for the compilers with edges of
    // at least `shortestEdge` map units, true wall mitres, sky on parallaxed
    // ceilings and a player start.
    bool playable = false;
    double shortestEdge = 1.0;
    // The threads that convert sectors side by side, the calling one alone
    // without a team; the list and the log come out the same either way.
    taskTeam_t* team = nullptr;
};

// Extends `list` with one block of floor records and one of ceiling records
// (record base + i belongs to selection entry i, dropped entries stay empty),
// then one wall record per sector that has wall brushes. `selection` holds
// the sectors to convert, ascending. Hands back the selection as the passes
// left it: the entries of the sectors a pass dropped are -1. Ends with the
// warning and error counts.
std::vector<int32_t> convertMap(const map_t& map, std::vector<int32_t> selection, const convertOptions_t& options,
                                areaList_t& list);
