// Checks the brushes of a written ".map": each brush, taken as the
// intersection of its faces' half-spaces (the normal of the face through
// p1, p2, p3 is (p1 - p2) x (p3 - p2), pointing out of the brush), must be a
// closed convex polyhedron of positive volume in which every face plane
// bounds a face of non-zero area.
#pragma once

#include <string>
#include <vector>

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

brushReport_t checkBrushes(const std::string& mapText);
brushReport_t checkBrushFile(const std::string& path);

// One line per fault, for test failure messages.
std::string describeFaults(const brushReport_t& report);
