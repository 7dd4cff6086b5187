/*
 * Checks how cutAlongVertices splits the region enclosed by a set of loops into convex pieces.
 * shapeOf turns integer room loops into its input, and expectSoundCut judges the result by
 * geometry, working out edges and even-odd area from the same input loops, so where no piece count
 * is fixed a different valid cut passes too. The later tests cover what that leaves out: edge
 * tiles, short edges and outlines without area.
 */
#include "geometry/vertexcut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/regionarea.h"
#include "support/roomshapes.h"

namespace {

// A point's edgeTile belongs to the edge starting at it, so firstTile marks the edge from loop[0]
// to loop[1].
shape_t shapeOf(const roomLoop_t& loop, int16_t firstTile = -1) {
    shape_t shape;
    for (size_t i = 0; i < loop.size(); ++i)
        shape.points.push_back({double(loop[i].x), double(loop[i].y), int16_t(i == 0 ? firstTile : -1)});
    shape.count = int32_t(shape.points.size());
    return shape;
}

// Here t is 0 at the edge's start and 1 at its end: (5, 0) on (0, 0)-(20, 0) gives distance 0 and
// t = 100 / 400. A zero-length edge divides 0 by 0, and the NaN fails the comparisons, so the
// answer is false.
bool onEdge(const point_t& p, const edgeLine_t& e) {
    double dx = e.bx - e.ax, dy = e.by - e.ay;
    double length = std::sqrt(dx * dx + dy * dy);
    double distance = std::fabs((p.x - e.ax) * dy - (p.y - e.ay) * dx) / length;
    double t = ((p.x - e.ax) * dx + (p.y - e.ay) * dy) / (length * length);
    return distance < 1e-6 && t > -1e-9 && t < 1 + 1e-9;
}

// Pieces convex with the interior on the left, inside the region, adding up
// to its area, with no vertex but the outline's own and its crossings.
void expectSoundCut(const std::vector<shape_t>& loops, const vertexCut_t& cut, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(cut.complete);
    std::vector<edgeLine_t> edges = edgesOf(loops);
    double sum = 0;
    for (const shape_t& piece : cut.pieces) {
        ASSERT_GE(piece.count, 3);
        for (int32_t i = 0; i < piece.count; ++i) {
            const point_t& a = piece.points[i];
            const point_t& b = piece.points[(i + 1) % piece.count];
            const point_t& c = piece.points[(i + 2) % piece.count];
            // Strictly greater, so three corners on one line fail as well as a right turn.
            EXPECT_GT((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), 0)
                << "corner at " << b.x << ", " << b.y;
            // A point such as (10, 0) on the L's bottom edge is no outline vertex and lies on one
            // edge only, so it would fail.
            bool own = false;
            int crossings = 0;
            for (const shape_t& loop : loops)
                for (const point_t& v : loop.points) own = own || (v.x == a.x && v.y == a.y);
            for (const edgeLine_t& e : edges) crossings += onEdge(a, e) ? 1 : 0;
            EXPECT_TRUE(own || crossings >= 2) << "new vertex " << a.x << ", " << a.y;
        }
        double x = 0, y = 0;
        for (const point_t& p : piece.points) {
            x += p.x / piece.count;
            y += p.y / piece.count;
        }
        EXPECT_EQ(int(std::count_if(edges.begin(), edges.end(),
                                    [&](const edgeLine_t& e) {
                                        // Counts the edges a ray to the right crosses; odd means
                                        // inside. An end exactly at y counts as not above it, and
                                        // horizontal edges drop out before the division by their
                                        // height.
                                        return (e.ay > y) != (e.by > y) &&
                                               x < e.ax + (y - e.ay) * (e.bx - e.ax) / (e.by - e.ay);
                                    })) % 2,
                  1)
            << "piece outside the region at " << x << ", " << y;
        sum += twiceSignedArea(piece) / 2;
    }
    // The checks on single pieces cannot see a gap or an overlap between pieces; the sum of areas
    // can.
    double area = evenOddArea(loops);
    EXPECT_NEAR(sum, area, 1e-6 * std::max(1.0, area));
}

TEST(VertexCut, PiecesAreConvexCoverTheEvenOddAreaAndAddNoVertex) {
    struct Case {
        const char* name;
        std::vector<roomLoop_t> loops;
        // True where loops cross, touch or coincide, and also for two separate outlines. A hole
        // wound like its room still expects false, so winding alone does not set it.
        bool cleaned;
        size_t pieces;  // 0: any number
    } cases[] = {
        {"square", {rectangleLoop(0, 0, 512, 512)}, false, 1},
        {"L", {{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}}, false, 2},
        {"pillar", {rectangleLoop(0, 0, 100, 100), reversedLoop(rectangleLoop(40, 40, 60, 60))}, false, 0},
        {"comb", {combLoop(12)}, false, 0},
        {"five pillars",
         {rectangleLoop(0, 0, 1000, 1000), pillarLoop(100, 100, 50), pillarLoop(300, 300, 80),
          pillarLoop(600, 100, 40), pillarLoop(700, 700, 100), {{500, 450}, {450, 500}, {500, 550}, {550, 500}}},
         false, 0},
        {"hole listed like its room", {rectangleLoop(0, 0, 100, 100), rectangleLoop(40, 40, 60, 60)}, false, 0},
        {"self-crossing bow tie", {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}, true, 2},
        {"touching itself",
         {{{0, 0}, {100, 0}, {100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}, {0, 100}}}, true, 2},
        {"two outlines", {rectangleLoop(0, 0, 100, 100), rectangleLoop(300, 0, 400, 50)}, true, 2},
        {"hole touching the outline", {rectangleLoop(0, 0, 100, 100), {{50, 0}, {40, 30}, {60, 30}}}, true, 0},
        {"loops on top of each other cancel", {rectangleLoop(0, 0, 100, 100), rectangleLoop(0, 0, 100, 100),
                                               rectangleLoop(200, 0, 300, 100)}, true, 1},
        {"star", {{{0, 0}, {50, 100}, {100, 0}, {0, 70}, {100, 70}}}, true, 0},
        {"tangled", {tangledLoop(30, 7)}, true, 0},
    };
    for (const Case& c : cases) {
        std::vector<shape_t> loops;
        for (const roomLoop_t& loop : c.loops) loops.push_back(shapeOf(loop));
        vertexCut_t cut = cutAlongVertices(loops, 1);
        expectSoundCut(loops, cut, c.name);
        EXPECT_EQ(cut.cleaned, c.cleaned) << c.name;
        if (c.pieces != 0) {
            EXPECT_EQ(cut.pieces.size(), c.pieces) << c.name;
        }
    }
}

TEST(VertexCut, OutlineEdgesKeepTheirTilesAndCutEdgesAreCaulk) {
    // The L's first edge, from (0, 0) to (20, 0), carries tile 5.
    vertexCut_t cut = cutAlongVertices({shapeOf({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 5)}, 1);
    ASSERT_TRUE(cut.complete);
    int tiled = 0;
    for (const shape_t& piece : cut.pieces)
        for (int32_t i = 0; i < piece.count; ++i) {
            const point_t& a = piece.points[i];
            const point_t& b = piece.points[(i + 1) % piece.count];
            bool firstEdge = a.y == 0 && b.y == 0;
            EXPECT_EQ(a.edgeTile, firstEdge ? 5 : -1) << a.x << ", " << a.y;
            tiled += firstEdge;
        }
    // The bottom edge has to survive whole: a cut from (10, 10) straight down would split it at
    // (10, 0) and count two.
    EXPECT_EQ(tiled, 1);
}

TEST(VertexCut, TinyEdgesAtCrossingsAreMergedAwayAndEmptyOutlinesGiveNothing) {
    // Two long edges crossing near a corner leave a sliver edge at the crossing.
    std::vector<shape_t> loops = {shapeOf({{0, 0}, {1000, 1}, {1000, 100}, {999, -1}, {0, 100}})};
    // The edge from (1000, 100) to (999, -1) meets the first edge near (999.02, 1), about 0.98
    // from (1000, 1) and so just under the length of 1 required below.
    vertexCut_t cut = cutAlongVertices(loops, 1);
    ASSERT_TRUE(cut.complete);
    for (const shape_t& piece : cut.pieces)
        for (int32_t i = 0; i < piece.count; ++i) {
            const point_t& a = piece.points[i];
            const point_t& b = piece.points[(i + 1) % piece.count];
            EXPECT_GE(std::hypot(b.x - a.x, b.y - a.y), 1);
        }
    // Three points on one line enclose nothing. That is a complete cut with no pieces, so an empty
    // list alone does not mean failure.
    vertexCut_t flat = cutAlongVertices({shapeOf({{0, 0}, {10, 0}, {20, 0}})}, 1);
    EXPECT_TRUE(flat.complete);
    EXPECT_TRUE(flat.pieces.empty());
}

}  // namespace
