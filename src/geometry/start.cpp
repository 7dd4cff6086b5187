/*
 * Picks the spot, height and facing of the player start. The map's own start position is tested
 * against the selected sectors first, and only if none accepts it does the code ask the callback
 * for convex pieces and move the start. The inside test, the area and the wall clearance all walk
 * a sector's walls through one helper, so they agree on which walls count. Floor height is worked
 * out last, from the final position and sector.
 */
#include "geometry/start.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/log.h"
#include "base/numtext.h"

namespace {

// Calls edge(a, b) for every wall of the sector whose end lies in the table.
template <typename edgeFn>
void forEachWall(const map_t& map, int32_t sector, edgeFn edge) {
    // A sector that fails this check yields no walls, so it contains no point, has area 0 and is
    // infinitely far from its walls.
    if (!sectorWallsInMap(map, sector)) return;
    const sector_t& s = map.sectors[sector];
    int32_t walls = mapWallCount(map);
    for (int32_t w = s.firstWall; w < s.firstWall + s.wallCount; ++w) {
        int32_t next = map.walls[w].nextPoint;
        if (next < 0 || next >= walls) continue;
        edge(wallPoint(map, w), wallPoint(map, next));
    }
}

double floorAt(const map_t& map, int32_t sector, xy_t p) {
    const sector_t& s = map.sectors[sector];
    // The stored slope counts only while the sloped flag is set; otherwise the floor is flat at
    // floorZ.
    int16_t slope = (s.floorStat & surfaceSloped) ? s.floorSlope : int16_t(0);
    if (slope == 0) return s.floorZ;
    line_t line = slopeLine(map, sector);
    return slopeZ(line, s.floorZ, slope, p);
}

xy_t shapeCentroid(const shape_t& shape) {
    double cx = 0, cy = 0, twice = 0;
    for (int32_t i = 0; i < shape.count; ++i) {
        const point_t& a = shape.points[i];
        const point_t& b = shape.points[(i + 1) % shape.count];
        double cross = a.x * b.y - b.x * a.y;
        twice += cross;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    // Without area the division below would be by zero, so the first corner stands in, or the
    // origin for an empty shape.
    if (twice == 0) return shape.count > 0 ? toXY(shape.points[0]) : xy_t{};
    // The sign of the area cancels, so either winding works. For the square (0,0), (2,0), (2,2),
    // (0,2), twice is 8 and cx is 24, giving x = 24 / 24 = 1.
    return {cx / (3 * twice), cy / (3 * twice)};
}

// Returns a pointer into the caller's vector, which must outlive it, or null when no piece has
// area.
const shape_t* largestPiece(const std::vector<shape_t>& pieces) {
    const shape_t* best = nullptr;
    double bestArea = 0;
    for (const shape_t& shape : pieces) {
        double a = std::fabs(twiceSignedArea(shape) / 2);
        if (shape.count >= 3 && a > bestArea) {
            bestArea = a;
            best = &shape;
        }
    }
    return best;
}

// Distance from the point to the nearest wall of the sector.
double wallDistance(const map_t& map, int32_t sector, xy_t p) {
    double nearest = INFINITY;
    forEachWall(map, sector, [&](xy_t a, xy_t b) {
        double dx = b.x - a.x, dy = b.y - a.y;
        double length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
        // Clamping keeps the nearest point on the wall itself, not on its extension.
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        nearest = std::min(nearest, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    });
    return nearest;
}

// A start on a wall would stand in solid, where the compilers see the map
// leak: it must keep this far (a Quake unit at scale 1) from every wall.
const double wallClearance = 16;

// The selected sector that holds the point clear of its walls, or -1.
int32_t sectorHolding(const map_t& map, const std::vector<int32_t>& selection, xy_t p) {
    int32_t found = -1;
    double nearest = 0;
    for (int32_t sector : selection) {
        if (sector < 0 || !pointInSector(map, sector, p) || wallDistance(map, sector, p) < wallClearance) continue;
        if (sector == map.startSector) return sector;
        double gap = std::fabs(floorAt(map, sector, p) - map.startZ);
        // On equal gaps the earlier entry of the selection stays.
        if (found < 0 || gap < nearest) {
            found = sector;
            nearest = gap;
        }
    }
    return found;
}

}  // namespace

bool pointInSector(const map_t& map, int32_t sector, xy_t p) {
    bool inside = false;
    forEachWall(map, sector, [&](xy_t a, xy_t b) {
        // Counting one end as strictly beyond p.y and the other not makes a shared corner count
        // once, and skips level walls, which would divide by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    });
    return inside;
}

double sectorArea(const map_t& map, int32_t sector) {
    double twice = 0;
    forEachWall(map, sector, [&](xy_t a, xy_t b) { twice += a.x * b.y - b.x * a.y; });
    return std::fabs(twice / 2);
}

int32_t quakeAngle(int32_t buildAngle) {
    // The remainder of a negative number is negative in C++, hence the second step: -512 becomes
    // 1536.
    int32_t a = ((buildAngle % 2048) + 2048) % 2048;
    // 512 gives 360 - 90 = 270; 0 gives 360, which the last remainder turns into 0.
    int32_t degrees = static_cast<int32_t>(roundHalfEven(360.0 - a * 360.0 / 2048)) % 360;
    return degrees;
}

startSpot_t placeStart(const map_t& map, const std::vector<int32_t>& selection, const piecesOf_t& piecesOf) {
    startSpot_t start;
    xy_t p{static_cast<double>(map.startX), static_cast<double>(map.startY)};
    int32_t sector = sectorHolding(map, selection, p);
    if (sector < 0) {
        // Starting below zero lets a sector of area 0 still be chosen.
        double largest = -1;
        for (int32_t s : selection) {
            if (s < 0) continue;
            double area = sectorArea(map, s);
            if (area > largest) {
                largest = area;
                sector = s;
            }
        }
        if (sector < 0) return start;
        std::vector<shape_t> pieces = piecesOf(sector);
        const shape_t* piece = largestPiece(pieces);
        if (piece) {
            p = shapeCentroid(*piece);
        } else {
            box_t box = sectorBounds(map, sector);
            p = {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
        }
        logWarning("placeStart:: start lies in no selected sector, placed in sector[" + std::to_string(sector) +
                   "]");
    }
    start.placed = true;
    start.at = {p.x, p.y, floorAt(map, sector, p)};
    start.angle = quakeAngle(map.startAngle);
    return start;
}
