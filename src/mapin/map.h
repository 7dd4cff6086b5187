// The loaded level: a small header and the sector, wall and sprite records in
// the Build version 7 layout, whatever format the file came in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct sector_t {
    int16_t firstWall;
    int16_t wallCount;
    int32_t ceilingZ;
    int32_t floorZ;
    int16_t ceilingStat;
    int16_t floorStat;
    int16_t ceilingTile;
    int16_t ceilingSlope;
    int8_t ceilingShade;
    int8_t ceilingPalette;
    int8_t ceilingPanX;
    int8_t ceilingPanY;
    int16_t floorTile;
    int16_t floorSlope;
    int8_t floorShade;
    int8_t floorPalette;
    int8_t floorPanX;
    int8_t floorPanY;
    int8_t visibility;
    uint8_t filler;
    int16_t loTag;
    int16_t hiTag;
    int16_t extra;
};

struct wall_t {
    int32_t x;
    int32_t y;
    int16_t nextPoint;
    int16_t nextWall;
    int16_t nextSector;
    int16_t wallStat;
    int16_t tile;
    int16_t overTile;
    int8_t shade;
    int8_t palette;
    int8_t repeatX;
    int8_t repeatY;
    int8_t panX;
    int8_t panY;
    int16_t loTag;
    int16_t hiTag;
    int16_t extra;
};

struct sprite_t {
    int32_t x;
    int32_t y;
    int32_t z;
    int16_t spriteStat;
    int16_t tile;
    int8_t shade;
    int8_t palette;
    int8_t clipDist;
    uint8_t filler;
    uint8_t repeatX;
    uint8_t repeatY;
    int8_t offsetX;
    int8_t offsetY;
    int16_t sectorIndex;
    int16_t status;
    int16_t angle;
    int16_t owner;
    int16_t velX;
    int16_t velY;
    int16_t velZ;
    int16_t loTag;
    int16_t hiTag;
    int16_t extra;
};
#pragma pack(pop)

static_assert(sizeof(sector_t) == 40);
static_assert(sizeof(wall_t) == 32);
static_assert(sizeof(sprite_t) == 44);

struct map_t {
    int32_t mapVersion = 0;  // 3 to 9, or the Blood version word (0x0700 ...)
    int32_t startX = 0, startY = 0, startZ = 0;
    int16_t startAngle = 0;
    int16_t startSector = 0;
    int16_t numSectors = 0;
    int16_t numWalls = 0;
    int16_t numSprites = 0;
    std::vector<sector_t> sectors;
    std::vector<wall_t> walls;
    std::vector<sprite_t> sprites;
};

// The most records of each kind a map may hold (sectors and walls at least 1).
struct mapLimits_t {
    int32_t sectors;
    int32_t walls;
    int32_t sprites;
};

// Build versions 3 to 7 and Blood maps.
constexpr mapLimits_t classicMapLimits{1024, 8192, 4096};
// Build versions 8 and 9: the version 7 layout with larger tables.
constexpr mapLimits_t extendedMapLimits{4096, 16384, 16384};

// The limits of a map of `mapVersion` (a Build version or a Blood version word).
constexpr mapLimits_t mapLimits(int32_t mapVersion) {
    return mapVersion == 8 || mapVersion == 9 ? extendedMapLimits : classicMapLimits;
}

// Far above the largest map file any format allows (about 1.4 MB, a version
// 8 or 9 map at every limit); a larger file is refused as corrupted before it
// is read.
constexpr uint64_t maxMapFileSize = 16 << 20;

// Bits of sector_t::ceilingStat and floorStat.
enum : int16_t {
    surfaceParallaxed = 1,  // a ceiling open to the sky
    surfaceSloped = 2,      // the slope value applies
};

// Bits of wall_t::wallStat.
enum : int16_t {
    wallBottomSwapped = 2,  // the lower texture is the next sector's wall's
};

// The four bytes that open every Blood map.
constexpr uint8_t bloodSignature[4] = {'B', 'L', 'M', 0x1A};

// The sector and wall table sizes that are safe to index: the header counts
// and the arrays of a damaged or hand-built map may disagree. Inline, as the
// geometry asks for them at every wall link it follows.
inline int32_t safeTableCount(int16_t count, size_t size) {
    int32_t n = count < int32_t(size) ? count : int32_t(size);
    return n > 0 ? n : 0;
}
inline int32_t mapSectorCount(const map_t& map) { return safeTableCount(map.numSectors, map.sectors.size()); }
inline int32_t mapWallCount(const map_t& map) { return safeTableCount(map.numWalls, map.walls.size()); }

// Results of loadMap and the readers.
enum mapResult_t : int32_t {
    mapLoaded = 0,
    mapCorrupted = 1,
    mapNotFound = 2,
    mapUnsupported = 4,
};

// Loads a map from disk or from the container named `containerName` (none
// when empty) and reports the outcome.
mapResult_t loadMap(map_t& map, const std::string& name, const std::string& containerName = "");
void clearMap(map_t& map);
