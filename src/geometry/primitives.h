// Points, shapes, lines, boxes and planes, and the small operations on them
// and on the sectors of the map that floors, ceilings and walls rest on.
// Coordinates are Build units as stored; nothing here scales or mirrors.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "mapin/map.h"

struct point_t {
    double x = 0;
    double y = 0;
    int16_t edgeTile = 0;  // tile of the edge leaving this point; -1 = none
};

// A closed polygon: edge i runs from point i to point (i + 1) mod count.
// count always equals points.size(); resizeShape and clearShape keep it so.
struct shape_t {
    std::vector<point_t> points;
    int32_t count = 0;
};

struct xy_t {
    double x = 0;
    double y = 0;
};

struct line_t {
    xy_t p1, p2;
    double ux = 0, uy = 0;  // unit direction
    double dx = 0, dy = 0;  // p2 - p1
    double length = 0;
    double a = 0, b = 0, c = 0;  // a·x + b·y + c = 0
};

struct box_t {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct vertex_t {
    double x = 0, y = 0, z = 0;
};

struct plane_t {
    vertex_t pointA, pointB, pointC;
};

line_t makeLine(xy_t p1, xy_t p2);
// The line's ends and their difference alone (the rest left 0): all that the
// crossing tests (intersectSegmentTo, mayMeetLineInBox) read, without the
// root and quotients of makeLine.
line_t segmentLine(xy_t p1, xy_t p2);
// segmentLine with the line's equation a·x + b·y + c = 0 as well, without
// the root and quotients of its length and unit direction.
line_t planeLine(xy_t p1, xy_t p2);
bool intersectSegments(const line_t& a, const line_t& b, xy_t* crossing);
double angleAt(xy_t a, xy_t b, xy_t c, int wrap);
// The direction from p to q in radians, as angleAt measures it.
double directionTo(xy_t p, xy_t q);
// angleAt(a, b, c, wrap) from directionTo(b, a) and directionTo(b, c): a
// direction that bounds several corners is measured once for all of them.
double cornerAngle(double toA, double toC, int wrap);
// std::atan2(y, x), without its work where y or x is zero: the edges of
// Build maps run along the axes more often than not.
double axisAtan2(double y, double x);
// intersectSegments(a, makeLine(p, q), crossing) without the derived values
// of the second line that the crossing does not use.
bool intersectSegmentTo(const line_t& a, xy_t p, xy_t q, xy_t* crossing);
// False only where intersectSegmentTo(ray, a, b) is false for certain, for a
// ray toward growing x from p (made by segmentLine(p, {p.x + length, p.y})):
// the edge lies wholly above or below the ray by more than rounding bridges.
bool mayMeetRayAlongX(xy_t p, xy_t a, xy_t b);

// The box of `count` edges of a shape from edge `from` on (not round the
// end), taking in both ends of each. A point with a NaN or infinite
// coordinate makes it the whole plane.
box_t edgesBox(const shape_t& shape, int32_t from, int32_t count);
// False only where intersectSegmentTo(ray, a, b) is false for certain for
// every edge a-b whose two ends lie in the box: the box lies wholly on one
// side of the ray's line by more than rounding bridges.
bool mayMeetLineInBox(const line_t& ray, const box_t& box);

// Coordinates this close to zero, but not zero, can make the products of
// the crossing test sink below the normal numbers.
constexpr double tinyCoordinate = 0x1p-590;
// For a ray along an axis (ray.dx or ray.dy zero, not both): a distance
// that every crossing intersectSegmentTo(ray, a, b) finds lies beyond (by
// distance from ray.p1), for edges a-b with both ends in the box whose
// coordinates across the ray are zero or no nearer zero than
// tinyCoordinate, where size bounds the ray's length and the magnitudes of
// its start and of the box, and is below 2^400. The box's distance along
// the ray, less a margin for rounding.
double axisRayBound(const line_t& ray, const box_t& box, double size);

// The heights a run of edges spans, for ruling out the whole run at once.
// A run holding a NaN height spans everything.
struct heightSpan_t {
    double low = INFINITY;
    double high = -INFINITY;
};
// Takes height y into the span.
inline void widenSpan(heightSpan_t& span, double y) {
    if (y != y) {
        span.low = -INFINITY;
        span.high = INFINITY;
    } else {
        if (y < span.low) span.low = y;
        if (y > span.high) span.high = y;
    }
}
// False only where mayMeetRayAlongX(p, a, b) is false for every edge a-b
// whose two heights the span was widened by. Inline, as a bridge's ray asks
// it of every run of the outline.
inline bool mayMeetRayInSpan(xy_t p, const heightSpan_t& span) {
    // Each edge's margin sums |p.y| and its two heights' magnitudes in this
    // order, and none of those lies above the span's largest. Rounding is
    // monotone, so the same sum of the largest bounds every edge's sum, and
    // four times its share (rather than one) bounds every edge's margin
    // however its product and sum are rounded.
    double largest = std::max(std::fabs(span.low), std::fabs(span.high));
    double margin = 0x1p-38 * (std::fabs(p.y) + largest + largest + 1);
    return !(p.y > span.high + margin || p.y < span.low - margin);
}
// What the ray of mayMeetRayWithin needs to know of a run of edges: the
// spans of their ends' x and heights, and the least amount other than zero
// by which one of them rises or falls (zero where that is not a number).
struct edgeSpans_t {
    heightSpan_t x, y;
    double rise = INFINITY;
};
// Takes the edge from a to b into the spans.
inline void widenSpans(edgeSpans_t& spans, xy_t a, xy_t b) {
    widenSpan(spans.x, a.x);
    widenSpan(spans.x, b.x);
    widenSpan(spans.y, a.y);
    widenSpan(spans.y, b.y);
    double rise = std::fabs(b.y - a.y);
    if (rise != rise) {
        spans.rise = 0;
    } else if (rise > 0 && rise < spans.rise) {
        spans.rise = rise;
    }
}
// False only where every crossing that intersectSegmentTo finds of the ray
// makeLine(p, {p.x + reach, p.y}) with an edge taken into the spans lies
// farther than `best` from p (by distance): the edges lie beyond p.x + best
// by more than rounding bridges.
bool mayMeetRayWithin(xy_t p, double reach, const edgeSpans_t& spans, double best);

// The products of a corner at b that its side tests read, from the same
// differences that angleAt takes. They are inlined into the scans over
// corners, which take them at every corner; only the rare corner they
// cannot tell takes its angle, out of line.
struct cornerProducts_t {
    double cross;     // (c - b) x (a - b): above 0 when the angle at b is below 180
    double lengths2;  // |a - b|^2 |c - b|^2
    double ex, ey;    // c - b
};

inline cornerProducts_t cornerProducts(xy_t a, xy_t b, xy_t c) {
    cornerProducts_t k;
    double ux = a.x - b.x, uy = a.y - b.y;
    k.ex = c.x - b.x;
    k.ey = c.y - b.y;
    k.cross = k.ex * uy - k.ey * ux;
    k.lengths2 = (ux * ux + uy * uy) * (k.ex * k.ex + k.ey * k.ey);
    return k;
}

// True when the corner's squared sine exceeds sine2; false for NaN and
// infinite values too.
inline bool cornerIsPlain(const cornerProducts_t& k, double sine2) { return k.cross * k.cross > sine2 * k.lengths2; }

// A corner whose squared sine exceeds this lies plainly on one side of 180
// degrees: the rounding of the cross product cannot change its sign.
constexpr double clearSideSine2 = 1e-12;

// Which side of 180 degrees angleAt(a, b, c, 360) lies on, told from the
// cross product of the two edges where that is plain: +1 below 180, -1
// above, 0 when the corner is so near straight, or a spike, that only
// angleAt itself can tell.
inline int cornerSide(xy_t a, xy_t b, xy_t c) {
    cornerProducts_t k = cornerProducts(a, b, c);
    if (!cornerIsPlain(k, clearSideSine2)) return 0;
    return k.cross > 0 ? 1 : -1;
}

// The three tests below by the angle itself.
bool reflexByAngle(xy_t a, xy_t b, xy_t c);
bool atMost180ByAngle(xy_t a, xy_t b, xy_t c);
bool atLeast180ByAngle(xy_t a, xy_t b, xy_t c);

// angleAt(a, b, c, 360) > 180, <= 180 and >= 180, computing the angle only
// where cornerSide cannot tell.
inline bool isReflexCorner(xy_t a, xy_t b, xy_t c) {
    int side = cornerSide(a, b, c);
    return side != 0 ? side < 0 : reflexByAngle(a, b, c);
}
inline bool isAtMost180(xy_t a, xy_t b, xy_t c) {
    int side = cornerSide(a, b, c);
    return side != 0 ? side > 0 : atMost180ByAngle(a, b, c);
}
inline bool isAtLeast180(xy_t a, xy_t b, xy_t c) {
    int side = cornerSide(a, b, c);
    return side != 0 ? side < 0 : atLeast180ByAngle(a, b, c);
}
// angleAt(a, b, c, 360) > limit, for a limit strictly between 0 and 180
// whose cosine is limitCos: told from the corner's sine and cosine where
// they lie plainly to one side, the angle computed only where they do not.
bool isWiderThan(xy_t a, xy_t b, xy_t c, double limit, double limitCos);
double angleBetween(const line_t& l1, const line_t& l2, int wrap);
box_t shapeBounds(const shape_t& shape);
void resizeShape(shape_t& shape, int32_t count);
void clearShape(shape_t& shape);
bool cleanShape(shape_t* shape);
// True when the corner at cur is one that cleanShape removes: its leaving
// edge is too short, or it lies on a straight run or at the tip of a spike.
bool isDegenerateCorner(const point_t& prev, const point_t& cur, const point_t& next);
// The corners that cleanBlocksEnds left with the neighbours they had: count
// corners from index from on (round the end), which were at places place
// onwards before. from is -1 when it cannot tell.
struct keptCorners_t {
    int32_t from = -1;
    int32_t place = 0;
    int32_t count = 0;
};
// A shape read in place from consecutive blocks of points, as a split's
// pieces come from the outline it cuts: at most eight blocks.
struct pointBlocks_t {
    struct block_t {
        const point_t* points = nullptr;
        int32_t count = 0;
    };
    block_t blocks[8];
    int32_t blockCount = 0;
    int32_t count = 0;
};
// Appends `count` points from `points` on, joined to the last block where
// they follow it in memory.
void addPoints(pointBlocks_t& blocks, const point_t* points, int32_t count);
pointBlocks_t blocksOf(const shape_t& shape);
// The shape the blocks hold, copied into `to` (which must not hold the
// blocks' points), in the room it has where that suffices.
void copyBlocks(const pointBlocks_t& blocks, shape_t& to);
// cleanShape of the shape the blocks hold, written to `to` (which must not
// hold the blocks' points) in one pass, for a shape whose corners are all
// sound with their neighbours but for the first three and the last two, as
// a piece cut from a clean outline is: only the corners near its ends are
// looked at, where the removals stay there.
bool cleanBlocksEnds(const pointBlocks_t& blocks, shape_t& to, keptCorners_t* kept = nullptr);
// Rotates the points so that the first of the lowest (least y) comes first,
// as cleanShape leaves them; gives the index that came first.
int32_t rotateToLowest(shape_t& shape);
box_t sectorBounds(const map_t& map, int32_t sector);
// The first wall's line from its end back to its start, as planeLine makes
// it: its ends and equation, all that slopes and cap planes read.
line_t slopeLine(const map_t& map, int32_t sector);
int32_t slopeZ(const line_t& line, int32_t z, int16_t slope, xy_t point);
void sectorZRange(const map_t& map, int32_t sector, int32_t* ceilMin, int32_t* ceilMax,
                  int32_t* floorMin, int32_t* floorMax);

inline xy_t toXY(const point_t& p) { return {p.x, p.y}; }

// Degrees from radians (atan2), as every angle of the outlines is measured.
constexpr double degreesPerRadian = 57.29577951308232;

// Where a wall starts.
inline xy_t wallPoint(const wall_t& wall) { return {double(wall.x), double(wall.y)}; }
inline xy_t wallPoint(const map_t& map, int32_t w) { return wallPoint(map.walls[w]); }

double distance(xy_t a, xy_t b);

// Twice the signed area of a shape (positive when the interior lies to the
// left of its edges).
double twiceSignedArea(const shape_t& shape);

// True when the sector index is valid and its walls firstWall ..
// firstWall + wallCount - 1, and wall firstWall itself, lie in the wall table.
bool sectorWallsInMap(const map_t& map, int32_t sector);
