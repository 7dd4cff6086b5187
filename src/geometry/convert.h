// The conversion of the selected sectors into brush records: a floor pass,
// a ceiling pass and a wall pass over the selection, in that order.
#pragma once

#include "geometry/area.h"
#include "mapin/map.h"

// Extends `list` with one block of floor records and one of ceiling records
// (record base + i belongs to selection entry i, dropped entries stay empty),
// then one wall record per sector that has wall brushes. Sectors dropped by a
// pass get -1 in the selection. Ends with the warning and error counts.
void convertMap(const map_t& map, areaList_t& list);
