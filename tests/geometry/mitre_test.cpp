#include "geometry/mitre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

double distanceToLine(xy_t p, xy_t a, xy_t b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
}

TEST(Mitre, BackCornerLiesAtTheThicknessBehindBothWalls) {
    struct Case {
        xy_t from, at, to;
    } cases[] = {
        {{0, -512}, {0, 0}, {512, 0}},      // square room corner
        {{-300, -400}, {0, 0}, {512, 37}},  // odd angles
        {{400, -300}, {0, 0}, {512, 0}},    // a corner of the sector's reflex kind
        {{-512, 0}, {0, 0}, {512, 0}},      // straight on
        // A thin solid spike into the room (20 degrees): the mitre reaches
        // nearly six thicknesses into the spike, but stays inside it, uncut.
        {{-1000, 0}, {0, 0}, {-940, -342}},
    };
    for (const Case& c : cases) {
        mitreCorner_t corner = mitreCorner(c.from, c.at, c.to, 32);
        ASSERT_FALSE(corner.cut);
        EXPECT_NEAR(distanceToLine(corner.tip, c.from, c.at), 32, 1e-9);
        EXPECT_NEAR(distanceToLine(corner.tip, c.at, c.to), 32, 1e-9);
        // Behind both walls: to the right of each.
        EXPECT_LT((c.to.x - c.at.x) * (corner.tip.y - c.at.y) - (c.to.y - c.at.y) * (corner.tip.x - c.at.x), 0);
        EXPECT_LT((c.at.x - c.from.x) * (corner.tip.y - c.from.y) - (c.at.y - c.from.y) * (corner.tip.x - c.from.x), 0);
    }
    EXPECT_NEAR(mitreCorner({-512, 0}, {0, 0}, {512, 0}, 32).tip.y, -32, 1e-12);
    // The corner (0, 0) of the room (0, 0) - (512, 512): outside on the diagonal.
    mitreCorner_t square = mitreCorner({0, 512}, {0, 0}, {512, 0}, 32);
    EXPECT_NEAR(square.tip.x, -32, 1e-12);
    EXPECT_NEAR(square.tip.y, -32, 1e-12);
}

TEST(Mitre, AcuteCornersAreCutSquareAtFourThicknesses) {
    // The walls meet at 10 degrees: the mitre would reach 11.5 thicknesses.
    xy_t from{std::cos(10 * std::numbers::pi / 180) * 1000, std::sin(10 * std::numbers::pi / 180) * 1000}, at{0, 0}, to{1000, 0};
    mitreCorner_t corner = mitreCorner(from, at, to, 32);
    ASSERT_TRUE(corner.cut);
    EXPECT_NEAR(std::hypot(corner.tip.x, corner.tip.y), 128, 1e-9);
    EXPECT_NEAR(distanceToLine(corner.first, from, at), 32, 1e-9);
    EXPECT_NEAR(distanceToLine(corner.second, at, to), 32, 1e-9);
    // first, tip and second lie on one line square to the bisector.
    double cross = (corner.tip.x - corner.first.x) * (corner.second.y - corner.tip.y) -
                   (corner.tip.y - corner.first.y) * (corner.second.x - corner.tip.x);
    EXPECT_NEAR(cross, 0, 1e-6);
}

TEST(Mitre, NeighbouringPrismsShareTheirBackCornersExactly) {
    // A room with odd angles and one acute corner: every prism's first back
    // point is the last back point of the prism before it.
    std::vector<xy_t> room = {{0, 0}, {5000, 0}, {5300, 700}, {1200, 2300}, {4000, 450}};
    size_t n = room.size();
    std::vector<std::vector<xy_t>> backs;
    for (size_t i = 0; i < n; ++i)
        backs.push_back(mitredBackPoints(room[(i + n - 1) % n], room[i], room[(i + 1) % n], room[(i + 2) % n], 32));
    bool anyCut = false;
    for (size_t i = 0; i < n; ++i) {
        const std::vector<xy_t>& mine = backs[i];
        const std::vector<xy_t>& before = backs[(i + n - 1) % n];
        ASSERT_GE(mine.size(), 2u);
        EXPECT_EQ(mine.front().x, before.back().x) << i;
        EXPECT_EQ(mine.front().y, before.back().y) << i;
        anyCut = anyCut || mine.size() > 2;
    }
    EXPECT_TRUE(anyCut);
}

TEST(Mitre, AWallTooShortForItsCornersGetsTheTriangle) {
    // 10 units between two corners of 270 degrees: the point 32 behind the middle.
    std::vector<xy_t> back = mitredBackPoints({400, 0}, {400, 64}, {410, 64}, {410, 0}, 32);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ(back[0].x, 405);
    EXPECT_DOUBLE_EQ(back[0].y, 32);
    EXPECT_EQ(mitredBackPoints({0, -10}, {0, 0}, {100, 0}, {100, -10}, 32).size(), 2u);
}

}  // namespace
