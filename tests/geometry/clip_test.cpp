#include "geometry/clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "base/log.h"
#include "geometry/outline.h"
#include "geometry/shapeops.h"
#include "support/largemaps.h"
#include "support/logcapture.h"
#include "support/roomshapes.h"
#include "support/sectormaps.h"
#include "support/shapepoints.h"

namespace {

area_t areaWith(std::vector<shape_t> shapes, int32_t sector = 0) {
    area_t area;
    area.shapeCount = int32_t(shapes.size());
    area.shapes = std::move(shapes);
    area.sector = sector;
    return area;
}

const roomLoop_t squareRoom = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

TEST(AreaClip, ConvexLAndEmptyAreas) {
    area_t area = areaWith({makeShape({{0, 0, 1}, {100, 0, 2}, {100, 50, 3}, {0, 50, 4}})});
    areaClip(&area);
    EXPECT_EQ(area.shapeCount, 1);
    EXPECT_EQ(area.shapes.size(), 1u);
    EXPECT_EQ(area.shapes[0].count, 4);

    area = areaWith({makeShape({{0, 0, 1}, {20, 0, 2}, {20, 10, 3}, {10, 10, 4}, {10, 20, 5}, {0, 20, 6}})});
    areaClip(&area);
    EXPECT_EQ(area.shapeCount, 2);
    ASSERT_EQ(area.shapes.size(), 2u);
    EXPECT_EQ(area.shapes[0].count, 4);
    EXPECT_EQ(area.shapes[1].count, 4);

    // Nothing to do for an empty shape, an area without shapes, or no area.
    area = areaWith({shape_t{}});
    areaClip(&area);
    EXPECT_EQ(area.shapes.size(), 1u);
    area = areaWith({});
    areaClip(&area);
    EXPECT_TRUE(area.shapes.empty());
    areaClip(nullptr);
    EXPECT_EQ(errorCount(), 0);
}

TEST(AreaClip, ReversedOutlineFailsInItsSector) {
    map_t map;
    for (int i = 0; i < 7; ++i) addTracedSector(map, {squareRoom});
    addTracedSector(map, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    area_t area;
    ASSERT_EQ(Sector2Area(&map, 7, &area, 0), 0);
    std::vector<std::string> lines = loggedLines(0, [&] { areaClip(&area); });
    EXPECT_EQ(lines, std::vector<std::string>{"areaClip:: failed to clip sector[7]"});
    EXPECT_EQ(errorCount(), 1);
    EXPECT_EQ(warningCount(), 0);
    ASSERT_EQ(area.shapes.size(), 1u);
    EXPECT_EQ(area.shapes[0].count, 0);
}

TEST(AreaClip, FailureKeepsThePiecesAlreadyCut) {
    // An L followed by a reversed square: the L is cut, then the square fails.
    area_t area = areaWith(
        {makeShape({{0, 0, 1}, {20, 0, 2}, {20, 10, 3}, {10, 10, 4}, {10, 20, 5}, {0, 20, 6}}),
         makeShape({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}})},
        3);
    std::vector<std::string> lines = loggedLines(0, [&] { areaClip(&area); });
    EXPECT_EQ(lines, std::vector<std::string>{"areaClip:: failed to clip sector[3]"});
    EXPECT_EQ(errorCount(), 1);
    ASSERT_EQ(area.shapes.size(), 3u);
    EXPECT_EQ(area.shapeCount, 3);
    EXPECT_EQ(area.shapes[0].count, 4);
    EXPECT_EQ(area.shapes[1].count, 0);
    EXPECT_EQ(area.shapes[2].count, 4);
}

TEST(AreaClip, WorkBeyondTheBudgetStops) {
    // The pillar room takes seven steps: three rays from reflex corners and
    // four tried splits, one of them refused. Allowed six steps, the clip
    // stops at the last split with the pieces it has and reports the sector.
    map_t map = mapWithSector({squareRoom, {{40, 40}, {40, 60}, {60, 60}, {60, 40}}});
    area_t area;
    ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
    area.sector = 12;
    std::vector<std::string> lines = loggedLines(0, [&] { areaClipWithin(&area, {6, SIZE_MAX}); });
    EXPECT_EQ(lines, std::vector<std::string>{"areaClip:: failed to clip sector[12]"});
    EXPECT_EQ(errorCount(), 1);
    ASSERT_EQ(area.shapes.size(), 3u);
    EXPECT_EQ(area.shapeCount, 3);
    int32_t emptied = 0;
    for (const shape_t& shape : area.shapes) emptied += shape.count == 0;
    EXPECT_EQ(emptied, 1);
    // Allowed seven steps and its one refusal, it finishes (areaClip itself
    // allows 4 x 10 steps and 10 / 4 + 16 refusals).
    startLog(0, "");
    area = area_t{};
    ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
    areaClipWithin(&area, {7, 1});
    EXPECT_EQ(errorCount(), 0);
    EXPECT_EQ(area.shapes.size(), 4u);
    // No refusal allowed: the first, refused split of the first corner stops it.
    startLog(0, "");
    area = area_t{};
    ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
    areaClipWithin(&area, {SIZE_MAX, 0});
    EXPECT_EQ(errorCount(), 1);
    ASSERT_EQ(area.shapes.size(), 1u);
    EXPECT_EQ(area.shapes[0].count, 0);
}

// Shoelace areas: positive for outlines with the interior to the left.
double signedArea(const std::vector<std::pair<double, double>>& points) {
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        const auto& q = points[(i + 1) % points.size()];
        sum += p.first * q.second - q.first * p.second;
    }
    return sum / 2;
}

double signedArea(const roomLoop_t& loop) {
    std::vector<std::pair<double, double>> points;
    for (const roomPoint_t& p : loop) points.push_back({double(p.x), double(p.y)});
    return signedArea(points);
}

double signedArea(const shape_t& shape) {
    std::vector<std::pair<double, double>> points;
    for (const point_t& p : shape.points) points.push_back({p.x, p.y});
    return signedArea(points);
}

TEST(AreaClip, PillarListedLikeItsRoomIsFlooredOver) {
    // A hole must run against its room. Listed the same way round, the
    // outline loops around it as an island: the clip succeeds, and the pillar
    // gets a floor piece of its own on top of the room's.
    map_t map = mapWithSector({squareRoom, {{40, 40}, {60, 40}, {60, 60}, {40, 60}}});
    area_t area;
    ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
    areaClip(&area);
    EXPECT_EQ(errorCount(), 0);
    ASSERT_EQ(area.shapes.size(), 2u);
    EXPECT_DOUBLE_EQ(signedArea(area.shapes[0]), 400);
    EXPECT_DOUBLE_EQ(signedArea(area.shapes[1]), 10000);
}

// ---- Property check over generated rooms ----

// Rotates the starting point of a loop (the walls are listed from another corner).
roomLoop_t startAt(roomLoop_t loop, size_t first) {
    std::rotate(loop.begin(), loop.begin() + first, loop.end());
    return loop;
}

struct room_t {
    std::string name;
    std::vector<roomLoop_t> loops;
    bool clips;  // false: the algorithm as designed gives up on this outline
};

std::vector<room_t> generatedRooms() {
    std::vector<room_t> rooms;
    for (auto [w, h] : {std::pair{100, 100}, std::pair{300, 20}, std::pair{7, 900}, std::pair{1, 1}}) {
        rooms.push_back({"rectangle " + std::to_string(w) + "x" + std::to_string(h),
                         {rectangleLoop(-w / 2, 5, w - w / 2, 5 + h)}, true});
    }
    const roomLoop_t l = {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}};
    for (size_t first = 0; first < l.size(); ++first) {
        rooms.push_back({"L from corner " + std::to_string(first), {startAt(l, first)}, true});
    }
    // The same L turned a quarter, half and three quarters.
    auto turn = [](roomLoop_t loop) {
        for (roomPoint_t& p : loop) p = {-p.y, p.x};
        return loop;
    };
    roomLoop_t turned = l;
    for (int q = 1; q < 4; ++q) {
        turned = turn(turned);
        rooms.push_back({"L turned " + std::to_string(q * 90), {turned}, true});
    }
    for (int32_t teeth : {2, 3, 5}) {
        rooms.push_back({"comb of " + std::to_string(teeth), {combLoop(teeth)}, true});
        rooms.push_back({"comb of " + std::to_string(teeth) + " upside down", {turn(turn(combLoop(teeth)))}, true});
    }
    rooms.push_back({"U", {{{0, 0}, {300, 0}, {300, 200}, {200, 200}, {200, 100}, {100, 100}, {100, 200}, {0, 200}}}, true});
    rooms.push_back({"octagon", {{{10, 0}, {20, 0}, {30, 10}, {30, 20}, {20, 30}, {10, 30}, {0, 20}, {0, 10}}}, true});
    rooms.push_back({"arrow", {{{0, 0}, {50, 30}, {100, 0}, {50, 100}}}, true});
    rooms.push_back({"star", {{{0, -100}, {20, -20}, {100, 0}, {20, 20}, {0, 100}, {-20, 20}, {-100, 0}, {-20, -20}}}, true});
    rooms.push_back({"pillar in the middle", {rectangleLoop(0, 0, 100, 100), pillarLoop(40, 40, 20)}, true});
    rooms.push_back({"pillar off centre", {rectangleLoop(0, 0, 300, 200), pillarLoop(30, 140, 40)}, true});
    rooms.push_back({"diamond pillar", {rectangleLoop(0, 0, 100, 100), {{50, 40}, {40, 50}, {50, 60}, {60, 50}}}, true});
    rooms.push_back({"pillars side by side", {rectangleLoop(0, 0, 200, 100), pillarLoop(20, 40, 20), pillarLoop(120, 40, 20)}, true});
    rooms.push_back({"pillars stacked", {rectangleLoop(0, 0, 100, 200), pillarLoop(40, 20, 20), pillarLoop(40, 120, 20)}, true});
    rooms.push_back({"pillars diagonal", {rectangleLoop(0, 0, 200, 200), pillarLoop(20, 20, 30), pillarLoop(120, 130, 30)}, true});
    rooms.push_back({"pillar listed first", {pillarLoop(40, 40, 20), rectangleLoop(0, 0, 100, 100)}, true});
    rooms.push_back({"L with a pillar", {l, pillarLoop(20, 20, 40)}, true});
    rooms.push_back({"collinear points", {{{0, 0}, {50, 0}, {100, 0}, {100, 30}, {100, 60}, {100, 100}, {50, 100}, {0, 100}, {0, 50}}}, true});
    rooms.push_back({"collinear points on an L", {{{0, 0}, {100, 0}, {200, 0}, {200, 100}, {150, 100}, {100, 100}, {100, 150}, {100, 200}, {0, 200}, {0, 100}}}, true});
    rooms.push_back({"collinear points on a pillar", {rectangleLoop(0, 0, 100, 100), {{40, 40}, {40, 50}, {40, 60}, {50, 60}, {60, 60}, {60, 50}, {60, 40}, {50, 40}}}, true});
    rooms.push_back({"spike out of a wall", {{{0, 0}, {50, 0}, {50, -40}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}}, true});
    rooms.push_back({"spike into the room", {{{0, 0}, {100, 0}, {100, 50}, {40, 50}, {100, 50}, {100, 100}, {0, 100}}}, true});
    rooms.push_back({"doubled corner", {{{0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}}}, true});
    const roomLoop_t slanted = {{62, 234}, {38, 199}, {-39, 42}, {-194, 33}, {-262, -5}, {-116, -22}, {-43, -48}, {406, -48}};
    rooms.push_back({"slanted room with a pillar", {slanted, pillarLoop(226, -8, 32)}, true});
    // Listed the wrong way round, every corner looks reflex.
    rooms.push_back({"reversed rectangle", {reversedLoop(rectangleLoop(0, 0, 100, 60))}, false});
    rooms.push_back({"reversed L", {reversedLoop(l)}, false});
    // An outline that crosses itself everywhere: no split keeps both pieces
    // the right way round for long.
    rooms.push_back({"tangled outline", {tangledLoop(300, 7)}, false});
    // A sound room the splits give up on: an early split leaves the vertex
    // (-8, -154) at y = -153.99999999999997, and a later ray aimed exactly at
    // that vertex passes between its two edges, whose end ranges are exact.
    rooms.push_back({"slanted room whose ray slips past a rounded vertex",
                     {{{400, 120}, {100, 280}, {70, 290}, {-70, 320}, {-200, 230}, {-70, -30}, {-80, -370}, {20, -70}},
                      pillarLoop(-40, 10, 32)},
                     false});
    return rooms;
}

// Every corner at most 180 degrees and the pieces not reversed.
void expectConvex(const shape_t& piece, const std::string& name) {
    for (int32_t i = 0; i < piece.count; ++i) {
        const point_t& prev = piece.points[(piece.count + i - 1) % piece.count];
        const point_t& next = piece.points[(i + 1) % piece.count];
        EXPECT_LE(angleAt(toXY(prev), toXY(piece.points[i]), toXY(next), 360), 180) << name << " corner " << i;
    }
    shape_t copy = piece;
    EXPECT_FALSE(isCounterClockwise(&copy)) << name;
    EXPECT_GT(signedArea(piece), 0) << name;
}

TEST(AreaClip, PiecesAreConvexAndCoverTheOutline) {
    for (const room_t& room : generatedRooms()) {
        SCOPED_TRACE(room.name);
        startLog(0, "");
        map_t map = mapWithSector(room.loops);
        area_t area;
        ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
        std::vector<std::string> lines = loggedLines(0, [&] { areaClip(&area); });
        if (!room.clips) {
            EXPECT_EQ(errorCount(), 1);
            EXPECT_EQ(lines, std::vector<std::string>{"areaClip:: failed to clip sector[0]"});
            continue;
        }
        ASSERT_EQ(errorCount(), 0);
        EXPECT_TRUE(lines.empty());
        // The outer loop's area minus the holes'.
        double outer = 0, holes = 0;
        for (const roomLoop_t& loop : room.loops) {
            double a = std::fabs(signedArea(loop));
            holes += a;
            outer = std::max(outer, a);
        }
        double expected = outer - (holes - outer);
        double total = 0;
        int32_t pieces = 0;
        for (const shape_t& piece : area.shapes) {
            if (piece.count < 3) continue;
            expectConvex(piece, room.name + " piece " + std::to_string(pieces));
            total += signedArea(piece);
            ++pieces;
        }
        EXPECT_EQ(area.shapeCount, int32_t(area.shapes.size()));
        EXPECT_GE(pieces, 1);
        EXPECT_NEAR(total, expected, 1e-9 * expected);
    }
}

// The long remainder of a large outline is cut in the room of the outline
// cut before it; the piece that ends in that room gives back what it does
// not use, so that a hall of many pillars holds its pieces, not its rooms.
TEST(AreaClip, PiecesHoldLittleMoreRoomThanTheirPoints) {
    startLog(0, "");
    map_t map = pillarHall(300);
    area_t area;
    ASSERT_EQ(Sector2Area(&map, 0, &area, 0), 0);
    areaClip(&area);
    ASSERT_EQ(errorCount(), 0);
    for (const shape_t& piece : area.shapes) EXPECT_LE(piece.points.capacity(), 2 * piece.points.size() + 16);
}

}  // namespace
