#include "geometry/shapeops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "support/logcapture.h"
#include "support/shapepoints.h"

namespace {

shape_t reversed(shape_t shape) {
    std::reverse(shape.points.begin(), shape.points.end());
    return shape;
}

const shape_t square = makeShape({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}});
// The L of the worked example, interior to the left, one reflex corner (10, 10).
const shape_t lShape =
    makeShape({{0, 0, 1}, {20, 0, 2}, {20, 10, 3}, {10, 10, 4}, {10, 20, 5}, {0, 20, 6}});

TEST(ShapeOps, IsCounterClockwiseTellsTheOrientation) {
    shape_t s = square;
    EXPECT_FALSE(isCounterClockwise(&s));
    s = reversed(square);
    EXPECT_TRUE(isCounterClockwise(&s));
    s = lShape;
    EXPECT_FALSE(isCounterClockwise(&s));
    s = reversed(lShape);
    EXPECT_TRUE(isCounterClockwise(&s));
    // Cleaned in place: the shape now starts at its lowest point.
    EXPECT_EQ(std::get<1>(pointsOf(s)[0]), 0);
    EXPECT_FALSE(isCounterClockwise(nullptr));
    s = makeShape({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    EXPECT_FALSE(isCounterClockwise(&s));
    EXPECT_EQ(s.count, 0);
}

TEST(ShapeOps, SplitShapeModes) {
    // Mode 1, X at point b: piece 0 gets points 3, 0, 1, 2 and piece 1 gets
    // 3, 4, 5, 0, each then rotated to its lowest point.
    shape_t out0, out1;
    ASSERT_TRUE(splitShape(lShape, 3, 0, {0, 0}, splitAtEdgeStart, out0, out1));
    EXPECT_EQ(pointsOf(out0), (std::vector<pointText_t>{{0, 0, 1}, {20, 0, 2}, {20, 10, 3}, {10, 10, 4}}));
    EXPECT_EQ(pointsOf(out1), (std::vector<pointText_t>{{0, 0, 1}, {10, 10, 4}, {10, 20, 5}, {0, 20, 6}}));

    // Mode 2, X at point b + 1: the same chord named by the edge before it.
    shape_t m0, m1;
    ASSERT_TRUE(splitShape(lShape, 3, 5, {0, 0}, splitAtEdgeEnd, m0, m1));
    EXPECT_EQ(pointsOf(m0), pointsOf(out0));
    EXPECT_EQ(pointsOf(m1), pointsOf(out1));

    // Mode 0, X inside edge b: X is new, with edge b's tile on both halves,
    // and the pieces hold n + 3 points between them.
    ASSERT_TRUE(splitShape(square, 0, 1, {10, 5}, splitInsideEdge, out0, out1));
    EXPECT_EQ(pointsOf(out0), (std::vector<pointText_t>{{0, 0, 1}, {10, 0, 2}, {10, 5, 2}}));
    EXPECT_EQ(pointsOf(out1), (std::vector<pointText_t>{{0, 0, 1}, {10, 5, 2}, {10, 10, 3}, {0, 10, 4}}));
    // ... also when b lies before a, which moves a too.
    ASSERT_TRUE(splitShape(square, 3, 0, {5, 0}, splitInsideEdge, out0, out1));
    EXPECT_EQ(pointsOf(out0), (std::vector<pointText_t>{{5, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}}));
    EXPECT_EQ(pointsOf(out1), (std::vector<pointText_t>{{0, 0, 1}, {5, 0, 1}, {0, 10, 4}}));

    // Indices or modes out of range split nothing.
    for (auto [a, b, mode] : {std::tuple{-1, 0, 0}, std::tuple{0, 4, 0}, std::tuple{4, 0, 1},
                              std::tuple{0, 2, 3}}) {
        EXPECT_FALSE(splitShape(square, a, b, {5, 5}, mode, out0, out1));
    }
}

TEST(ShapeOps, SplitShapeRefusesReversedPieces) {
    // A U, open at the top; the chord from the right prong's tip (30, 20) to
    // the left one's (0, 20) runs outside it, across the gap. The gap's piece
    // runs backwards, so nothing is handed out.
    const shape_t uShape = makeShape({{0, 0, 1}, {30, 0, 2}, {30, 20, 3}, {20, 20, 4}, {20, 10, 5},
                                      {10, 10, 6}, {10, 20, 7}, {0, 20, 8}});
    shape_t out0 = square, out1 = square;
    bool split = true;
    std::vector<std::string> lines =
        loggedLines(4, [&] { split = splitShape(uShape, 2, 7, {0, 20}, splitAtEdgeStart, out0, out1); });
    EXPECT_FALSE(split);
    EXPECT_EQ(lines, std::vector<std::string>{"aShape[0] is counter-clockwise"});
    EXPECT_EQ(pointsOf(out0), pointsOf(square));
    EXPECT_EQ(pointsOf(out1), pointsOf(square));

    // Reversed input: both pieces run backwards.
    lines = loggedLines(4, [&] { split = splitShape(reversed(square), 0, 2, {0, 0}, 1, out0, out1); });
    EXPECT_FALSE(split);
    EXPECT_EQ(lines, (std::vector<std::string>{"aShape[0] is counter-clockwise",
                                               "aShape[1] is counter-clockwise"}));
    // The lines only show at detail level 4.
    lines = loggedLines(3, [&] { split = splitShape(reversed(square), 0, 2, {0, 0}, 1, out0, out1); });
    EXPECT_TRUE(lines.empty());
}

TEST(ShapeOps, ClipShapeSplitsTheLAtItsReflexCorner) {
    // Corner (10, 10) is reflex; the ray from (20, 10) meets edge 5 at
    // (0, 10), which joins the left side with edge 5's tile.
    shape_t shape = lShape, out;
    ASSERT_EQ(clipShape(&shape, &out), clipSplit);
    EXPECT_EQ(pointsOf(shape), (std::vector<pointText_t>{{10, 10, 4}, {10, 20, 5}, {0, 20, 6}, {0, 10, 6}}));
    EXPECT_EQ(pointsOf(out), (std::vector<pointText_t>{{0, 0, 1}, {20, 0, 2}, {20, 10, 3}, {0, 10, 6}}));
    // Both pieces are convex now.
    ASSERT_EQ(clipShape(&shape, &out), clipConvex);
    EXPECT_EQ(shape.count, 4);
}

TEST(ShapeOps, ClipShapeLeavesConvexAndDegenerateShapes) {
    shape_t out = square;
    // A convex shape is only cleaned (rotated to its lowest point here).
    shape_t shape = makeShape({{10, 10, 3}, {0, 10, 4}, {0, 0, 1}, {10, 0, 2}});
    EXPECT_EQ(clipShape(&shape, &out), clipConvex);
    EXPECT_EQ(pointsOf(shape), pointsOf(square));
    EXPECT_EQ(out.count, 4);  // untouched

    // All points on one horizontal line: cleared.
    shape = makeShape({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(clipShape(&shape, &out), clipConvex);
    EXPECT_EQ(shape.count, 0);

    // Fewer than three points: left alone.
    shape = makeShape({{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(clipShape(&shape, &out), clipConvex);
    EXPECT_EQ(shape.count, 2);
    EXPECT_EQ(clipShape(nullptr, &out), clipConvex);
    EXPECT_EQ(clipShape(&shape, nullptr), clipConvex);
}

TEST(ShapeOps, ClipShapeGivesUpOnReversedShapes) {
    // Every corner of a reversed shape looks reflex and no ray finds a usable
    // boundary point: both shapes end empty.
    for (const shape_t& input : {reversed(square), reversed(lShape)}) {
        shape_t shape = input, out = square;
        EXPECT_EQ(clipShape(&shape, &out), clipFailed);
        EXPECT_EQ(shape.count, 0);
        EXPECT_TRUE(shape.points.empty());
        EXPECT_EQ(out.count, 0);
    }
}

}  // namespace
