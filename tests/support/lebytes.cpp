/*
 * Turns integers into little-endian bytes and back, shifting unsigned copies so that a negative
 * value yields its two's complement bytes: appendLe of -2 at width 2 pushes FE FF. putLe and getLe
 * index with at(), which throws past the end.
 */
#include "support/lebytes.h"

void appendLe(std::vector<uint8_t>& bytes, int64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

void putLe(std::vector<uint8_t>& bytes, size_t offset, int64_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

uint32_t getLe(const std::vector<uint8_t>& bytes, size_t offset, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
    return value;
}

void appendPadded(std::vector<uint8_t>& bytes, const std::string& text, size_t length) {
    for (size_t i = 0; i < length; ++i) bytes.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
