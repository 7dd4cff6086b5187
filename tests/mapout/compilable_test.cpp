#include "mapout/compilable.h"

#include <gtest/gtest.h>

namespace {

TEST(Compilable, CoordinatesSnapToTheGridOrRoundToFourDecimals) {
    struct Case {
        double value;
        bool integerPlanes;
        const char* text;
    } cases[] = {
        {160 - 1e-12, false, "160"},       // cut to four decimals this would read 159.9999
        {160 + 1e-7, false, "160"},
        {-37.5625 - 4e-7, false, "-37.5625"},
        {1.23456789, false, "1.2346"},     // rounded, not cut
        {2.00001, false, "2"},
        {159.9999, false, "159.9999"},     // not near the grid: kept
        {-0.00001, false, "-0"},
        {0.0, false, "0"},
        {-0.0, false, "-0"},
        {123456.78905, false, "123456.789"},
        {160 - 1e-9, true, "160"},         // rounded down only after the snap
        {-0.5, true, "-1"},
        {1.9, true, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatSnappedCoord(c.value, c.integerPlanes), c.text) << c.value;
}

TEST(Compilable, FacesNearAnAxisAreWrittenExactlyAxialThroughTheOutermostPoint) {
    // A side face through (a, z 1), (b, z 1), (b, z 0) whose x differs by a
    // hair between its ends: its normal points toward +x, so the face moves
    // out to the larger x.
    EXPECT_EQ(compilableFacePoints({32.00002, 0, 1}, {32, 64, 1}, {32, 64, 0}, false),
              "( 32 0 1 ) ( 32 64 1 ) ( 32 64 0 )");
    EXPECT_EQ(compilableFacePoints({32, 64, 1}, {32.00002, 0, 1}, {32.00002, 0, 0}, false),
              "( 32 64 1 ) ( 32 0 1 ) ( 32 0 0 )");
    // A slope of 1 in 1000 is a real slope and stays as it is.
    EXPECT_EQ(compilableFacePoints({0, 0, 8}, {64, 0, 8.064}, {0, 64, 8}, false),
              "( 0 0 8 ) ( 64 0 8.064 ) ( 0 64 8 )");
    // A cap tilted by 1e-6 becomes flat at its highest point (normal up).
    EXPECT_EQ(compilableFacePoints({0, 64, 8}, {0, 0, 8}, {64, 0, 8.00001}, false),
              "( 0 64 8 ) ( 0 0 8 ) ( 64 0 8 )");
    // The same tilt facing down: flat at its lowest point.
    EXPECT_EQ(compilableFacePoints({0, 0, 8.00006}, {64, 0, 8}, {0, 64, 8}, false),
              "( 0 0 8 ) ( 64 0 8 ) ( 0 64 8 )");
}

TEST(Compilable, StartEntity) {
    EXPECT_EQ(startEntityText({64, -64.00000001, 24}, 270, false, "\r\n"),
              "// entity 1\r\n{\r\n\"classname\" \"info_player_start\"\r\n"
              "\"origin\" \"64 -64 24\"\r\n\"angle\" \"270\"\r\n}\r\n");
}

}  // namespace
