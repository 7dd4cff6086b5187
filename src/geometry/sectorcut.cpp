/*
 * Turns one sector into convex pieces by following its wall links into closed loops and cutting
 * those along their own vertices. When that cut reports itself incomplete, the same sector goes
 * through Sector2Area and areaClip instead, and shortestEdge plays no part. The result code tells
 * the caller whether to drop the sector or merely leave it unfilled.
 */
#include "geometry/sectorcut.h"

#include <string>
#include <vector>

#include "base/log.h"
#include "geometry/clip.h"
#include "geometry/outline.h"
#include "geometry/vertexcut.h"

namespace {

// The sector's loops as the walls link them: from each wall not yet visited,
// along nextPoint until a wall comes round again or a link leaves the sector.
std::vector<shape_t> rawLoops(const map_t& map, int32_t sector, int32_t mode) {
    const sector_t& s = map.sectors[sector];
    int32_t first = s.firstWall, count = s.wallCount;
    std::vector<bool> visited(static_cast<size_t>(count), false);
    std::vector<shape_t> loops;
    for (int32_t start = 0; start < count; ++start) {
        if (visited[start]) continue;
        shape_t loop;
        // Links are map-wide wall indices, so with firstWall 10 a nextPoint of 12 becomes 2, and
        // -1 becomes -11 and ends the loop. The range is tested before visited is indexed.
        for (int32_t cur = start; cur >= 0 && cur < count && !visited[cur];) {
            visited[cur] = true;
            const wall_t& wall = map.walls[first + cur];
            loop.points.push_back({double(wall.x), double(wall.y), edgeValueOf(map, first, first + cur, mode)});
            cur = wall.nextPoint - first;
        }
        loop.count = int32_t(loop.points.size());
        if (loop.count >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

std::string sectorText(int32_t sector) { return "sector[" + std::to_string(sector) + "]"; }

}  // namespace

sectorCutResult_t Sector2Pieces(const map_t& map, int32_t sector, area_t& area, int32_t mode, double shortestEdge) {
    // The area stays as passed in, so a zeroed one holds no pieces.
    if (sector < 0 || sector >= mapSectorCount(map)) return sectorCutFilled;
    // Must precede rawLoops, which sizes its list by wallCount and reads the wall table unchecked.
    if (map.sectors[sector].wallCount <= 0 || !sectorWallsInMap(map, sector))
        return Sector2Area(&map, sector, &area, mode) == 0 ? sectorCutFilled : sectorCutDropped;
    vertexCut_t cut = cutAlongVertices(rawLoops(map, sector, mode), shortestEdge);
    if (!cut.complete) {
        // Too large or too tangled: the default bridging and split.
        if (Sector2Area(&map, sector, &area, mode) != 0) return sectorCutDropped;
        areaClip(&area);
        return sectorCutFilled;
    }
    if (cut.pieces.empty()) {
        logWarning("Sector2Area:: " + sectorText(sector) + " is too small to process");
        return sectorCutNoArea;
    }
    if (cut.cleaned) logMessage("Sector2Area:: " + sectorText(sector) + " outline cleaned", 2);
    area.shapes = std::move(cut.pieces);
    // Counted from area.shapes, as cut.pieces has just been moved from.
    area.shapeCount = int32_t(area.shapes.size());
    area.sector = sector;
    if (mode == outlineLabels) return sectorCutFilled;
    sectorPlanes(map, sector, area.planeA, area.planeB, mode);
    setFaces(map, sector, area, mode);
    return sectorCutFilled;
}
