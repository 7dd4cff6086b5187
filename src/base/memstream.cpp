/*
 * Reads little-endian numbers and raw blocks from a file image held in memory, advancing a shared
 * position. fillStream loads the image, the typed readers all go through readLittleEndian, and
 * releaseStream empties it again. The functions here keep position <= size, on which the
 * subtractions for the remaining bytes rely, since an unsigned result would wrap.
 */
#include "base/memstream.h"

#include <cstring>

namespace {

bool isEmpty(const memStream_t& stream) { return stream.data.empty() || stream.size == 0; }

// Assembles a little-endian value of `width` bytes, zeros past the end.
bool readLittleEndian(memStream_t& stream, unsigned width, uint32_t& value) {
    // With no image loaded the typed readers leave the caller's variable untouched, unlike a read
    // at the end of a loaded image, which stores 0.
    if (isEmpty(stream)) return false;
    uint32_t available = stream.size - stream.position;
    uint32_t n = width < available ? width : available;
    // Bytes that are missing stay zero: a 4-byte read with only 34 12 (hex) left gives 0x1234 and
    // stops at the end.
    value = 0;
    for (uint32_t i = 0; i < n; ++i)
        value |= static_cast<uint32_t>(stream.data[stream.position + i]) << (8 * i);
    stream.position += n;
    return true;
}

}  // namespace

void fillStream(memStream_t& stream, std::vector<uint8_t>&& bytes) {
    stream.data = std::move(bytes);
    stream.size = static_cast<uint32_t>(stream.data.size());
    stream.position = 0;
}

void readU8(memStream_t& stream, uint8_t& value) {
    uint32_t v;
    if (readLittleEndian(stream, 1, v)) value = static_cast<uint8_t>(v);
}

void readS8(memStream_t& stream, int8_t& value) {
    uint32_t v;
    // Narrowed to the unsigned byte first, then reinterpreted as signed: 0xFF becomes -1.
    if (readLittleEndian(stream, 1, v)) value = static_cast<int8_t>(static_cast<uint8_t>(v));
}

void readU16(memStream_t& stream, uint16_t& value) {
    uint32_t v;
    if (readLittleEndian(stream, 2, v)) value = static_cast<uint16_t>(v);
}

void readS16(memStream_t& stream, int16_t& value) {
    uint32_t v;
    if (readLittleEndian(stream, 2, v)) value = static_cast<int16_t>(static_cast<uint16_t>(v));
}

void readU32(memStream_t& stream, uint32_t& value) {
    uint32_t v;
    if (readLittleEndian(stream, 4, v)) value = v;
}

void readS32(memStream_t& stream, int32_t& value) {
    uint32_t v;
    if (readLittleEndian(stream, 4, v)) value = static_cast<int32_t>(v);
}

void readBlock(memStream_t& stream, void* buffer, uint32_t& count) {
    if (isEmpty(stream)) {
        count = 0;  // nothing copied: the caller must not take the buffer as filled
        return;
    }
    if (count == 0) return;
    uint32_t available = stream.size - stream.position;
    if (count > available) count = available;
    // At the end of the image `count` is 0 by now, and the caller sees that nothing was copied.
    if (count > 0) std::memcpy(buffer, stream.data.data() + stream.position, count);
    stream.position += count;
}

void seekTo(memStream_t& stream, uint32_t offset) {
    stream.position = offset > stream.size ? stream.size : offset;
}

// Compares with the bytes left instead of adding first, so a huge count cannot wrap the position
// around.
void skipBytes(memStream_t& stream, uint32_t count) {
    uint32_t available = stream.size - stream.position;
    stream.position += count > available ? available : count;
}

void releaseStream(memStream_t& stream) {
    stream.data.clear();
    // clear() alone keeps the allocation; this asks the vector to give the memory back.
    stream.data.shrink_to_fit();
    stream.size = 0;
    stream.position = 0;
}
