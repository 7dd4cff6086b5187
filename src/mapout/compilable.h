// Face texts for maps meant to be compiled: plane coordinates that the Quake
// compilers read as meant (grid values kept exact, other values rounded
// rather than cut), faces within a hair of an axis written exactly axial,
// and the start entity.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/area.h"

// A coordinate within 1e-6 of a multiple of 1/16 becomes that multiple;
// any other is rounded to four decimals. Both sides of a shared corner thus
// print the same text, and 160 - 1e-12 prints 160, not 159.9999.
double snapCoord(double value);

// The text of one plane coordinate: snapCoord's value with at most four
// decimals; with integerPlanes the snapped value rounded down to a whole
// number.
std::string formatSnappedCoord(double value, bool integerPlanes);

// "( x y z ) ( x y z ) ( x y z )" of a face through p1, p2, p3. A face whose
// unit normal, (p1 - p2) x (p3 - p2), lies within 1e-5 of an axis is written
// exactly axial, through the point of the three that lies farthest out.
std::string compilableFacePoints(vertex_t p1, vertex_t p2, vertex_t p3, bool integerPlanes);

// The entity lines of the player start, in Quake units: origin and a whole
// angle in degrees.
std::string startEntityText(const vertex_t& origin, int32_t angle, bool integerPlanes,
                            const char* lineEnd);
