#include "geometry/shapeops.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/numtext.h"
#include "base/threadroom.h"

namespace {

const double rayMargin = 10;
const double endTolerance = 0.0001;

struct candidate_t {
    int32_t edge;
    double distance;
    xy_t point;
};

// Indices run at most one lap past the end.
const point_t& pointAt(const shape_t& shape, int32_t index) {
    int32_t n = shape.count;
    return shape.points[index < n ? index : index - n < n ? index - n : index % n];
}

bool samePoint(xy_t p, xy_t q) { return p.x == q.x && p.y == q.y; }

// distance(p, q) < endTolerance. Only a squared distance below twice the
// square of the limit can have a root below it: the root is taken for those
// alone.
bool isNear(xy_t p, xy_t q) {
    double dx = q.x - p.x, dy = q.y - p.y;
    double d2 = dx * dx + dy * dy;
    return d2 < 2 * endTolerance * endTolerance && std::sqrt(d2) < endTolerance;
}

// Runs of this many edges that lie wholly off a ray's line are passed over
// at once.
const int32_t runEdges = 16;

// Candidate lists up to this long are sorted by insertion.
const size_t shortCandidates = 64;

// What the rays of one step share: the boxes of the shape's runs of edges,
// and whether the candidates of a ray along an axis may be found run by run,
// nearest first (plain coordinates, none so large that products of the
// crossing test could overflow), with the size that bounds their rounding.
struct stepRuns_t {
    std::span<const runBox_t> runs;
    bool nearFirst = false;
    double size = 0;
};

// The boundary points on the edges of the run that the ray from the corner's
// predecessor reaches from inside the shape, appended in edge order.
void collectRun(const shape_t& shape, const line_t& ray, const runBox_t& run, std::vector<candidate_t>& found) {
    xy_t prev = ray.p1;
    for (int32_t k = run.start; k < run.start + run.edges; ++k) {
        xy_t a = toXY(pointAt(shape, k));
        xy_t b = toXY(pointAt(shape, k + 1));
        xy_t x;
        if (!intersectSegmentTo(ray, a, b, &x)) continue;
        xy_t c = isNear(x, b) ? toXY(pointAt(shape, k + 2)) : b;
        if (isAtMost180(prev, x, c)) found.push_back({k, distance(prev, x), x});
    }
}

// All the candidates of the ray, nearest first, into the empty list.
void findCandidates(const shape_t& shape, const line_t& ray, std::span<const runBox_t> runs,
                    std::vector<candidate_t>& candidates) {
    for (const runBox_t& run : runs) {
        if (mayMeetLineInBox(ray, run.box)) collectRun(shape, ray, run, candidates);
    }
    // Stable, so candidates at equal distances keep their edge order. Any
    // stable sort gives that order while no distance is NaN; a short list
    // is sorted in place, by insertion.
    auto nearer = [](const candidate_t& p, const candidate_t& q) { return q.distance > p.distance; };
    bool plain = candidates.size() <= shortCandidates;
    for (const candidate_t& c : candidates) plain = plain && c.distance == c.distance;
    if (!plain) {
        std::stable_sort(candidates.begin(), candidates.end(), nearer);
        return;
    }
    for (size_t i = 1; i < candidates.size(); ++i) {
        candidate_t c = candidates[i];
        size_t j = i;
        for (; j > 0 && nearer(c, candidates[j - 1]); --j) candidates[j] = candidates[j - 1];
        candidates[j] = c;
    }
}

// A run of edges that the ray's line may meet, with a distance that every
// candidate found on its edges lies beyond.
struct rayRun_t {
    double near;
    const runBox_t* run;
};

// The distance every candidate on the edges of the run of an axis-parallel
// ray lies beyond (see axisRayBound); -infinity for a run whose coordinates
// across the ray come so near zero that the bound may not hold.
double nearBound(const shape_t& shape, const line_t& ray, const runBox_t& run, double size) {
    bool level = ray.dy == 0;
    const box_t& box = run.box;
    double low = level ? box.minY : box.minX, high = level ? box.maxY : box.maxX;
    if (low < tinyCoordinate && high > -tinyCoordinate) {
        for (int32_t k = run.start; k <= run.start + run.edges; ++k) {
            const point_t& p = pointAt(shape, k);
            double across = std::fabs(level ? p.y : p.x);
            if (across > 0 && across < tinyCoordinate) return -INFINITY;
        }
    }
    return axisRayBound(ray, box, size);
}

// The candidates of one ray, given nearest first (by distance, then edge).
// Found all at once, or for a ray along an axis run by run: a candidate is
// given once every run not yet looked at lies beyond it, so that most rays
// look at the runs near their start alone.
struct candidateQueue_t {
    std::vector<candidate_t> found;
    size_t given = 0;
    std::vector<rayRun_t> runs;  // not yet looked at
    bool nearFirst = false;
};

// Fills the queue afresh; its lists keep their room.
void queueCandidates(const shape_t& shape, const line_t& ray, const stepRuns_t& runs, candidateQueue_t& queue) {
    queue.found.clear();
    queue.given = 0;
    queue.runs.clear();
    queue.nearFirst = runs.nearFirst && (ray.dx == 0) != (ray.dy == 0);
    if (!queue.nearFirst) {
        findCandidates(shape, ray, runs.runs, queue.found);
        return;
    }
    for (const runBox_t& run : runs.runs) {
        if (mayMeetLineInBox(ray, run.box)) queue.runs.push_back({nearBound(shape, ray, run, runs.size), &run});
    }
}

// The next candidate; false when there is none.
bool nextCandidate(candidateQueue_t& queue, const shape_t& shape, const line_t& ray, candidate_t& c) {
    std::vector<candidate_t>& found = queue.found;
    if (!queue.nearFirst) {
        if (queue.given == found.size()) return false;
        c = found[queue.given++];
        return true;
    }
    for (;;) {
        size_t best = 0;
        for (size_t f = 1; f < found.size(); ++f) {
            const candidate_t& a = found[f];
            if (a.distance < found[best].distance || (a.distance == found[best].distance && a.edge < found[best].edge))
                best = f;
        }
        size_t run = 0;
        for (size_t r = 1; r < queue.runs.size(); ++r)
            if (queue.runs[r].near < queue.runs[run].near) run = r;
        bool runsLeft = !queue.runs.empty();
        if (!found.empty() && (!runsLeft || found[best].distance < queue.runs[run].near)) {
            c = found[best];
            found.erase(found.begin() + std::ptrdiff_t(best));
            return true;
        }
        if (!runsLeft) return false;
        collectRun(shape, ray, *queue.runs[run].run, found);
        queue.runs[run] = queue.runs.back();
        queue.runs.pop_back();
    }
}

// The turn of a corner: how the edge directions, seen as vectors from the
// origin, cross the +x axis there, decided by the sign of the corner's cross
// product; unclearTurn when the corner is too near straight or a spike to
// trust that sign. The turns of a shape's corners sum to the number of times
// its edge directions turn round.
const int unclearTurn = 2;

int cornerTurn(xy_t prev, xy_t cur, xy_t next) {
    int side = cornerSide(prev, cur, next);
    if (side == 0) return unclearTurn;
    double fromY = cur.y - prev.y;
    double toY = next.y - cur.y;
    if (fromY <= 0) return toY > 0 && side > 0 ? 1 : 0;
    return toY <= 0 && side < 0 ? -1 : 0;
}

// Adds (sign 1) or takes away (sign -1) the turns of `count` corners from
// corner `from` on, round the end.
void addTurns(shapeTurns_t& turns, const shape_t& shape, int32_t from, int32_t count, int sign) {
    int32_t n = shape.count;
    const std::vector<point_t>& p = shape.points;
    for (int32_t j = from % n, left = count; left > 0; --left, j = j + 1 == n ? 0 : j + 1) {
        int turn = cornerTurn(toXY(p[size_t(j == 0 ? n - 1 : j - 1)]), toXY(p[size_t(j)]),
                              toXY(p[size_t(j + 1 == n ? 0 : j + 1)]));
        if (turn == unclearTurn) {
            turns.unclear += sign;
        } else {
            turns.winding += sign * turn;
        }
    }
}

shapeTurns_t turnsOf(const shape_t& shape) {
    shapeTurns_t turns;
    if (shape.count > 0) addTurns(turns, shape, 0, shape.count, 1);
    turns.known = true;
    return turns;
}

// isCounterClockwise of a shape already cleaned, whose turns are given.
bool isReversed(const shape_t& shape, const shapeTurns_t& turns) {
    if (shape.count == 0) return false;
    // The corner angles sum to 180 x count - 360 x turns, so their average
    // lies above 180 exactly when the outline turns clockwise. Only an outline
    // that does not turn at all (a figure eight) leaves the rounding of the
    // sum to decide, and an unclear corner leaves the sum to tell.
    if (turns.unclear == 0 && turns.winding != 0) return turns.winding < 0;
    double sum = 0;
    for (int32_t i = 0; i < shape.count; ++i) {
        sum += angleAt(toXY(pointAt(shape, shape.count + i - 1)), toXY(shape.points[i]),
                       toXY(pointAt(shape, i + 1)), 360);
    }
    return sum / shape.count > 180;
}

// Where the points of the two pieces came from: from place `fromPlace` on,
// piece p holds the points of the outline with X put in (n points, X at
// index `inserted` or none when -1) from index start[p] on, round the end.
// X itself, where it is a new point, is `added`.
struct cut_t {
    int32_t n = 0;
    int32_t inserted = -1;
    int32_t fromPlace[2] = {0, 0};
    int32_t start[2] = {0, 0};
    point_t added;
};

// The index in the shape of the point at place `place` of piece p; the
// point must not be X.
int32_t shapeIndexOf(const cut_t& cut, int p, int32_t place) {
    int32_t q = (cut.start[p] + place - cut.fromPlace[p]) % cut.n;
    return cut.inserted >= 0 && q > cut.inserted ? q - 1 : q;
}

// The pieces of the chord from corner a to X on edge b, as they come from
// the outline, before cleaning, read in place from the shape's points and
// cut.added. False for indices or a mode out of range.
bool cutPieces(const shape_t& shape, int32_t a, int32_t b, xy_t x, int32_t mode, pointBlocks_t pieces[2],
               cut_t& cut) {
    int32_t n = shape.count;
    if (n <= 0 || a < 0 || a >= n || b < 0 || b >= n) return false;
    // The points after the chord's end X is placed: with mode 0, X is a new
    // point right after point b and every later point moves up by one.
    int32_t inserted = -1;
    cut.added = point_t{x.x, x.y, 0};
    if (mode == splitInsideEdge) {
        // X keeps the split edge's tile on both of its halves.
        cut.added.edgeTile = shape.points[b].edgeTile;
        inserted = b + 1;
        if (b <= a) ++a;
        ++b;
        ++n;
    } else if (mode == splitAtEdgeEnd) {
        b = (b + 1) % n;
    } else if (mode != splitAtEdgeStart) {
        return false;
    }
    // Appends `count` points of the outline with X put in, from index q on,
    // round the end, in blocks: at most four, as the points pass X and the
    // end once each.
    auto append = [&](pointBlocks_t& to, int32_t q, int32_t count) {
        while (count > 0) {
            if (q == inserted) {
                addPoints(to, &cut.added, 1);
                q = q + 1 == n ? 0 : q + 1;
                --count;
                continue;
            }
            int32_t limit = inserted > q ? inserted : n;
            int32_t length = std::min(count, limit - q);
            addPoints(to, shape.points.data() + (inserted >= 0 && q > inserted ? q - 1 : q), length);
            q += length;
            if (q == n) q = 0;
            count -= length;
        }
    };

    // One piece is a, a + 1, ..., b; the other a, b, b + 1, ..., a - 1, or
    // a alone when a is b (the first then runs all the way round).
    int side = b > a ? 1 : 0;
    int32_t along = a == b ? n : (b - a + n) % n + 1;
    append(pieces[side ^ 1], a, along);
    append(pieces[side], a, 1);
    if (a != b) append(pieces[side], b, n - along + 1);
    cut.n = n;
    cut.inserted = inserted;
    cut.fromPlace[side ^ 1] = 0;
    cut.start[side ^ 1] = a;
    cut.fromPlace[side] = 1;
    cut.start[side] = b;
    return true;
}

// The turns of piece p of a clean shape, cleaned at its ends. The corners
// that kept their neighbours are corners of the shape with the same
// neighbours, so their turns are the shape's: counted directly, or as the
// shape's whole less the rest where that is shorter.
shapeTurns_t pieceTurns(const shape_t& shape, shapeTurns_t& shapeTurns, const cut_t& cut, int p,
                        const shape_t& piece, const keptCorners_t& kept) {
    if (kept.from < 0) return turnsOf(piece);
    shapeTurns_t turns;
    turns.known = true;
    int32_t n = shape.count;
    int32_t first = shapeIndexOf(cut, p, kept.place);
    if (2 * kept.count > n) {
        if (!shapeTurns.known) {
            shapeTurns_t whole = turnsOf(shape);
            shapeTurns.winding = whole.winding;
            shapeTurns.unclear = whole.unclear;
            shapeTurns.known = true;
        }
        turns.winding = shapeTurns.winding;
        turns.unclear = shapeTurns.unclear;
        addTurns(turns, shape, first + kept.count, n - kept.count, -1);
    } else {
        addTurns(turns, shape, first, kept.count, 1);
    }
    addTurns(turns, piece, kept.from + kept.count, piece.count - kept.count, 1);
    return turns;
}

// The run of `edges` edges of the shape from edge `start` on, with its box;
// a box of NaN or infinite points is the whole plane, which its users ask.
runBox_t freshRun(const shape_t& shape, int32_t start, int32_t edges) {
    return {start, edges, edgesBox(shape, start, edges)};
}

// Runs of at most runEdges over edges from to end - 1 of the shape.
void addFreshRuns(const shape_t& shape, int32_t from, int32_t end, std::vector<runBox_t>& runs) {
    for (int32_t start = from; start < end; start += runEdges)
        runs.push_back(freshRun(shape, start, std::min(runEdges, end - start)));
}

// The runs of piece p of a clean shape, cleaned at its ends. An edge between
// two corners that kept their neighbours is an edge of the shape, so a run
// of the shape whose edges all lie between such corners keeps its box, moved
// to its place in the piece (and cut in two where the piece's turn to its
// lowest point falls inside it); the other edges get new runs.
std::vector<runBox_t> pieceRuns(const shape_t& shape, const std::vector<runBox_t>& shapeRuns, const cut_t& cut,
                                int p, const shape_t& piece, const keptCorners_t& kept) {
    int32_t n = shape.count, m = piece.count;
    // The runs kept, by their places in the piece: those before its end
    // (high), those that came round past it (low), and the two halves of one
    // cut there.
    std::vector<runBox_t> low, high, head, tail;
    if (kept.from >= 0 && kept.count > 1) {
        int32_t first = shapeIndexOf(cut, p, kept.place);
        // The shape's runs from the first kept corner on, round the end.
        size_t k = shapeRuns.size(), r0 = 0;
        while (r0 < k && shapeRuns[r0].start < first) ++r0;
        for (size_t q = 0; q < k; ++q) {
            const runBox_t& run = shapeRuns[r0 + q < k ? r0 + q : r0 + q - k];
            int32_t offset = run.start - first < 0 ? run.start - first + n : run.start - first;
            if (offset + run.edges > kept.count - 1) break;
            int32_t start = kept.from + offset;
            if (start >= m) {
                low.push_back({start - m, run.edges, run.box});
            } else if (start + run.edges <= m) {
                high.push_back({start, run.edges, run.box});
            } else {
                addFreshRuns(piece, start, m, tail);
                addFreshRuns(piece, 0, start + run.edges - m, head);
            }
        }
    }
    std::vector<runBox_t> runs;
    runs.reserve(head.size() + low.size() + high.size() + tail.size() + 8);
    int32_t next = 0;
    for (const std::vector<runBox_t>* part : {&head, &low, &high, &tail}) {
        for (const runBox_t& run : *part) {
            addFreshRuns(piece, next, run.start, runs);
            runs.push_back(run);
            next = run.start + run.edges;
        }
    }
    addFreshRuns(piece, next, m, runs);
    return runs;
}

// The two shapes a split makes its pieces in.
struct splitPieces_t {
    shape_t pieces[2];
};

// splitShape, for an outline known to be clean when shapeTurns is given;
// on success its pieces' turns go to turns0 and turns1. out0 may be the shape
// itself, which is read no more once the pieces are made.
bool splitInto(const shape_t& shape, int32_t a, int32_t b, xy_t x, int32_t mode, shape_t& out0,
               shape_t& out1, shapeTurns_t* shapeTurns, shapeTurns_t* turns0, shapeTurns_t* turns1) {
    pointBlocks_t blocks[2];
    cut_t cut;
    if (!cutPieces(shape, a, b, x, mode, blocks, cut)) return false;
    // The pieces are made in two shapes that keep their room from split to
    // split, one pair for each thread. A refused split takes no room; a
    // split hands its pieces over by trading their room for the outputs'
    // old room, which the next pieces are made in. The longer piece takes
    // the larger room: the long remainder of a large outline, cut again and
    // again, is written into the room of the outline cut before it and
    // takes no fresh memory each time.
    shape_t* pieces = threadRoom<splitPieces_t>().pieces;
    if ((blocks[0].count > blocks[1].count) != (pieces[0].points.capacity() > pieces[1].points.capacity()))
        pieces[0].points.swap(pieces[1].points);
    bool reversed[2];
    shapeTurns_t turns[2];
    keptCorners_t kept[2];
    for (int p = 0; p < 2; ++p) {
        if (!shapeTurns) {
            copyBlocks(blocks[p], pieces[p]);
            cleanShape(&pieces[p]);
            turns[p] = turnsOf(pieces[p]);
        } else {
            cleanBlocksEnds(blocks[p], pieces[p], &kept[p]);
            turns[p] = pieceTurns(shape, *shapeTurns, cut, p, pieces[p], kept[p]);
        }
        reversed[p] = isReversed(pieces[p], turns[p]);
        if (reversed[p]) logMessage(p == 0 ? "aShape[0] is counter-clockwise" : "aShape[1] is counter-clockwise", 4);
    }
    if (reversed[0] || reversed[1]) return false;
    for (int p = 0; p < 2 && shapeTurns && !shapeTurns->runs.empty(); ++p)
        turns[p].runs = pieceRuns(shape, shapeTurns->runs, cut, p, pieces[p], kept[p]);
    for (int p = 0; p < 2; ++p) {
        shape_t& out = p == 0 ? out0 : out1;
        out.points.swap(pieces[p].points);
        out.count = pieces[p].count;
    }
    if (turns0) *turns0 = std::move(turns[0]);
    if (turns1) *turns1 = std::move(turns[1]);
    return true;
}

// Takes one from a budget count; false when none was left.
bool take(size_t& count) {
    if (count == 0) return false;
    --count;
    return true;
}

enum class cornerSplit_t { done, none, outOfBudget };

// Tries the splits of reflex corner i of a clean shape, nearest candidate
// first.
cornerSplit_t splitAtCorner(shape_t& shape, shape_t& out, int32_t i, double reach, clipBudget_t& budget,
                            const stepRuns_t& runs, shapeTurns_t& turns, shapeTurns_t& outTurns) {
    if (!take(budget.steps)) return cornerSplit_t::outOfBudget;
    xy_t prev = toXY(pointAt(shape, shape.count + i - 1));
    line_t incoming = makeLine(prev, toXY(shape.points[i]));
    line_t ray = segmentLine(prev, {prev.x + reach * incoming.ux, prev.y + reach * incoming.uy});
    // The queue keeps its lists' room from ray to ray, one queue for each
    // thread.
    candidateQueue_t& queue = threadRoom<candidateQueue_t>();
    queueCandidates(shape, ray, runs, queue);
    candidate_t c;
    while (nextCandidate(queue, shape, ray, c)) {
        if (!take(budget.steps)) return cornerSplit_t::outOfBudget;
        int32_t mode = splitInsideEdge;
        if (samePoint(c.point, toXY(pointAt(shape, c.edge)))) mode = splitAtEdgeStart;
        if (samePoint(c.point, toXY(pointAt(shape, c.edge + 1)))) mode = splitAtEdgeEnd;
        shapeTurns_t turns0, turns1;
        if (splitInto(shape, i, c.edge, c.point, mode, shape, out, &turns, &turns0, &turns1)) {
            turns = std::move(turns0);
            outTurns = std::move(turns1);
            return cornerSplit_t::done;
        }
        if (!take(budget.refusals)) return cornerSplit_t::outOfBudget;
    }
    return cornerSplit_t::none;
}

// How far the rays cast from a shape's corners reach: past the shape's
// bounds, whatever their direction.
double rayReach(const box_t& box) {
    double w = box.maxX - box.minX;
    double h = box.maxY - box.minY;
    return roundHalfEven(std::sqrt(w * w + h * h) + rayMargin);
}

}  // namespace

clipResult_t clipPieceWithin(shape_t* shape, shape_t* out, clipBudget_t& budget, bool clean,
                             shapeTurns_t& turns, shapeTurns_t& outTurns) {
    if (!shape || !out || shape->count < 3) return clipConvex;
    if (!clean) {
        cleanShape(shape);
        turns = shapeTurns_t{};
    }
    int32_t n = shape->count;
    auto isReflexAt = [&](int32_t i) {
        return isReflexCorner(toXY(pointAt(*shape, n + i - 1)), toXY(shape->points[i]), toXY(pointAt(*shape, i + 1)));
    };
    int32_t first = 0;
    while (first < n && !isReflexAt(first)) ++first;
    // The runs' boxes serve every ray cast from the reflex corners; with
    // plain numbers alone their union is the shape's bounds, as shapeBounds
    // gives them. A piece handed back by a split brings them along; a convex
    // piece without them needs only its bounds. A shape of one run has it
    // made here for its own rays alone, and hands none on to its pieces.
    runBox_t single;
    std::span<const runBox_t> shapeRuns = turns.runs;
    if (first < n && turns.runs.empty() && n <= runEdges) {
        single = freshRun(*shape, 0, n);
        shapeRuns = {&single, 1};
    } else if (first < n && turns.runs.empty()) {
        addFreshRuns(*shape, 0, n, turns.runs);
        shapeRuns = turns.runs;
    }
    bool plain = !shapeRuns.empty();
    for (const runBox_t& run : shapeRuns) plain = plain && run.box.minX != -INFINITY;
    box_t box = plain ? shapeRuns[0].box : shapeBounds(*shape);
    for (size_t r = 1; plain && r < shapeRuns.size(); ++r) {
        const box_t& run = shapeRuns[r].box;
        box.minX = std::min(box.minX, run.minX);
        box.minY = std::min(box.minY, run.minY);
        box.maxX = std::max(box.maxX, run.maxX);
        box.maxY = std::max(box.maxY, run.maxY);
    }
    if (box.minX == box.maxX || box.minY == box.maxY) {
        clearShape(*shape);
        return clipConvex;
    }
    if (first == n) return clipConvex;
    stepRuns_t runs;
    runs.runs = shapeRuns;
    double reach = rayReach(box);
    runs.size = reach + std::fabs(box.minX) + std::fabs(box.maxX) + std::fabs(box.minY) + std::fabs(box.maxY);
    runs.nearFirst = plain && runs.size < 0x1p400;
    for (int32_t i = first; i < n; ++i) {
        if (i > first && !isReflexAt(i)) continue;
        cornerSplit_t result = splitAtCorner(*shape, *out, i, reach, budget, runs, turns, outTurns);
        if (result == cornerSplit_t::done) return clipSplit;
        if (result == cornerSplit_t::outOfBudget) break;
    }
    clearShape(*shape);
    clearShape(*out);
    return clipFailed;
}

bool isCounterClockwise(shape_t* shape) {
    if (!shape) return false;
    cleanShape(shape);
    return isReversed(*shape, turnsOf(*shape));
}

bool splitShape(const shape_t& shape, int32_t a, int32_t b, xy_t x, int32_t mode, shape_t& out0,
                shape_t& out1) {
    return splitInto(shape, a, b, x, mode, out0, out1, nullptr, nullptr, nullptr);
}

clipResult_t clipShape(shape_t* shape, shape_t* out) {
    clipBudget_t unlimited;
    return clipShapeWithin(shape, out, unlimited);
}

clipResult_t clipShapeWithin(shape_t* shape, shape_t* out, clipBudget_t& budget) {
    shapeTurns_t turns, outTurns;
    return clipPieceWithin(shape, out, budget, false, turns, outTurns);
}
