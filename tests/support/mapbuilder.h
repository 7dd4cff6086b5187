// Map fixtures built in code.
//
// A map is described by map_t itself. The room helpers below append sectors
// with their wall loops, join neighbouring sectors and place sprites, keeping
// numSectors, numWalls and numSprites equal to the array sizes. buildMapFile
// then writes the description as the bytes of a map file in any format the
// program reads, so one description can be loaded from every format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapin/map.h"

// ---- Map file formats -------------------------------------------------------

enum class mapFormat_t { build3, build4, build5, build6, build7, build8, build9, blood600, blood603, blood700 };

extern const mapFormat_t allMapFormats[10];

// The mapVersion a map of `format` loads with (3 to 9, or the Blood word).
int32_t mapFormatVersion(mapFormat_t format);

// "build5", "blood603", ... (for test names).
std::string mapFormatName(mapFormat_t format);

// What a Blood file carries beyond the description.
struct bloodOptions_t {
    uint16_t skyExponent = 0;
    // Bytes of sky table actually written; -1 writes the 2^(e+1) bytes the
    // exponent announces (use another value for exponents too large to write).
    int64_t skyTableBytes = -1;
    int32_t revision = 0;  // factor of the 7.0 record scrambling seeds
};

// The bytes of a map file in `format` holding the description's start
// position and its three arrays (the counts written are the array sizes).
// Fields the format does not store are dropped; 1-byte attribute fields of
// the older versions keep their low byte; versions 5 and 6 store the slopes
// divided by 32 (truncated). Blood files get the header block, the second
// header block of 7.0, the sky table, an extension record (filled with 0xEE)
// after every record whose extra is above 0, and the 7.0 scrambling.
std::vector<uint8_t> buildMapFile(const map_t& map, mapFormat_t format, const bloodOptions_t& blood = {});

// The map that reading buildMapFile(map, format) must give: mapVersion set to
// the format's, fields the format lacks 0, the 1-byte fields cut to their low
// byte, slopes of versions 5 and 6 rounded to multiples of 32.
map_t expectedAfterLoad(const map_t& map, mapFormat_t format);

// "" when the two maps are equal; otherwise the first difference, such as
// "walls[3].nextSector: 2 != -1" (header fields, then records field by field).
std::string mapDifference(const map_t& actual, const map_t& expected);

// Size in bytes of one record of each kind in a Build version 3 to 9 file.
struct buildRecordSizes_t {
    size_t sector, wall, sprite;
};
buildRecordSizes_t buildRecordSizes(int version);

// ---- Room building ----------------------------------------------------------

struct roomPoint_t {
    int32_t x = 0;
    int32_t y = 0;
};
using roomLoop_t = std::vector<roomPoint_t>;

// The four corners of an axis-aligned rectangle in the order of an outer
// sector loop (clockwise as drawn with y growing downward).
roomLoop_t rectangleLoop(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The same points in the opposite order (an outer loop made into a hole).
roomLoop_t reversedLoop(roomLoop_t loop);

// Appends a sector whose loops (outer loop first, then holes) occupy one
// contiguous run of walls, loop after loop. Each wall's nextPoint is the next
// wall of its loop (the last wall of a loop points back to its first);
// nextWall and nextSector are -1 until joinSectors; every wall gets
// `wallTile`, repeat 8 x 8. Returns the new sector's index.
int addSector(map_t& map, const std::vector<roomLoop_t>& loops, int32_t floorZ, int32_t ceilingZ,
              int16_t floorTile = 0, int16_t ceilingTile = 0, int16_t wallTile = 0);

// Links every pair of walls of different sectors that run between the same
// two points in opposite directions (a doorway): nextWall and nextSector are
// set on both. Links set before are kept.
void joinSectors(map_t& map);

// Sets the slope values of a sector and the "sloped" bit (2) of its ceiling
// and floor attributes when the slope is not 0 (cleared when it is).
void setSlopes(map_t& map, int sector, int16_t ceilingSlope, int16_t floorSlope);

// Appends a sprite in `sector`; returns its index.
int addSprite(map_t& map, int32_t x, int32_t y, int32_t z, int16_t sector, int16_t tile = 0);
