// Reader of Blood map files, versions 6.0, 6.3 and 7.0.
#pragma once

#include <cstdint>

#include "base/memstream.h"
#include "mapin/map.h"

// Fills the map from the stream (positioned at 0): 0 loaded, 1 corrupted (a
// record count out of range), 4 unsupported (signature or version word). The
// map is empty after any failure.
mapResult_t readBloodMap(map_t& map, memStream_t& stream);
