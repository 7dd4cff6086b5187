/*
 * Walks a sector's wall range, turns each one-sided wall into a flat outline of three or more
 * points, and closes all outlines of the sector with one shared pair of horizontal planes. An
 * outline depends on the neighbouring one-sided walls, which the two walks find by circling the
 * wall's end points through two-sided walls. The backward walk needs the index from
 * buildWallLinks, so that must be built from the same map beforehand; the forward walk follows
 * nextPoint directly. Back corners come from whole-degree directions, or from the mitre code when
 * the style asks for it.
 */
#include "geometry/walls.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "base/numtext.h"
#include "geometry/mitre.h"
#include "geometry/outline.h"

namespace {

const double pi = 3.141592653589793;
// Past this corner angle, in degrees, a wall's back corner is set square.
const double squareCornerAngle = 140;
const double squareCornerCos = std::cos(squareCornerAngle * pi / 180);

bool isWall(const map_t& map, int32_t w) { return w >= 0 && w < mapWallCount(map); }

double cosDegrees(double angle) { return std::cos(angle * pi / 180); }
double sinDegrees(double angle) { return std::sin(angle * pi / 180); }

int32_t roundToInt(double value) { return static_cast<int32_t>(roundHalfEven(value)); }

// A corner angle rounded to whole degrees and halved, the remainder dropped.
int32_t halfAngle(double angle) { return roundToInt(angle) / 2; }

// The back corners lie in whole-degree directions from the wall's
// direction (0 .. 359) less a half corner (0 .. 180), or square to it: the
// cosines and sines of those are each taken once, as for any other angle.
const int32_t firstTabledDegree = -180;
const int32_t tabledDegrees = 540;

struct degreeTable_t {
    double cos[tabledDegrees];
    double sin[tabledDegrees];
};

const degreeTable_t& degreeTable() {
    // Filled on the first call and only read afterwards. Index 0 holds -180 degrees, so 90 degrees
    // sits at index 270.
    static const degreeTable_t table = [] {
        degreeTable_t t;
        for (int32_t i = 0; i < tabledDegrees; ++i) {
            double angle = firstTabledDegree + i;
            t.cos[i] = cosDegrees(angle);
            t.sin[i] = sinDegrees(angle);
        }
        return t;
    }();
    return table;
}

// Steps against the given direction, hence the minus signs: from (0, 0) with thickness 32 and 90
// degrees the result is (0, -32). Degrees outside the table are computed directly with the same
// formula.
xy_t behind(xy_t from, double thickness, int32_t degrees) {
    int32_t i = degrees - firstTabledDegree;
    if (i < 0 || i >= tabledDegrees)
        return {from.x - thickness * cosDegrees(degrees), from.y - thickness * sinDegrees(degrees)};
    const degreeTable_t& table = degreeTable();
    return {from.x - thickness * table.cos[i], from.y - thickness * table.sin[i]};
}

void addPoint(shape_t& shape, xy_t at, int16_t edgeTile) {
    shape.points.push_back({at.x, at.y, edgeTile});
    // count mirrors the size of points, so points have to be added through here to keep the two
    // equal.
    shape.count = int32_t(shape.points.size());
}

void setCaps(area_t& area, int32_t sector, double zTop, double zBottom) {
    area.sector = sector;
    area.faceA = {-1, 1.0, 1.0, 0.0, 0.0, 0.0};
    area.faceB = area.faceA;
    // The two planes list their points in opposite turning order, so that they face opposite ways.
    area.planeA = {{16, -16, zTop}, {16, 0, zTop}, {0, 0, zTop}};
    area.planeB = {{0, 0, zBottom}, {16, 0, zBottom}, {0, -16, zBottom}};
}

void reportMissingNeighbour(int32_t w, const char* operation, const char* which) {
    logWarning(std::string(operation) + ":: failed to find wall[" + std::to_string(w) + "]'s " + which + " wall");
}

// The prism of one-sided wall w; false when the wall has no end point.
bool wallShape(const map_t& map, int32_t w, const wallLinks_t& links, const wallStyle_t& style, shape_t& shape) {
    int32_t before = getWallBefore(map, w, links);
    if (before == -1) {
        reportMissingNeighbour(w, "getWallBefore", "preceding");
        // With no neighbour the wall stands in for it, which makes the previous point equal to a.
        before = w;
    }
    int32_t after = getWallAfter(map, w);
    if (after == -1) {
        reportMissingNeighbour(w, "getWallAfter", "following");
        after = map.walls[w].nextPoint;
    }
    int32_t end = map.walls[w].nextPoint;
    if (!isWall(map, end)) return false;
    xy_t a = wallPoint(map, w), b = wallPoint(map, end);
    // The neighbour's far end gives the direction of the corner at b; if it can't be read, b
    // itself is used.
    int32_t farEnd = isWall(map, after) ? map.walls[after].nextPoint : -1;
    xy_t p3 = isWall(map, farEnd) ? wallPoint(map, farEnd) : b;
    // The points behind the wall, then its two ends, in one block.
    auto fill = [&](const xy_t* back, size_t count) {
        shape.points.reserve(count + 2);
        for (size_t i = 0; i < count; ++i) addPoint(shape, back[i], -1);
        // b comes directly before a, so the edge from b to a is the wall face and b carries its
        // tile; the other edges get -1.
        addPoint(shape, b, map.walls[w].tile);
        addPoint(shape, a, -1);
    };
    if (style.trueMitres) {
        std::vector<xy_t> back = mitredBackPoints(wallPoint(map, before), a, b, p3, style.thickness);
        fill(back.data(), back.size());
    } else {
        xy_t corners[2];
        int32_t count = wallBackCorners(wallPoint(map, before), a, b, p3, style.thickness, corners[0], corners[1]);
        fill(corners, size_t(count));
    }
    return true;
}

}  // namespace

wallLinks_t buildWallLinks(const map_t& map) {
    wallLinks_t links;
    int32_t n = mapWallCount(map);
    links.firstEndingAt.assign(n, -1);
    // Running downwards lets the lowest index win: if walls 3 and 7 both lead to 5, 7 is stored
    // first and then overwritten by 3.
    for (int32_t i = n - 1; i >= 0; --i) {
        int32_t next = map.walls[i].nextPoint;
        if (next >= 0 && next < n) links.firstEndingAt[next] = i;
    }
    return links;
}

int32_t getWallBefore(const map_t& map, int32_t w, const wallLinks_t& links) {
    if (!isWall(map, w)) return 0;
    auto endingAt = [&](int32_t wall) {
        return wall < static_cast<int32_t>(links.firstEndingAt.size()) ? links.firstEndingAt[wall] : -1;
    };
    int32_t p = endingAt(w);
    if (p == -1) return -1;
    if (map.walls[p].nextWall == -1) return p;
    // The other side of p runs the opposite way and so starts where w starts; each round then
    // takes the wall ending there and crosses it again.
    int32_t cur = map.walls[p].nextWall;
    if (!isWall(map, cur)) return -1;
    for (int32_t steps = 0;;) {
        int32_t ending = endingAt(cur);
        if (ending != -1) cur = ending;
        int32_t other = map.walls[cur].nextWall;
        if (other != -1) {
            if (!isWall(map, other)) return -1;
            cur = other;
        }
        // Bounds the walk by the wall count, since a point surrounded by two-sided walls alone
        // would be circled forever.
        if (++steps >= mapWallCount(map)) return -1;
        if (map.walls[cur].nextWall == -1) return cur;
    }
}

int32_t getWallAfter(const map_t& map, int32_t w) {
    if (!isWall(map, w)) return 0;
    // A wall found whose own end is not a wall cannot serve as the neighbour.
    auto found = [&](int32_t wall) { return isWall(map, map.walls[wall].nextPoint) ? wall : -1; };
    int32_t cur = map.walls[w].nextPoint;
    if (!isWall(map, cur)) return -1;
    if (map.walls[cur].nextWall == -1) return found(cur);
    for (int32_t steps = 0;;) {
        // The other side of cur ends where cur starts, so its nextPoint is the next wall leaving
        // the same point.
        int32_t other = map.walls[cur].nextWall;
        if (!isWall(map, other)) return -1;
        cur = map.walls[other].nextPoint;
        if (!isWall(map, cur)) return -1;
        if (++steps >= mapWallCount(map)) return -1;
        if (map.walls[cur].nextWall == -1) return found(cur);
    }
}

int32_t wallBackCorners(xy_t p0, xy_t a, xy_t b, xy_t p3, double thickness, xy_t& c1, xy_t& c2) {
    // The wall's direction back to a also bounds the corner at b.
    double toA = directionTo(b, a);
    // Adding 360 before the remainder keeps d from going negative: a direction of -90 degrees
    // becomes 270.
    int32_t d = roundToInt(toA * 180 / pi + 360) % 360;
    // A straight run has a corner of 180 degrees, whose half is 90, so the bisector then coincides
    // with this square direction.
    int32_t perp = d - 90;
    c1 = behind(a, thickness, d - halfAngle(angleAt(b, a, p0, 360)));
    // The prism's corner at a is about the half angle: a corner of 300 gives 150 and is squared,
    // one of 270 gives 135 and stays.
    if (isWiderThan(b, a, c1, squareCornerAngle, squareCornerCos)) c1 = behind(a, thickness, perp);
    c2 = behind(b, thickness, d - halfAngle(cornerAngle(toA, directionTo(b, p3), 360)));
    // At b the prism's corner is about 180 less the half angle, so here narrow corners are
    // squared: 60 gives 150.
    if (isWiderThan(c2, b, a, squareCornerAngle, squareCornerCos)) c2 = behind(b, thickness, perp);
    // Four points are kept only if the back corners are distinct and all four corners pass the
    // angle test; otherwise a triangle is built with its tip squarely behind the wall's middle.
    if (distance(c1, c2) >= 0.0001 && isAtLeast180(a, b, c2) && isAtLeast180(b, c2, c1) &&
        isAtLeast180(c2, c1, a) && isAtLeast180(c1, a, b))
        return 2;
    c1 = behind({(a.x + b.x) / 2, (a.y + b.y) / 2}, thickness, perp);
    return 1;
}

int32_t Sector2Walls(const map_t& map, int32_t sector, area_t& area, const wallLinks_t& links,
                     const wallStyle_t& style) {
    if (sector < 0 || sector >= mapSectorCount(map)) return 0;
    int32_t zTop = 0, zBottom = 0;
    sectorZRange(map, sector, &zTop, nullptr, nullptr, &zBottom);
    // z grows downwards, so an open sector has zTop below zBottom in value. This tests the
    // sector's own heights, before neighbours can widen them.
    if (zTop >= zBottom) return 0;
    if (style.neighbourHeights && sectorWallsInMap(map, sector)) {
        extremeHeights_t heights = neighbourhoodHeights(map, sector);
        zTop = heights.ceiling;
        zBottom = heights.floor;
    }
    const sector_t& s = map.sectors[sector];
    // Walls of the sector that lie outside the wall table cannot be read.
    int32_t first = std::max<int32_t>(s.firstWall, 0);
    // The end is counted from the unclamped firstWall: with firstWall -2 and wallCount 6, walls 0
    // to 3 are visited.
    int32_t last = std::min<int32_t>(s.firstWall + s.wallCount, mapWallCount(map));
    // One prism per one-sided wall, listed in one block.
    size_t prisms = 0;
    for (int32_t w = first; w < last; ++w) prisms += map.walls[w].nextWall == -1 ? 1 : 0;
    area.shapes.reserve(prisms);
    // Each prism is made in its place in the list, where it stays.
    for (int32_t w = first; w < last; ++w) {
        if (map.walls[w].nextWall != -1) continue;
        area.shapes.emplace_back();
        if (!wallShape(map, w, links, style, area.shapes.back())) {
            // Removes the empty entry again, so that shapes and shapeCount stay in step.
            area.shapes.pop_back();
            continue;
        }
        ++area.shapeCount;
    }
    // Caps are set only once a prism exists, which leaves the sector and planes of an area without
    // prisms untouched.
    if (area.shapeCount == 0) return 0;
    setCaps(area, sector, zTop, zBottom);
    return 1;
}
