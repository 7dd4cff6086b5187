// The even-odd area of a set of loops, computed independently of the
// geometry code: exact between the heights where edges end or cross, where
// the inside length of a horizontal line changes linearly.
#pragma once

#include <vector>

#include "geometry/primitives.h"

double evenOddArea(const std::vector<shape_t>& loops);

// Every edge of the loops, from a point to the next.
struct edgeLine_t {
    double ax, ay, bx, by;
};
std::vector<edgeLine_t> edgesOf(const std::vector<shape_t>& loops);

// A sector's loops as its walls link them, each wall's point once.
std::vector<shape_t> sectorLoops(const map_t& map, int sector);
