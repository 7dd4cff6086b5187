/*
 * Runs readBloodMap on map files built in memory and checks the model it loads. A test describes a
 * small map, has buildMapFile turn it into bytes, damages or shortens those bytes where the case
 * needs it, and hands them to the reader through readBytes. The loaded map is then compared with
 * expectedAfterLoad, or with zero records where the data was missing. Offsets and file sizes are
 * summed by hand from header and record sizes, so a shift in the layout fails here too.
 */
#include "mapin/bloodmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/lebytes.h"
#include "support/mapbuilder.h"

namespace {

// The second header exists in version 7.0 files only. With a 2-byte sky table the first sector
// therefore starts at 43 + 2 = 45 in a 6.x file and at 43 + 128 + 2 = 173 in a 7.0 file.
const size_t headerSize = 43;
const size_t secondHeaderSize = 128;

// Calls the reader directly instead of going through loadMap, so the returned code is the reader's
// own.
int32_t readBytes(map_t& map, std::vector<uint8_t> bytes) {
    memStream_t stream;
    fillStream(stream, std::move(bytes));
    return readBloodMap(map, stream);
}

// One sector of four walls and one sprite, every record byte non-zero.
map_t smallMap(int16_t extra) {
    // The extra argument goes to the sector, the first wall and the sprite. A value above 0 makes
    // an extension record follow that record in the file; 0 and negative values do not.
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 256, 256)}, 0, -4096, 1, 2, 3);
    addSprite(map, 16, 16, -64, 0, 4);
    // Bytes 0 to 31 become 1 to 32, so neighbouring bytes differ and a shifted or swapped field
    // shows up.
    for (auto* bytes : {reinterpret_cast<uint8_t*>(&map.sectors[0]), reinterpret_cast<uint8_t*>(&map.walls[0]),
                        reinterpret_cast<uint8_t*>(&map.sprites[0])})
        for (size_t b = 0; b < 32; ++b) bytes[b] = static_cast<uint8_t>(b + 1);
    // The extras are set after the byte fill, which would overwrite one lying in the first 32
    // bytes.
    map.sectors[0].extra = extra;
    map.walls[0].extra = extra;
    map.sprites[0].extra = extra;
    return map;
}

TEST(BloodMap, RevisionThreeScramblesRecordsWithSeeds120_125_205) {
    map_t description = smallMap(0);
    bloodOptions_t options;
    options.revision = 3;
    std::vector<uint8_t> file = buildMapFile(description, mapFormat_t::blood700, options);
    // The sums give sector 173, wall 213 and sprite 341, and a file of 385 bytes. They hold only
    // because extra is 0, which leaves no extension records between the arrays.
    size_t sector = headerSize + secondHeaderSize + 2;  // sky exponent 0: 2 bytes
    size_t wall = sector + 40;
    size_t sprite = wall + 4 * 32;
    ASSERT_EQ(file.size(), sprite + 44);
    const uint8_t* plainSector = reinterpret_cast<const uint8_t*>(&description.sectors[0]);
    const uint8_t* plainWall = reinterpret_cast<const uint8_t*>(&description.walls[0]);
    const uint8_t* plainSprite = reinterpret_cast<const uint8_t*>(&description.sprites[0]);
    // The key is the seed plus the byte's position, so the second sector byte is XORed with 121.
    // Three bytes are enough to show both the seed and its step.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(file[sector + i], plainSector[i] ^ static_cast<uint8_t>(120 + i));
        EXPECT_EQ(file[wall + i], plainWall[i] ^ static_cast<uint8_t>(125 + i));
        EXPECT_EQ(file[sprite + i], plainSprite[i] ^ static_cast<uint8_t>(205 + i));
    }
    // Header block: seed 77, starting with startX.
    EXPECT_EQ(file[6], static_cast<uint8_t>(description.startX) ^ 77);
    map_t map;
    ASSERT_EQ(readBytes(map, file), mapLoaded);
    EXPECT_EQ(mapDifference(map, expectedAfterLoad(description, mapFormat_t::blood700)), "");
}

TEST(BloodMap, SkipsTheSkyTable) {
    map_t description = smallMap(0);
    struct Case {
        uint16_t exponent;
        size_t tableBytes;
    } cases[] = {{0, 2}, {4, 32}, {10, 2048}};
    for (mapFormat_t format : {mapFormat_t::blood603, mapFormat_t::blood700}) {
        // 40 + 128 + 44 = 212 record bytes, or 340 with the second header. A 6.3 file with
        // exponent 4 is thus 43 + 32 + 212 = 287 bytes long.
        size_t records = 40 + 4 * 32 + 44 + (format == mapFormat_t::blood700 ? secondHeaderSize : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(mapFormatName(format) + " exponent " + std::to_string(c.exponent));
            bloodOptions_t options;
            options.skyExponent = c.exponent;
            std::vector<uint8_t> file = buildMapFile(description, format, options);
            EXPECT_EQ(file.size(), headerSize + c.tableBytes + records);
            map_t map;
            ASSERT_EQ(readBytes(map, file), mapLoaded);
            EXPECT_EQ(mapDifference(map, expectedAfterLoad(description, format)), "");
        }
    }
}

// An exponent whose table does not fit 32 bits skips to the end: the counts
// hold, the records are all zero.
TEST(BloodMap, AHugeSkyExponentSkipsToTheEnd) {
    map_t description = smallMap(0);
    // Exponent 30 already asks for 2^31 bytes, one more than a signed 32-bit length can hold. The
    // larger values also reach past the widths by which a 32-bit or 64-bit integer may be shifted.
    for (uint16_t exponent : {30, 31, 32, 63, 65535}) {
        bloodOptions_t options;
        options.skyExponent = exponent;
        options.skyTableBytes = 0;
        map_t map;
        ASSERT_EQ(readBytes(map, buildMapFile(description, mapFormat_t::blood600, options)), mapLoaded);
        EXPECT_EQ(map.numWalls, 4);
        // Starting from the expected map keeps the counts and start position; only the record
        // contents are replaced by zeros.
        map_t zeros = expectedAfterLoad(description, mapFormat_t::blood600);
        for (sector_t& s : zeros.sectors) s = sector_t{};
        for (wall_t& w : zeros.walls) w = wall_t{};
        for (sprite_t& p : zeros.sprites) p = sprite_t{};
        EXPECT_EQ(mapDifference(map, zeros), "") << exponent;
    }
}

TEST(BloodMap, SkipsExtensionRecordsAfterRecordsWithExtra) {
    for (mapFormat_t format : {mapFormat_t::blood600, mapFormat_t::blood700}) {
        for (int16_t extra : {-3, 0, 1, 5}) {
            SCOPED_TRACE(mapFormatName(format) + " extra " + std::to_string(extra));
            map_t description = smallMap(extra);
            // This wall has an extension in each case, so even with extra -3 or 0 the reader must
            // skip 24 bytes in the middle of the wall array to find the fourth wall.
            description.walls[2].extra = 7;
            std::vector<uint8_t> file = buildMapFile(description, format);
            // Extra 1 or 5 adds 60 bytes for the sector, 24 for wall 0 and 56 for the sprite, 164
            // in all with the 24 of wall 2.
            size_t extensions = 24 + (extra > 0 ? 60 + 24 + 56 : 0);
            size_t plain = headerSize + (format == mapFormat_t::blood700 ? secondHeaderSize : 0) + 2 +
                           40 + 4 * 32 + 44;
            EXPECT_EQ(file.size(), plain + extensions);
            map_t map;
            ASSERT_EQ(readBytes(map, file), mapLoaded);
            EXPECT_EQ(mapDifference(map, expectedAfterLoad(description, format)), "");
        }
    }
}

TEST(BloodMap, RejectsOtherSignaturesAndVersions) {
    std::vector<uint8_t> file = buildMapFile(smallMap(0), mapFormat_t::blood603);
    struct Case {
        size_t offset;
        uint8_t value;
        int32_t result;
    } cases[] = {
        {0, 'b', mapUnsupported}, {3, 0x1B, mapUnsupported}, {5, 0x07, mapUnsupported},
        {5, 0x05, mapUnsupported}, {4, 0x01, mapUnsupported}, {4, 0x03, mapLoaded},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = file;
        damaged[c.offset] = c.value;
        map_t map;
        EXPECT_EQ(readBytes(map, damaged), c.result) << c.offset << " " << int(c.value);
    }
}

// Bytes past the end read as zero, also in scrambled files.
TEST(BloodMap, TruncatedRecordsAreZeroFilled) {
    map_t description = smallMap(0);
    bloodOptions_t options;
    options.revision = 9;
    std::vector<uint8_t> file = buildMapFile(description, mapFormat_t::blood700, options);
    size_t sector = headerSize + secondHeaderSize + 2;
    // Leaves 10 of the 40 sector bytes and no walls or sprites.
    file.resize(sector + 10);
    map_t map;
    ASSERT_EQ(readBytes(map, file), mapLoaded);
    sector_t expected{};
    std::memcpy(&expected, &description.sectors[0], 10);
    // Bytes 10 to 39 must be plain zeros. Un-scrambling the filled-in zeros as well would leave
    // the key in them.
    EXPECT_EQ(std::memcmp(&map.sectors[0], &expected, sizeof expected), 0);
    EXPECT_EQ(map.walls[0].x, 0);
}

}  // namespace
