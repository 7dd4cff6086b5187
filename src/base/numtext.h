// The number texts shared by messages and output files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Room that writeReal and writeCoord may use: the longest text is
// "-2.225073858507201e-308" and its kin, 23 characters.
constexpr size_t realTextCapacity = 32;

// Up to 16 significant digits in the shortest form ("%.16g"), the exponent
// written with its sign and at least three digits (1e-005), and a trailing
// "." removed should one be left.
std::string formatReal(double value);

// One plane coordinate of a map file: the text of formatReal cut (not
// rounded) after four decimals, "0" for values in exponent form below
// 0.0001, and exponent forms from 1e16 up whole; with integerPlanes the
// value rounded down to a whole number.
std::string formatCoord(double value, bool integerPlanes);

// The same texts written at `out`, which has room for realTextCapacity
// characters; they return the end of the text, and may have written past
// it within that room.
char* writeReal(char* out, double value);
char* writeCoord(char* out, double value, bool integerPlanes);

// The decimal text of an integer, as std::to_chars writes it, at `out`,
// which has room for 11 characters; returns the end of the text.
char* writeInt(char* out, int32_t value);

// Nearest integer, halves to the even neighbour.
double roundHalfEven(double value);
