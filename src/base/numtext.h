// The number texts shared by messages and output files.
#pragma once

#include <string>

// Up to 16 significant digits in the shortest form ("%.16g"), the exponent
// written with its sign and at least three digits (1e-005), and a trailing
// "." removed should one be left.
std::string formatReal(double value);

// Nearest integer, halves to the even neighbour.
double roundHalfEven(double value);
