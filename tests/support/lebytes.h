// Little-endian byte writing for building binary fixtures in code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Appends the low `width` bytes (1, 2 or 4) of value, least significant first.
void appendLe(std::vector<uint8_t>& bytes, int64_t value, int width);
// Overwrites `width` bytes at `offset` (which must lie inside `bytes`).
void putLe(std::vector<uint8_t>& bytes, size_t offset, int64_t value, int width);
// The little-endian value of `width` bytes at `offset`, zero-extended.
uint32_t getLe(const std::vector<uint8_t>& bytes, size_t offset, int width);

// Appends the characters of `text`, padded with NUL bytes (or cut) to `length`.
void appendPadded(std::vector<uint8_t>& bytes, const std::string& text, size_t length);
