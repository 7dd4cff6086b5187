#include "geometry/primitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#include "base/numtext.h"

namespace {

const double minEdgeLength = 0.0001;
// Shapes up to this many points are rotated in place.
const int32_t shortRotation = 32;
const double straightTolerance = 0.1;  // degrees
// A corner whose squared sine exceeds this (about 0.2 degrees away from
// straight and from a spike) is never degenerate, whatever the last bits of
// its angle: its angle needs no atan2.
const double clearOfStraightSine2 = 1.2e-5;

void growBox(box_t& box, double x, double y) {
    if (x < box.minX) box.minX = x;
    if (x > box.maxX) box.maxX = x;
    if (y < box.minY) box.minY = y;
    if (y > box.maxY) box.maxY = y;
}

// The wall whose start point ends the sector's first wall; the first wall
// itself when its link leaves the wall table, which makes the wall zero-length.
int32_t firstWallEnd(const map_t& map, int32_t firstWall) {
    int32_t next = map.walls[firstWall].nextPoint;
    return next >= 0 && next < mapWallCount(map) ? next : firstWall;
}

// Heights of far-away points on steep slopes can leave the int32 range.
int32_t clampToInt32(double value) {
    const double low = std::numeric_limits<int32_t>::min();
    const double high = std::numeric_limits<int32_t>::max();
    if (std::isnan(value)) return 0;
    return int32_t(std::clamp(value, low, high));
}

// isDegenerateCorner, inlined into the scans of the cleaning.
inline bool degenerateCorner(const point_t& prev, const point_t& cur, const point_t& next) {
    cornerProducts_t k = cornerProducts(toXY(prev), toXY(cur), toXY(next));
    // Only a squared length below twice the square of the limit can have a
    // root below it: the root is taken for those alone.
    double e2 = k.ex * k.ex + k.ey * k.ey;
    if (e2 < 2 * minEdgeLength * minEdgeLength && std::sqrt(e2) < minEdgeLength) return true;
    if (cornerIsPlain(k, clearOfStraightSine2)) return false;
    // Edges on one line, the first not empty either (the second is at least
    // minEdgeLength long here), meet straight or in a spike: the products
    // of the cross agree to rounding only for directions within a hair of
    // each other or of their opposites (or, where they fall below the plain
    // numbers, for edges along one axis), so the angle is within a hair of 0
    // or 180. The common case of split points on an edge takes no atan2.
    if (k.cross == 0 && k.lengths2 > 0) return true;
    double g = angleAt(toXY(prev), toXY(cur), toXY(next), 180);
    return g < straightTolerance || g > 180 - straightTolerance;
}

}  // namespace

bool isDegenerateCorner(const point_t& prev, const point_t& cur, const point_t& next) {
    return degenerateCorner(prev, cur, next);
}

double twiceSignedArea(const shape_t& shape) {
    double sum = 0;
    for (int32_t i = 0; i < shape.count; ++i) {
        const point_t& a = shape.points[i];
        const point_t& b = shape.points[(i + 1) % shape.count];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

double distance(xy_t a, xy_t b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool sectorWallsInMap(const map_t& map, int32_t sector) {
    if (sector < 0 || sector >= mapSectorCount(map)) return false;
    const sector_t& s = map.sectors[sector];
    int32_t last = int32_t(s.firstWall) + std::max(int32_t(s.wallCount), 1) - 1;
    return s.firstWall >= 0 && last < mapWallCount(map);
}

line_t segmentLine(xy_t p1, xy_t p2) {
    line_t line;
    line.p1 = p1;
    line.p2 = p2;
    line.dx = p2.x - p1.x;
    line.dy = p2.y - p1.y;
    return line;
}

line_t planeLine(xy_t p1, xy_t p2) {
    line_t line = segmentLine(p1, p2);
    line.a = p1.y - p2.y;
    line.b = p2.x - p1.x;
    line.c = p1.x * p2.y - p1.y * p2.x;
    return line;
}

line_t makeLine(xy_t p1, xy_t p2) {
    line_t line = planeLine(p1, p2);
    line.length = std::sqrt(line.dx * line.dx + line.dy * line.dy);
    // A zero-length line has no direction; 0 keeps NaN out of later sums.
    if (line.length != 0) {
        line.ux = line.dx / line.length;
        line.uy = line.dy / line.length;
    }
    return line;
}

namespace {

// The crossing of segment a with the segment from p to q, whose difference
// is (dx, dy).
bool crossSegment(const line_t& a, xy_t p, xy_t q, double dx, double dy, xy_t* crossing) {
    auto same = [](xy_t u, xy_t v) { return u.x == v.x && u.y == v.y; };
    if (same(a.p2, p) || same(a.p2, q) || same(a.p1, p) || same(a.p1, q)) return false;
    double d = a.dx * dy - a.dy * dx;
    if (d == 0) return false;
    double s = (a.dx * (a.p1.y - p.y) - a.dy * (a.p1.x - p.x)) / d;
    if (s < 0 || s > 1) return false;
    double t = (dx * (a.p1.y - p.y) - dy * (a.p1.x - p.x)) / d;
    if (t < 0 || t > 1) return false;
    if (crossing) *crossing = {a.p1.x + t * a.dx, a.p1.y + t * a.dy};
    return true;
}

}  // namespace

bool intersectSegments(const line_t& a, const line_t& b, xy_t* crossing) {
    return crossSegment(a, b.p1, b.p2, b.dx, b.dy, crossing);
}

bool intersectSegmentTo(const line_t& a, xy_t p, xy_t q, xy_t* crossing) {
    return crossSegment(a, p, q, q.x - p.x, q.y - p.y, crossing);
}

bool mayMeetRayAlongX(xy_t p, xy_t a, xy_t b) {
    // The crossing's parameter on the edge is (p.y - a.y) / (b.y - a.y), both
    // differences times the ray's length. Beyond this margin the two
    // differences round apart far enough that the quotient stays outside
    // [0, 1]; NaN compares false and is never ruled out.
    double margin = 0x1p-40 * (std::fabs(p.y) + std::fabs(a.y) + std::fabs(b.y) + 1);
    return !(p.y > std::max(a.y, b.y) + margin || p.y < std::min(a.y, b.y) - margin);
}

bool mayMeetRayWithin(xy_t p, double reach, const edgeSpans_t& spans, double best) {
    // With the ray level, the crossing's x is p.x plus the ray's length
    // times its parameter on the ray, off by a few units of 2^-53 of the
    // edge's x extent and of its start's distance from p; so is the distance.
    // That holds while no product of the crossing test overflows or sinks
    // below the normal numbers, which the sizes of the spans and of the
    // least rise rule out. The margin holds the error many times over; a
    // span that is not plain rules nothing out.
    const heightSpan_t &x = spans.x, &y = spans.y;
    double size = std::fabs(p.x) + std::fabs(p.y) + reach + std::fabs(x.low) + std::fabs(x.high) + std::fabs(y.low) +
                  std::fabs(y.high);
    if (!(size < 0x1p400) || !(reach * spans.rise >= 0x1p-800)) return true;
    return !(x.low - p.x > best + 0x1p-40 * size);
}

double axisRayBound(const line_t& ray, const box_t& box, double size) {
    // Along an axis the crossing test's denominator is one product, with
    // no cancellation, and its parameter on the ray is off by a few units of
    // 2^-53 of the edge's extent and its distance from the ray's start; so
    // the crossing is off by that many units of the size, and the distance
    // too. The margin holds that many times over.
    bool level = ray.dy == 0;
    double along = level ? (ray.dx > 0 ? box.minX - ray.p1.x : ray.p1.x - box.maxX)
                         : (ray.dy > 0 ? box.minY - ray.p1.y : ray.p1.y - box.maxY);
    return along - 0x1p-40 * size;
}

box_t edgesBox(const shape_t& shape, int32_t from, int32_t count) {
    int32_t n = shape.count, end = from + count;
    const point_t* p = shape.points.data();
    double minX = p[from].x, maxX = minX, minY = p[from].y, maxY = minY;
    // x - x is 0 but for NaN and infinite x, where it is NaN.
    double finite = 0;
    auto take = [&](const point_t& q) {
        minX = q.x < minX ? q.x : minX;
        maxX = q.x > maxX ? q.x : maxX;
        minY = q.y < minY ? q.y : minY;
        maxY = q.y > maxY ? q.y : maxY;
        finite += (q.x - q.x) + (q.y - q.y);
    };
    for (int32_t k = from; k < end; ++k) take(p[k]);
    take(p[end == n ? 0 : end]);
    if (finite == 0) return {minX, minY, maxX, maxY};
    return {-INFINITY, -INFINITY, INFINITY, INFINITY};
}

bool mayMeetLineInBox(const line_t& ray, const box_t& box) {
    // The crossing's parameter on edge a-b is g(a) / (g(a) - g(b)), with
    // g(p) = dx (p1.y - p.y) - dy (p1.x - p.x) the side of the ray's line,
    // computed in just this form. With L = |dx| + |dy| and R the farthest
    // the box reaches from p1 along an axis, each g and the difference are
    // off by less than 4 and 8 units of 2^-53 L R, and |g| <= L R: once both
    // ends lie on one side by more than 16 such units, the quotient rounds
    // outside [0, 1]. g is linear, so its least and greatest values over the
    // box are at two corners, computed here as g is, again within 4 units.
    // The margin below holds all of that many times over, its last term the
    // absolute error of results too small for the relative one; a margin
    // that is not a plain number (NaN, infinite or so large that products
    // could overflow) rules nothing out.
    double reachX = std::max(std::fabs(ray.p1.x - box.minX), std::fabs(ray.p1.x - box.maxX));
    double reachY = std::max(std::fabs(ray.p1.y - box.minY), std::fabs(ray.p1.y - box.maxY));
    double margin = 0x1p-40 * (std::fabs(ray.dx) + std::fabs(ray.dy)) * std::max(reachX, reachY) + 0x1p-1000;
    if (!(margin < 0x1p900)) return true;
    auto side = [&](double x, double y) { return ray.dx * (ray.p1.y - y) - ray.dy * (ray.p1.x - x); };
    double least = side(ray.dy > 0 ? box.minX : box.maxX, ray.dx > 0 ? box.maxY : box.minY);
    double most = side(ray.dy > 0 ? box.maxX : box.minX, ray.dx > 0 ? box.minY : box.maxY);
    return !(least > margin || most < -margin);
}

bool reflexByAngle(xy_t a, xy_t b, xy_t c) { return angleAt(a, b, c, 360) > 180; }

bool atMost180ByAngle(xy_t a, xy_t b, xy_t c) { return angleAt(a, b, c, 360) <= 180; }

bool atLeast180ByAngle(xy_t a, xy_t b, xy_t c) { return angleAt(a, b, c, 360) >= 180; }

bool isWiderThan(xy_t a, xy_t b, xy_t c, double limit, double limitCos) {
    // The angle is at most the limit exactly where its sine is not negative
    // and its cosine not below the limit's. The margin, a billionth of the
    // edges' lengths product, lies far beyond the rounding of the products
    // (the product kept well inside the range of plain numbers, which NaN
    // and infinite values are not) and of the angle itself.
    cornerProducts_t k = cornerProducts(a, b, c);
    if (!(k.lengths2 > 0x1p-600 && k.lengths2 < 0x1p600)) return angleAt(a, b, c, 360) > limit;
    double length = std::sqrt(k.lengths2);
    double dot = (a.x - b.x) * k.ex + (a.y - b.y) * k.ey;
    const double margin = 1e-9;
    if (k.cross > margin * length && dot > (limitCos + margin) * length) return false;
    if (k.cross < -margin * length || dot < (limitCos - margin) * length) return true;
    return angleAt(a, b, c, 360) > limit;
}

double axisAtan2(double y, double x) {
    // The values C fixes for these: atan2(+-0, x) is +-0 toward growing x
    // (and for +0) and +-pi toward falling x (and for -0); atan2(y, +-0) is
    // +-pi/2 as y is above or below 0.
    if (y == 0 && x == x) {
        double a = x < 0 || (x == 0 && std::signbit(x)) ? std::numbers::pi : 0.0;
        return std::signbit(y) ? -a : a;
    }
    if (x == 0) {
        if (y > 0) return std::numbers::pi / 2;
        if (y < 0) return -std::numbers::pi / 2;
    }
    return std::atan2(y, x);
}

double directionTo(xy_t p, xy_t q) { return axisAtan2(q.y - p.y, q.x - p.x); }

double angleAt(xy_t a, xy_t b, xy_t c, int wrap) {
    return cornerAngle(directionTo(b, a), directionTo(b, c), wrap);
}

double cornerAngle(double toA, double toC, int wrap) {
    double r = (toA - toC) * degreesPerRadian;
    // Only a positive wrap can bring the value into [0, wrap).
    if (wrap > 0) {
        if (r >= wrap) {
            while (r >= wrap) r -= wrap;
        } else {
            while (r < 0) r += wrap;
        }
    }
    return r;
}

double angleBetween(const line_t& l1, const line_t& l2, int wrap) {
    return angleAt(l1.p1, l1.p2, l2.p2, wrap);
}

box_t shapeBounds(const shape_t& shape) {
    box_t box;
    if (shape.count <= 0 || shape.points.empty()) return box;
    box.minX = box.maxX = shape.points[0].x;
    box.minY = box.maxY = shape.points[0].y;
    for (size_t i = 1; i < shape.points.size(); ++i) growBox(box, shape.points[i].x, shape.points[i].y);
    return box;
}

void resizeShape(shape_t& shape, int32_t count) {
    if (count <= 0) {
        clearShape(shape);
        return;
    }
    shape.points.resize(size_t(count));
    shape.count = count;
}

void clearShape(shape_t& shape) {
    std::vector<point_t>().swap(shape.points);
    shape.count = 0;
}

namespace {

// The first corner that the scan of cleanShape removes, looked at with the
// neighbours it has before any removal; n when it removes none.
int32_t firstDegenerateCorner(const std::vector<point_t>& p, int32_t n) {
    if (degenerateCorner(p[size_t(n - 1)], p[0], p[1])) return 0;
    for (int32_t r = 1; r + 1 < n; ++r) {
        if (degenerateCorner(p[size_t(r - 1)], p[size_t(r)], p[size_t(r + 1)])) return r;
    }
    return degenerateCorner(p[size_t(n - 2)], p[size_t(n - 1)], p[0]) ? n - 1 : n;
}

}  // namespace

bool cleanShape(shape_t* shape) {
    if (!shape) return false;
    if (shape->count < 3) {
        clearShape(*shape);
        return false;
    }
    // The scan walks the corners in order; each removal steps it back to the
    // corner in front of the gap, whose next point changed. Corners before
    // that one keep their neighbours and were already found sound. Removing
    // the last point changes the first corner's neighbour: the scan starts
    // again at the first corner.
    //
    // The outline being cleaned is p[0, w) followed by p[i, n), with the scan
    // at its corner w: stepping on moves one point across the gap, stepping
    // back moves one point back, so no removal moves the rest of the points.
    // Up to the first removal the scan keeps every corner in place: it starts
    // there, found by a plain walk over the corners.
    std::vector<point_t>& p = shape->points;
    int32_t n = shape->count;
    int32_t w = firstDegenerateCorner(p, n), i = w;
    // Corners 1 .. sound of the outline are known to be sound with the
    // neighbours they have now: the scan takes them without looking again.
    int32_t sound = 0;
    while (i < n && w + n - i >= 3) {
        // With w == 0 the outline's last point is p[n - 1]; with i == n - 1
        // its first is p[0], as w > 0 there (three points are left).
        const point_t& prev = w > 0 ? p[size_t(w - 1)] : p[size_t(n - 1)];
        const point_t& next = i + 1 < n ? p[size_t(i + 1)] : p[0];
        if ((w >= 1 && w <= sound) || !degenerateCorner(prev, p[size_t(i)], next)) {
            p[size_t(w++)] = p[size_t(i++)];
            continue;
        }
        if (i == n - 1) {
            // The last point is simply dropped, and the scan starts over;
            // only the first corner and the one before the dropped point
            // get new neighbours.
            sound = w - 2;
            std::move_backward(p.begin(), p.begin() + w, p.begin() + n - 1);
            i = n - 1 - w;
            n -= 1;
            w = 0;
            continue;
        }
        // The removed edge's tile passes to the edge before it when that one
        // has none.
        int16_t tile = p[size_t(i++)].edgeTile;
        point_t& before = w > 0 ? p[size_t(w - 1)] : p[size_t(n - 1)];
        if (before.edgeTile == -1) before.edgeTile = tile;
        if (w > 0) {
            // The corner stepped back to has a new next point; those before
            // it keep their neighbours.
            p[size_t(--i)] = p[size_t(--w)];
            sound = std::min(sound, w - 1);
        } else {
            // The corners after the first one removed move down by one; the
            // new first one has a new previous point.
            sound = std::max(sound - 1, 0);
        }
    }
    if (w + n - i < 3) {
        clearShape(*shape);
        return false;
    }
    p.resize(size_t(w));
    shape->count = w;
    rotateToLowest(*shape);
    return true;
}

void addPoints(pointBlocks_t& blocks, const point_t* points, int32_t count) {
    if (count <= 0) return;
    blocks.count += count;
    if (blocks.blockCount > 0) {
        pointBlocks_t::block_t& last = blocks.blocks[size_t(blocks.blockCount - 1)];
        if (last.points + last.count == points) {
            last.count += count;
            return;
        }
    }
    blocks.blocks[size_t(blocks.blockCount++)] = {points, count};
}

pointBlocks_t blocksOf(const shape_t& shape) {
    pointBlocks_t blocks;
    addPoints(blocks, shape.points.data(), shape.count);
    return blocks;
}

namespace {

// Calls visit(points, count, place) for the points of places from to end - 1,
// block by block.
template <typename Visit>
void visitPlaces(const pointBlocks_t& blocks, int32_t from, int32_t end, Visit visit) {
    int32_t place = 0;
    for (int32_t k = 0; k < blocks.blockCount && place < end; ++k) {
        const pointBlocks_t::block_t& block = blocks.blocks[size_t(k)];
        int32_t lo = std::max(from, place), hi = std::min(end, place + block.count);
        if (lo < hi) visit(block.points + (lo - place), hi - lo, lo);
        place += block.count;
    }
}

// Points are copied as bytes: their default values make the vector's own
// copy go point by point.
void appendPlaces(const pointBlocks_t& blocks, int32_t from, int32_t end, std::vector<point_t>& to) {
    visitPlaces(blocks, from, end, [&](const point_t* p, int32_t count, int32_t) {
        size_t size = to.size();
        to.resize(size + size_t(count));
        std::memcpy(to.data() + size, p, size_t(count) * sizeof(point_t));
    });
}

// The first of the points with the least y, where one lies below lowY: as
// a scan in order that takes a point whose y lies below the least so far
// (which a NaN never does), with the points dealt to four lanes that scan
// apart. A lane keeps the first point of its least y; of the lanes that came
// below lowY, the least y is that of the lane whose first point comes first.
void findLower(const point_t* p, int32_t n, int32_t first, double& lowY, int32_t& lowest) {
    const int32_t lanes = 4;
    double y[lanes] = {lowY, lowY, lowY, lowY};
    int32_t at[lanes] = {-1, -1, -1, -1};
    int32_t q = 0;
    for (; q + lanes <= n; q += lanes) {
        for (int32_t l = 0; l < lanes; ++l) {
            if (p[q + l].y < y[l]) y[l] = p[q + l].y, at[l] = q + l;
        }
    }
    for (; q < n; ++q) {
        if (p[q].y < y[q % lanes]) y[q % lanes] = p[q].y, at[q % lanes] = q;
    }
    int32_t best = -1;
    for (int32_t l = 0; l < lanes; ++l) {
        if (at[l] < 0) continue;
        if (best < 0 || y[l] < y[best] || (!(y[best] < y[l]) && at[l] < at[best])) best = l;
    }
    if (best < 0) return;
    lowY = y[best];
    lowest = first + at[best];
}

// A point near an end of a shape, with its place in the shape.
struct endPoint_t {
    point_t point;
    int32_t place;
};

// The points of a shape that cleanEnds looks at: the front, two guards on
// each side of the middle, and the back.
const int32_t frontPoints = 4;
const int32_t guardPoints = 2;
const int32_t backPoints = 3;
const int32_t endsPoints = frontPoints + 2 * guardPoints + backPoints;

// The removals of cleanShape on a shape whose corners are sound but for its
// first three and last two. The cleaning removes the first degenerate corner,
// again and again; while none of the guards goes, no corner between them
// changes its neighbours, so the removals are the same as on the ends alone,
// joined round the middle. Joined so, the inner guards have neighbours they
// do not have in the shape: they are not looked at, as they are sound there
// until an outer guard goes. False when the cleaning would remove an outer
// guard: nothing is then written. Else the cleaned shape, turned to its first
// lowest point as cleanShape leaves it, is written to `to` in one pass from
// the blocks: front is the number of points kept ahead of the guards and
// lowest the index, before turning, of the point that came first.
bool cleanEnds(const pointBlocks_t& shape, std::vector<point_t>& to, int32_t& front, int32_t& lowest) {
    int32_t m = shape.count;
    endPoint_t ends[endsPoints];
    int32_t count = 0;
    auto keep = [&](int32_t from, int32_t end) {
        visitPlaces(shape, from, end, [&](const point_t* p, int32_t n, int32_t place) {
            for (int32_t q = 0; q < n; ++q) ends[count++] = {p[q], place + q};
        });
    };
    keep(0, frontPoints + guardPoints);
    keep(m - backPoints - guardPoints, m);
    auto isGuard = [&](int32_t place) { return place >= frontPoints && place < m - backPoints; };
    auto isInnerGuard = [&](int32_t place) {
        return place == frontPoints + guardPoints - 1 || place == m - backPoints - guardPoints;
    };
    auto at = [&](int32_t e) -> point_t& { return ends[(e + count) % count].point; };
    for (;;) {
        int32_t r = 0;
        while (r < count && (isInnerGuard(ends[r].place) || !isDegenerateCorner(at(r - 1), at(r), at(r + 1)))) ++r;
        if (r == count) break;
        if (isGuard(ends[r].place)) return false;
        // As cleanShape: the removed edge's tile passes to the edge before it
        // when that one has none, except when the last point goes.
        if (r != count - 1 && at(r - 1).edgeTile == -1) at(r - 1).edgeTile = at(r).edgeTile;
        std::copy(ends + r + 1, ends + count, ends + r);
        --count;
    }
    front = 0;
    while (!isGuard(ends[front].place)) ++front;
    // The cleaned shape: the points kept ahead of the guards, the places from
    // the first guard to the last, and the points kept behind them. The
    // guards, which may have taken a tile, are written from the ends.
    int32_t middleCount = m - frontPoints - backPoints;
    int32_t back = front + 2 * guardPoints;
    int32_t total = front + middleCount + count - back;
    auto endAt = [&](int32_t i) -> const point_t& {
        return i < front ? ends[i].point : ends[i - front - middleCount + back].point;
    };
    // The first lowest, in order: ahead, through the middle, behind.
    lowest = 0;
    double lowY = front > 0 ? ends[0].point.y : 0;
    for (int32_t i = 1; i < front; ++i) {
        if (ends[i].point.y < lowY) lowY = ends[lowest = i].point.y;
    }
    visitPlaces(shape, frontPoints, m - backPoints, [&](const point_t* p, int32_t n, int32_t place) {
        int32_t i = place - frontPoints + front, q = 0;
        if (i == 0) lowY = p[q++].y;
        findLower(p + q, n - q, i + q, lowY, lowest);
    });
    for (int32_t i = std::max(front + middleCount, 1); i < total; ++i) {
        if (endAt(i).y < lowY) lowY = endAt(lowest = i).y;
    }
    // Written over the room's old points where it has them, without setting
    // them first.
    if (to.size() < size_t(total)) to.resize(size_t(total));
    size_t written = 0;
    auto emit = [&](int32_t from, int32_t end) {
        for (int32_t i = from; i < std::min(end, front); ++i) to[written++] = ends[i].point;
        int32_t lo = std::max(from, front), hi = std::min(end, front + middleCount);
        if (lo < hi) {
            visitPlaces(shape, lo - front + frontPoints, hi - front + frontPoints, [&](const point_t* p, int32_t n, int32_t) {
                std::memcpy(to.data() + written, p, size_t(n) * sizeof(point_t));
                written += size_t(n);
            });
        }
        for (int32_t i = std::max(from, front + middleCount); i < end; ++i) to[written++] = endAt(i);
    };
    emit(lowest, total);
    emit(0, lowest);
    to.resize(size_t(total));
    for (int32_t e = front; e < back; ++e) {
        int32_t i = ends[e].place - frontPoints + front;
        to[size_t(i >= lowest ? i - lowest : i - lowest + total)] = ends[e].point;
    }
    return true;
}

}  // namespace

void copyBlocks(const pointBlocks_t& blocks, shape_t& to) {
    to.points.clear();
    to.points.reserve(size_t(blocks.count));
    appendPlaces(blocks, 0, blocks.count, to.points);
    to.count = blocks.count;
}

bool cleanBlocksEnds(const pointBlocks_t& blocks, shape_t& to, keptCorners_t* kept) {
    if (kept) *kept = keptCorners_t{};
    int32_t m = blocks.count, front = 0, lowest = 0;
    if (m < endsPoints || !cleanEnds(blocks, to.points, front, lowest)) {
        copyBlocks(blocks, to);
        return cleanShape(&to);
    }
    to.count = int32_t(to.points.size());
    // The corners between the guards kept their neighbours.
    if (kept) {
        kept->place = frontPoints + 1;
        kept->count = m - frontPoints - backPoints - 2;
        kept->from = (front + 1 - lowest + to.count) % to.count;
    }
    return true;
}

int32_t rotateToLowest(shape_t& shape) {
    int32_t lowest = 0;
    double lowY = shape.count > 0 ? shape.points[0].y : 0;
    for (int32_t k = 1; k < shape.count; ++k) {
        if (shape.points[size_t(k)].y < lowY) lowY = shape.points[size_t(lowest = k)].y;
    }
    if (lowest == 0) return 0;
    // A short shape is turned in place; a long one by two block copies,
    // where rotating in place swaps point by point.
    if (shape.count <= shortRotation) {
        std::rotate(shape.points.begin(), shape.points.begin() + lowest, shape.points.end());
        return lowest;
    }
    std::vector<point_t> rotated;
    rotated.reserve(shape.points.size());
    rotated.insert(rotated.end(), shape.points.begin() + lowest, shape.points.end());
    rotated.insert(rotated.end(), shape.points.begin(), shape.points.begin() + lowest);
    shape.points = std::move(rotated);
    return lowest;
}

box_t sectorBounds(const map_t& map, int32_t sector) {
    box_t box;
    if (!sectorWallsInMap(map, sector)) return box;
    const sector_t& s = map.sectors[sector];
    xy_t first = wallPoint(map.walls[s.firstWall]);
    box.minX = box.maxX = first.x;
    box.minY = box.maxY = first.y;
    for (int32_t w = s.firstWall + 1; w < s.firstWall + s.wallCount; ++w) {
        xy_t p = wallPoint(map.walls[w]);
        growBox(box, p.x, p.y);
    }
    return box;
}

line_t slopeLine(const map_t& map, int32_t sector) {
    if (!sectorWallsInMap(map, sector)) return line_t{};
    int32_t w1 = map.sectors[sector].firstWall;
    int32_t w2 = firstWallEnd(map, w1);
    return planeLine(wallPoint(map.walls[w2]), wallPoint(map.walls[w1]));
}

namespace {

double lineNorm(const line_t& line) { return std::sqrt(line.a * line.a + line.b * line.b); }

// The distance of a point from the line, times its norm, as slopeZ takes it.
double scaledDistance(const line_t& line, xy_t point) { return line.a * point.x + line.b * point.y + line.c; }

// A zero-length first wall gives no direction to slope along: flat.
bool isFlat(const line_t& line, int16_t slope) { return slope == 0 || (line.a == 0 && line.b == 0); }

// slopeZ of a point whose scaledDistance is given, with the line's norm
// taken once for all the points of a sector.
int32_t slopeZAt(const line_t& line, double norm, int32_t z, int16_t slope, double scaled) {
    if (isFlat(line, slope)) return z;
    double distance = scaled / norm;
    return clampToInt32(roundHalfEven(z - distance * (slope / 256.0)));
}

// The least and greatest heights of a surface at height z and slope `slope`
// over points whose scaledDistance lies in [nearest, farthest]. The height
// is a monotone function of that distance, each of its steps (the division,
// the product, the difference, the rounding and the clamp) rounding
// monotonically, so the extreme heights are those at the extreme distances.
void widenHeights(const line_t& line, double norm, int32_t z, int16_t slope, double nearest, double farthest,
                  int32_t& low, int32_t& high) {
    int32_t a = slopeZAt(line, norm, z, slope, nearest), b = slopeZAt(line, norm, z, slope, farthest);
    low = std::min({low, a, b});
    high = std::max({high, a, b});
}

}  // namespace

int32_t slopeZ(const line_t& line, int32_t z, int16_t slope, xy_t point) {
    if (isFlat(line, slope)) return z;
    return slopeZAt(line, lineNorm(line), z, slope, scaledDistance(line, point));
}

void sectorZRange(const map_t& map, int32_t sector, int32_t* ceilMin, int32_t* ceilMax,
                  int32_t* floorMin, int32_t* floorMax) {
    if (sector < 0 || sector >= mapSectorCount(map)) return;
    const sector_t& s = map.sectors[sector];
    int32_t cMin = s.ceilingZ, cMax = s.ceilingZ;
    int32_t fMin = s.floorZ, fMax = s.floorZ;
    // Only the slopes whose heights are asked for are walked.
    bool floorSloped = (s.floorStat & surfaceSloped) != 0 && (floorMin || floorMax);
    bool ceilingSloped = (s.ceilingStat & surfaceSloped) != 0 && (ceilMin || ceilMax);
    // A sector whose walls leave the table keeps its plain heights.
    if ((floorSloped || ceilingSloped) && sectorWallsInMap(map, sector) && s.wallCount > 0) {
        line_t line = slopeLine(map, sector);
        double norm = lineNorm(line);
        double nearest = scaledDistance(line, wallPoint(map.walls[s.firstWall])), farthest = nearest;
        for (int32_t w = s.firstWall + 1; w < s.firstWall + s.wallCount; ++w) {
            double d = scaledDistance(line, wallPoint(map.walls[w]));
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        if (floorSloped) widenHeights(line, norm, s.floorZ, s.floorSlope, nearest, farthest, fMin, fMax);
        if (ceilingSloped) widenHeights(line, norm, s.ceilingZ, s.ceilingSlope, nearest, farthest, cMin, cMax);
    }
    if (ceilMin) *ceilMin = cMin;
    if (ceilMax) *ceilMax = cMax;
    if (floorMin) *floorMin = fMin;
    if (floorMax) *floorMax = fMax;
}
