// Cuts the outline of a floor or ceiling area into convex pieces.
#pragma once

#include <cstddef>

#include "geometry/area.h"

// Splits every shape of the area until all are convex; new pieces are
// appended. On a shape that cannot be split, or splits that do not settle,
// logs "areaClip:: failed to clip sector[N]", counts an error and stops.
void areaClip(area_t* area);

// areaClip with an explicit limit on the pieces split off; areaClip allows
// four per point of the area's shapes, more than any sound outline needs
// (each split removes a reflex corner).
void areaClipWithin(area_t* area, size_t maxSplits);
