// Reader of Build engine map files, versions 3 to 9.
#pragma once

#include <cstdint>

#include "base/memstream.h"
#include "mapin/map.h"

// Fills the map from the stream (positioned at 0): 0 loaded, 1 corrupted (a
// record count out of range), 4 unsupported version. The map is empty after
// any failure.
mapResult_t readBuildMap(map_t& map, memStream_t& stream);

// The Build map versions the reader knows.
constexpr int32_t firstBuildMapVersion = 3;
constexpr int32_t lastBuildMapVersion = 9;
