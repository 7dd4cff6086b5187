#include "mapin/resource.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "app/settings.h"
#include "platform/files.h"

namespace {

// The signature that opens every GRP file.
const char grpSignature[12] = {'K', 'e', 'n', 'S', 'i', 'l', 'v', 'e', 'r', 'm', 'a', 'n'};
const uint8_t rffSignature[4] = {'R', 'F', 'F', 0x1A};

const int64_t grpHeaderSize = 16;
const int64_t grpEntrySize = 16;
const int64_t rffEntrySize = 48;
const int32_t rffScrambledPrefix = 256;
const size_t rffEntryFlags = 32;
const uint8_t rffScrambledFlag = 0x10;

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool isBlank(const std::string& name) {
    return name.find_first_not_of(' ') == std::string::npos;
}

int32_t readInt32At(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// Reads a whole file into `bytes`; false when it is missing, unreadable,
// empty, or too large for a stream.
bool readNonEmptyFile(const std::string& name, std::vector<uint8_t>& bytes) {
    if (!readWholeFile(name, bytes)) return false;
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        bytes.clear();
        return false;
    }
    return true;
}

// Puts the container's bytes [offset, offset + size) into the stream, clipped
// to what the container holds: a missing tail reads as zeros from the stream
// anyway, and nothing is ever allocated beyond the container's own size. An
// entry whose data lies wholly outside the container is not there at all.
bool takeEntry(memStream_t& stream, const std::vector<uint8_t>& container, int64_t offset,
               int64_t size) {
    int64_t total = static_cast<int64_t>(container.size());
    if (offset < 0 || size < 0) return false;
    if (size == 0) {
        fillStream(stream, {});
        return true;
    }
    if (offset >= total) return false;
    int64_t end = std::min(total, offset + size);
    fillStream(stream, std::vector<uint8_t>(container.begin() + offset, container.begin() + end));
    return true;
}

// A GRP directory entry's name: the 12 bytes without leading spaces and
// without trailing spaces and NUL bytes, lower-cased.
std::string grpEntryName(const uint8_t* raw) {
    std::string name(reinterpret_cast<const char*>(raw), 12);
    size_t last = name.find_last_not_of(std::string(" \0", 2));
    name.erase(last == std::string::npos ? 0 : last + 1);
    name.erase(0, name.find_first_not_of(' '));
    return lowerAscii(name);
}

bool loadFromGrp(memStream_t& stream, const std::vector<uint8_t>& container,
                 const std::string& wanted) {
    int64_t total = static_cast<int64_t>(container.size());
    if (total < grpHeaderSize || std::memcmp(container.data(), grpSignature, 12) != 0) return false;
    int32_t count = readInt32At(container, 12);
    if (count <= 0) return false;
    // Only directory entries that the container really holds can match.
    int64_t present = std::min<int64_t>(count, (total - grpHeaderSize) / grpEntrySize);
    int64_t dataOffset = grpHeaderSize + grpEntrySize * count;
    for (int64_t k = 0; k < present; ++k) {
        size_t entry = static_cast<size_t>(grpHeaderSize + grpEntrySize * k);
        int32_t size = readInt32At(container, entry + 12);
        // A negative size leaves every later offset meaningless.
        if (size < 0) return false;
        if (grpEntryName(container.data() + entry) == wanted)
            return size > 0 && takeEntry(stream, container, dataOffset, size);
        dataOffset += size;
    }
    return false;
}

// An RFF entry's name: base name (up to 8 characters), ".", extension (up
// to 3), each ending at its first NUL, lower-cased.
std::string rffEntryName(const uint8_t* entry) {
    auto part = [](const uint8_t* raw, size_t length) {
        const char* text = reinterpret_cast<const char*>(raw);
        return std::string(text, std::find(text, text + length, '\0'));
    };
    return lowerAscii(part(entry + 36, 8) + "." + part(entry + 33, 3));
}

// Version 3.0 scrambles the head of every entry; from 3.1 on only the
// entries whose flag byte carries the scramble bit are scrambled, the others
// are stored as they are. Version 2 scrambles nothing.
bool rffEntryScrambled(uint8_t major, uint8_t minor, uint8_t flags) {
    if (major != 3) return false;
    return minor == 0 || (flags & rffScrambledFlag) != 0;
}

bool loadFromRff(memStream_t& stream, const std::vector<uint8_t>& container,
                 const std::string& wanted) {
    int64_t total = static_cast<int64_t>(container.size());
    if (total < 16 || std::memcmp(container.data(), rffSignature, 4) != 0) return false;
    uint8_t minor = container[4];
    uint8_t major = container[5];
    if (major < 2 || major > 3) return false;
    int32_t directoryOffset = readInt32At(container, 8);
    int32_t count = readInt32At(container, 12);
    if (directoryOffset < 0 || count <= 0 || directoryOffset >= total) return false;
    // The directory is clipped to the container; entries cut off by its end
    // are not walked.
    int64_t directorySize = std::min<int64_t>(rffEntrySize * count, total - directoryOffset);
    std::vector<uint8_t> directory(container.begin() + directoryOffset,
                                   container.begin() + directoryOffset + directorySize);
    if (major == 3)
        xorDecode(directory.data(), static_cast<uint32_t>(directory.size()),
                  rffDirectorySeed(directoryOffset, minor), static_cast<int32_t>(directory.size()), 2);
    for (int64_t k = 0; k < directorySize / rffEntrySize; ++k) {
        const uint8_t* entry = directory.data() + k * rffEntrySize;
        if (rffEntryName(entry) != wanted) continue;
        int32_t offset = readInt32At(directory, k * rffEntrySize + 16);
        int32_t size = readInt32At(directory, k * rffEntrySize + 20);
        if (!takeEntry(stream, container, offset, size)) return false;
        if (rffEntryScrambled(major, minor, entry[rffEntryFlags]))
            xorDecode(stream.data.data(), stream.size, 0, rffScrambledPrefix, 2);
        return true;
    }
    return false;
}

bool loadFromContainer(memStream_t& stream, const std::string& name) {
    const std::string& group = runSettings.groupFileName;
    if (group.empty()) return false;
    // Container entries have plain names: a folder part never matches.
    if (name.find_first_of("/\\") != std::string::npos) return false;
    std::string extension = lowerAscii(group.size() >= 4 ? group.substr(group.size() - 4) : group);
    bool grp = extension == ".grp" || extension == ".dat";
    if (!grp && extension != ".rff") return false;
    std::vector<uint8_t> container;
    if (!readNonEmptyFile(group, container)) return false;
    std::string wanted = lowerAscii(name);
    return grp ? loadFromGrp(stream, container, wanted) : loadFromRff(stream, container, wanted);
}

}  // namespace

bool loadResource(memStream_t& stream, const std::string& name) {
    if (isBlank(name)) return false;
    if (!findFileForReading(name).empty()) {
        std::vector<uint8_t> bytes;
        if (!readNonEmptyFile(name, bytes)) return false;
        fillStream(stream, std::move(bytes));
        return true;
    }
    return loadFromContainer(stream, name);
}

int32_t rffDirectorySeed(int32_t directoryOffset, uint8_t minor) {
    // With divisor 2 the key bytes depend only on the seed modulo 512; the
    // product is taken in 64 bits, as a wrapped 32-bit one would turn
    // negative and change them.
    int64_t seed = static_cast<int64_t>(directoryOffset) * (1 + minor);
    return static_cast<int32_t>(seed % 512);
}

void xorDecode(uint8_t* buffer, uint32_t size, int32_t seed, int32_t count, int32_t divisor) {
    if (!buffer || size == 0) return;
    uint32_t n = (count <= 0 || static_cast<uint32_t>(count) > size) ? size : static_cast<uint32_t>(count);
    if (divisor <= 0) divisor = 1;
    for (uint32_t i = 0; i < n; ++i) {
        // 64-bit sum: a seed near the int32 limit must not overflow.
        int64_t key = (static_cast<int64_t>(seed) + i) / divisor;
        buffer[i] ^= static_cast<uint8_t>(key & 0xFF);
    }
}
