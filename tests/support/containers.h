// Packers of resource containers for tests: GRP (also used under ".dat") and
// RFF versions 2, 3.0 and 3.1, from a list of named files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bit of an RFF directory entry's flag byte that marks its data as
// scrambled (read from version 3.1 on).
constexpr uint8_t rffScrambledFlag = 0x10;

struct containerFile_t {
    std::string name;  // as stored: GRP up to 12 characters, RFF "base.ext" (8.3)
    std::vector<uint8_t> bytes;
    uint8_t rffFlags = rffScrambledFlag;  // the RFF entry's flag byte
};

// A GRP file: signature, count, a 16-byte directory entry per file (name
// padded with NUL bytes, size), then the data in directory order.
std::vector<uint8_t> packGrp(const std::vector<containerFile_t>& files);

// Byte offsets inside a GRP file, for tests that damage one.
constexpr size_t grpCountOffset = 12;
constexpr size_t grpEntrySizeOffset(size_t entry) { return 16 + 16 * entry + 12; }

// An RFF file of version major.minor (2.0, 3.0 or 3.1 as the game ships): a
// 32-byte header, the data of every file, then the 48-byte directory entries.
// Version 3 scrambles the directory (seed: its offset times 1 + minor) and the
// first 256 bytes of a file's data (seed 0), divisor 2: in 3.0 every file's,
// from 3.1 on only those whose flags carry rffScrambledFlag.
std::vector<uint8_t> packRff(const std::vector<containerFile_t>& files, int major, int minor = 0);

// Byte offsets inside an RFF file, for tests that damage one.
constexpr size_t rffMinorOffset = 4;
constexpr size_t rffDirectoryOffsetOffset = 8;
constexpr size_t rffCountOffset = 12;
constexpr size_t rffHeaderSize = 32;
constexpr size_t rffEntrySize = 48;
constexpr size_t rffEntryDataOffset = 16;  // within an entry: data offset, then size at 20
constexpr size_t rffEntryDataSize = 20;
constexpr size_t rffEntryFlags = 32;
