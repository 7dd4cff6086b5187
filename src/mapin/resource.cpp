#include "mapin/resource.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "base/text.h"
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

bool isBlank(const std::string& name) {
    return name.find_first_not_of(' ') == std::string::npos;
}

int32_t readInt32At(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// Where a container holds one file's data, as its directory says.
struct containerEntry_t {
    int64_t offset = 0;
    int64_t size = 0;
    bool scrambled = false;  // the head of its data is scrambled (RFF)
};

// The run's container, opened at the first name looked up in it and kept
// open: its directory is read once, and each file found in it costs one read
// of its own bytes. Only the first entry of each name is kept, as a walk in
// directory order would stop there.
struct container_t {
    std::string name;  // the -Group name it was opened under
    readFile_t file;
    bool grp = false;
    std::unordered_map<std::string, containerEntry_t> entries;
};

container_t container;

// No real container holds more; a directory that claims more is only walked
// this far, so that its claim costs no more memory than this.
const int64_t maxContainerEntries = 1 << 18;

void addEntry(container_t& box, std::string name, const containerEntry_t& entry) {
    box.entries.emplace(std::move(name), entry);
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

void readGrpDirectory(container_t& box) {
    std::vector<uint8_t> header;
    if (!readRange(box.file, 0, grpHeaderSize, header) || header.size() < static_cast<size_t>(grpHeaderSize) ||
        std::memcmp(header.data(), grpSignature, 12) != 0)
        return;
    int32_t count = readInt32At(header, 12);
    if (count <= 0) return;
    // Only directory entries that the container really holds can match.
    int64_t total = static_cast<int64_t>(box.file.size);
    int64_t present = std::min<int64_t>({count, (total - grpHeaderSize) / grpEntrySize, maxContainerEntries});
    std::vector<uint8_t> directory;
    if (!readRange(box.file, grpHeaderSize, grpEntrySize * present, directory)) return;
    int64_t dataOffset = grpHeaderSize + grpEntrySize * count;
    for (int64_t k = 0; k < present; ++k) {
        size_t entry = static_cast<size_t>(grpEntrySize * k);
        int32_t size = readInt32At(directory, entry + 12);
        // A negative size leaves every later offset meaningless.
        if (size < 0) return;
        addEntry(box, grpEntryName(directory.data() + entry), {dataOffset, size});
        dataOffset += size;
    }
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

void readRffDirectory(container_t& box) {
    std::vector<uint8_t> header;
    if (!readRange(box.file, 0, 16, header) || header.size() < 16 ||
        std::memcmp(header.data(), rffSignature, 4) != 0)
        return;
    uint8_t minor = header[4];
    uint8_t major = header[5];
    if (major < 2 || major > 3) return;
    int32_t directoryOffset = readInt32At(header, 8);
    int32_t count = readInt32At(header, 12);
    int64_t total = static_cast<int64_t>(box.file.size);
    if (directoryOffset < 0 || count <= 0 || directoryOffset >= total) return;
    // The directory is clipped to the container; entries cut off by its end
    // are not walked.
    int64_t directorySize = rffEntrySize * std::min<int64_t>(count, maxContainerEntries);
    std::vector<uint8_t> directory;
    if (!readRange(box.file, static_cast<uint64_t>(directoryOffset), directorySize, directory)) return;
    if (major == 3)
        xorDecode(directory.data(), static_cast<uint32_t>(directory.size()),
                  rffDirectorySeed(directoryOffset, minor), static_cast<int32_t>(directory.size()), 2);
    for (size_t k = 0; k < directory.size() / rffEntrySize; ++k) {
        size_t entry = k * rffEntrySize;
        addEntry(box, rffEntryName(directory.data() + entry),
                 {readInt32At(directory, entry + 16), readInt32At(directory, entry + 20),
                  rffEntryScrambled(major, minor, directory[entry + rffEntryFlags])});
    }
}

void closeContainer() {
    closeReading(container.file);
    container = container_t{};
}

// The container named `group`, open with its directory read; false when it
// cannot be opened or is empty. A container replaced on disk since it was
// opened is opened again.
bool useContainer(const std::string& group) {
    fileIdentity_t now;
    if (!identifyFile(group, now)) {
        closeContainer();
        return false;
    }
    const fileIdentity_t& then = container.file.identity;
    if (container.file.handle >= 0 && container.name == group && now.device == then.device &&
        now.index == then.index && now.size == then.size && now.changed == then.changed)
        return true;
    closeContainer();
    if (!openReading(container.file, group) || container.file.size == 0) {
        closeContainer();
        return false;
    }
    container.name = group;
    std::string extension = lowerAscii(group.size() >= 4 ? group.substr(group.size() - 4) : group);
    container.grp = extension != ".rff";
    if (container.grp)
        readGrpDirectory(container);
    else
        readRffDirectory(container);
    return true;
}

// Puts the container's bytes [offset, offset + size) into the stream, clipped
// to what the container holds: a missing tail reads as zeros from the stream
// anyway, and nothing is ever allocated beyond the container's own size. An
// entry whose data lies wholly outside the container is not there at all.
resourceResult_t takeEntry(memStream_t& stream, const containerEntry_t& entry, uint64_t sizeLimit) {
    int64_t total = static_cast<int64_t>(container.file.size);
    if (entry.offset < 0 || entry.size < 0) return resourceMissing;
    if (static_cast<uint64_t>(entry.size) > sizeLimit) return resourceTooLarge;
    if (entry.size == 0) {
        fillStream(stream, {});
        return resourceLoaded;
    }
    if (entry.offset >= total) return resourceMissing;
    std::vector<uint8_t> bytes;
    if (!readRange(container.file, static_cast<uint64_t>(entry.offset), static_cast<uint64_t>(entry.size), bytes))
        return resourceMissing;
    fillStream(stream, std::move(bytes));
    if (entry.scrambled) xorDecode(stream.data.data(), stream.size, 0, rffScrambledPrefix, 2);
    return resourceLoaded;
}

resourceResult_t loadFromContainer(memStream_t& stream, const std::string& name, const std::string& group,
                                   uint64_t sizeLimit) {
    if (group.empty()) return resourceMissing;
    // Container entries have plain names: a folder part never matches.
    if (name.find_first_of("/\\") != std::string::npos) return resourceMissing;
    std::string extension = lowerAscii(group.size() >= 4 ? group.substr(group.size() - 4) : group);
    if (extension != ".grp" && extension != ".dat" && extension != ".rff") return resourceMissing;
    if (!useContainer(group)) return resourceMissing;
    auto found = container.entries.find(lowerAscii(name));
    if (found == container.entries.end()) return resourceMissing;
    // A GRP entry of size 0 is no file; an RFF one is an empty file.
    if (container.grp && found->second.size == 0) return resourceMissing;
    return takeEntry(stream, found->second, sizeLimit);
}

resourceResult_t loadFromDisk(memStream_t& stream, const std::string& name, uint64_t sizeLimit) {
    readFile_t in;
    if (!openReading(in, name)) return resourceMissing;
    resourceResult_t result = resourceMissing;
    std::vector<uint8_t> bytes;
    if (in.size > sizeLimit)
        result = resourceTooLarge;
    else if (in.size > 0 && readRange(in, 0, in.size, bytes) && !bytes.empty())
        result = resourceLoaded;
    closeReading(in);
    if (result == resourceLoaded) fillStream(stream, std::move(bytes));
    return result;
}

}  // namespace

resourceResult_t loadResourceUpTo(memStream_t& stream, const std::string& name, const std::string& containerName,
                                  uint64_t sizeLimit) {
    if (isBlank(name)) return resourceMissing;
    sizeLimit = std::min<uint64_t>(sizeLimit, std::numeric_limits<uint32_t>::max());
    if (!findFileForReading(name).empty()) return loadFromDisk(stream, name, sizeLimit);
    return loadFromContainer(stream, name, containerName, sizeLimit);
}

bool loadResource(memStream_t& stream, const std::string& name, const std::string& containerName) {
    return loadResourceUpTo(stream, name, containerName, std::numeric_limits<uint32_t>::max()) == resourceLoaded;
}

void releaseContainer() { closeContainer(); }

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
