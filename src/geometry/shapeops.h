// The operations that cut an outline into convex pieces: the orientation
// test, the split along a chord, and one step of the convex decomposition.
// Outlines bound the region to the left of every edge (atan2 sense), so an
// interior corner angle above 180 degrees is a reflex corner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/primitives.h"

// Cleans the shape, then tells whether it runs against the expected
// orientation (the average corner angle is above 180). False for a missing
// or emptied shape.
bool isCounterClockwise(shape_t* shape);

// Split modes: where the chord's end X lies on edge b.
enum splitMode_t : int32_t {
    splitInsideEdge = 0,  // X is a new point inside the edge
    splitAtEdgeStart = 1, // X is point b
    splitAtEdgeEnd = 2,   // X is point b + 1
};

// Splits the shape along the chord from corner a to X on edge b into two
// pieces, both cleaned. True when neither piece runs against the expected
// orientation: out0 and out1 are replaced. False leaves them untouched.
bool splitShape(const shape_t& shape, int32_t a, int32_t b, xy_t x, int32_t mode, shape_t& out0,
                shape_t& out1);

// Results of clipShape.
enum clipResult_t : int32_t {
    clipConvex = 0,   // nothing to split (or the shape was emptied)
    clipSplit = -1,   // shape holds the first piece, out the second
    clipFailed = -2,  // a reflex corner no split could remove; both emptied
};

// Splits the shape at its first splittable reflex corner, along the
// continuation of the corner's incoming edge.
clipResult_t clipShape(shape_t* shape, shape_t* out);

// Work that clipShapeWithin may still do: rays cast from reflex corners and
// splits tried (one step each), and of those splits, how many more may be
// refused.
struct clipBudget_t {
    size_t steps = SIZE_MAX;
    size_t refusals = SIZE_MAX;
};

// clipShape drawing on a budget; when the budget runs out the result is
// clipFailed, with both shapes emptied.
clipResult_t clipShapeWithin(shape_t* shape, shape_t* out, clipBudget_t& budget);

// The box of a run of a shape's edges, start to start + edges - 1, taking
// in both ends of each; the whole plane where a point of it has a NaN or
// infinite coordinate.
struct runBox_t {
    int32_t start = 0;
    int32_t edges = 0;
    box_t box;
};

// What the split knows of a clean shape's corners: the sum of their turns
// (how often the edge directions turn round) and how many are too near
// straight to tell; nothing until known. And the boxes of its runs of edges
// in order, covering them all; none until known.
struct shapeTurns_t {
    int32_t winding = 0;
    int32_t unclear = 0;
    bool known = false;
    std::vector<runBox_t> runs;
};

// clipShapeWithin carrying what is known of the pieces from split to split.
// With clean, the shape is a piece that a split handed back, clean already,
// and turns holds what is known of it; without, the shape is cleaned and
// turns is not read. On a split, turns and outTurns receive the pieces'.
clipResult_t clipPieceWithin(shape_t* shape, shape_t* out, clipBudget_t& budget, bool clean,
                             shapeTurns_t& turns, shapeTurns_t& outTurns);
