// Packers of resource containers for tests: GRP (also used under ".dat") and
// RFF versions 2 and 3, from a list of named files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct containerFile_t {
    std::string name;  // as stored: GRP up to 12 characters, RFF "base.ext" (8.3)
    std::vector<uint8_t> bytes;
};

// A GRP file: signature, count, a 16-byte directory entry per file (name
// padded with NUL bytes, size), then the data in directory order.
std::vector<uint8_t> packGrp(const std::vector<containerFile_t>& files);

// Byte offsets inside a GRP file, for tests that damage one.
constexpr size_t grpCountOffset = 12;
constexpr size_t grpEntrySizeOffset(size_t entry) { return 16 + 16 * entry + 12; }

// An RFF file of major version 2 or 3: a 32-byte header, the data of every
// file, then the 48-byte directory entries. Version 3 scrambles the directory
// (seed: its offset) and the first 256 bytes of each file (seed 0), divisor 2.
std::vector<uint8_t> packRff(const std::vector<containerFile_t>& files, int version);

// Byte offsets inside an RFF file, for tests that damage one.
constexpr size_t rffDirectoryOffsetOffset = 8;
constexpr size_t rffCountOffset = 12;
constexpr size_t rffHeaderSize = 32;
constexpr size_t rffEntrySize = 48;
constexpr size_t rffEntryDataOffset = 16;  // within an entry: data offset, then size at 20
constexpr size_t rffEntryDataSize = 20;
