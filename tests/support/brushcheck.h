// Checks the brushes of a written ".map": each brush, taken as the
// intersection of its faces' half-spaces (the normal of the face through
// p1, p2, p3 is (p1 - p2) x (p3 - p2), pointing out of the brush), must be a
// closed convex polyhedron of positive volume in which every face plane
// bounds a face of non-zero area.
#pragma once

#include <string>
#include <vector>

#include "geometry/area.h"

struct brushFault_t {
    int brush = 0;        // position of the brush in the file, from 0
    std::string comment;  // the comment line written before it, if any
    std::string reason;
};

struct brushReport_t {
    bool parsed = false;  // false: the text is not a map the checker can read
    std::string parseError;
    int brushCount = 0;
    std::vector<brushFault_t> faults;
};

// Stricter checks for maps meant to be compiled: no two faces of a brush on
// nearly the same plane (normals within 1e-5, distances within 0.01), which
// the compilers merge and so hollow the brush; and every face whose normal
// lies within 1e-5 of an axis exactly axial.
struct brushCheckOptions_t {
    bool compilable = false;
};

brushReport_t checkBrushes(const std::string& mapText, const brushCheckOptions_t& options = {});
brushReport_t checkBrushFile(const std::string& path, const brushCheckOptions_t& options = {});

// The wall prisms of maps meant to be compiled, checked on the converted
// records before they are written: the first and the last back corner of
// every prism (the points before its wall end and wall start) must be a point
// of another prism too, so that neighbours meet without a crack. Prisms of
// three points (walls too short for their corners) share none: they and the
// corners next to them are left out. One line
// per fault; empty when every corner is shared.
std::string unsharedBackCorners(const std::vector<area_t>& wallRecords);

// One line per fault, for test failure messages.
std::string describeFaults(const brushReport_t& report);
