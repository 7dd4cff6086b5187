// The brush checker that the conversion tests rely on must itself tell sound
// brushes from broken ones.
#include "support/brushcheck.h"

#include <gtest/gtest.h>

namespace {

const char* const header = "// entity 0\r\n{\r\n\"classname\" \"worldspawn\"\r\n";

// The wall brush of a straight wall from (0, 0) to (512, 0), in Quake units.
const char* const capTop = "( 1 1 32 ) ( 1 -0 32 ) ( 0 -0 32 ) caulk 0 0 0 1 1\r\n";
const char* const capBottom = "( 0 -0 -0 ) ( 1 -0 -0 ) ( 0 1 -0 ) caulk 0 0 0 1 1\r\n";
const char* const sides[] = {
    "( 0 -0 1 ) ( 32 -0 1 ) ( 32 -0 0 ) 12 0 0 0 1 1\r\n",
    "( 32 -0 1 ) ( 32 2 1 ) ( 32 2 0 ) caulk 0 0 0 1 1\r\n",
    "( 32 2 1 ) ( 0 2 1 ) ( 0 2 0 ) caulk 0 0 0 1 1\r\n",
    "( 0 2 1 ) ( 0 -0 1 ) ( 0 -0 0 ) caulk 0 0 0 1 1\r\n",
};

std::string brush(const std::string& caps, int skippedSide, const std::string& extra = "") {
    std::string text = "// sector[3], brush[40]\r\n{\r\n" + caps;
    for (int i = 0; i < 4; ++i)
        if (i != skippedSide) text += sides[i];
    return text + extra + "}\r\n";
}

TEST(BrushCheck, TellsSoundBrushesFromBrokenOnes) {
    std::string good = brush(std::string(capTop) + capBottom, -1);
    struct Case {
        std::string brush;
        const char* reason;  // empty: sound
    } cases[] = {
        {good, ""},
        {brush(std::string(capBottom) + capTop, -1), ""},  // face order does not matter
        {brush(std::string(capTop) + "( 0 -0 -0 ) ( 0 1 -0 ) ( 1 -0 -0 ) caulk 0 0 0 1 1\r\n", -1),
         "bounds no face"},  // bottom cap facing inward: nothing is left
        {brush(std::string(capTop) + capBottom, 1), "not closed"},
        {brush(std::string(capTop) + capBottom, -1, "( 0 -0 9 ) ( 1 -0 9 ) ( 0 1 9 ) c 0 0 0 1 1\r\n"),
         "bounds no face"},  // a plane below the brush cuts nothing
        {brush(std::string(capTop) + capBottom, -1, sides[2]), "same plane"},
        {brush(std::string(capTop) + "( 0 0 0 ) ( 1 0 0 ) ( 2 0 0 ) c 0 0 0 1 1\r\n", -1), "collinear"},
        {brush(std::string(capTop) + "( 0 -0 32 ) ( 1 -0 32 ) ( 0 1 32 ) c 0 0 0 1 1\r\n", -1),
         "bounds no face"},  // zero height: the caps meet in a plane
    };
    for (const Case& c : cases) {
        brushReport_t report = checkBrushes(header + good + c.brush + "}\r\n");
        ASSERT_TRUE(report.parsed) << report.parseError;
        EXPECT_EQ(report.brushCount, 2);
        if (*c.reason == 0) {
            EXPECT_TRUE(report.faults.empty()) << describeFaults(report) << c.brush;
        } else {
            ASSERT_EQ(report.faults.size(), 1u) << c.brush;
            EXPECT_EQ(report.faults[0].brush, 1);
            EXPECT_EQ(report.faults[0].comment, "// sector[3], brush[40]");
            EXPECT_NE(report.faults[0].reason.find(c.reason), std::string::npos)
                << report.faults[0].reason;
        }
    }
}

TEST(BrushCheck, RefusesTextThatIsNoMap) {
    EXPECT_FALSE(checkBrushes(std::string(header) + "{\r\n( 1 2 ) x\r\n}\r\n}\r\n").parsed);
    EXPECT_FALSE(checkBrushes(std::string(header)).parsed);
    EXPECT_FALSE(checkBrushes("}\r\n").parsed);
}

}  // namespace

namespace {

TEST(BrushCheck, CompilableOutputHasNoNearlyCoplanarOrNearlyAxialFaces) {
    // A top made of two sloped faces whose normals differ by 2e-6 (a ridge
    // the compilers flatten), and an end face tilted by 5e-8 from x = 32.
    std::string ridge = std::string(capBottom) +
                        "( 1 -0 16.499985 ) ( 0 -0 15.999984 ) ( 0 1 15.999984 ) c 0 0 0 1 1\r\n"
                        "( 1 -0 16.500015 ) ( 0 -0 16.000016 ) ( 0 1 16.000016 ) c 0 0 0 1 1\r\n";
    struct Case {
        std::string caps;
        int skippedSide;
        std::string extra;
        const char* reason;  // empty: sound
    } cases[] = {
        {std::string(capTop) + capBottom, -1, "", ""},
        {ridge, -1, "", "nearly the same plane"},
        {std::string(capTop) + capBottom, 1, "( 32 -0 1 ) ( 32.0000001 2 1 ) ( 32.0000001 2 0 ) c 0 0 0 1 1\r\n",
         "nearly but not exactly axial"},
    };
    for (const Case& c : cases) {
        std::string map = std::string(header) + brush(c.caps, c.skippedSide, c.extra) + "}\r\n";
        EXPECT_TRUE(checkBrushes(map).faults.empty()) << describeFaults(checkBrushes(map));
        brushReport_t report = checkBrushes(map, {true});
        ASSERT_TRUE(report.parsed) << report.parseError;
        if (*c.reason == 0) {
            EXPECT_TRUE(report.faults.empty()) << describeFaults(report);
        } else {
            ASSERT_EQ(report.faults.size(), 1u) << c.extra;
            EXPECT_NE(report.faults[0].reason.find(c.reason), std::string::npos) << report.faults[0].reason;
        }
    }
}

}  // namespace
