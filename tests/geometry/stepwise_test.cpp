// The convex split against a straightforward step-by-step version of the
// same rules, kept here: every corner angle through atan2, every edge through
// makeLine, a full copy per split. On random rooms, pillars, combs, spikes,
// collinear and duplicate points both must take the same decisions and give
// the same points, the same messages and the same use of the work budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/numtext.h"
#include "geometry/clip.h"
#include "geometry/outline.h"
#include "geometry/shapeops.h"
#include "support/largemaps.h"
#include "support/logcapture.h"
#include "support/mapbuilder.h"
#include "support/roomshapes.h"

namespace stepwise {

bool isDegenerateCorner(const std::vector<point_t>& points, int32_t count, int32_t r) {
    const point_t& prev = points[(count + r - 1) % count];
    const point_t& cur = points[r];
    const point_t& next = points[(r + 1) % count];
    double g = angleAt(toXY(prev), toXY(cur), toXY(next), 180);
    double ex = next.x - cur.x;
    double ey = next.y - cur.y;
    double e = std::sqrt(ex * ex + ey * ey);
    return e < 0.0001 || g < 0.1 || g > 180 - 0.1;
}

void removeCorner(shape_t& shape, int32_t r) {
    int32_t count = shape.count;
    if (r != count - 1) {
        int16_t tile = shape.points[r].edgeTile;
        shape.points.erase(shape.points.begin() + r);
        point_t& before = shape.points[(count + r - 2) % (count - 1)];
        if (before.edgeTile == -1) before.edgeTile = tile;
    } else {
        shape.points.pop_back();
    }
    shape.count = count - 1;
}

// Restarts at the first corner after every removal.
bool cleanStepwise(shape_t* shape) {
    if (shape->count < 3) {
        clearShape(*shape);
        return false;
    }
    bool removed = true;
    while (removed && shape->count >= 3) {
        removed = false;
        for (int32_t r = 0; r < shape->count; ++r) {
            if (isDegenerateCorner(shape->points, shape->count, r)) {
                removeCorner(*shape, r);
                removed = true;
                break;
            }
        }
    }
    if (shape->count < 3) {
        clearShape(*shape);
        return false;
    }
    int32_t lowest = 0;
    for (int32_t i = 1; i < shape->count; ++i)
        if (shape->points[i].y < shape->points[lowest].y) lowest = i;
    std::rotate(shape->points.begin(), shape->points.begin() + lowest, shape->points.end());
    return true;
}

const point_t& pointAt(const shape_t& shape, int32_t index) { return shape.points[index % shape.count]; }

double cornerAngle(const shape_t& shape, int32_t i) {
    return angleAt(toXY(pointAt(shape, shape.count + i - 1)), toXY(shape.points[i]), toXY(pointAt(shape, i + 1)),
                   360);
}

bool counterClockwiseStepwise(shape_t* shape) {
    cleanStepwise(shape);
    if (shape->count == 0) return false;
    double sum = 0;
    for (int32_t i = 0; i < shape->count; ++i) sum += cornerAngle(*shape, i);
    return sum / shape->count > 180;
}

bool splitStepwise(const shape_t& shape, int32_t a, int32_t b, xy_t x, int32_t mode, shape_t& out0, shape_t& out1) {
    int32_t n = shape.count;
    std::vector<point_t> points = shape.points;
    if (mode == 0) {
        points.insert(points.begin() + b + 1, point_t{x.x, x.y, points[b].edgeTile});
        if (b <= a) ++a;
        ++b;
        ++n;
    } else if (mode == 2) {
        b = (b + 1) % n;
    }
    shape_t pieces[2];
    int side = b > a ? 1 : 0;
    for (int32_t f = 0; f < n; ++f) {
        int32_t q = (a + f) % n;
        pieces[side].points.push_back(points[q]);
        if (q == a || q == b) {
            side ^= 1;
            pieces[side].points.push_back(points[q]);
        }
    }
    for (shape_t& piece : pieces) piece.count = int32_t(piece.points.size());
    bool reversed0 = counterClockwiseStepwise(&pieces[0]);
    if (reversed0) logMessage("aShape[0] is counter-clockwise", 4);
    bool reversed1 = counterClockwiseStepwise(&pieces[1]);
    if (reversed1) logMessage("aShape[1] is counter-clockwise", 4);
    if (reversed0 || reversed1) return false;
    out0 = std::move(pieces[0]);
    out1 = std::move(pieces[1]);
    return true;
}

double distanceBetween(xy_t p, xy_t q) { return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y)); }

struct candidate_t {
    int32_t edge;
    double distance;
    xy_t point;
};

// Every edge tried; nearest first by a bubble sort that swaps only on a
// strictly smaller later distance.
std::vector<candidate_t> findCandidates(const shape_t& shape, const line_t& ray) {
    std::vector<candidate_t> candidates;
    for (int32_t k = 0; k < shape.count; ++k) {
        xy_t a = toXY(pointAt(shape, k));
        xy_t b = toXY(pointAt(shape, k + 1));
        xy_t x;
        if (!intersectSegments(ray, makeLine(a, b), &x)) continue;
        xy_t c = distanceBetween(x, b) < 0.0001 ? toXY(pointAt(shape, k + 2)) : b;
        if (angleAt(ray.p1, x, c, 360) <= 180) candidates.push_back({k, distanceBetween(ray.p1, x), x});
    }
    for (size_t pass = 0; pass < candidates.size(); ++pass)
        for (size_t j = 0; j + 1 < candidates.size(); ++j)
            if (candidates[j + 1].distance < candidates[j].distance) std::swap(candidates[j], candidates[j + 1]);
    return candidates;
}

bool take(size_t& count) {
    if (count == 0) return false;
    --count;
    return true;
}

int32_t clipStepwise(shape_t* shape, shape_t* out, clipBudget_t& budget) {
    if (shape->count < 3) return 0;
    cleanStepwise(shape);
    box_t box = shapeBounds(*shape);
    if (box.minX == box.maxX || box.minY == box.maxY) {
        clearShape(*shape);
        return 0;
    }
    double w = box.maxX - box.minX, h = box.maxY - box.minY;
    double reach = roundHalfEven(std::sqrt(w * w + h * h) + 10);
    bool convex = true;
    for (int32_t i = 0; i < shape->count; ++i) {
        if (cornerAngle(*shape, i) <= 180) continue;
        convex = false;
        if (!take(budget.steps)) break;
        xy_t prev = toXY(pointAt(*shape, shape->count + i - 1));
        line_t incoming = makeLine(prev, toXY(shape->points[i]));
        line_t ray = makeLine(prev, {prev.x + reach * incoming.ux, prev.y + reach * incoming.uy});
        bool outOfBudget = false;
        for (const candidate_t& c : findCandidates(*shape, ray)) {
            if (!take(budget.steps)) {
                outOfBudget = true;
                break;
            }
            xy_t from = toXY(pointAt(*shape, c.edge)), to = toXY(pointAt(*shape, c.edge + 1));
            int32_t mode = 0;
            if (c.point.x == from.x && c.point.y == from.y) mode = 1;
            if (c.point.x == to.x && c.point.y == to.y) mode = 2;
            shape_t piece0, piece1;
            if (splitStepwise(*shape, i, c.edge, c.point, mode, piece0, piece1)) {
                *shape = std::move(piece0);
                *out = std::move(piece1);
                return -1;
            }
            if (!take(budget.refusals)) {
                outOfBudget = true;
                break;
            }
        }
        if (outOfBudget) break;
    }
    if (convex) return 0;
    clearShape(*shape);
    clearShape(*out);
    return -2;
}

// True when the area was cut to the end, false when it failed.
bool areaClipStepwise(area_t* area, clipBudget_t budget) {
    shape_t piece;
    size_t i = 0;
    while (i < area->shapes.size()) {
        int32_t r = clipStepwise(&area->shapes[i], &piece, budget);
        if (r == 0) {
            ++i;
            continue;
        }
        if (r == -2) return false;
        area->shapes.push_back(std::move(piece));
        area->shapeCount += 1;
        piece = shape_t{};
    }
    return true;
}

// The sector's loops as the outline takes them: walked wall by wall, each
// cleaned, the largest first and the others by rightmost x, largest first;
// then each inner loop joined in where a scan of every edge finds its
// rightmost point on an edge (the first) or its ray's nearest crossing (the
// last among equal distances), and the whole cleaned. False when one cannot
// be joined.
bool outlineStepwise(const map_t& map, shape_t& outline) {
    struct loop_t {
        shape_t shape;
        int32_t rightmost = 0;
        double size = 0;
    };
    const sector_t& sector = map.sectors[0];
    std::vector<loop_t> loops;
    for (int32_t start = sector.firstWall, w = start; w < sector.firstWall + sector.wallCount; ++w) {
        if (map.walls[w].nextPoint != start) continue;
        loop_t loop;
        for (int32_t k = start; k <= w; ++k)
            loop.shape.points.push_back({double(map.walls[k].x), double(map.walls[k].y), edgeValueOf(map, 0, k, 0)});
        loop.shape.count = int32_t(loop.shape.points.size());
        cleanStepwise(&loop.shape);
        for (int32_t i = 1; i < loop.shape.count; ++i)
            if (loop.shape.points[i].x > loop.shape.points[loop.rightmost].x) loop.rightmost = i;
        if (loop.shape.count > 0) {
            box_t box = shapeBounds(loop.shape);
            loop.size = roundHalfEven(distanceBetween({box.minX, box.minY}, {box.maxX, box.maxY}));
        }
        loops.push_back(loop);
        start = w + 1;
    }
    size_t outer = 0;
    for (size_t i = 1; i < loops.size(); ++i)
        if (loops[i].size > loops[outer].size) outer = i;
    std::swap(loops[0], loops[outer]);
    double reach = loops[0].size;
    std::vector<loop_t> inner;
    for (size_t i = 1; i < loops.size(); ++i)
        if (loops[i].shape.count > 0) inner.push_back(loops[i]);
    std::stable_sort(inner.begin(), inner.end(), [](const loop_t& a, const loop_t& b) {
        return a.shape.points[a.rightmost].x > b.shape.points[b.rightmost].x;
    });
    std::vector<point_t> points = loops[0].shape.points;
    for (const loop_t& hole : inner) {
        xy_t p = toXY(hole.shape.points[hole.rightmost]);
        int32_t n = int32_t(points.size()), edge = -1;
        xy_t bridge = p;
        for (int32_t k = 0; k < n && edge < 0; ++k) {
            xy_t a = toXY(points[k]), b = toXY(points[(k + 1) % n]);
            bool on = a.x <= p.x && p.x <= b.x && a.y <= p.y && p.y <= b.y &&
                      (b.x == a.x || b.y == a.y || (p.x - a.x) / (b.x - a.x) == (p.y - a.y) / (b.y - a.y));
            if (on) edge = k;
        }
        line_t ray = makeLine(p, {p.x + reach, p.y});
        double best = reach;
        for (int32_t k = 0, onEdge = edge; k < n && onEdge < 0; ++k) {
            xy_t q;
            if (!intersectSegments(ray, makeLine(toXY(points[k]), toXY(points[(k + 1) % n])), &q)) continue;
            double d = distanceBetween(p, q);
            if (d <= best) {
                best = d;
                bridge = q;
                edge = k;
            }
        }
        if (edge < 0) return false;
        std::vector<point_t> cut = {{bridge.x, bridge.y, -1}};
        for (int32_t i = 0; i <= hole.shape.count; ++i)
            cut.push_back(hole.shape.points[(hole.rightmost + i) % hole.shape.count]);
        cut.push_back({bridge.x, bridge.y, points[edge].edgeTile});
        points.insert(points.begin() + edge + 1, cut.begin(), cut.end());
    }
    outline.points = points;
    outline.count = int32_t(points.size());
    return cleanStepwise(&outline);
}

}  // namespace stepwise

namespace {

shape_t shapeOf(const std::vector<point_t>& points) {
    shape_t shape;
    shape.points = points;
    shape.count = int32_t(points.size());
    return shape;
}

// Whole points compared bit for bit through their texts and tiles.
std::string textOf(const std::vector<shape_t>& shapes) {
    std::string text;
    for (const shape_t& shape : shapes) {
        text += "[" + std::to_string(shape.count) + "]";
        for (const point_t& p : shape.points) {
            char hex[80];
            std::snprintf(hex, sizeof hex, " %a,%a,%d", p.x, p.y, p.edgeTile);
            text += hex;
        }
        text += "\n";
    }
    return text;
}

std::vector<point_t> pointsOf(const roomLoop_t& loop, std::mt19937& random) {
    std::vector<point_t> points;
    for (const roomPoint_t& p : loop) points.push_back({double(p.x), double(p.y), int16_t(int(random() % 5) - 1)});
    return points;
}

// Outlines of every kind the split meets, including damaged ones.
std::vector<point_t> randomOutline(std::mt19937& random) {
    std::uniform_int_distribution<int32_t> kind(0, 12);
    switch (kind(random)) {
        case 0: {  // a room around pillars, bridged as the floors are
            map_t map;
            int32_t size = 200 + int32_t(random() % 800);
            std::vector<roomLoop_t> loops = {rectangleLoop(0, 0, size, size)};
            int32_t pillars = 1 + int32_t(random() % 12);
            for (int32_t i = 0; i < pillars; ++i)
                loops.push_back(pillarLoop(10 + int32_t(random() % (size - 60)), 10 + int32_t(random() % (size - 60)),
                                           4 + int32_t(random() % 40)));
            addSector(map, loops, 0, -1024);
            area_t area;
            loggedLines(0, [&] { Sector2Area(&map, 0, &area, 0); });
            return area.shapes.empty() ? std::vector<point_t>{} : area.shapes[0].points;
        }
        case 1:
            return pointsOf(combLoop(1 + int32_t(random() % 25)), random);
        case 2:
            return pointsOf(tangledLoop(4 + int32_t(random() % 30), random()), random);
        case 3: {  // a star of spikes, some of them needle thin
            std::vector<point_t> points;
            int32_t n = 5 + int32_t(random() % 40);
            for (int32_t i = 0; i < n; ++i) {
                double a = -6.283185307179586 * i / n;
                double r = (i % 2 ? 20.0 + random() % 50 : 400.0) + (random() % 3 == 0 ? 1e-9 : 0.0);
                points.push_back({r * std::cos(a), r * std::sin(a), int16_t(i % 3 - 1)});
            }
            return points;
        }
        case 4: {  // small integer grid: collinear runs and duplicate points
            std::vector<point_t> points;
            int32_t n = 3 + int32_t(random() % 20);
            for (int32_t i = 0; i < n; ++i)
                points.push_back({double(random() % 6), double(random() % 6), int16_t(random() % 3)});
            return points;
        }
        case 5: {  // a rectangle with points repeated and others on its sides
            std::vector<point_t> points = {{0, 0, 1}, {50, 0, -1}, {50, 0, 2}, {100, 0, 3}, {100, 70, -1},
                                           {100, 70, 4}, {30, 70, 5}, {0, 70, -1}, {0, 35, 6}};
            std::rotate(points.begin(), points.begin() + random() % points.size(), points.end());
            return points;
        }
        case 6: {  // an L turned by an odd angle: nothing on the grid
            double a = (random() % 3600) / 10.0 * 0.017453292519943295;
            std::vector<point_t> points;
            for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}})
                points.push_back({x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a), 0});
            return points;
        }
        case 7: {  // a comb listed backwards
            std::vector<point_t> points = pointsOf(combLoop(1 + int32_t(random() % 8)), random);
            std::reverse(points.begin(), points.end());
            return points;
        }
        case 8: {  // pillars joined as bridging joins them, not yet cleaned:
                   // cuts with repeated points, at times ending in a spike or repeat
            std::vector<point_t> points = {{0, 0, 1}, {600, 0, 2}, {600, 600, 3}, {0, 600, 4}};
            int32_t pillars = 1 + int32_t(random() % 8);
            for (int32_t i = 0; i < pillars; ++i) {
                double x = double(50 + random() % 400), y = double(50 + random() % 500), r = double(1 + random() % 40);
                std::vector<point_t> cut = {{600, y, -1}, {x + r, y, 5}, {x + r, y + r, -1}, {x, y + r, 6},
                                            {x, y, 7}, {x + r, y, -1}, {600, y, 2}};
                points.insert(points.begin() + 2, cut.begin(), cut.end());
            }
            if (random() % 2) points.push_back(points[0]);
            if (random() % 2) points.push_back({-300, double(random() % 3), -1});
            return points;
        }
        case 9: {  // an L whose chord ends just before a corner that is straight
                   // within a hair of the cleaning's limit: seen from the
                   // chord's end rather than from the edge's start, the corner
                   // may be straight
            double slant = 0.1 + double(random() % 1000) / 2000.0;
            double turn = (0.1 + (int(random() % 201) - 100) * 2e-11) * 0.017453292519943295;
            double gap = (1.2 + double(random() % 400) / 100.0) * 1e-4;
            xy_t top{0, 20}, down{std::sin(slant), -std::cos(slant)};
            double length = (10 + gap) / std::cos(slant);
            xy_t corner{top.x + length * down.x, top.y + length * down.y};
            xy_t on{down.x * std::cos(turn) - down.y * std::sin(turn), down.x * std::sin(turn) + down.y * std::cos(turn)};
            double rest = corner.y / -on.y;
            std::vector<point_t> points = {{corner.x + rest * on.x, corner.y + rest * on.y, 1}, {20, 0, 2}, {20, 10, 3},
                                           {10, 10, 4}, {10, 20, 5}, {top.x, top.y, 6}, {corner.x, corner.y, -1}};
            // At times with a row of teeth along the bottom, so that the
            // pieces are long enough to be cleaned at their ends alone.
            for (int32_t tooth = int32_t(random() % 4), at = 1; tooth > 0; --tooth, at += 3) {
                double x = 20 - 1.5 * tooth;
                points.insert(points.begin() + at, {{x, 0, 8}, {x + 0.5, -1, -1}, {x + 1, 0, 9}});
            }
            return points;
        }
        case 10: {  // a comb on a handle so long that the corners at its ends
                    // are too large to tell their side without the angle
            std::vector<point_t> points = pointsOf(combLoop(2 + int32_t(random() % 12)), random);
            points[0].y = points[1].y = -std::ldexp(1.0, 500 + int(random() % 30));
            return points;
        }
        case 12: {  // a comb at any scale, its points at times moved by a
                    // few ulps or by amounts near the smallest numbers, so
                    // that rays along its edges meet edges all but parallel
            double scale = std::ldexp(1.0, int(random() % 1400) - 1000);
            std::vector<point_t> points = pointsOf(combLoop(1 + int32_t(random() % 10)), random);
            for (point_t& p : points) {
                p.x *= scale;
                p.y *= scale;
                double& v = random() % 2 ? p.x : p.y;
                switch (random() % 4) {
                    case 0: v = std::nextafter(v, random() % 2 ? 1e300 : -1e300); break;
                    case 1: v += std::ldexp(double(random() % 5), -1074 + int(random() % 500)); break;
                    default: break;
                }
            }
            return points;
        }
        default: {  // a random walk of axis-parallel steps, often crossing itself
            std::vector<point_t> points;
            double x = 0, y = 0;
            int32_t n = 4 + int32_t(random() % 30);
            for (int32_t i = 0; i < n; ++i) {
                points.push_back({x, y, int16_t(i % 4)});
                double step = double(1 + random() % 40);
                if (i % 2) x += (random() % 2 ? step : -step);
                else y += (random() % 2 ? step : -step);
            }
            return points;
        }
    }
}

TEST(StepwiseComparison, CleaningAndOrientationTakeTheSameDecisions) {
    std::mt19937 random(2024);
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<point_t> points = randomOutline(random);
        shape_t fast = shapeOf(points), slow = shapeOf(points);
        cleanShape(&fast);
        stepwise::cleanStepwise(&slow);
        ASSERT_EQ(textOf({fast}), textOf({slow})) << "trial " << trial;
        // A clean outline is left as it is: the outlines handed on clean are
        // not cleaned again.
        shape_t again = fast;
        cleanShape(&again);
        ASSERT_EQ(textOf({again}), textOf({fast})) << "trial " << trial;
        fast = shapeOf(points);
        slow = shapeOf(points);
        ASSERT_EQ(isCounterClockwise(&fast), stepwise::counterClockwiseStepwise(&slow)) << "trial " << trial;
        std::reverse(points.begin(), points.end());
        fast = shapeOf(points);
        slow = shapeOf(points);
        ASSERT_EQ(isCounterClockwise(&fast), stepwise::counterClockwiseStepwise(&slow)) << "reversed trial " << trial;
    }
}

// A clean outline whose ends were changed as a split changes a piece's:
// points 0, 1 and the last one moved, and at most one point put in after
// point 0 or at the end, so that only the first three and last two corners
// can have new neighbours. Cleaning at the ends alone must give what the
// whole cleaning gives.
TEST(StepwiseComparison, CleaningAtTheEndsRemovesWhatTheWholeCleaningRemoves) {
    std::mt19937 random(31);
    int32_t changed = 0, grid = 0;
    for (int trial = 0; trial < 6000; ++trial) {
        shape_t clean = shapeOf(randomOutline(random));
        stepwise::cleanStepwise(&clean);
        std::vector<point_t> points = clean.points;
        int32_t m = int32_t(points.size());
        if (m < 4) continue;
        // A point near or on the corners around place q: a repeat, a point on
        // the edge before, a hair off it, or anywhere.
        auto near = [&](int32_t q) {
            const point_t& p = points[size_t((q + m - 1) % m)];
            const point_t& c = points[size_t(q % m)];
            double f = double(random() % 5) / 4;
            point_t out{p.x + f * (c.x - p.x), p.y + f * (c.y - p.y), int16_t(int(random() % 4) - 1)};
            if (random() % 3 == 0) out.y += (random() % 2 ? 1e-7 : 3.0);
            if (random() % 5 == 0) out = {double(random() % 50), double(random() % 50), -1};
            return out;
        };
        int option = int(random() % 3);
        std::vector<int32_t> moved = option == 0 ? std::vector<int32_t>{0, 1, m - 1}
                                     : option == 1 ? std::vector<int32_t>{0, m - 1}
                                                   : std::vector<int32_t>{0, 1};
        for (int32_t q : moved)
            if (random() % 2) points[size_t(q)] = near(q + int32_t(random() % 2));
        if (option == 1) points.insert(points.begin() + 1, near(1));
        if (option == 2) points.push_back(near(0));
        // At times the first and last few points are put anywhere on a
        // small grid, kept only where the corners from the fourth to the
        // third last stay sound: the removals then run on into the points
        // behind the first three and before the last two.
        if (m >= 16 && random() % 4 == 0) {
            double step = random() % 2 ? 1e-5 : 1.0;
            for (int32_t q : {0, 1, 2, 3, 4, 5, m - 4, m - 3, m - 2, m - 1})
                points[size_t(q)] = {points[0].x + step * double(random() % 3), points[0].y + step * double(random() % 3),
                                     int16_t(int(random() % 3) - 1)};
            bool sound = true;
            for (int32_t q = 3; q <= int32_t(points.size()) - 3; ++q)
                sound = sound && !stepwise::isDegenerateCorner(points, int32_t(points.size()), q);
            if (!sound) continue;
            ++grid;
        }
        shape_t given = shapeOf(points), ends, whole = shapeOf(points);
        cleanBlocksEnds(blocksOf(given), ends);
        stepwise::cleanStepwise(&whole);
        ASSERT_EQ(textOf({ends}), textOf({whole})) << "trial " << trial;
        if (whole.count != int32_t(points.size())) ++changed;
    }
    EXPECT_GT(changed, 1000);
    EXPECT_GT(grid, 50);
}

// Any chord, in every mode, of the outlines as given: the same pieces, or
// the same refusal with the same messages.
TEST(StepwiseComparison, SplittingGivesTheSamePieces) {
    std::mt19937 random(12);
    for (int trial = 0; trial < 4000; ++trial) {
        shape_t shape = shapeOf(randomOutline(random));
        if (shape.count == 0) continue;
        int32_t a = int32_t(random() % uint32_t(shape.count));
        int32_t b = random() % 4 == 0 ? a : int32_t(random() % uint32_t(shape.count));
        int32_t mode = int32_t(random() % 3);
        const point_t& from = shape.points[size_t(b)];
        const point_t& to = shape.points[size_t((b + 1) % shape.count)];
        xy_t x{(from.x + to.x) / 2, (from.y + to.y) / 2};
        shape_t fast0, fast1, slow0, slow1;
        bool fastDone = false, slowDone = false;
        std::vector<std::string> fastLog = loggedLines(4, [&] { fastDone = splitShape(shape, a, b, x, mode, fast0, fast1); });
        std::vector<std::string> slowLog =
            loggedLines(4, [&] { slowDone = stepwise::splitStepwise(shape, a, b, x, mode, slow0, slow1); });
        ASSERT_EQ(fastDone, slowDone) << "trial " << trial;
        ASSERT_EQ(fastLog, slowLog) << "trial " << trial;
        ASSERT_EQ(textOf({fast0, fast1}), textOf({slow0, slow1})) << "trial " << trial;
    }
}

// The outline cut whole both ways with the budget chosen for the trial (the
// standard one, one that runs out part way, or a generous one): the same
// pieces, the same messages, failing at the same point.
void expectSameCut(const std::vector<point_t>& points, int trial, std::mt19937& random) {
    size_t n = points.size();
    clipBudget_t budget;
    switch (trial % 3) {
        case 0: budget.steps = 4 * n; budget.refusals = n / 4 + 16; break;
        case 1: budget.steps = random() % (2 * n + 2); budget.refusals = random() % 4; break;
        default: budget.steps = 40 * n; budget.refusals = 4 * n; break;
    }
    area_t fast, slow;
    fast.shapes = {shapeOf(points)};
    slow.shapes = {shapeOf(points)};
    fast.shapeCount = slow.shapeCount = 1;
    bool slowDone = true;
    std::vector<std::string> slowLog = loggedLines(4, [&] { slowDone = stepwise::areaClipStepwise(&slow, budget); });
    int32_t errors = 0;
    std::vector<std::string> fastLog = loggedLines(4, [&] {
        areaClipWithin(&fast, budget);
        errors = errorCount();
    });
    if (!slowDone) slowLog.push_back("areaClip:: failed to clip sector[0]");
    ASSERT_EQ(textOf(fast.shapes), textOf(slow.shapes)) << "trial " << trial;
    ASSERT_EQ(fast.shapeCount, slow.shapeCount) << "trial " << trial;
    ASSERT_EQ(fastLog, slowLog) << "trial " << trial;
    ASSERT_EQ(errors, slowDone ? 0 : 1) << "trial " << trial;
}

// Whole areas cut with the standard budget and with budgets that run out
// part way: the same pieces, the same messages, failing at the same point.
TEST(StepwiseComparison, AreaClippingGivesTheSamePiecesAndSpendsTheSameBudget) {
    std::mt19937 random(77);
    for (int trial = 0; trial < 600; ++trial) {
        expectSameCut(randomOutline(random), trial, random);
        if (HasFatalFailure()) return;
    }
}

// Halls of a few hundred points, whose large piece is cut again and again,
// each time handing on what it knows of its edges.
TEST(StepwiseComparison, LargeHallsAreCutAsStepByStep) {
    std::mt19937 random(15);
    for (int trial = 0; trial < 24; ++trial) {
        map_t map = trial % 2 ? scatteredPillarHall(10 + trial * 4, uint32_t(trial)) : pillarHall(5 + trial * 3);
        area_t area;
        loggedLines(0, [&] { Sector2Area(&map, 0, &area, 0); });
        ASSERT_EQ(area.shapes.size(), 1u);
        expectSameCut(area.shapes[0].points, trial, random);
        if (HasFatalFailure()) return;
    }
}

// The hole bridging looks only at the edges that may meet its ray: every
// edge it passes over must be one the crossing test refuses, down to values
// an ulp apart and large coordinates, every run of edges it passes over
// must hold only such edges, and every run it passes over for its x only
// edges crossed farther away.
TEST(StepwiseComparison, BridgingSkipsOnlyEdgesTheRayCannotMeet) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(-1, 1);
    int skipped = 0, beyond = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        double scale = std::ldexp(1.0, int(random() % 60) - 10);
        double base = std::round(unit(random) * scale);
        auto near = [&](double v) {
            double out = v;
            for (int steps = int(random() % 4); steps > 0; --steps) out = std::nextafter(out, random() % 2 ? 1e300 : -1e300);
            return out;
        };
        xy_t p{unit(random) * scale, base};
        xy_t a{unit(random) * scale, random() % 2 ? near(base) : base + unit(random) * scale};
        xy_t b{unit(random) * scale, random() % 2 ? near(base) : base + unit(random) * scale};
        if (random() % 3 == 0) p.x = random() % 2 ? a.x : b.x;
        double reach = std::round(scale * (1 + 3 * std::fabs(unit(random))));
        // A run of edges holding this one, the others anywhere, at times
        // far larger or not a number: the run is passed over only when
        // every edge in it would be.
        heightSpan_t span;
        widenSpan(span, a.y);
        widenSpan(span, b.y);
        for (int others = int(random() % 4); others > 0; --others) {
            double y = random() % 8 == 0 ? (random() % 2 ? NAN : 1.5e308) : base + unit(random) * scale;
            widenSpan(span, near(y));
            widenSpan(span, base + unit(random) * scale);
        }
        bool meets = mayMeetRayAlongX(p, a, b);
        if (meets || std::isnan(span.low)) {
            ASSERT_TRUE(mayMeetRayInSpan(p, span)) << std::hexfloat << p.y << " " << a.y << " " << b.y;
        }
        // A run passed over for lying beyond the nearest crossing so far
        // holds no edge crossed at that distance or nearer, for a distance a
        // few ulps or a hair short of the edge's nearer end.
        line_t ray = makeLine(p, {p.x + reach, p.y});
        edgeSpans_t across;
        widenSpans(across, a, b);
        double best = near(std::min(a.x, b.x) - p.x) * (1 - (random() % 2 ? std::ldexp(1.0, -20 - int(random() % 33)) : 0));
        xy_t q;
        if (!mayMeetRayWithin(p, reach, across, best) && intersectSegmentTo(ray, a, b, &q)) {
            ++beyond;
            ASSERT_GT(distance(p, q), best) << std::hexfloat << p.x << " " << p.y << " " << a.x << " " << a.y << " "
                                            << b.x << " " << b.y << " " << best;
        }
        if (meets) continue;
        ++skipped;
        ASSERT_FALSE(intersectSegments(ray, makeLine(a, b), nullptr))
            << std::hexfloat << p.x << " " << p.y << " " << a.x << " " << a.y << " " << b.x << " " << b.y;
    }
    EXPECT_GT(skipped, 1000);
    EXPECT_GT(beyond, 1000);
}

// An edge a-b near the ray's line and a box around it and up to two more
// such points: points along the line, moved off it across by a share of the
// reach from 2^-24 down to 2^-60, then their coordinate across the ray (y
// unless the ray is vertical) by a few ulps; at times b lies anywhere near a.
struct edgeNearRay_t {
    xy_t a, b;
    box_t box;
};

edgeNearRay_t edgeNearRay(std::mt19937_64& random, const line_t& ray, double reach, double scale) {
    std::uniform_real_distribution<double> unit(-1, 1);
    auto nearLine = [&]() {
        double t = unit(random) * 2;
        double off = std::ldexp(unit(random), -24 - int(random() % 36)) * reach;
        xy_t q{ray.p1.x + t * ray.dx - off * ray.uy, ray.p1.y + t * ray.dy + off * ray.ux};
        double& across = ray.dx == 0 ? q.x : q.y;
        for (int steps = int(random() % 3); steps > 0; --steps) across = std::nextafter(across, random() % 2 ? 1e300 : -1e300);
        return q;
    };
    edgeNearRay_t edge;
    edge.a = nearLine();
    edge.b = random() % 3 == 0 ? xy_t{edge.a.x + unit(random) * scale, edge.a.y + unit(random) * scale} : nearLine();
    edge.box = {std::min(edge.a.x, edge.b.x), std::min(edge.a.y, edge.b.y), std::max(edge.a.x, edge.b.x),
                std::max(edge.a.y, edge.b.y)};
    for (int others = int(random() % 3); others > 0; --others) {
        xy_t q = nearLine();
        box_t& box = edge.box;
        box = {std::min(box.minX, q.x), std::min(box.minY, q.y), std::max(box.maxX, q.x), std::max(box.maxY, q.y)};
    }
    return edge;
}

// The convex split passes over runs of edges off the ray's line: a run
// passed over must hold only edges that the crossing test refuses, for rays
// in any direction, edges a hair off the line on either side, nearly
// parallel or not, at every scale.
TEST(StepwiseComparison, SplitRaysSkipOnlyEdgesTheyCannotMeet) {
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> unit(-1, 1);
    int skipped = 0, close = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        double scale = std::ldexp(1.0, int(random() % 50) - 10);
        xy_t p{std::round(unit(random) * scale), std::round(unit(random) * scale)};
        double angle = random() % 4 == 0 ? double(random() % 4) * 1.5707963267948966 : unit(random) * 3.2;
        double reach = std::round(scale * (1 + 3 * std::fabs(unit(random))));
        line_t ray = makeLine(p, {p.x + reach * std::cos(angle), p.y + reach * std::sin(angle)});
        auto [a, b, box] = edgeNearRay(random, ray, reach, scale);
        if (mayMeetLineInBox(ray, box)) continue;
        ++skipped;
        if (std::fabs(ray.dx * (p.y - a.y) - ray.dy * (p.x - a.x)) < 0x1p-30 * reach * reach) ++close;
        ASSERT_FALSE(intersectSegmentTo(ray, a, b, nullptr))
            << std::hexfloat << p.x << " " << p.y << " " << ray.p2.x << " " << ray.p2.y << " " << a.x << " " << a.y
            << " " << b.x << " " << b.y;
    }
    EXPECT_GT(skipped, 2000);
    EXPECT_GT(close, 1000);
}

}  // namespace

namespace {

// Holes of every kind on a coarse grid, so that many share a rightmost x, a
// ray's height or a point, some touch the room's walls or each other, and
// now and then one lies outside.
map_t randomHall(std::mt19937& random) {
    int32_t size = 40 * (2 + int32_t(random() % 12));
    std::vector<roomLoop_t> loops = {rectangleLoop(0, 0, size, size)};
    for (int32_t holes = 1 + int32_t(random() % 60); holes > 0; --holes) {
        int32_t x = 10 * int32_t(random() % uint32_t(size / 10)), y = 10 * int32_t(random() % uint32_t(size / 10));
        int32_t s = 5 * (1 + int32_t(random() % 4));
        switch (random() % 4) {
            case 0: loops.push_back(pillarLoop(x, y, s)); break;
            case 1: loops.push_back({{x, y - s}, {x - s, y}, {x, y + s}, {x + s, y}}); break;
            case 2: loops.push_back({{x, y - s}, {x - s, y + s}, {x + s, y + s}}); break;
            default: loops.push_back({{x, y}, {x - s, y + s / 2}, {x - s, y - s / 2}}); break;
        }
    }
    map_t map;
    addSector(map, loops, 0, -1024);
    return map;
}

}  // namespace

// The hole bridging against a scan of the whole outline for every hole, on
// random halls and on the large regular and scattered ones, whose runs of
// edges are cut up and regrouped as holes are joined in.
TEST(StepwiseComparison, BridgingJoinsTheHolesWhereAWholeScanDoes) {
    std::mt19937 random(41);
    int32_t failed = 0;
    for (int trial = 0; trial < 400; ++trial) {
        map_t map = trial % 20 == 0   ? pillarHall(1 + trial / 2)
                    : trial % 20 == 1 ? scatteredPillarHall(1 + trial, uint32_t(trial))
                                      : randomHall(random);
        area_t area;
        int32_t result = 0;
        loggedLines(0, [&] { result = Sector2Area(&map, 0, &area, 0); });
        shape_t slow;
        bool slowDone = stepwise::outlineStepwise(map, slow);
        ASSERT_EQ(result, slowDone ? 0 : 1) << "trial " << trial;
        if (!slowDone) {
            ++failed;
            continue;
        }
        ASSERT_EQ(textOf(area.shapes), textOf({slow})) << "trial " << trial;
    }
    EXPECT_GT(failed, 5);
    EXPECT_LT(failed, 200);
}

// Rays along an axis take their candidates run by run, nearest first: no
// crossing found on an edge inside a run's box may lie nearer than the
// run's bound, for edges all but parallel to the ray, crossing it near
// their ends, at every scale down to the least the bound allows.
TEST(StepwiseComparison, AxisRaysFindNoCrossingNearerThanTheBound) {
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> unit(-1, 1);
    int crossed = 0, close = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        double scale = std::ldexp(1.0, int(random() % 770) - 400);
        int direction = int(random() % 4);
        double ux = direction == 0 ? 1 : direction == 1 ? -1 : 0, uy = direction == 2 ? 1 : direction == 3 ? -1 : 0;
        xy_t p{unit(random) * scale, unit(random) * scale};
        if (random() % 2) p = {std::round(p.x), std::round(p.y)};
        double reach = std::max(10.0, std::round(scale * (1 + 3 * std::fabs(unit(random)))));
        line_t ray = makeLine(p, {p.x + reach * ux, p.y + reach * uy});
        auto [a, b, box] = edgeNearRay(random, ray, reach, scale);
        auto tiny = [](double v) { return v != 0 && std::fabs(v) < tinyCoordinate; };
        if (uy == 0 ? tiny(a.y) || tiny(b.y) : tiny(a.x) || tiny(b.x)) continue;
        double size = reach + std::fabs(p.x) + std::fabs(p.y) + std::fabs(box.minX) + std::fabs(box.maxX) +
                      std::fabs(box.minY) + std::fabs(box.maxY);
        xy_t x;
        if (!intersectSegmentTo(ray, a, b, &x)) continue;
        ++crossed;
        double bound = axisRayBound(ray, box, size), d = distance(p, x);
        if (d - bound < 0x1p-30 * size) ++close;
        ASSERT_GT(d, bound) << std::hexfloat << p.x << " " << p.y << " " << ray.p2.x << " " << ray.p2.y << " " << a.x
                            << " " << a.y << " " << b.x << " " << b.y;
    }
    EXPECT_GT(crossed, 5000);
    EXPECT_GT(close, 1000);
}
