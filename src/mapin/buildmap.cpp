/*
 * Loads a Build map of versions 3 to 9 into the version 7 record layout. The version word picks a
 * row of layouts, and that row decides how the rest is read: where the counts stand, which field
 * tables translate the records and whether slopes are rescaled. Versions 7 to 9 have no tables, so
 * their records are read as one block straight into the vectors. Each count is checked against
 * mapLimits before its table is sized, and a failure goes through fail, which empties the map.
 */
#include "mapin/buildmap.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>

// Version 7 records are copied byte for byte into the model.
static_assert(std::endian::native == std::endian::little);

namespace {

// One stored field of an older record: where it goes in the version 7 record
// and how wide it is there and in the file. A field narrower in the file
// (1 byte into 2) is an unsigned byte zero-extended; a field with no place in
// the model (modelSize 0) is read and dropped.
struct field_t {
    uint8_t offset;
    uint8_t modelSize;
    uint8_t fileSize;
};

#define KEPT(record, name) field_t{offsetof(record, name), sizeof(record::name), sizeof(record::name)}
#define WIDENED(record, name) field_t{offsetof(record, name), sizeof(record::name), 1}
#define DROPPED(bytes) field_t{0, 0, bytes}

// Shorthands for the tables below, undefined again right after them. The order of the entries is
// the byte order of the file, so moving one shifts what follows it.
#define S(name) KEPT(sector_t, name)
#define W(name) KEPT(wall_t, name)
#define P(name) KEPT(sprite_t, name)

// Field orders of the older versions, in file order.
const field_t sectorV3[] = {S(firstWall), S(wallCount), WIDENED(sector_t, ceilingStat), S(ceilingPanX),
                            S(ceilingShade), S(ceilingZ), S(ceilingTile), S(ceilingSlope),
                            WIDENED(sector_t, floorStat), S(floorPanX), S(floorShade), S(floorZ),
                            S(floorTile), S(floorSlope), S(loTag), S(hiTag)};
// Version 4 adds ceilingPanY and floorPanY; in a version 3 map both stay 0 from the zeroed record.
const field_t sectorV4[] = {S(firstWall), S(wallCount), WIDENED(sector_t, ceilingStat), S(ceilingPanX),
                            S(ceilingPanY), S(ceilingShade), S(ceilingZ), S(ceilingTile),
                            S(ceilingSlope), WIDENED(sector_t, floorStat), S(floorPanX), S(floorPanY),
                            S(floorShade), S(floorZ), S(floorTile), S(floorSlope), S(loTag), S(hiTag)};
// Versions 5 and 6 both use this table. It adds palettes, visibility and extra, while the two stat
// fields are still one byte in the file.
const field_t sectorV5[] = {S(firstWall), S(wallCount), S(ceilingTile), S(floorTile), S(ceilingSlope),
                            S(floorSlope), S(ceilingZ), S(floorZ), S(ceilingShade), S(floorShade),
                            S(ceilingPanX), S(floorPanX), S(ceilingPanY), S(floorPanY),
                            WIDENED(sector_t, ceilingStat), WIDENED(sector_t, floorStat),
                            S(ceilingPalette), S(floorPalette), S(visibility), S(loTag), S(hiTag),
                            S(extra)};

const field_t wallV3[] = {W(x), W(y), W(nextPoint), WIDENED(wall_t, wallStat), W(shade), W(repeatX),
                          W(repeatY), W(panX), W(tile), W(overTile), W(nextSector), W(nextWall),
                          DROPPED(2), DROPPED(2), W(loTag), W(hiTag)};
const field_t wallV4[] = {W(x), W(y), W(nextPoint), WIDENED(wall_t, wallStat), W(shade), W(repeatX),
                          W(repeatY), W(panX), W(panY), W(tile), W(overTile), W(nextSector),
                          W(nextWall), DROPPED(2), DROPPED(2), W(loTag), W(hiTag)};
const field_t wallV5[] = {W(x), W(y), W(nextPoint), W(tile), W(overTile), W(shade), W(wallStat),
                          W(repeatX), W(repeatY), W(panX), W(panY), W(nextSector), W(nextWall),
                          DROPPED(2), DROPPED(2), W(loTag), W(hiTag), W(extra)};
// These entries cover all 32 bytes of wall_t, yet the table is still needed: the file has
// nextSector before nextWall, the model the reverse.
const field_t wallV6[] = {W(x), W(y), W(nextPoint), W(nextSector), W(nextWall), W(tile), W(overTile),
                          W(shade), W(palette), W(wallStat), W(repeatX), W(repeatY), W(panX), W(panY),
                          W(loTag), W(hiTag), W(extra)};

// velY is not stored before version 4 and stays 0; the last four bytes are read only to reach the
// next record.
const field_t spriteV3[] = {P(x), P(y), P(z), WIDENED(sprite_t, spriteStat), P(shade), P(repeatX),
                            P(repeatY), P(tile), P(angle), P(velX), P(velZ), P(owner),
                            P(sectorIndex), P(status), P(loTag), P(hiTag), DROPPED(4)};
const field_t spriteV4[] = {P(x), P(y), P(z), WIDENED(sprite_t, spriteStat), P(shade), P(repeatX),
                            P(repeatY), P(tile), P(angle), P(velX), P(velY), P(velZ), P(owner),
                            P(sectorIndex), P(status), P(loTag), P(hiTag), DROPPED(4)};
const field_t spriteV5[] = {P(x), P(y), P(z), WIDENED(sprite_t, spriteStat), P(shade), P(repeatX),
                            P(repeatY), P(tile), P(angle), P(velX), P(velY), P(velZ), P(owner),
                            P(sectorIndex), P(status), P(loTag), P(hiTag), P(extra)};
// A record takes 43 bytes in the file against 44 in memory, because the filler byte of sprite_t is
// not stored.
const field_t spriteV6[] = {P(x), P(y), P(z), P(spriteStat), P(shade), P(palette), P(clipDist),
                            P(repeatX), P(repeatY), P(offsetX), P(offsetY), P(tile), P(angle),
                            P(velX), P(velY), P(velZ), P(owner), P(sectorIndex), P(status),
                            P(loTag), P(hiTag), P(extra)};

#undef S
#undef W
#undef P
#undef KEPT
#undef WIDENED
#undef DROPPED

struct fieldList_t {
    const field_t* fields;  // null: the record is stored in the model layout
    size_t count;
};

// Takes the length from the array type, so a table that gains a field needs no count kept by hand.
// The list only points at the table, which must outlive it.
template <size_t n>
constexpr fieldList_t listOf(const field_t (&fields)[n]) { return {fields, n}; }

struct layout_t {
    fieldList_t sector, wall, sprite;
    bool countsFirst;   // the three counts follow the header (versions 3 and 4)
    bool coarseSlopes;  // slopes stored in units of 32 (versions 5 and 6)
};

const fieldList_t modelLayout{nullptr, 0};

// Indexed by version minus firstBuildMapVersion: version 5 is row 2. Version 6 shares the sector
// table of version 5 but has its own walls and sprites.
const layout_t layouts[] = {
    {listOf(sectorV3), listOf(wallV3), listOf(spriteV3), true, false},
    {listOf(sectorV4), listOf(wallV4), listOf(spriteV4), true, false},
    {listOf(sectorV5), listOf(wallV5), listOf(spriteV5), false, true},
    {listOf(sectorV5), listOf(wallV6), listOf(spriteV6), false, true},
    {modelLayout, modelLayout, modelLayout, false, false},
    // Versions 8 and 9 keep the version 7 layout; only their limits differ.
    {modelLayout, modelLayout, modelLayout, false, false},
    {modelLayout, modelLayout, modelLayout, false, false},
};

// Seven rows for versions 3 to 9; a wider version range without new rows would let readBuildMap
// index past the table.
static_assert(std::size(layouts) == lastBuildMapVersion - firstBuildMapVersion + 1);

void readField(memStream_t& stream, const field_t& field, uint8_t* record) {
    // Four bytes hold the widest entry, a 32-bit field or DROPPED(4). The zeros matter for widened
    // fields: a stat byte 0x81 is copied as 81 00 and becomes 129, not a negative number.
    uint8_t bytes[4] = {0, 0, 0, 0};
    uint32_t got = field.fileSize;
    readBlock(stream, bytes, got);
    // Little-endian on both sides: a zero-extended narrower value is its
    // bytes followed by zeros.
    if (field.modelSize > 0) std::memcpy(record + field.offset, bytes, field.modelSize);
}

template <typename record_t>
void readRecords(memStream_t& stream, const fieldList_t& list, std::vector<record_t>& records) {
    if (!list.fields) {
        uint32_t count = static_cast<uint32_t>(records.size() * sizeof(record_t));
        readBlock(stream, records.data(), count);
        return;
    }
    for (record_t& record : records)
        for (size_t i = 0; i < list.count; ++i)
            readField(stream, list.fields[i], reinterpret_cast<uint8_t*>(&record));
}

// The count is signed, so a stored 40000 arrives as -25536 and fails the lower bound.
bool countInRange(int16_t count, int32_t low, int32_t high) { return count >= low && count <= high; }

// Multiplies in 32 bits and clamps: 1000 becomes 32000, but 1024 would give 32768, which a plain
// cast would wrap to a negative slope, so it is held at 32767.
int16_t scaleSlope(int16_t slope) {
    int32_t scaled = static_cast<int32_t>(slope) * 32;
    return static_cast<int16_t>(std::clamp<int32_t>(scaled, INT16_MIN, INT16_MAX));
}

// Reads one count, checks it and reads its records; false when out of range.
template <typename record_t>
bool readSection(memStream_t& stream, int16_t& count, int32_t low, int32_t high,
                 const fieldList_t& list, std::vector<record_t>& records) {
    readS16(stream, count);
    // The check comes before the allocation, so a bad count never sizes a table; low is 0 or 1, so
    // the cast below gets no negative number.
    if (!countInRange(count, low, high)) return false;
    records.assign(static_cast<size_t>(count), record_t{});
    readRecords(stream, list, records);
    return true;
}

mapResult_t fail(map_t& map, mapResult_t result) {
    clearMap(map);
    return result;
}

}  // namespace

mapResult_t readBuildMap(map_t& map, memStream_t& stream) {
    clearMap(map);
    readS32(stream, map.mapVersion);
    if (map.mapVersion < firstBuildMapVersion || map.mapVersion > lastBuildMapVersion)
        return fail(map, mapUnsupported);
    // Depends on the range check above, which keeps the index between 0 and 6.
    const layout_t& layout = layouts[map.mapVersion - firstBuildMapVersion];
    const mapLimits_t limits = mapLimits(map.mapVersion);
    readS32(stream, map.startX);
    readS32(stream, map.startY);
    readS32(stream, map.startZ);
    readS16(stream, map.startAngle);
    readS16(stream, map.startSector);
    if (layout.countsFirst) {
        readS16(stream, map.numSectors);
        if (!countInRange(map.numSectors, 1, limits.sectors)) return fail(map, mapCorrupted);
        readS16(stream, map.numWalls);
        if (!countInRange(map.numWalls, 1, limits.walls)) return fail(map, mapCorrupted);
        readS16(stream, map.numSprites);
        if (!countInRange(map.numSprites, 0, limits.sprites)) return fail(map, mapCorrupted);
        // clearMap left the vectors empty, so resize zero-fills every record and the fields an old
        // layout lacks read as 0.
        map.sectors.resize(static_cast<size_t>(map.numSectors));
        map.walls.resize(static_cast<size_t>(map.numWalls));
        map.sprites.resize(static_cast<size_t>(map.numSprites));
        readRecords(stream, layout.sector, map.sectors);
        readRecords(stream, layout.wall, map.walls);
        readRecords(stream, layout.sprite, map.sprites);
        return mapLoaded;
    }
    // The chain runs left to right and stops at the first bad count. This is also the file order:
    // each count stands right before its own records.
    if (!readSection(stream, map.numSectors, 1, limits.sectors, layout.sector, map.sectors) ||
        !readSection(stream, map.numWalls, 1, limits.walls, layout.wall, map.walls) ||
        !readSection(stream, map.numSprites, 0, limits.sprites, layout.sprite, map.sprites))
        return fail(map, mapCorrupted);
    if (layout.coarseSlopes) {
        for (sector_t& sector : map.sectors) {
            sector.ceilingSlope = scaleSlope(sector.ceilingSlope);
            sector.floorSlope = scaleSlope(sector.floorSlope);
        }
    }
    return mapLoaded;
}
