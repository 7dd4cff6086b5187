/*
 * Measures the even-odd area of loops by cutting the plane into horizontal bands, and reads such
 * loops out of a map's sector. The loops are first flattened into edges; the heights of their ends
 * and crossings bound the bands, and each band adds its inside length times its height.
 */
#include "support/regionarea.h"

#include <algorithm>

namespace {

double insideLength(const std::vector<edgeLine_t>& edges, double y) {
    std::vector<double> xs;
    // Comparing both ends with a strict "above" skips horizontal edges, which would divide by
    // zero, and counts a corner shared by two edges once where the outline passes through it.
    for (const edgeLine_t& e : edges)
        if ((e.ay > y) != (e.by > y)) xs.push_back(e.ax + (y - e.ay) * (e.bx - e.ax) / (e.by - e.ay));
    std::sort(xs.begin(), xs.end());
    double length = 0;
    // Crossings pair up as entry and exit: 0, 40, 60, 100 give 40 + 40 = 80.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) length += xs[i + 1] - xs[i];
    return length;
}

}  // namespace

std::vector<edgeLine_t> edgesOf(const std::vector<shape_t>& loops) {
    std::vector<edgeLine_t> edges;
    for (const shape_t& s : loops)
        for (int32_t i = 0; i < s.count; ++i) {
            const point_t& a = s.points[i];
            const point_t& b = s.points[(i + 1) % s.count];
            edges.push_back({a.x, a.y, b.x, b.y});
        }
    return edges;
}

double evenOddArea(const std::vector<shape_t>& loops) {
    std::vector<edgeLine_t> edges = edgesOf(loops);
    std::vector<double> ys;
    for (const edgeLine_t& e : edges) {
        ys.push_back(e.ay);
        for (const edgeLine_t& f : edges) {
            double d = (e.bx - e.ax) * (f.by - f.ay) - (e.by - e.ay) * (f.bx - f.ax);
            // Parallel edges have no single crossing point.
            if (d == 0) continue;
            double t = ((f.ax - e.ax) * (f.by - f.ay) - (f.ay - e.ay) * (f.bx - f.ax)) / d;
            double u = ((f.ax - e.ax) * (e.by - e.ay) - (f.ay - e.ay) * (e.bx - e.ax)) / d;
            if (t > 0 && t < 1 && u > 0 && u < 1) ys.push_back(e.ay + t * (e.by - e.ay));
        }
    }
    std::sort(ys.begin(), ys.end());
    double area = 0;
    // Each crossing is found twice, so equal heights occur and are skipped. A 100 square with a 20
    // hole at 40 to 60 gives 4000 + 1600 + 4000 = 9600.
    for (size_t i = 0; i + 1 < ys.size(); ++i)
        if (ys[i + 1] > ys[i]) area += insideLength(edges, (ys[i] + ys[i + 1]) / 2) * (ys[i + 1] - ys[i]);
    return area;
}

std::vector<shape_t> sectorLoops(const map_t& map, int sector) {
    const sector_t& s = map.sectors[sector];
    std::vector<bool> seen(s.wallCount, false);
    std::vector<shape_t> loops;
    for (int start = 0; start < s.wallCount; ++start) {
        shape_t loop;
        // Here w counts from the sector's first wall. The walk stops at a wall already seen or a
        // link leaving the sector; a start already seen yields an empty loop, dropped below.
        for (int w = start; w >= 0 && w < s.wallCount && !seen[w]; w = map.walls[s.firstWall + w].nextPoint - s.firstWall) {
            seen[w] = true;
            loop.points.push_back({double(map.walls[s.firstWall + w].x), double(map.walls[s.firstWall + w].y), -1});
        }
        loop.count = int32_t(loop.points.size());
        if (loop.count > 0) loops.push_back(loop);
    }
    return loops;
}
