// Cuts the outline of a floor or ceiling area into convex pieces.
#pragma once

#include "geometry/area.h"
#include "geometry/shapeops.h"

// Splits every shape of the area until all are convex; new pieces are
// appended. On a shape that cannot be split, or splits that do not settle,
// logs "areaClip:: failed to clip sector[N]", counts an error and stops.
// With shapesClean the area's shapes are known to be as cleanShape leaves
// them, as Sector2Area hands them over, and are not cleaned again.
void areaClip(area_t* area, bool shapesClean = false);

// areaClip with an explicit budget of work (see clipBudget_t). For an area
// of n points areaClip allows 4n steps and n/4 + 16 refused splits: a sound
// outline needs about one ray and one split per reflex corner and at most
// one refused split per hole, while a tangled one could take hours.
void areaClipWithin(area_t* area, clipBudget_t budget, bool shapesClean = false);
