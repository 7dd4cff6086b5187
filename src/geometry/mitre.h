// Wall prisms whose backs run parallel to their faces: each back corner lies
// where the offset lines of the two walls meeting there cross, at the wall
// thickness behind both, so two prisms meeting at a corner share it exactly.
#pragma once

#include <vector>

#include "geometry/primitives.h"

// The back of the corner at `at` between the one-sided wall from `from` to
// `at` and the one from `at` to `to`. Normally one point, `tip`. Where that
// point would lie more than four thicknesses from the corner of an acute
// room corner (one the sector turns left around), the point is cut square at
// that distance: `first` lies on the
// offset line of the wall before, `tip` on the bisector, `second` on the
// offset line of the wall after.
struct mitreCorner_t {
    bool cut = false;
    xy_t first, tip, second;
};

mitreCorner_t mitreCorner(xy_t from, xy_t at, xy_t to, double thickness);

// The back points of the prism of the wall from a to b, in shape order
// (before the wall end b and the wall start a), with p0 the start of the
// one-sided wall before it and p3 the end of the one after it. A wall too
// short for its corners gets the single point `thickness` behind its middle.
std::vector<xy_t> mitredBackPoints(xy_t p0, xy_t a, xy_t b, xy_t p3, double thickness);
