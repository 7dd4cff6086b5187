// The cut of a sector's outline into convex pieces along diagonals between
// its own vertices, for maps meant to be compiled: slabs and wall prisms then
// meet exactly, with no new vertex on a wall.
//
// 1. Even-odd clean-up: the loops' edges are split where they cross or touch,
//    edges lying on top of each other cancel in pairs, and what is left is
//    traced again into loops that bound the even-odd region on their left.
//    Only crossings add vertices.
// 2. Ear clipping, each hole bridged to its outline by a diagonal to a
//    visible vertex.
// 3. Triangles merged into convex pieces across every diagonal whose removal
//    keeps the piece convex.
// 4. Pieces with an edge shorter than the shortest allowed edge have its two
//    ends merged; pieces left without area are dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/primitives.h"

struct vertexCut_t {
    bool complete = false;  // false: the outline was too large or too tangled to cut
    bool cleaned = false;   // edges crossed or touched, or several outlines remained
    std::vector<shape_t> pieces;  // convex, interior to the left of every edge
};

// Cuts the region that the loops bound by the even-odd rule. A point's
// edgeTile is carried onto the outline edges that come from its edge; cut
// edges get -1.
vertexCut_t cutAlongVertices(const std::vector<shape_t>& loops, double shortestEdge);

