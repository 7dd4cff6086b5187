#include "geometry/outline.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/numtext.h"
#include "base/threadroom.h"
#include "geometry/primitives.h"

namespace {

const double backPlaneDistance = 2048;

struct loop_t {
    shape_t shape;
    int32_t rightmost = 0;  // first point with the largest x
    double size = 0;        // rounded diagonal of the bounding box
};

// The loops of the sector being outlined.
struct sectorLoops_t {
    std::vector<loop_t> loops;
};

std::string sectorText(int32_t sector) { return "sector[" + std::to_string(sector) + "]"; }

// The neighbour of a wall, or -1 when it has none or its links leave the tables.
int32_t neighbourSector(const map_t& map, const wall_t& wall) {
    if (wall.nextSector < 0 || wall.nextSector >= mapSectorCount(map)) return -1;
    return wall.nextSector;
}

}  // namespace

namespace {

// The tiles of the edge that leaves a wall's point on the floor and on the
// ceiling, from one look at the wall behind it.
struct edgeTiles_t {
    int16_t floor = -1;
    int16_t ceiling = -1;
};

edgeTiles_t edgeTilesOf(const map_t& map, const wall_t& wall) {
    if (neighbourSector(map, wall) < 0) return {};
    if (wall.nextWall < 0 || wall.nextWall >= mapWallCount(map)) return {};
    const wall_t& other = map.walls[wall.nextWall];
    return {(other.wallStat & wallBottomSwapped) != 0 ? wall.tile : other.tile, other.tile};
}

}  // namespace

int16_t edgeTileOf(const map_t& map, const wall_t& wall, int32_t mode) {
    edgeTiles_t tiles = edgeTilesOf(map, wall);
    return mode == outlineFloor ? tiles.floor : tiles.ceiling;
}

namespace {

class sectorWalls_t {
public:
    sectorWalls_t(const map_t& map, int32_t sector)
        : first(map.sectors[sector].firstWall), count(map.sectors[sector].wallCount) {}
    bool inRange(int32_t index) const { return index >= first && index < first + count; }

    int32_t first;
    int32_t count;
};

int32_t rightmostIndex(const shape_t& shape) {
    int32_t best = 0;
    for (int32_t i = 1; i < shape.count; ++i) {
        if (shape.points[i].x > shape.points[best].x) best = i;
    }
    return best;
}

double loopSize(const shape_t& shape) {
    if (shape.count == 0) return 0;
    box_t box = shapeBounds(shape);
    double w = box.maxX - box.minX;
    double h = box.maxY - box.minY;
    return roundHalfEven(std::sqrt(w * w + h * h));
}

// Follows the links from loopStart for `length` points, back to loopStart
// wherever a link leaves the sector, and cleans the result.
loop_t buildLoop(const map_t& map, const sectorWalls_t& walls, int32_t loopStart, int32_t length,
                 int32_t mode) {
    loop_t loop;
    resizeShape(loop.shape, length);
    int32_t cur = loopStart;
    for (int32_t i = 0; i < length; ++i) {
        const wall_t& wall = map.walls[cur];
        xy_t p = wallPoint(wall);
        loop.shape.points[i] = {p.x, p.y, edgeValueOf(map, walls.first, cur, mode)};
        cur = walls.inRange(wall.nextPoint) ? wall.nextPoint : loopStart;
    }
    if (cleanShape(&loop.shape)) {
        loop.rightmost = rightmostIndex(loop.shape);
    } else {
        logMessage("Loop discarded by cleanShape()", 3);
    }
    return loop;
}

// Walks the sector's next-point links and gives the closed loops in the
// order found; each loop must occupy the run of walls after the previous one.
void walkLoops(const map_t& map, int32_t sector, int32_t mode, std::vector<loop_t>& loops) {
    sectorWalls_t walls(map, sector);
    // Whether the walk's detail lines are shown, asked once for all its steps.
    bool detail = logShows(4);
    if (detail) {
        logMessage("firstWall: " + std::to_string(walls.first), 4);
        logMessage("wallCount: " + std::to_string(walls.count), 4);
    }
    loops.clear();
    int32_t loopStart = walls.first;
    int32_t cur = walls.first;
    int32_t loopLength = 0;
    for (int32_t step = 0; step < walls.count; ++step) {
        int32_t next = map.walls[cur].nextPoint;
        if (detail) logMessage(std::to_string(cur) + " -> " + std::to_string(next), 4);
        ++loopLength;
        if (!walls.inRange(next)) {
            logWarning("Sector2Area:: " + sectorText(sector) + " corrupted, expected wall " +
                       std::to_string(walls.first) + " to " + std::to_string(walls.first + walls.count - 1) +
                       ", found " + std::to_string(next));
            logMessage("Sector2Area:: attempt to fix", 2);
            next = loopStart;
        }
        if (next != loopStart) {
            cur = next;
            continue;
        }
        if (logShows(3)) logMessage("Got a loop of " + std::to_string(loopLength) + " points", 3);
        loops.push_back(buildLoop(map, walls, loopStart, loopLength, mode));
        loopStart += loopLength;
        cur = loopStart;
        loopLength = 0;
    }
}

// Puts the largest loop first and the non-empty inner loops after it, by
// rightmost x, largest first. Returns the largest size, the bridging reach.
// Lists of loops up to this long are ordered by insertion.
const size_t shortLoopList = 32;

double orderLoops(std::vector<loop_t>& loops) {
    if (logShows(3)) logMessage("Total: " + std::to_string(loops.size()) + " loops", 3);
    size_t outer = 0;
    double reach = 0;
    for (size_t i = 0; i < loops.size(); ++i) {
        loops[i].size = loopSize(loops[i].shape);
        if (loops[i].size > reach) {
            reach = loops[i].size;
            outer = i;
        }
    }
    std::swap(loops[0], loops[outer]);
    loops.erase(std::remove_if(loops.begin() + 1, loops.end(),
                               [](const loop_t& loop) { return loop.shape.count == 0; }),
                loops.end());
    // Loops with equal keys keep their order. The handful of loops a sector
    // mostly has are ordered by insertion, which needs no buffer; a hall of
    // many pillars, whose steps would grow with the square of their number,
    // by merging.
    auto key = [](const loop_t& loop) { return loop.shape.points[size_t(loop.rightmost)].x; };
    if (loops.size() > shortLoopList) {
        std::stable_sort(loops.begin() + 1, loops.end(), [&](const loop_t& a, const loop_t& b) { return key(a) > key(b); });
        return reach;
    }
    for (size_t i = 2; i < loops.size(); ++i) {
        for (size_t j = i; j > 1 && key(loops[j - 1]) < key(loops[j]); --j) std::swap(loops[j - 1], loops[j]);
    }
    return reach;
}

// True when p lies on the edge from a to b, for edges running toward growing
// x and y; a ratio 0/0 (p on the line of an axis-parallel edge) matches any.
bool liesOnEdge(xy_t p, xy_t a, xy_t b) {
    if (!(a.x <= p.x && p.x <= b.x && a.y <= p.y && p.y <= b.y)) return false;
    if (b.x == a.x || b.y == a.y) return true;
    return (p.x - a.x) / (b.x - a.x) == (p.y - a.y) / (b.y - a.y);
}

// The outer loop's edges in consecutive runs, each with the spans of its
// edges' heights, so that a bridge's ray passes over the runs that lie
// wholly above or below it, and of their x, so that the runs nearest the
// ray's start are looked at first and those wholly beyond the nearest
// crossing not at all. A splice lengthens the run of its edge alone.
const int32_t spanEdges = 16;

struct edgeRun_t {
    int32_t edges = 0;
    int32_t first = 0;  // the point its first edge leaves
    edgeSpans_t spans;
};

// The outer loop while holes are joined in: its points stay where they were
// put, and the loop runs through them by `next`, so that a splice links in
// the hole's points and moves none.
struct joinedLoop_t {
    std::vector<point_t> pool;
    std::vector<int32_t> next;

    xy_t at(int32_t q) const { return toXY(pool[size_t(q)]); }
    int32_t after(int32_t q) const { return next[size_t(q)]; }
};

// Takes the edge leaving point q into the run's spans.
void widenEdge(const joinedLoop_t& outer, edgeRun_t& run, int32_t q) {
    widenSpans(run.spans, outer.at(q), outer.at(outer.after(q)));
}

// Runs of spanEdges over `count` edges, the first leaving point q.
std::vector<edgeRun_t> makeRuns(const joinedLoop_t& outer, int32_t q, int32_t count) {
    std::vector<edgeRun_t> runs;
    for (int32_t done = 0; done < count; done += spanEdges) {
        edgeRun_t run;
        run.edges = std::min(spanEdges, count - done);
        run.first = q;
        for (int32_t k = 0; k < run.edges; ++k, q = outer.after(q)) widenEdge(outer, run, q);
        runs.push_back(run);
    }
    return runs;
}

// Consecutive runs taken together, about groupRuns at a time, with the span
// of all their edges: a ray passes over a whole group where its span allows,
// since a span taking in another's heights rules out no more than it.
const size_t groupRuns = 16;

struct runGroup_t {
    edgeRun_t whole;
    size_t runs = 0;
};

struct edgeRuns_t {
    std::vector<edgeRun_t> runs;
    std::vector<runGroup_t> groups;
};

void regroup(edgeRuns_t& runs) {
    runs.groups.assign((runs.runs.size() + groupRuns - 1) / groupRuns, runGroup_t{});
    for (size_t r = 0; r < runs.runs.size(); ++r) {
        runGroup_t& group = runs.groups[r / groupRuns];
        group.runs += 1;
        group.whole.edges += runs.runs[r].edges;
        widenSpan(group.whole.spans.y, runs.runs[r].spans.y.low);
        widenSpan(group.whole.spans.y, runs.runs[r].spans.y.high);
    }
}

// After added points went in behind point q, which edge k leaves: the run
// of edge k now also holds the edges through them, and is cut into runs
// again once it has grown to twice their length. The other runs keep their
// edges; its group takes in the pieces, and the groups are made again once
// one holds twice as many runs as they start with.
void spliceRuns(const joinedLoop_t& outer, edgeRuns_t& runs, int32_t k, int32_t q, int32_t added) {
    if (runs.runs.empty()) return;
    size_t g = 0, r = 0;
    int32_t start = 0;
    while (g + 1 < runs.groups.size() && start + runs.groups[g].whole.edges <= k) {
        start += runs.groups[g].whole.edges;
        r += runs.groups[g++].runs;
    }
    runGroup_t& group = runs.groups[g];
    size_t last = r + group.runs - 1;
    while (r < last && start + runs.runs[r].edges <= k) start += runs.runs[r++].edges;
    edgeRun_t& run = runs.runs[r];
    run.edges += added;
    group.whole.edges += added;
    for (int32_t step = 0; step <= added; ++step, q = outer.after(q)) {
        widenEdge(outer, run, q);
        widenSpan(group.whole.spans.y, outer.at(q).y);
    }
    if (run.edges < 2 * spanEdges) return;
    std::vector<edgeRun_t> pieces = makeRuns(outer, run.first, run.edges);
    run = pieces[0];
    runs.runs.insert(runs.runs.begin() + std::ptrdiff_t(r) + 1, pieces.begin() + 1, pieces.end());
    group.runs += pieces.size() - 1;
    if (group.runs >= 2 * groupRuns) regroup(runs);
}

// A run of edges that may meet a bridge's ray: its first edge and its
// spans.
struct nearRun_t {
    int32_t start;
    const edgeRun_t* run;
};

// The runs whose heights the ray toward growing x from p may meet, in edge
// order.
void runsNear(const edgeRuns_t& runs, xy_t p, std::vector<nearRun_t>& near) {
    near.clear();
    int32_t start = 0;
    size_t first = 0;
    for (const runGroup_t& group : runs.groups) {
        size_t last = first + group.runs;
        if (!mayMeetRayInSpan(p, group.whole.spans.y)) {
            start += group.whole.edges;
            first = last;
            continue;
        }
        for (size_t r = first; r < last; ++r) {
            const edgeRun_t& run = runs.runs[r];
            if (mayMeetRayInSpan(p, run.spans.y)) near.push_back({start, &run});
            start += run.edges;
        }
        first = last;
    }
}

// Finds where the inner loop's point p joins the outer loop: the first edge
// it lies on, else the nearest crossing of a ray toward growing x (the last
// edge wins among equal distances). False when neither exists. Both tests
// look only at the edges that reach the height of p; the runs of them are
// taken from the nearest x on, so that the runs beyond the nearest crossing
// found so far can be passed over. An edge p lies on reaches to the left of
// p, so its run is never passed over. Gives the edge's place and the point
// it leaves.
bool findBridge(const joinedLoop_t& outer, const edgeRuns_t& runs, xy_t p, double reach, int32_t& edge,
                int32_t& from, xy_t& bridge, std::vector<nearRun_t>& near) {
    runsNear(runs, p, near);
    std::sort(near.begin(), near.end(),
              [](const nearRun_t& a, const nearRun_t& b) { return a.run->spans.x.low < b.run->spans.x.low; });
    int32_t onEdge = -1, onFrom = 0;
    bool found = false;
    double best = reach;
    line_t ray = segmentLine(p, {p.x + reach, p.y});
    for (const nearRun_t& n : near) {
        if (!mayMeetRayWithin(p, reach, n.run->spans, best)) continue;
        int32_t q = n.run->first;
        for (int32_t k = n.start; k < n.start + n.run->edges; ++k, q = outer.after(q)) {
            xy_t a = outer.at(q), b = outer.at(outer.after(q));
            if (!mayMeetRayAlongX(p, a, b)) continue;
            if (liesOnEdge(p, a, b)) {
                if (onEdge < 0 || k < onEdge) {
                    onEdge = k;
                    onFrom = q;
                }
                continue;
            }
            xy_t x;
            if (!intersectSegmentTo(ray, a, b, &x)) continue;
            double d = distance(p, x);
            if (d < best || (d == best && (!found || k > edge))) {
                best = d;
                bridge = x;
                edge = k;
                from = q;
                found = true;
            }
        }
    }
    if (onEdge >= 0) {
        edge = onEdge;
        from = onFrom;
        bridge = p;
        return true;
    }
    return found;
}

// After outer point q: the cut into the hole, the inner loop from r round to
// r again, and the cut back carrying the rest of the split edge's tile.
// Gives the number of points put in.
int32_t splice(joinedLoop_t& outer, int32_t q, xy_t bridge, const shape_t& inner, int32_t r) {
    int32_t first = int32_t(outer.pool.size());
    int16_t rest = outer.pool[size_t(q)].edgeTile;
    outer.pool.push_back({bridge.x, bridge.y, -1});
    for (int32_t i = 0; i <= inner.count; ++i) outer.pool.push_back(inner.points[(r + i) % inner.count]);
    outer.pool.push_back({bridge.x, bridge.y, rest});
    int32_t end = int32_t(outer.pool.size());
    for (int32_t i = first; i + 1 < end; ++i) outer.next.push_back(i + 1);
    outer.next.push_back(outer.after(q));
    outer.next[size_t(q)] = first;
    return end - first;
}

// Joins every inner loop into the outer loop, in order; false (logged and
// counted) when one cannot be bridged.
bool mergeLoops(std::vector<loop_t>& loops, double reach, int32_t sector) {
    if (loops.size() < 2) return true;
    shape_t& shape = loops[0].shape;
    // The joined loop keeps its room from sector to sector, one for each
    // thread. Each hole brings its points, its first one again and the
    // bridge point twice: the room for them all is taken at once.
    joinedLoop_t& outer = threadRoom<joinedLoop_t>();
    outer.pool.clear();
    outer.next.clear();
    size_t total = shape.points.size();
    for (size_t j = 1; j < loops.size(); ++j) total += loops[j].shape.points.size() + 3;
    outer.pool.reserve(total);
    outer.pool.assign(shape.points.begin(), shape.points.end());
    int32_t count = int32_t(outer.pool.size());
    outer.next.reserve(total);
    outer.next.resize(outer.pool.size());
    for (int32_t i = 0; i < count; ++i) outer.next[size_t(i)] = i + 1 == count ? 0 : i + 1;
    std::vector<nearRun_t> near;
    edgeRuns_t runs;
    runs.runs = makeRuns(outer, 0, count);
    regroup(runs);
    bool joined = true;
    for (size_t j = 1; j < loops.size() && joined; ++j) {
        if (logShows(3)) logMessage("Merging loop[" + std::to_string(j) + "] to outer loop", 3);
        const loop_t& inner = loops[j];
        int32_t edge = 0, from = 0;
        xy_t bridge;
        if (!findBridge(outer, runs, toXY(inner.shape.points[inner.rightmost]), reach, edge, from, bridge, near)) {
            logError("Sector2Area:: failed to merge innerLoop[" + std::to_string(j) + "] to " + sectorText(sector));
            joined = false;
            break;
        }
        spliceRuns(outer, runs, edge, from, splice(outer, from, bridge, inner.shape, inner.rightmost));
    }
    shape.points.clear();
    shape.points.reserve(outer.pool.size());
    for (int32_t i = 0, q = 0; i < int32_t(outer.pool.size()); ++i, q = outer.after(q))
        shape.points.push_back(outer.pool[size_t(q)]);
    shape.count = int32_t(outer.pool.size());
    return joined;
}

// The first wall's direction as a texture rotation in whole degrees, 0 .. 359.
double firstWallAngle(const map_t& map, int32_t sector) {
    line_t line = slopeLine(map, sector);  // from the wall's end back to its start
    double dx = line.p1.x - line.p2.x;
    double dy = line.p1.y - line.p2.y;
    int32_t angle = int32_t(roundHalfEven(std::atan2(-dy, dx) * degreesPerRadian + 180)) % 360;
    if (angle < 0) angle += 360;
    return angle;
}

}  // namespace

void setFaces(const map_t& map, int32_t sector, area_t& area, int32_t mode) {
    const sector_t& s = map.sectors[sector];
    bool floor = mode == outlineFloor;
    face_t& surface = floor ? area.faceA : area.faceB;
    face_t& back = floor ? area.faceB : area.faceA;
    int16_t stat = floor ? s.floorStat : s.ceilingStat;
    surface.tile = floor ? s.floorTile : s.ceilingTile;
    back.tile = -1;
    for (face_t* face : {&area.faceA, &area.faceB}) {
        face->xScale = 1.0;
        face->yScale = -1.0;
    }
    if (stat & 8) {
        surface.xScale *= 0.5;
        surface.yScale *= 0.5;
    }
    surface.rotation = 0;
    if (stat & 64) {
        if (floor) surface.yScale = -surface.yScale;
        surface.rotation = firstWallAngle(map, sector);
    }
}

namespace {

// What both cap planes of a sector rest on: the first wall's line (p1 = its
// end, p2 = its start), the point that spans the planes with it, and the
// angle angleAt(p1, p2, third, 360).
struct capFrame_t {
    line_t line;
    xy_t third{0, 0};
    double angle = 0;
};

// The third point is the first later wall point off the first wall's line
// (by half a degree or more), else the last one.
capFrame_t capFrameOf(const map_t& map, int32_t sector, const sectorWalls_t& walls) {
    capFrame_t frame;
    frame.line = slopeLine(map, sector);
    double toEnd = directionTo(frame.line.p2, frame.line.p1);
    auto angleTo = [&](xy_t p) { return cornerAngle(toEnd, directionTo(frame.line.p2, p), 360); };
    if (walls.count < 3) frame.angle = angleTo(frame.third);
    for (int32_t w = walls.first + 2; w < walls.first + walls.count; ++w) {
        frame.third = wallPoint(map.walls[w]);
        frame.angle = angleTo(frame.third);
        if (std::fmod(roundHalfEven(frame.angle), 180) != 0) break;
    }
    return frame;
}

// The heights of one sector: looked up in `extremes` when given, else taken.
extremeHeights_t sectorHeights(const map_t& map, int32_t sector, const std::vector<extremeHeights_t>* extremes) {
    if (extremes) return (*extremes)[size_t(sector)];
    extremeHeights_t heights;
    sectorZRange(map, sector, &heights.ceiling, nullptr, nullptr, &heights.floor);
    return heights;
}

// The lowest floor point and the highest ceiling point of the sector and of
// the sectors behind its walls, each sector's own looked up in `extremes`
// when given: one walk serves both surfaces.
extremeHeights_t extremeHeights(const map_t& map, int32_t sector, const sectorWalls_t& walls,
                                const std::vector<extremeHeights_t>* extremes) {
    extremeHeights_t heights = sectorHeights(map, sector, extremes);
    // Walls in a row often face one neighbour: it is looked at once.
    int32_t previous = -1;
    for (int32_t w = walls.first; w < walls.first + walls.count; ++w) {
        int32_t other = neighbourSector(map, map.walls[w]);
        if (other < 0 || other == previous) continue;
        previous = other;
        extremeHeights_t next = sectorHeights(map, other, extremes);
        heights.floor = std::max(heights.floor, next.floor);
        heights.ceiling = std::min(heights.ceiling, next.ceiling);
    }
    return heights;
}

vertex_t vertexAt(xy_t p, double z) { return {p.x, p.y, z}; }

// The cap planes of the floor or ceiling slab on the sector's frame, the back
// plane 2048 height units beyond the extreme height.
void capPlanes(const sector_t& s, const capFrame_t& frame, const extremeHeights_t& heights, plane_t& planeA,
               plane_t& planeB, int32_t mode) {
    bool floor = mode == outlineFloor;
    const line_t& line = frame.line;
    plane_t& surface = floor ? planeA : planeB;
    plane_t& back = floor ? planeB : planeA;
    double offset = floor ? backPlaneDistance : -backPlaneDistance;
    int32_t z = floor ? s.floorZ : s.ceilingZ;
    int16_t stat = floor ? s.floorStat : s.ceilingStat;
    int16_t slope = (stat & 2) ? (floor ? s.floorSlope : s.ceilingSlope) : int16_t(0);

    double backZ = double(floor ? heights.floor : heights.ceiling) + offset;
    xy_t p = frame.third;
    back = {vertexAt(line.p1, backZ), vertexAt(line.p2, backZ), vertexAt(p, backZ)};
    surface = {vertexAt(line.p1, z), vertexAt(line.p2, z), vertexAt(p, slopeZ(line, z, slope, p))};

    if (frame.angle > 180) std::swap(planeA.pointB, planeA.pointC);
    if (frame.angle < 180) std::swap(planeB.pointB, planeB.pointC);
}

}  // namespace

extremeHeights_t neighbourhoodHeights(const map_t& map, int32_t sector) {
    return extremeHeights(map, sector, sectorWalls_t(map, sector), nullptr);
}

std::vector<extremeHeights_t> sectorExtremes(const map_t& map) {
    std::vector<extremeHeights_t> extremes(size_t(mapSectorCount(map)));
    for (size_t s = 0; s < extremes.size(); ++s) extremes[s] = sectorHeights(map, int32_t(s), nullptr);
    return extremes;
}

void sectorPlanes(const map_t& map, int32_t sector, plane_t& planeA, plane_t& planeB, int32_t mode) {
    if (!sectorWallsInMap(map, sector)) return;
    sectorWalls_t walls(map, sector);
    capPlanes(map.sectors[sector], capFrameOf(map, sector, walls), extremeHeights(map, sector, walls, nullptr), planeA,
              planeB, mode);
}

int16_t edgeValueOf(const map_t& map, int32_t firstWall, int32_t index, int32_t mode) {
    const wall_t& wall = map.walls[index];
    if (mode != outlineLabels) return edgeTileOf(map, wall, mode);
    return edgeTilesOf(map, wall).floor == -1 ? int16_t(-1) : int16_t(index - firstWall);
}

bool slabsCutAlike(const map_t& map, int32_t sector) {
    sectorWalls_t walls(map, sector);
    for (int32_t w = walls.first; w < walls.first + walls.count; ++w) {
        edgeTiles_t tiles = edgeTilesOf(map, map.walls[w]);
        if ((tiles.floor == -1) != (tiles.ceiling == -1)) return false;
    }
    return true;
}

void labelledSurfaces(const map_t& map, int32_t sector, area_t& floor, area_t& ceiling,
                      const std::vector<extremeHeights_t>& extremes) {
    sectorWalls_t walls(map, sector);
    ceiling.shapes = floor.shapes;
    ceiling.shapeCount = floor.shapeCount;
    ceiling.sector = floor.sector;
    // Each labelled edge's wall gives the tiles of both surfaces at once.
    for (size_t s = 0; s < floor.shapes.size(); ++s) {
        std::vector<point_t>& floorPoints = floor.shapes[s].points;
        std::vector<point_t>& ceilingPoints = ceiling.shapes[s].points;
        for (size_t k = 0; k < floorPoints.size(); ++k) {
            int16_t label = floorPoints[k].edgeTile;
            if (label < 0 || label >= walls.count) continue;
            edgeTiles_t tiles = edgeTilesOf(map, map.walls[walls.first + label]);
            floorPoints[k].edgeTile = tiles.floor;
            ceilingPoints[k].edgeTile = tiles.ceiling;
        }
    }
    capFrame_t frame = capFrameOf(map, sector, walls);
    extremeHeights_t heights = extremeHeights(map, sector, walls, &extremes);
    for (int32_t mode : {outlineFloor, outlineCeiling}) {
        area_t& area = mode == outlineFloor ? floor : ceiling;
        capPlanes(map.sectors[sector], frame, heights, area.planeA, area.planeB, mode);
        setFaces(map, sector, area, mode);
    }
}

namespace {

// The outline of a sector whose walls lie in the map into the area, with
// `loops` to work in.
int32_t outlineInto(const map_t& map, int32_t sector, area_t& area, int32_t mode, std::vector<loop_t>& loops) {
    walkLoops(map, sector, mode, loops);
    double reach = 0;
    if (loops.size() > 1) reach = orderLoops(loops);
    if (!loops.empty() && !mergeLoops(loops, reach, sector)) return 1;

    if (logShows(3)) logMessage("Copying outer loop", 3);
    // Each loop was cleaned as it was walked: only a merged one needs it again.
    if (loops.size() > 1) cleanShape(&loops[0].shape);
    if (loops.empty() || loops[0].shape.count < 3) {
        logWarning("Sector2Area:: " + sectorText(sector) + " is too small to process");
        return 1;
    }
    area.shapes.clear();
    area.shapes.push_back(std::move(loops[0].shape));
    area.shapeCount = 1;
    bool capped = mode == outlineFloor || mode == outlineCeiling;
    if (capped) sectorPlanes(map, sector, area.planeA, area.planeB, mode);
    area.sector = sector;
    if (capped) setFaces(map, sector, area, mode);
    return 0;
}

}  // namespace

int32_t Sector2Area(const map_t* map, int32_t sector, area_t* area, int32_t mode) {
    if (!map || !area || sector < 0 || sector >= mapSectorCount(*map)) return 0;
    // A sector without walls has none outside the table; its walk finds no loop.
    if (map->sectors[sector].wallCount > 0 && !sectorWallsInMap(*map, sector)) {
        logWarning("Sector2Area:: " + sectorText(sector) + " has walls outside the map");
        return 1;
    }
    // The list of loops keeps its room from call to call, one list for each
    // thread; the loops themselves are released on return.
    std::vector<loop_t>& loops = threadRoom<sectorLoops_t>().loops;
    int32_t result = outlineInto(*map, sector, *area, mode, loops);
    loops.clear();
    return result;
}
