/*
 * Runs option lists through parseProgramOptions and compares the global runSettings with the
 * expected values. Most tests are tables: a row holds the arguments and the result, and a loop
 * parses and checks one row after another. The rows share that one runSettings, so the defaults
 * expected in a later row hold only because a parse starts again from default settings. The last
 * test also calls setDefaultCaulkTexture, which must follow the parse because it depends on the
 * game flag and texture name found there.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include "support/cmdline.h"

namespace {

struct textCase_t {
    std::vector<std::string> arguments;
    // A pointer to member lets one table check different string fields; runSettings.*c.field reads
    // the one the row chose.
    const std::string runSettings_t::*field;
    std::string value;
};

TEST(Settings, TextOptionsStoreTheirNames) {
    using s = runSettings_t;
    // Only the ending decides whether an extension is added: "a.map.bak" still gains ".map", while
    // "Out.Map" passes in its own letter case. "ap" is shorter than the extension itself. Group
    // files, texture folders and caulk names become lower case with forward slashes; palette names
    // change only their slashes. A folder loses one closing slash, so "a//" keeps "a/".
    const textCase_t cases[] = {
        {{"-i", "level1"}, &s::inputMapName, "level1.map"},
        {{"-i", "E1L1.MAP"}, &s::inputMapName, "E1L1.MAP"},
        {{"-i", "a.map.bak"}, &s::inputMapName, "a.map.bak.map"},
        {{"-i", "Dir\\ab"}, &s::inputMapName, "Dir\\ab.map"},
        {{"-i", "ap"}, &s::inputMapName, "ap.map"},
        {{"-o", "Out.Map"}, &s::outputMapName, "Out.Map"},
        {{"-o", "out"}, &s::outputMapName, "out.map"},
        {{"-g", "C:\\Games\\STUFF.RFF"}, &s::groupFileName, "c:/games/stuff.rff"},
        {{"-g", "data"}, &s::groupFileName, "data.grp"},
        {{"-g", "Blood.DAT"}, &s::groupFileName, "blood.dat"},
        {{"-g", "x.zip"}, &s::groupFileName, "x.zip.grp"},
        {{"-tf", "Textures\\"}, &s::texFolder, "textures"},
        {{"-tf", "a//"}, &s::texFolder, "a/"},
        {{"-tf", "/Data\\Tex"}, &s::texFolder, "/data/tex"},
        {{"-tc", "Base\\CAULK"}, &s::caulkTexture, "base/caulk"},
        {{"-tetga", "Pal\\PALETTE.DAT"}, &s::palIn, "Pal/PALETTE.DAT"},
        {{"-tewal", "a\\In.dat", "Q2\\Pal.PCX"}, &s::palOut, "Q2/Pal.PCX"},
    };
    for (const textCase_t& c : cases) {
        EXPECT_EQ(parseProgramOptions(c.arguments), 0) << c.arguments[0];
        EXPECT_EQ(runSettings.*c.field, c.value) << testing::PrintToString(c.arguments);
    }
}

struct numberCase_t {
    std::vector<std::string> arguments;
    double x1, y1, x2, y2;
    double wall, scaleXY, scaleZ;
    int32_t debug;
};

TEST(Settings, NumberOptions) {
    // Range corners are rounded down, then ordered: x values 10.7 and -5 become -5 and 10, y
    // values -3.2 and 20 become -4 and 20. "&H10" reads as 16, "1d1" as 10 and "x" as 0. Wall
    // thickness stays within 32 to 1024. Debug levels round halves to even, 2.5 to 2 and 3.5 to 4,
    // and 1e300 stops at INT32_MAX.
    const numberCase_t cases[] = {
        {{"-ir", "10.7", "-3.2", "-5", "20"}, -5, -4, 10, 20, 32, 1, 1, 0},
        {{"-ir", "&H10", "1d1", "x", "-0.5"}, 0, -1, 16, 10, 32, 1, 1, 0},
        {{"-wt", "8"}, 0, 0, 0, 0, 32, 1, 1, 0},
        {{"-wt", "32.5"}, 0, 0, 0, 0, 32.5, 1, 1, 0},
        {{"-wt", "48.5"}, 0, 0, 0, 0, 48.5, 1, 1, 0},
        {{"-wt", "1024"}, 0, 0, 0, 0, 1024, 1, 1, 0},
        {{"-wt", "1e9"}, 0, 0, 0, 0, 1024, 1, 1, 0},
        {{"-wt", "thick"}, 0, 0, 0, 0, 32, 1, 1, 0},
        {{"-s", "0.5", "2"}, 0, 0, 0, 0, 32, 0.5, 2, 0},
        {{"-d", "2.5"}, 0, 0, 0, 0, 32, 1, 1, 2},
        {{"-d", "3.5"}, 0, 0, 0, 0, 32, 1, 1, 4},
        {{"-d", "-1"}, 0, 0, 0, 0, 32, 1, 1, -1},
        {{"-d", "x"}, 0, 0, 0, 0, 32, 1, 1, 0},
        {{"-d", "1e300"}, 0, 0, 0, 0, 32, 1, 1, INT32_MAX},
    };
    for (const numberCase_t& c : cases) {
        std::string shown = testing::PrintToString(c.arguments);
        // A failed parse ends the test here, as the field checks below would then compare settings
        // the row did not produce.
        ASSERT_EQ(parseProgramOptions(c.arguments), 0) << shown;
        const runSettings_t& s = runSettings;
        EXPECT_EQ(s.rangeX1, c.x1) << shown;
        EXPECT_EQ(s.rangeY1, c.y1) << shown;
        EXPECT_EQ(s.rangeX2, c.x2) << shown;
        EXPECT_EQ(s.rangeY2, c.y2) << shown;
        EXPECT_EQ(s.wallThickness, c.wall) << shown;
        EXPECT_EQ(s.mapScale.xy, c.scaleXY) << shown;
        EXPECT_EQ(s.mapScale.z, c.scaleZ) << shown;
        EXPECT_EQ(s.debugLevel, c.debug) << shown;
        // Checked in both directions, so a flag left over from an earlier -ir row fails too.
        EXPECT_EQ((s.runFlags & flagInRange) != 0, c.arguments[0] == "-ir") << shown;
    }
}

struct flagCase_t {
    std::vector<std::string> arguments;
    int32_t flags;
};

TEST(Settings, FlagOptionsAndSkippedElements) {
    // Names match in any letter case, elements in singular or plural, and repeated -sk options add
    // up: wall, then floor, sets both bits.
    const flagCase_t cases[] = {
        {{"-SKip", "Floors"}, flagSkipFloors},
        {{"-sk", "CEILING", "-sk", "ceilings"}, flagSkipCeilings},
        {{"-sk", "wall", "-sk", "floor"}, flagSkipWalls | flagSkipFloors},
        {{"-Q1"}, flagQuake1},
        {{"-integer", "-REPLACE"}, flagIntegerPlanes | flagReplace},
    };
    for (const flagCase_t& c : cases) {
        EXPECT_EQ(parseProgramOptions(c.arguments), 0);
        EXPECT_EQ(runSettings.runFlags, c.flags) << testing::PrintToString(c.arguments);
    }
}

TEST(Settings, RejectedValuesChangeNothing) {
    struct case_t {
        std::vector<std::string> arguments;
        int32_t status;
    };
    // The two scales are taken together or not at all: 0.5 is valid, but the -1 after it must
    // leave xy at 1.
    const case_t cases[] = {
        {{"-s", "0.5", "-1"}, 1},
        {{"-s", "0", "1"}, 1},
        {{"-s", "x", "1"}, 1},
        {{"-s", "1e999", "1"}, 1},
        {{"-sk", "roof"}, 1},
        {{"-sk", "floor", "-sk", "floo"}, 1},
    };
    for (const case_t& c : cases) {
        std::string output;
        EXPECT_EQ(parseProgramOptions(c.arguments, &output), c.status);
        EXPECT_EQ(runSettings.mapScale.xy, 1.0);
        EXPECT_EQ(runSettings.mapScale.z, 1.0);
        // In the last row the valid "floor" comes before the refused "floo" and may already have
        // set its bit, so that bit is masked out.
        EXPECT_EQ(runSettings.runFlags & ~flagSkipFloors, 0);
    }
}

TEST(Settings, OnlyOneTextureExtraction) {
    struct case_t {
        std::vector<std::string> arguments;
        int32_t mode;
        std::string palOut;
    };
    const case_t cases[] = {
        {{"-tetga", "p"}, texExtractTga, ""},
        {{"-TEWAD3", "p"}, texExtractWad3, ""},
        {{"-tewal", "p", "q"}, texExtractWal, "q"},
        {{"-temip", "p", "q"}, texExtractMip, "q"},
        {{"-tewad2", "p", "q"}, texExtractWad2, "q"},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(parseProgramOptions(c.arguments), 0);
        EXPECT_EQ(runSettings.texExtractMode, c.mode);
        EXPECT_EQ(runSettings.palIn, "p");
        EXPECT_EQ(runSettings.palOut, c.palOut);
    }
    std::string output;
    // The second extraction option is refused with -1, not the 1 of a bad value, and the mode and
    // both palette names of the first stay.
    EXPECT_EQ(parseProgramOptions({"-temip", "a", "b", "-tetga", "c"}, &output), -1);
    EXPECT_EQ(output, "-TexExtractTGA, value unknown/invalid\n");
    EXPECT_EQ(runSettings.texExtractMode, texExtractMip);
    EXPECT_EQ(runSettings.palIn, "a");
    EXPECT_EQ(runSettings.palOut, "b");
}

TEST(Settings, DefaultCaulkTextureFollowsTheGame) {
    parseProgramOptions({"-q1"});
    setDefaultCaulkTexture();
    EXPECT_EQ(runSettings.caulkTexture, "caulk");
    // Without -q1 the same call must give the other default, which also needs the "caulk" stored
    // above to be gone after the parse.
    parseProgramOptions({"-o", "x"});
    setDefaultCaulkTexture();
    EXPECT_EQ(runSettings.caulkTexture, "common/caulk");
    // A name given by option, stored in lower case, wins over the game's default.
    parseProgramOptions({"-q1", "-tc", "Mine"});
    setDefaultCaulkTexture();
    EXPECT_EQ(runSettings.caulkTexture, "mine");
}

}  // namespace
