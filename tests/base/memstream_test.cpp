/*
 * Checks the little-endian reads and the position handling of memStream_t over small byte vectors.
 * Reads move the shared position on, so the expected values depend on the order of the calls. At
 * the end of a filled stream a read gives 0, while a stream that was never filled leaves the
 * destination as it was.
 */
#include "base/memstream.h"

#include <gtest/gtest.h>

namespace {

memStream_t streamOf(std::vector<uint8_t> bytes) {
    memStream_t stream;
    fillStream(stream, std::move(bytes));
    return stream;
}

TEST(MemStream, ReadsLittleEndianAndClipsAtTheEnd) {
    memStream_t stream = streamOf({0x34, 0x12, 0xFE, 0xFF, 0xAB});
    uint16_t u16 = 0;
    int16_t s16 = 0;
    readU16(stream, u16);
    readS16(stream, s16);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(s16, -2);
    // Starts with its upper bytes set, so the result 0xAB shows that the missing bytes are
    // cleared.
    uint32_t u32 = 0xDEADBEEF;
    readU32(stream, u32);  // one byte left: it becomes the low byte
    EXPECT_EQ(u32, 0xABu);
    EXPECT_EQ(stream.position, stream.size);
    int32_t s32 = 7;
    readS32(stream, s32);
    EXPECT_EQ(s32, 0);
}

TEST(MemStream, EmptyStreamLeavesTheDestination) {
    memStream_t stream;
    int32_t value = 42;
    readS32(stream, value);
    EXPECT_EQ(value, 42);
    uint8_t byte = 9;
    readU8(stream, byte);
    EXPECT_EQ(byte, 9);
    uint8_t buffer[4] = {1, 2, 3, 4};
    // Goes in as the bytes wanted and comes back as the bytes copied.
    uint32_t count = 4;
    readBlock(stream, buffer, count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer[0], 1);
}

TEST(MemStream, SeekSkipAndBlockClampToTheSize) {
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    memStream_t stream = streamOf(bytes);
    seekTo(stream, 1000);
    EXPECT_EQ(stream.position, 100u);
    uint8_t byte = 5;
    readU8(stream, byte);
    EXPECT_EQ(byte, 0);
    seekTo(stream, 60);
    // From position 60 of 100 only 40 bytes remain; the 0xEE at index 40 shows that nothing is
    // written past them.
    std::vector<uint8_t> buffer(100, 0xEE);
    uint32_t count = 100;
    readBlock(stream, buffer.data(), count);
    EXPECT_EQ(count, 40u);
    EXPECT_EQ(buffer[0], 60);
    EXPECT_EQ(buffer[39], 99);
    EXPECT_EQ(buffer[40], 0xEE);
    seekTo(stream, 90);
    skipBytes(stream, 50);
    EXPECT_EQ(stream.position, 100u);
    releaseStream(stream);
    EXPECT_EQ(stream.size, 0u);
    EXPECT_EQ(stream.position, 0u);
    EXPECT_TRUE(stream.data.empty());
}

}  // namespace
