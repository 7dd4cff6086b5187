// An in-memory file image with a read position. Reads past the end are
// clipped and yield zeros; the readers' own checks decide what that means.
#pragma once

#include <cstdint>
#include <vector>

struct memStream_t {
    std::vector<uint8_t> data;  // the whole file image; empty when nothing is loaded
    uint32_t size = 0;
    uint32_t position = 0;
};

// Takes over `bytes` as the stream's image, positioned at 0.
void fillStream(memStream_t& stream, std::vector<uint8_t>&& bytes);

void readU8(memStream_t& stream, uint8_t& value);
void readS8(memStream_t& stream, int8_t& value);
void readU16(memStream_t& stream, uint16_t& value);
void readS16(memStream_t& stream, int16_t& value);
void readU32(memStream_t& stream, uint32_t& value);
void readS32(memStream_t& stream, int32_t& value);
// Copies up to `count` bytes into `buffer`; `count` becomes the number copied.
void readBlock(memStream_t& stream, void* buffer, uint32_t& count);
void seekTo(memStream_t& stream, uint32_t offset);
void skipBytes(memStream_t& stream, uint32_t count);
void releaseStream(memStream_t& stream);
