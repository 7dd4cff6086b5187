#include "mapin/bloodmap.h"

#include <bit>
#include <cstring>
#include <vector>

#include "mapin/resource.h"

// Records are stored in the model layout and copied byte for byte.
static_assert(std::endian::native == std::endian::little);

namespace {

const uint16_t version600 = 0x0600;
const uint16_t version603 = 0x0603;
const uint16_t version700 = 0x0700;

const uint32_t headerBlockOffset = 6;
const uint32_t headerBlockSize = 37;
const uint32_t headerSize = headerBlockOffset + headerBlockSize;
const uint32_t secondHeaderSize = 128;
const int32_t headerSeed = 77;

const uint32_t sectorExtensionSize = 60;
const uint32_t wallExtensionSize = 24;
const uint32_t spriteExtensionSize = 56;

struct bloodHeader_t {
    uint16_t version = 0;
    int32_t startX = 0, startY = 0, startZ = 0;
    int16_t startAngle = 0, startSector = 0;
    uint16_t skyExponent = 0;
    int32_t revision = 0;
    uint16_t numSectors = 0, numWalls = 0, numSprites = 0;
};

// Parses the un-scrambled first 43 bytes.
bloodHeader_t parseHeader(const uint8_t* bytes) {
    memStream_t fields;
    fillStream(fields, std::vector<uint8_t>(bytes, bytes + headerSize));
    bloodHeader_t header;
    seekTo(fields, 4);
    readU16(fields, header.version);
    readS32(fields, header.startX);
    readS32(fields, header.startY);
    readS32(fields, header.startZ);
    readS16(fields, header.startAngle);
    readS16(fields, header.startSector);
    readU16(fields, header.skyExponent);
    skipBytes(fields, 9);
    readS32(fields, header.revision);
    readU16(fields, header.numSectors);
    readU16(fields, header.numWalls);
    readU16(fields, header.numSprites);
    return header;
}

// Skips the sky table of 2^e 16-bit entries; an exponent whose table size
// does not fit 32 bits runs past any file, so the skip ends at the end.
void skipSkyTable(memStream_t& stream, uint16_t exponent) {
    if (exponent >= 31) {
        seekTo(stream, stream.size);
        return;
    }
    skipBytes(stream, uint32_t{1} << (exponent + 1));
}

// Reads every record: its bytes, un-scrambled when `scrambled`, then the
// extension that follows a record whose own `extra` is above 0.
template <typename record_t>
void readRecords(memStream_t& stream, std::vector<record_t>& records, bool scrambled, int32_t seed,
                 uint32_t extensionSize) {
    for (record_t& record : records) {
        uint32_t count = sizeof(record_t);
        readBlock(stream, &record, count);
        // Bytes past the end of the file stay zero.
        if (scrambled) xorDecode(reinterpret_cast<uint8_t*>(&record), count, seed, static_cast<int32_t>(count), 1);
        if (record.extra > 0) skipBytes(stream, extensionSize);
    }
}

}  // namespace

mapResult_t readBloodMap(map_t& map, memStream_t& stream) {
    clearMap(map);
    uint8_t bytes[headerSize] = {};
    uint32_t got = headerSize;
    readBlock(stream, bytes, got);
    if (std::memcmp(bytes, bloodSignature, 4) != 0) return mapUnsupported;
    uint16_t version = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    if (version != version600 && version != version603 && version != version700) return mapUnsupported;
    bool scrambled = version == version700;
    if (scrambled) {
        // Bytes past the end of the file stay zero.
        uint32_t present = got > headerBlockOffset ? got - headerBlockOffset : 0;
        xorDecode(bytes + headerBlockOffset, present, headerSeed, static_cast<int32_t>(present), 1);
    }
    bloodHeader_t header = parseHeader(bytes);
    // The second header block of 7.0 maps (scrambled with the wall count as
    // seed) holds nothing the conversion needs.
    if (scrambled) skipBytes(stream, secondHeaderSize);
    const mapLimits_t limits = mapLimits(version);
    if (header.numSectors < 1 || header.numSectors > limits.sectors || header.numWalls < 1 ||
        header.numWalls > limits.walls || header.numSprites > limits.sprites) {
        clearMap(map);
        return mapCorrupted;
    }
    map.mapVersion = header.version;
    map.startX = header.startX;
    map.startY = header.startY;
    map.startZ = header.startZ;
    map.startAngle = header.startAngle;
    map.startSector = header.startSector;
    map.numSectors = static_cast<int16_t>(header.numSectors);
    map.numWalls = static_cast<int16_t>(header.numWalls);
    map.numSprites = static_cast<int16_t>(header.numSprites);
    skipSkyTable(stream, header.skyExponent);
    map.sectors.resize(header.numSectors);
    map.walls.resize(header.numWalls);
    map.sprites.resize(header.numSprites);
    // Seeds are 32-bit products that wrap; only their low byte matters.
    uint32_t revision = static_cast<uint32_t>(header.revision);
    int32_t sectorSeed = static_cast<int32_t>(revision * 40);
    int32_t wallSeed = static_cast<int32_t>((revision * 40) | 77);
    int32_t spriteSeed = static_cast<int32_t>((revision * 44) | 77);
    readRecords(stream, map.sectors, scrambled, sectorSeed, sectorExtensionSize);
    readRecords(stream, map.walls, scrambled, wallSeed, wallExtensionSize);
    readRecords(stream, map.sprites, scrambled, spriteSeed, spriteExtensionSize);
    return mapLoaded;
}
