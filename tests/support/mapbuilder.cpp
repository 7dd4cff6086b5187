/*
 * Turns a map_t into the bytes of a map file and predicts what loading those bytes gives. For
 * Build versions both directions run on one set of field lists: buildMapFile writes records
 * through them, expectedAfterLoad cuts records down with them, and mapDifference walks the full
 * lists to compare. Blood files instead copy the structs whole, scrambled in 7.0. The room helpers
 * at the end fill a map_t: sectors are added first, then joinSectors links their walls, since it
 * works on the walls present when it is called.
 */
#include "support/mapbuilder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "mapin/resource.h"
#include "support/lebytes.h"

// The enum's order matters beyond this list: isBlood, buildVersion and mapFormatName compute with
// the distance between enumerators, so a new format has to go in at the matching place.
const mapFormat_t allMapFormats[10] = {mapFormat_t::build3,   mapFormat_t::build4,   mapFormat_t::build5,
                                       mapFormat_t::build6,   mapFormat_t::build7,   mapFormat_t::build8,
                                       mapFormat_t::build9,   mapFormat_t::blood600, mapFormat_t::blood603,
                                       mapFormat_t::blood700};

namespace {

// ---- Record layouts of the Build versions, written as the formats list them.
// A token is a model field name, "name:u8" for an attribute stored as one
// unsigned byte, or "-N" for N bytes the reader does not keep.

struct modelField_t {
    // Matched against the layout tokens and printed by mapDifference, so it has to be spelled
    // exactly like the member.
    const char* name;
    size_t offset;
    // Bytes in memory, which is also the size in the file unless a layout narrows the field with
    // ":u8".
    size_t size;
};

// Name, offset and size come from the one member name, so they cannot disagree with the struct.
#define FIELD(record, name) modelField_t{#name, offsetof(record, name), sizeof(record::name)}

// The order counts twice: versions 7 to 9 are written in it, and mapDifference reports the first
// mismatch in it. A member left out here would be neither written for Build versions nor compared.
// Parsed layouts keep pointers to these elements, so the vector must not change after start-up.
const std::vector<modelField_t> sectorModel = {
    FIELD(sector_t, firstWall),    FIELD(sector_t, wallCount),      FIELD(sector_t, ceilingZ),
    FIELD(sector_t, floorZ),       FIELD(sector_t, ceilingStat),    FIELD(sector_t, floorStat),
    FIELD(sector_t, ceilingTile),  FIELD(sector_t, ceilingSlope),   FIELD(sector_t, ceilingShade),
    FIELD(sector_t, ceilingPalette), FIELD(sector_t, ceilingPanX),  FIELD(sector_t, ceilingPanY),
    FIELD(sector_t, floorTile),    FIELD(sector_t, floorSlope),     FIELD(sector_t, floorShade),
    FIELD(sector_t, floorPalette), FIELD(sector_t, floorPanX),      FIELD(sector_t, floorPanY),
    FIELD(sector_t, visibility),   FIELD(sector_t, filler),         FIELD(sector_t, loTag),
    FIELD(sector_t, hiTag),        FIELD(sector_t, extra)};

const std::vector<modelField_t> wallModel = {
    FIELD(wall_t, x),        FIELD(wall_t, y),       FIELD(wall_t, nextPoint), FIELD(wall_t, nextWall),
    FIELD(wall_t, nextSector), FIELD(wall_t, wallStat), FIELD(wall_t, tile),   FIELD(wall_t, overTile),
    FIELD(wall_t, shade),    FIELD(wall_t, palette), FIELD(wall_t, repeatX),   FIELD(wall_t, repeatY),
    FIELD(wall_t, panX),     FIELD(wall_t, panY),    FIELD(wall_t, loTag),     FIELD(wall_t, hiTag),
    FIELD(wall_t, extra)};

const std::vector<modelField_t> spriteModel = {
    FIELD(sprite_t, x),        FIELD(sprite_t, y),        FIELD(sprite_t, z),
    FIELD(sprite_t, spriteStat), FIELD(sprite_t, tile),   FIELD(sprite_t, shade),
    FIELD(sprite_t, palette),  FIELD(sprite_t, clipDist), FIELD(sprite_t, filler),
    FIELD(sprite_t, repeatX),  FIELD(sprite_t, repeatY),  FIELD(sprite_t, offsetX),
    FIELD(sprite_t, offsetY),  FIELD(sprite_t, sectorIndex), FIELD(sprite_t, status),
    FIELD(sprite_t, angle),    FIELD(sprite_t, owner),    FIELD(sprite_t, velX),
    FIELD(sprite_t, velY),     FIELD(sprite_t, velZ),     FIELD(sprite_t, loTag),
    FIELD(sprite_t, hiTag),    FIELD(sprite_t, extra)};

#undef FIELD

// The three token strings of one version, in file order; parseLayout resolves them against the
// model lists.
struct versionLayout_t {
    const char* sector;
    const char* wall;
    const char* sprite;
};

// Versions 3 to 6; versions 7, 8 and 9 store the model layout itself.
const versionLayout_t versionLayouts[4] = {
    {"firstWall wallCount ceilingStat:u8 ceilingPanX ceilingShade ceilingZ ceilingTile ceilingSlope "
     "floorStat:u8 floorPanX floorShade floorZ floorTile floorSlope loTag hiTag",
     "x y nextPoint wallStat:u8 shade repeatX repeatY panX tile overTile nextSector nextWall -2 -2 "
     "loTag hiTag",
     "x y z spriteStat:u8 shade repeatX repeatY tile angle velX velZ owner sectorIndex status loTag "
     "hiTag -4"},
    {"firstWall wallCount ceilingStat:u8 ceilingPanX ceilingPanY ceilingShade ceilingZ ceilingTile "
     "ceilingSlope floorStat:u8 floorPanX floorPanY floorShade floorZ floorTile floorSlope loTag hiTag",
     "x y nextPoint wallStat:u8 shade repeatX repeatY panX panY tile overTile nextSector nextWall -2 -2 "
     "loTag hiTag",
     "x y z spriteStat:u8 shade repeatX repeatY tile angle velX velY velZ owner sectorIndex status "
     "loTag hiTag -4"},
    {"firstWall wallCount ceilingTile floorTile ceilingSlope floorSlope ceilingZ floorZ ceilingShade "
     "floorShade ceilingPanX floorPanX ceilingPanY floorPanY ceilingStat:u8 floorStat:u8 "
     "ceilingPalette floorPalette visibility loTag hiTag extra",
     "x y nextPoint tile overTile shade wallStat repeatX repeatY panX panY nextSector nextWall -2 -2 "
     "loTag hiTag extra",
     "x y z spriteStat:u8 shade repeatX repeatY tile angle velX velY velZ owner sectorIndex status "
     "loTag hiTag extra"},
    {"firstWall wallCount ceilingTile floorTile ceilingSlope floorSlope ceilingZ floorZ ceilingShade "
     "floorShade ceilingPanX floorPanX ceilingPanY floorPanY ceilingStat:u8 floorStat:u8 "
     "ceilingPalette floorPalette visibility loTag hiTag extra",
     "x y nextPoint nextSector nextWall tile overTile shade palette wallStat repeatX repeatY panX panY "
     "loTag hiTag extra",
     "x y z spriteStat shade palette clipDist repeatX repeatY offsetX offsetY tile angle velX velY velZ "
     "owner sectorIndex status loTag hiTag extra"},
};

// One token of a layout resolved against the model.
struct storedField_t {
    const modelField_t* field;  // null for bytes not kept
    // Bytes taken in the file: N for a "-N" token, 1 for ":u8", otherwise the member's own size.
    size_t fileSize;
};

// Splits the layout at white space and resolves token by token: "ceilingStat:u8" gives the
// ceilingStat field with fileSize 1, "-4" gives a null field with fileSize 4. The results point
// into `model`, which therefore has to outlive them; a temporary vector must not be passed.
std::vector<storedField_t> parseLayout(const char* layout, const std::vector<modelField_t>& model) {
    std::vector<storedField_t> stored;
    std::istringstream tokens(layout);
    std::string token;
    while (tokens >> token) {
        if (token[0] == '-') {
            stored.push_back({nullptr, static_cast<size_t>(std::stoi(token.substr(1)))});
            continue;
        }
        // The length test comes first because size() - 3 would wrap around for short names such as
        // "x", and compare throws when its start lies past the end.
        bool narrow = token.size() > 3 && token.compare(token.size() - 3, 3, ":u8") == 0;
        std::string name = narrow ? token.substr(0, token.size() - 3) : token;
        auto found = std::find_if(model.begin(), model.end(),
                                  [&](const modelField_t& f) { return name == f.name; });
        // A misspelled token stops here; skipping it would shift the fields that follow in the
        // record.
        if (found == model.end()) throw std::logic_error("unknown field in layout: " + name);
        stored.push_back({&*found, narrow ? 1 : found->size});
    }
    return stored;
}

// The whole record as one run of its model fields.
std::vector<storedField_t> wholeRecord(const std::vector<modelField_t>& model) {
    std::vector<storedField_t> stored;
    // The loop variable is a reference so that the stored address is that of the model's element,
    // not of a copy that dies with the iteration.
    for (const modelField_t& field : model) stored.push_back({&field, field.size});
    return stored;
}

struct recordLayouts_t {
    std::vector<storedField_t> sector, wall, sprite;
};

// `version` must be at least 3, because the table is indexed by version - 3: version 3 takes entry
// 0 and version 6 entry 3. From 7 on, the model lists themselves serve as layouts.
recordLayouts_t layoutsOf(int version) {
    if (version >= 7) return {wholeRecord(sectorModel), wholeRecord(wallModel), wholeRecord(spriteModel)};
    const versionLayout_t& layout = versionLayouts[version - 3];
    return {parseLayout(layout.sector, sectorModel), parseLayout(layout.wall, wallModel),
            parseLayout(layout.sprite, spriteModel)};
}

// Reads a member through its offset and sign-extends it whatever its declared signedness, so a
// byte 0xC8 comes out as -56. That changes neither the bytes appendLe writes nor an equality test,
// just the number shown in a difference. Sizes other than 1, 2 and 4 give 0, so a new member of
// another size needs a case here.
int64_t fieldValue(const uint8_t* record, const modelField_t& field) {
    int64_t value = 0;
    if (field.size == 1) value = static_cast<int8_t>(record[field.offset]);
    // The low byte is taken first, which matches the struct in memory on a little-endian machine:
    // FE FF gives 0xFFFE, cast to -2.
    if (field.size == 2) value = static_cast<int16_t>(record[field.offset] | record[field.offset + 1] << 8);
    if (field.size == 4) {
        uint32_t raw;
        // memcpy reads the four bytes without needing an aligned, typed pointer into the record.
        std::memcpy(&raw, record + field.offset, 4);
        value = static_cast<int32_t>(raw);
    }
    return value;
}

// Appends the stored fields in layout order. A null field becomes fileSize zero bytes, and a
// narrowed one loses its high byte because appendLe writes just the low fileSize bytes: a wallStat
// of 0x0102 stored as one byte is written as 02.
template <typename record_t>
void writeRecord(std::vector<uint8_t>& out, const record_t& record, const std::vector<storedField_t>& layout) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (const storedField_t& stored : layout)
        appendLe(out, stored.field ? fieldValue(bytes, *stored.field) : 0, static_cast<int>(stored.fileSize));
}

// The record as the reader sees it: only the stored fields, 1-byte ones cut.
template <typename record_t>
record_t keptFields(const record_t& record, const std::vector<storedField_t>& layout) {
    // Starts from zeros, so a field the layout does not mention ends up 0.
    record_t kept{};
    const uint8_t* from = reinterpret_cast<const uint8_t*>(&record);
    uint8_t* to = reinterpret_cast<uint8_t*>(&kept);
    for (const storedField_t& stored : layout) {
        if (!stored.field) continue;
        std::memcpy(to + stored.field->offset, from + stored.field->offset, stored.field->size);
        // On a little-endian machine the low byte comes first, so clearing from offset + fileSize
        // removes the high part: 0x0102 lies in memory as 02 01 and becomes 02 00, that is 2. The
        // result is zero-extended, so -1 turns into 255.
        if (stored.fileSize < stored.field->size)
            std::memset(to + stored.field->offset + stored.fileSize, 0, stored.field->size - stored.fileSize);
    }
    return kept;
}

// Relies on the Blood formats being the last enumerators.
bool isBlood(mapFormat_t format) { return format >= mapFormat_t::blood600; }

// Meaningful for Build formats alone: build3 gives 3 and build9 gives 9, because the enumerators
// are consecutive.
int buildVersion(mapFormat_t format) { return static_cast<int>(format) - static_cast<int>(mapFormat_t::build3) + 3; }

// Callers check isBlood first, as whatever is not 6.0 or 6.3 falls through to the 7.0 word.
uint16_t bloodVersion(mapFormat_t format) {
    if (format == mapFormat_t::blood600) return 0x0600;
    if (format == mapFormat_t::blood603) return 0x0603;
    return 0x0700;
}

// Shared by the writer and expectedAfterLoad, so both treat the same versions as storing divided
// slopes.
bool coarseSlopes(int version) { return version == 5 || version == 6; }

// Works on a copy, leaving the caller's map untouched. Integer division truncates towards zero, so
// 100 is stored as 3 and -100 as -3.
std::vector<sector_t> sectorsWithStoredSlopes(const map_t& map) {
    std::vector<sector_t> sectors = map.sectors;
    for (sector_t& sector : sectors) {
        sector.ceilingSlope = static_cast<int16_t>(sector.ceilingSlope / 32);
        sector.floorSlope = static_cast<int16_t>(sector.floorSlope / 32);
    }
    return sectors;
}

// Comes to 20 bytes: four 4-byte values, then two 2-byte ones.
void appendBuildHeader(std::vector<uint8_t>& out, const map_t& map, int version) {
    appendLe(out, version, 4);
    appendLe(out, map.startX, 4);
    appendLe(out, map.startY, 4);
    appendLe(out, map.startZ, 4);
    appendLe(out, map.startAngle, 2);
    appendLe(out, map.startSector, 2);
}

template <typename record_t>
void appendRecords(std::vector<uint8_t>& out, const std::vector<record_t>& records,
                   const std::vector<storedField_t>& layout) {
    for (const record_t& record : records) writeRecord(out, record, layout);
}

// Writes the header, then counts and records in the order sectors, walls, sprites. Sectors go
// through a local vector because versions 5 and 6 store altered slopes. Counts take two bytes, so
// larger array sizes would be cut.
std::vector<uint8_t> buildBuildFile(const map_t& map, int version) {
    recordLayouts_t layouts = layoutsOf(version);
    std::vector<sector_t> sectors = coarseSlopes(version) ? sectorsWithStoredSlopes(map) : map.sectors;
    std::vector<uint8_t> out;
    appendBuildHeader(out, map, version);
    // Up to version 4 the three counts stand together at offsets 20, 22 and 24, and the sector
    // records start at 26.
    if (version <= 4) {
        appendLe(out, static_cast<int64_t>(sectors.size()), 2);
        appendLe(out, static_cast<int64_t>(map.walls.size()), 2);
        appendLe(out, static_cast<int64_t>(map.sprites.size()), 2);
        appendRecords(out, sectors, layouts.sector);
        appendRecords(out, map.walls, layouts.wall);
        appendRecords(out, map.sprites, layouts.sprite);
        return out;
    }
    // From version 5 on each count directly precedes its own array, so the sector records start at
    // 22 and the wall count's position depends on the number of sectors.
    appendLe(out, static_cast<int64_t>(sectors.size()), 2);
    appendRecords(out, sectors, layouts.sector);
    appendLe(out, static_cast<int64_t>(map.walls.size()), 2);
    appendRecords(out, map.walls, layouts.wall);
    appendLe(out, static_cast<int64_t>(map.sprites.size()), 2);
    appendRecords(out, map.sprites, layouts.sprite);
    return out;
}

// Raw records, scrambled in 7.0, each followed by its extension when its
// extra is above 0.
template <typename record_t>
void appendBloodRecords(std::vector<uint8_t>& out, const std::vector<record_t>& records, bool scrambled,
                        int32_t seed, size_t extensionSize) {
    for (const record_t& record : records) {
        // The record is copied before scrambling because xorDecode changes the buffer it is given,
        // and the map is const and may be written again in another format.
        std::vector<uint8_t> bytes(sizeof(record_t));
        std::memcpy(bytes.data(), &record, sizeof(record_t));
        // Using the decoding routine to encode relies on it being its own inverse. Each record is
        // a separate call with the same seed, so its scrambling does not depend on the records
        // before it.
        if (scrambled) xorDecode(bytes.data(), sizeof(record_t), seed, sizeof(record_t), 1);
        out.insert(out.end(), bytes.begin(), bytes.end());
        // The extension is appended after scrambling and so stays plain. Records whose extra is 0
        // or -1 get none.
        if (record.extra > 0) out.insert(out.end(), extensionSize, 0xEE);
    }
}

// Lays the file out as signature and version word, 37-byte header, a 128-byte block in 7.0, sky
// table, then sectors, walls and sprites. The first six bytes stay unscrambled in 7.0 too, which
// is why the header is built in a vector of its own.
std::vector<uint8_t> buildBloodFile(const map_t& map, mapFormat_t format, const bloodOptions_t& blood) {
    bool scrambled = format == mapFormat_t::blood700;
    std::vector<uint8_t> out{'B', 'L', 'M', 0x1A};
    appendLe(out, bloodVersion(format), 2);
    std::vector<uint8_t> header;
    appendLe(header, map.startX, 4);
    appendLe(header, map.startY, 4);
    appendLe(header, map.startZ, 4);
    appendLe(header, map.startAngle, 2);
    appendLe(header, map.startSector, 2);
    appendLe(header, blood.skyExponent, 2);
    // Nine zero bytes follow the 18 written so far. With the revision (4) and the three counts (6)
    // the header reaches 18 + 9 + 4 + 6 = 37 bytes, the length given to xorDecode below; a field
    // added or widened must keep that sum.
    header.resize(header.size() + 9, 0);
    appendLe(header, blood.revision, 4);
    appendLe(header, static_cast<int64_t>(map.sectors.size()), 2);
    appendLe(header, static_cast<int64_t>(map.walls.size()), 2);
    appendLe(header, static_cast<int64_t>(map.sprites.size()), 2);
    if (scrambled) xorDecode(header.data(), 37, 77, 37, 1);
    out.insert(out.end(), header.begin(), header.end());
    if (scrambled) {
        // The content is a fixed pattern 3, 10, 17, ... modulo 256, so the same map gives the same
        // file. The block's seed is the number of walls.
        std::vector<uint8_t> second(128);
        for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<uint8_t>(i * 7 + 3);
        xorDecode(second.data(), 128, static_cast<int32_t>(map.walls.size()), 128, 1);
        out.insert(out.end(), second.begin(), second.end());
    }
    // Checked before the shift below, which would be undefined for an exponent of 63 or more. The
    // largest table written from the exponent is 2 << 24 = 33554432 bytes; an explicit
    // skyTableBytes passes whatever the exponent.
    if (blood.skyTableBytes < 0 && blood.skyExponent > 24)
        throw std::logic_error("sky table too large to write: give skyTableBytes");
    // An exponent of 3 gives 2 << 3 = 16 bytes. An explicit 0 counts as given and writes no table.
    int64_t skyBytes = blood.skyTableBytes >= 0 ? blood.skyTableBytes : int64_t{2} << blood.skyExponent;
    out.insert(out.end(), static_cast<size_t>(skyBytes), 0xAA);
    // Unsigned, so that a large revision wraps in the products instead of overflowing a signed
    // integer. Revision 3 gives the seeds 120 for sectors, 120 | 77 = 125 for walls and 132 | 77 =
    // 205 for sprites; formats before 7.0 ignore them.
    uint32_t revision = static_cast<uint32_t>(blood.revision);
    appendBloodRecords(out, map.sectors, scrambled, static_cast<int32_t>(revision * 40), 60);
    appendBloodRecords(out, map.walls, scrambled, static_cast<int32_t>((revision * 40) | 77), 24);
    appendBloodRecords(out, map.sprites, scrambled, static_cast<int32_t>((revision * 44) | 77), 56);
    return out;
}

// Bytes not kept count as well, so the sum is the distance between two records in the file.
size_t layoutSize(const std::vector<storedField_t>& layout) {
    size_t size = 0;
    for (const storedField_t& stored : layout) size += stored.fileSize;
    return size;
}

// Sizes are compared first because the loop indexes both arrays with the same i. Records are then
// compared member by member instead of as raw memory, so padding cannot cause a difference and the
// message can name the member.
template <typename record_t>
std::string recordsDifference(const char* kind, const std::vector<record_t>& actual,
                              const std::vector<record_t>& expected, const std::vector<modelField_t>& model) {
    if (actual.size() != expected.size())
        return std::string(kind) + ".size(): " + std::to_string(actual.size()) + " != " +
               std::to_string(expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        const uint8_t* a = reinterpret_cast<const uint8_t*>(&actual[i]);
        const uint8_t* e = reinterpret_cast<const uint8_t*>(&expected[i]);
        for (const modelField_t& field : model)
            if (fieldValue(a, field) != fieldValue(e, field))
                return std::string(kind) + "[" + std::to_string(i) + "]." + field.name + ": " +
                       std::to_string(fieldValue(a, field)) + " != " + std::to_string(fieldValue(e, field));
    }
    return {};
}

}  // namespace

// The num counts are compared apart from the array sizes, so a count that disagrees with its array
// shows up even when the records match. Later arrays are looked at while no difference has been
// found; the text gives the actual value first.
std::string mapDifference(const map_t& actual, const map_t& expected) {
    const std::pair<const char*, std::pair<int32_t, int32_t>> header[] = {
        {"mapVersion", {actual.mapVersion, expected.mapVersion}},
        {"startX", {actual.startX, expected.startX}},
        {"startY", {actual.startY, expected.startY}},
        {"startZ", {actual.startZ, expected.startZ}},
        {"startAngle", {actual.startAngle, expected.startAngle}},
        {"startSector", {actual.startSector, expected.startSector}},
        {"numSectors", {actual.numSectors, expected.numSectors}},
        {"numWalls", {actual.numWalls, expected.numWalls}},
        {"numSprites", {actual.numSprites, expected.numSprites}},
    };
    for (const auto& [name, values] : header)
        if (values.first != values.second)
            return std::string(name) + ": " + std::to_string(values.first) + " != " + std::to_string(values.second);
    std::string difference = recordsDifference("sectors", actual.sectors, expected.sectors, sectorModel);
    if (difference.empty()) difference = recordsDifference("walls", actual.walls, expected.walls, wallModel);
    if (difference.empty())
        difference = recordsDifference("sprites", actual.sprites, expected.sprites, spriteModel);
    return difference;
}

int32_t mapFormatVersion(mapFormat_t format) { return isBlood(format) ? bloodVersion(format) : buildVersion(format); }

// Blood names are indexed by the distance from blood600, so the list must follow the enum's order.
std::string mapFormatName(mapFormat_t format) {
    if (isBlood(format)) {
        static const char* const names[] = {"blood600", "blood603", "blood700"};
        return names[static_cast<int>(format) - static_cast<int>(mapFormat_t::blood600)];
    }
    return "build" + std::to_string(buildVersion(format));
}

// `blood` has no effect for Build formats.
std::vector<uint8_t> buildMapFile(const map_t& map, mapFormat_t format, const bloodOptions_t& blood) {
    return isBlood(format) ? buildBloodFile(map, format, blood) : buildBuildFile(map, buildVersion(format));
}

// Counts come from the array sizes, as in the written file, and not from the description's own num
// members, which a test may have set differently.
map_t expectedAfterLoad(const map_t& map, mapFormat_t format) {
    map_t expected = map;
    expected.numSectors = static_cast<int16_t>(map.sectors.size());
    expected.numWalls = static_cast<int16_t>(map.walls.size());
    expected.numSprites = static_cast<int16_t>(map.sprites.size());
    // Blood files hold the whole structs, so the records are expected back unchanged and just the
    // version differs.
    if (isBlood(format)) {
        expected.mapVersion = bloodVersion(format);
        return expected;
    }
    int version = buildVersion(format);
    expected.mapVersion = version;
    recordLayouts_t layouts = layoutsOf(version);
    for (sector_t& sector : expected.sectors) {
        sector = keptFields(sector, layouts.sector);
        // Repeats the writer's truncation and scales back: 100 / 32 * 32 gives 96, -100 gives -96
        // and 31 gives 0. The stat bits are not touched, so a slope rounded to 0 keeps its sloped
        // bit.
        if (coarseSlopes(version)) {
            sector.ceilingSlope = static_cast<int16_t>(sector.ceilingSlope / 32 * 32);
            sector.floorSlope = static_cast<int16_t>(sector.floorSlope / 32 * 32);
        }
    }
    for (wall_t& wall : expected.walls) wall = keptFields(wall, layouts.wall);
    for (sprite_t& sprite : expected.sprites) sprite = keptFields(sprite, layouts.sprite);
    return expected;
}

// Computed from the layouts the writer uses, so the sizes follow a change to a token string.
// `version` has the same lower limit of 3 as in layoutsOf.
buildRecordSizes_t buildRecordSizes(int version) {
    recordLayouts_t layouts = layoutsOf(version);
    return {layoutSize(layouts.sector), layoutSize(layouts.wall), layoutSize(layouts.sprite)};
}

// ---- Room building ----------------------------------------------------------

roomLoop_t rectangleLoop(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Needs x1 < x2 and y1 < y2 for the outer order; swapping one pair turns the loop round. Two
    // rooms side by side then run along their shared side in opposite directions, as joinSectors
    // requires: (0, 0, 512, 512) has the wall (512, 0) to (512, 512), and (512, 0, 1024, 512) has
    // (512, 512) to (512, 0).
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// The loop is taken by value, so the caller's one keeps its order.
roomLoop_t reversedLoop(roomLoop_t loop) {
    std::reverse(loop.begin(), loop.end());
    return loop;
}

// firstWall is noted before walls are appended, and wallCount is what has been added since. With
// 10 walls present, two loops of four take walls 10 to 13 and 14 to 17: wall 13 points back to 10,
// wall 17 to 14, and wallCount is 8. Indices and counts are 16-bit, so a map has to stay within
// 32767 walls and sectors.
int addSector(map_t& map, const std::vector<roomLoop_t>& loops, int32_t floorZ, int32_t ceilingZ,
              int16_t floorTile, int16_t ceilingTile, int16_t wallTile) {
    sector_t sector{};
    sector.firstWall = static_cast<int16_t>(map.walls.size());
    sector.floorZ = floorZ;
    sector.ceilingZ = ceilingZ;
    sector.floorTile = floorTile;
    sector.ceilingTile = ceilingTile;
    for (const roomLoop_t& loop : loops) {
        size_t first = map.walls.size();
        for (size_t i = 0; i < loop.size(); ++i) {
            wall_t wall{};
            wall.x = loop[i].x;
            wall.y = loop[i].y;
            wall.nextPoint = static_cast<int16_t>(i + 1 < loop.size() ? first + i + 1 : first);
            wall.nextWall = -1;
            wall.nextSector = -1;
            wall.tile = wallTile;
            wall.repeatX = 8;
            wall.repeatY = 8;
            map.walls.push_back(wall);
        }
    }
    sector.wallCount = static_cast<int16_t>(map.walls.size() - static_cast<size_t>(sector.firstWall));
    map.sectors.push_back(sector);
    // Updated after the push, so the new sector's index is the count minus 1.
    map.numSectors = static_cast<int16_t>(map.sectors.size());
    map.numWalls = static_cast<int16_t>(map.walls.size());
    return map.numSectors - 1;
}

// Files the unlinked walls by their directed edge, then looks up the reverse edge for each one
// still free. The end points must match exactly, so a wall that covers just part of its
// neighbour's side stays unlinked.
void joinSectors(map_t& map) {
    // Owner of each wall, found from the sectors' wall ranges; -1 marks a wall outside them. The
    // range test below keeps a sector with broken firstWall or wallCount from writing outside the
    // vector.
    std::vector<int> sectorOf(map.walls.size(), -1);
    for (size_t s = 0; s < map.sectors.size(); ++s) {
        const sector_t& sector = map.sectors[s];
        for (int w = sector.firstWall; w < sector.firstWall + sector.wallCount; ++w)
            if (w >= 0 && static_cast<size_t>(w) < map.walls.size()) sectorOf[w] = static_cast<int>(s);
    }
    // Walls outside every sector or with a broken nextPoint are left alone.
    auto joinable = [&](size_t w) {
        const wall_t& wall = map.walls[w];
        return wall.nextWall < 0 && sectorOf[w] >= 0 && wall.nextPoint >= 0 &&
               static_cast<size_t>(wall.nextPoint) < map.walls.size();
    };
    using edge_t = std::tuple<int32_t, int32_t, int32_t, int32_t>;
    // To be called for joinable walls alone, since it follows nextPoint without a check.
    auto edgeOf = [&](size_t w) {
        const wall_t& wall = map.walls[w];
        const wall_t& end = map.walls[static_cast<size_t>(wall.nextPoint)];
        return edge_t{wall.x, wall.y, end.x, end.y};
    };
    // A multimap, because several walls may run along the same edge in the same direction. Equal
    // keys keep their insertion order, so the candidate with the lowest index is tried first.
    std::multimap<edge_t, size_t> open;
    for (size_t w = 0; w < map.walls.size(); ++w)
        if (joinable(w)) open.emplace(edgeOf(w), w);
    for (size_t w = 0; w < map.walls.size(); ++w) {
        wall_t& wall = map.walls[w];
        // Tested again because an earlier turn of this loop may have linked this wall as the other
        // side of a pair.
        if (!joinable(w)) continue;
        auto [x1, y1, x2, y2] = edgeOf(w);
        auto range = open.equal_range(edge_t{x2, y2, x1, y1});
        for (auto it = range.first; it != range.second; ++it) {
            wall_t& other = map.walls[it->second];
            // Entries stay in the map after being linked, so a taken partner is recognised by its
            // nextWall. The sector test also stops a wall of zero length, whose reverse edge
            // equals its own, from being linked to itself.
            if (other.nextWall >= 0 || sectorOf[it->second] == sectorOf[w]) continue;
            // Both sides are set together, then the search ends, so a wall gets one partner and
            // the links point at each other.
            wall.nextWall = static_cast<int16_t>(it->second);
            wall.nextSector = static_cast<int16_t>(sectorOf[it->second]);
            other.nextWall = static_cast<int16_t>(w);
            other.nextSector = static_cast<int16_t>(sectorOf[w]);
            break;
        }
    }
}

void setSlopes(map_t& map, int sector, int16_t ceilingSlope, int16_t floorSlope) {
    // at() throws for an index outside the map; a negative one becomes a huge size_t and throws as
    // well.
    sector_t& s = map.sectors.at(static_cast<size_t>(sector));
    s.ceilingSlope = ceilingSlope;
    s.floorSlope = floorSlope;
    auto withSlopeBit = [](int16_t stat, int16_t slope) {
        // Other attribute bits survive: a stat of 5 becomes 7 with a slope of 100, and 7 goes back
        // to 5 with a slope of 0.
        return static_cast<int16_t>(slope != 0 ? (stat | 2) : (stat & ~2));
    };
    s.ceilingStat = withSlopeBit(s.ceilingStat, ceilingSlope);
    s.floorStat = withSlopeBit(s.floorStat, floorSlope);
}

// `sector` is stored as given, without checking that it exists or contains the point, so fixtures
// may also hold sprites with a wrong sector.
int addSprite(map_t& map, int32_t x, int32_t y, int32_t z, int16_t sector, int16_t tile) {
    sprite_t sprite{};
    sprite.x = x;
    sprite.y = y;
    sprite.z = z;
    sprite.sectorIndex = sector;
    sprite.tile = tile;
    sprite.repeatX = 64;
    sprite.repeatY = 64;
    map.sprites.push_back(sprite);
    map.numSprites = static_cast<int16_t>(map.sprites.size());
    return map.numSprites - 1;
}
