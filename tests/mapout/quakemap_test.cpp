#include "mapout/quakemap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

#include "base/log.h"
#include "geometry/convert.h"
#include "platform/files.h"
#include "support/largemaps.h"
#include "support/logcapture.h"
#include "support/platformvalues.h"
#include "support/tempdir.h"

namespace {

// The writer's options for a game: Quake I names the package, Quake II
// puts the folder before every texture.
quakeMapOptions_t writerOptions(bool quake1, const std::string& caulk = "", const std::string& prefix = "",
                                const std::string& wad = "") {
    quakeMapOptions_t options;
    options.quake1 = quake1;
    options.caulkTexture = caulk;
    options.texturePrefix = prefix;
    options.wadName = wad;
    return options;
}

shape_t makeShape(std::initializer_list<point_t> points) {
    shape_t shape;
    shape.points = points;
    // The count is stored beside the vector because the writer goes by it and not by the vector's
    // size; a later test sets the two apart.
    shape.count = static_cast<int32_t>(shape.points.size());
    return shape;
}

// A record in Build units whose numbers come out short after scaling.
area_t sampleArea() {
    area_t area;
    area.sector = 7;
    // With the default factors 1/16 and -1/16 the outline becomes (0, -0), (2, -0), (2, 3). The
    // third value is the tile of the edge from this point to the next: 5, then -1 for caulk, then
    // 9 on the edge back to the first point.
    area.shapes.push_back(makeShape({{0, 0, 5}, {32, 0, -1}, {32, -48, 9}}));
    area.shapeCount = 1;
    area.faceA = {123, 0.5, -0.5, 90, 0, 0};
    area.faceB = {-1, 1, 1, 0, 0, 0};
    area.planeA = {{0, 0, -256}, {16, 0, -256}, {0, 16, -512}};
    area.planeB = {{0, 0, 512}, {0, 16, 512}, {16, 0, 512}};
    return area;
}

areaList_t listOf(std::vector<area_t> areas) {
    areaList_t list;
    list.items = std::move(areas);
    list.count = static_cast<int32_t>(list.items.size());
    return list;
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Decimals are cut after the fourth, not rounded: 1.23456789 reads 1.2345, and 2.00001 keeps its
// zeros as 2.0000. With integer planes a value is rounded down, so -0.5 gives -1 and 1.9 gives 1.
// Negative zero keeps its sign, and exponents are written with three digits.
TEST(QuakeMap, PlaneCoordinateTexts) {
    struct Case {
        double value;
        bool integerPlanes;
        const char* text;
    } cases[] = {
        {1.23456789, false, "1.2345"}, {-0.000012345, false, "0"}, {3, false, "3"},
        {2.00001, false, "2.0000"},    {-0.0, false, "-0"},        {0.0, false, "0"},
        {-12.5, false, "-12.5"},       {1e20, false, "1e+020"},    {1.9, true, "1"},
        {-0.5, true, "-1"},            {-0.0, true, "-0"},         {0.0, true, "0"},
        {-3.0, true, "-3"},            {1e20, true, "1e+020"},    {-1.5e16, false, "-1.5e+016"},
        {1.234567e20, false, "1.234567e+020"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatCoord(c.value, c.integerPlanes), c.text) << c.value << " " << c.integerPlanes;
    EXPECT_EQ(formatXY({0.5, -0.0, 0}, false), "0.5 -0");
    EXPECT_EQ(formatXYZ({1.9, -2.1, -0.0}, true), "1 -3 -0");
}

TEST(QuakeMap, ScalesToQuakeUnitsAndReportsTheFactors) {
    areaList_t list = listOf({sampleArea()});
    captureLog();
    // The factors are 2/16, -2/16 and -0.5/256, the second value applying to height alone. So x 32
    // becomes 4, y -48 becomes 6 and z -512 becomes 1, while the edge tile stored beside x and y
    // stays 9.
    scaleAreas(list, {2.0, 0.5});
    EXPECT_EQ(takeCapturedLog(), " mapScale: 0.125, -0.125, -0.001953125\n");
    const area_t& area = list.items[0];
    EXPECT_EQ(area.shapes[0].points[1].x, 4);
    EXPECT_EQ(area.shapes[0].points[2].y, 6);
    EXPECT_EQ(area.shapes[0].points[2].edgeTile, 9);
    EXPECT_EQ(area.planeA.pointC.z, 1);
    EXPECT_EQ(area.planeB.pointB.y, -2);

    areaList_t empty;
    captureLog();
    scaleAreas(empty, {1, 1});
    EXPECT_EQ(takeCapturedLog(), "");
}

// A side face is written from the edge's end to its start at z 1, then the start again at z 0. The
// edge from (2, 3) back to (0, -0) with tile 9 thus reads ( 0 -0 1 ) ( 2 3 1 ) ( 2 3 0 ). The -0
// comes from multiplying 0 by the negative y factor.
TEST(QuakeMap, WritesBothFormats) {
    // Quake II lines end in three more numbers and have no wad line. The texture folder goes
    // before numbered tiles but not before the caulk name, which has to bring its own folder.
    struct Case {
        quakeMapOptions_t options;
        std::string text;
    } cases[] = {
        {writerOptions(true, "caulk", "", "e1.wad"),
         crlf({"// entity 0", "{", "\"classname\" \"worldspawn\"", "\"wad\" \"e1.wad\"",
               "// sector[7], brush[0]", "{",
               "( 0 -0 1 ) ( 1 -0 1 ) ( 0 -1 2 ) 123 0 0 90 0.5 -0.5",
               "( 0 -0 -2 ) ( 0 -1 -2 ) ( 1 -0 -2 ) caulk 0 0 0 1 1",
               "( 2 3 1 ) ( 2 -0 1 ) ( 2 -0 0 ) caulk 0 0 0 1 1",
               "( 2 -0 1 ) ( 0 -0 1 ) ( 0 -0 0 ) 5 0 0 0 1 1",
               "( 0 -0 1 ) ( 2 3 1 ) ( 2 3 0 ) 9 0 0 0 1 1", "}", "}"})},
        {writerOptions(false, "common/caulk", "e1/"),
         crlf({"// entity 0", "{", "\"classname\" \"worldspawn\"", "// sector[7], brush[0]", "{",
               "( 0 -0 1 ) ( 1 -0 1 ) ( 0 -1 2 ) e1/123 0 0 90 0.5 -0.5 0 0 0",
               "( 0 -0 -2 ) ( 0 -1 -2 ) ( 1 -0 -2 ) common/caulk 0 0 0 1 1 0 0 0",
               "( 2 3 1 ) ( 2 -0 1 ) ( 2 -0 0 ) common/caulk 0 0 0 1 1 0 0 0",
               "( 2 -0 1 ) ( 0 -0 1 ) ( 0 -0 0 ) e1/5 0 0 0 1 1 0 0 0",
               "( 0 -0 1 ) ( 2 3 1 ) ( 2 3 0 ) e1/9 0 0 0 1 1 0 0 0", "}", "}"})},
    };
    // The coordinates are whole already, so the option changes none of them. The row shows that it
    // leaves the texture scales alone: rounded down, 0.5 and -0.5 would read 0 and -1.
    cases[1].options.integerPlanes = true;
    for (const Case& c : cases) {
        TempDir dir;
        areaList_t list = listOf({sampleArea()});
        captureLog();
        EXPECT_EQ(writeQuakeMap("out.map", list, c.options), quakeMapWritten);
        std::string log = takeCapturedLog();
        EXPECT_NE(log.find(c.options.quake1 ? "mapFormat: Quake I\n" : "mapFormat: Quake II\n"),
                  std::string::npos);
        EXPECT_EQ(readText("out.map"), c.text);
    }
}

TEST(QuakeMap, NegativeTilesOnCapsAndSides) {
    TempDir dir;
    // Any negative cap tile means caulk; on a side face only -1 does.
    area_t area = sampleArea();
    area.faceB.tile = -7;
    area.shapes[0].points[0].edgeTile = -7;
    areaList_t list = listOf({area});
    writeQuakeMap("negative.map", list, writerOptions(false, "caulk", "/"));
    std::string text = readText("negative.map");
    EXPECT_NE(text.find("( 0 -0 -2 ) ( 0 -1 -2 ) ( 1 -0 -2 ) caulk 0 0 0 1 1 0 0 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("( 2 -0 1 ) ( 0 -0 1 ) ( 0 -0 0 ) /-7 0 0 0 1 1 0 0 0\r\n"), std::string::npos);
}

TEST(QuakeMap, BrushNumbersRunAcrossRecordsAndEmptyOnesAreSkipped) {
    TempDir dir;
    area_t first = sampleArea();
    first.shapes.push_back(shape_t{});  // a shape without points takes no number
    first.shapes.push_back(makeShape({{0, 0, -1}, {16, 0, -1}, {0, 16, -1}}));
    // The count has to include the empty shape; with 2 the last shape, which becomes brush[1],
    // would lie past the end and not be written.
    first.shapeCount = 3;
    area_t third = sampleArea();
    third.sector = 9;
    // The empty record in the middle takes no number either, and the last record goes on with
    // brush[2] instead of starting again at 0.
    areaList_t list = listOf({first, area_t{}, third});
    writeQuakeMap("out.map", list, writerOptions(false));
    std::string text = readText("out.map");
    std::vector<std::string> comments;
    for (size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at + 1))
        comments.push_back(text.substr(at, text.find('\r', at) - at));
    EXPECT_EQ(comments, (std::vector<std::string>{"// entity 0", "// sector[7], brush[0]",
                                                  "// sector[7], brush[1]",
                                                  "// sector[9], brush[2]"}));
}

// Empty records still give a world entity with its braces and, for Quake I, the wad line. That
// differs from a list with no records at all, which gives no file.
TEST(QuakeMap, RecordsWithoutShapesStillMakeAFile) {
    TempDir dir;
    areaList_t list = listOf({area_t{}, area_t{}});
    EXPECT_EQ(writeQuakeMap("q1.map", list, writerOptions(true, "", "", "in.wad")), quakeMapWritten);
    EXPECT_EQ(readText("q1.map"),
              crlf({"// entity 0", "{", "\"classname\" \"worldspawn\"", "\"wad\" \"in.wad\"", "}"}));
    list = listOf({area_t{}});
    EXPECT_EQ(writeQuakeMap("q2.map", list, writerOptions(false)), quakeMapWritten);
    EXPECT_EQ(readText("q2.map"), crlf({"// entity 0", "{", "\"classname\" \"worldspawn\"", "}"}));
}

TEST(QuakeMap, AnEmptyListMakesNoFile) {
    TempDir dir;
    areaList_t list;
    captureLog();
    // The log shows the order: heading and format first, then the refusal, with no mapScale line
    // between them.
    EXPECT_EQ(writeQuakeMap("out.map", list, writerOptions(true, "", "", "e1.wad")), quakeMapNoArea);
    EXPECT_EQ(takeCapturedLog(),
              "--- writeQuakeMap ---\nmapFormat: Quake I\nwriteQuakeMap:: no area to write\n");
    EXPECT_FALSE(fileExists("out.map"));
}

TEST(QuakeMap, AFailedWriteIsReportedAndKeepsTheOldFile) {
    TempDir dir;
    writeText("locked.map", "old contents");
    makeReadOnly("locked.map");
    struct Case {
        const char* name;
        std::string message;
    } cases[] = {
        {"missing/out.map", "writeQuakeMap:: cannot write missing/out.map: " + missingFolderReason() + "\n"},
        {"locked.map", "writeQuakeMap:: cannot write locked.map: " + readOnlyReason() + "\n"},
    };
    // Both failures give the same result code, so only the logged reason tells them apart. Its
    // wording depends on the platform, which is why missingFolderReason and readOnlyReason supply
    // it.
    for (const Case& c : cases) {
        areaList_t list = listOf({sampleArea()});
        captureLog();
        EXPECT_EQ(writeQuakeMap(c.name, list, writerOptions(false)), quakeMapNotWritten);
        std::string log = takeCapturedLog();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
    EXPECT_EQ(readText("locked.map"), "old contents");
    EXPECT_FALSE(fileExists("missing"));
}

}  // namespace

namespace {

// With playable output, a parallaxed ceiling is sky on every face, named for
// each game, and the start follows the world entity 24 units above its floor.
TEST(QuakeMap, PlayableOutputHasSkyFacesAndTheStart) {
    struct Case {
        quakeMapOptions_t options;
        // In Quake II the middle one of the three closing numbers is 4 on sky faces, where the
        // other faces have 0.
        const char* skyFace;
        const char* sideFace;
    } cases[] = {
        {writerOptions(true, "caulk", "", "e1.wad"), ") sky 0 0 90 0.5 -0.5\r\n", ") sky 0 0 0 1 1\r\n"},
        {writerOptions(false, "caulk", "e1/"), ") e1/sky 0 0 90 0.5 -0.5 0 4 0\r\n", ") e1/sky 0 0 0 1 1 0 4 0\r\n"},
    };
    for (Case& c : cases) {
        TempDir dir;
        c.options.playable = true;
        area_t sky = sampleArea();
        sky.sky = true;
        areaList_t list = listOf({sampleArea(), sky});
        // The position scales to 32, -16 and 4; raised by 24, the origin reads 32 -16 28.
        list.start = {true, {512, 256, -1024}, 90};
        captureLog();
        EXPECT_EQ(writeQuakeMap("out.map", list, c.options), quakeMapWritten);
        takeCapturedLog();
        std::string text = readText("out.map");
        size_t second = text.find("// sector[7], brush[1]");
        ASSERT_NE(second, std::string::npos);
        // Searching from the beginning and from the second brush must end at the same place, so no
        // face of the first brush has the sky text. The two searches would also agree on finding
        // nothing, which the next check rules out.
        EXPECT_EQ(text.find(c.skyFace), text.find(c.skyFace, second));  // only the sky record
        EXPECT_NE(text.find(c.skyFace, second), std::string::npos);
        EXPECT_NE(text.find(c.sideFace, second), std::string::npos);
        EXPECT_EQ(text.find("caulk", second), std::string::npos);
        EXPECT_TRUE(text.ends_with("}\r\n// entity 1\r\n{\r\n\"classname\" \"info_player_start\"\r\n"
                                   "\"origin\" \"32 -16 28\"\r\n\"angle\" \"90\"\r\n}\r\n"))
            << text;
    }
    // Without the option neither sky nor the start is written.
    TempDir dir;
    area_t sky = sampleArea();
    sky.sky = true;
    areaList_t list = listOf({sky});
    list.start = {true, {512, 256, -1024}, 90};
    captureLog();
    writeQuakeMap("out.map", list, writerOptions(true));
    takeCapturedLog();
    EXPECT_EQ(readText("out.map").find("sky"), std::string::npos);
    EXPECT_EQ(readText("out.map").find("entity 1"), std::string::npos);
}

// A text of many blocks, with records longer than the room of a block (a
// long texture folder on every face of a round room of many sides), comes
// out whole: the file is the one with a short folder, the folder's name
// aside.
TEST(QuakeMap, TextOfManyBlocksComesOutWhole) {
    TempDir dir;
    startLog(-1, "");
    area_t round = sampleArea();
    shape_t& outline = round.shapes[0];
    outline.points.clear();
    const int32_t sides = 120;
    for (int32_t k = 0; k < sides; ++k) {
        // The negative angle runs the outline the same way round as sampleArea's triangle. The
        // tiles go from 0 to 6, so no side is caulk and each one carries the folder name.
        double angle = -2 * std::numbers::pi * k / sides;
        outline.points.push_back({512 * std::cos(angle), 512 * std::sin(angle), int16_t(k % 7)});
    }
    outline.count = sides;
    const areaList_t rooms = listOf(std::vector<area_t>(6, round));
    const std::string longFolder(4000, 'f');
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        // The folder # is a single character that marks each place where a folder is printed.
        // Replacing it with the 4000 letters gives the text the second run must produce.
        quakeMapOptions_t options = writerOptions(false, "caulk", i == 0 ? "#/" : longFolder + "/");
        areaList_t list = rooms;
        ASSERT_EQ(writeQuakeMap("out.map", list, options), quakeMapWritten);
        texts[i] = readText("out.map");
    }
    std::string expected;
    for (char c : texts[0]) expected += c == '#' ? longFolder : std::string(1, c);
    EXPECT_GT(texts[1].size(), size_t(6 * sides * 4000));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, megabytes long, on a
    // mismatch.
    EXPECT_TRUE(texts[1] == expected);
}

}  // namespace

namespace {

// The text made in memory is the file's, byte for byte, in every mode; a
// list it cannot print hands over nothing and logs what the writer logs.
TEST(QuakeMap, TextInMemoryIsTheFile) {
    TempDir dir;
    startLog(-1, "");
    map_t map = townMap(3, 3);
    std::vector<int32_t> selection;
    for (int32_t s = 0; s < map.numSectors; ++s) selection.push_back(s);
    areaList_t converted;
    convertMap(map, selection, {}, converted);
    // The three bits of mode select Quake I, integer planes and playable output: mode 5 is Quake
    // I, playable, with fractional coordinates.
    for (int mode = 0; mode < 8; ++mode) {
        quakeMapOptions_t options = writerOptions((mode & 1) != 0, "caulk", "e1/", "e1.wad");
        options.integerPlanes = (mode & 2) != 0;
        options.playable = (mode & 4) != 0;
        // Making the text scales the list in place, so each function gets its own copy; a shared
        // one would be scaled twice.
        areaList_t forFile = converted, inMemory = converted;
        ASSERT_EQ(writeQuakeMap("out.map", forFile, options), quakeMapWritten);
        std::string text;
        auto append = [&](std::string_view piece) { text += piece; };
        EXPECT_EQ(quakeMapText(inMemory, options, append), quakeMapWritten);
        EXPECT_TRUE(text == readText("out.map")) << "mode " << mode;
    }
    areaList_t list = listOf({sampleArea(), sampleArea()});
    list.items[1].sector = 9;
    // Scaling leaves infinity infinite, so the point is still unprintable when the numbers are
    // checked. The first record is in order, yet nothing of it may be handed over: the whole list
    // is checked before the first piece.
    list.items[1].shapes[0].points[2].y = HUGE_VAL;
    startLog(0, "");
    captureLog();
    bool handed = false;
    auto hand = [&](std::string_view) { handed = true; };
    EXPECT_EQ(quakeMapText(list, writerOptions(false), hand), quakeMapOutOfRange);
    EXPECT_FALSE(handed);
    EXPECT_EQ(takeCapturedLog(), "--- writeQuakeMap ---\nmapFormat: Quake II\n mapScale: 0.0625, -0.0625, "
                                 "-0.00390625\nwriteQuakeMap:: coordinate out of range in sector[9]\n");
}

}  // namespace

namespace {

// Only what the text prints must be finite, and the message names the first
// record, by list order, that has a number it cannot print.
TEST(QuakeMap, TheFirstUnprintableRecordIsNamed) {
    const double inf = HUGE_VAL, nan = std::nan("");
    struct Case {
        const char* what;
        std::function<void(areaList_t&)> spoil;
        int32_t sector;  // -1: the text is made
    } cases[] = {
        {"a point", [&](areaList_t& l) { l.items[2].shapes[0].points[1].x = inf; }, 9},
        {"a cap vertex", [&](areaList_t& l) { l.items[1].planeB.pointC.z = nan; }, 8},
        {"a first cap vertex", [&](areaList_t& l) { l.items[1].planeA.pointA.x = -inf; }, 8},
        {"a face value", [&](areaList_t& l) { l.items[1].faceA.rotation = inf; }, 8},
        {"two records", [&](areaList_t& l) { l.items[2].faceB.yOffset = nan; l.items[0].planeA.pointB.y = inf; }, 7},
        {"a shape past the count", [&](areaList_t& l) {
             // shapeCount stays 1, so the added shape is not printed and its infinite point does
             // not matter.
             l.items[1].shapes.push_back(l.items[1].shapes[0]);
             l.items[1].shapes[1].points[0].y = inf;
         }, -1},
        {"a record without brushes", [&](areaList_t& l) {
             // Without a brush the cap planes are not printed, so an infinite number in them does
             // no harm.
             l.items[1].shapeCount = 0;
             l.items[1].planeA.pointA.z = inf;
         }, -1},
        {"a point past the shape's count", [&](areaList_t& l) {
             l.items[2].shapes[0].count = 2;
             l.items[2].shapes[0].points[2].x = nan;
         }, -1},
        {"a record past the list's count", [&](areaList_t& l) {
             l.items.push_back(sampleArea());
             l.items[3].planeA.pointA.x = inf;
         }, -1},
    };
    for (const Case& c : cases) {
        areaList_t list = listOf({sampleArea(), sampleArea(), sampleArea()});
        for (int32_t i = 0; i < 3; ++i) list.items[i].sector = 7 + i;
        c.spoil(list);
        captureLog();
        std::string text;
        quakeMapResult_t result = quakeMapText(list, writerOptions(false), [&](std::string_view p) { text += p; });
        std::string log = takeCapturedLog();
        if (c.sector < 0) {
            EXPECT_EQ(result, quakeMapWritten) << c.what;
            EXPECT_NE(text.find("// sector[9], brush["), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(result, quakeMapOutOfRange) << c.what;
            EXPECT_TRUE(text.empty()) << c.what;
            EXPECT_TRUE(log.ends_with("writeQuakeMap:: coordinate out of range in sector[" +
                                      std::to_string(c.sector) + "]\n"))
                << c.what << ": " << log;
        }
    }
}

}  // namespace

namespace {

// Over a list of many records, the first unprintable record by list order
// is named, and the player start only when every record prints. Every record
// comes out scaled as scaleAreas scales it, the ones after the first
// unprintable too.
TEST(QuakeMap, TheStartIsNamedOnlyWhenEveryRecordPrints) {
    const double inf = HUGE_VAL, nan = std::nan("");
    std::vector<area_t> areas(500, sampleArea());
    for (int32_t i = 0; i < 500; ++i) areas[i].sector = i;
    areaList_t clean = listOf(areas);
    clean.start = {true, {16, 16, 0}, 0};
    startLog(0, "");
    areaList_t scaled = clean;
    // A scaled copy of the unspoiled list is what the loop at the end compares with.
    scaleAreas(scaled, {});
    struct Case {
        const char* what;
        std::function<void(areaList_t&)> spoil;
        std::string named;
    } cases[] = {
        {"three records", [&](areaList_t& l) {
             // The highest index is spoiled first, but 130 must be named because it stands first
             // in the list, whatever order the records are checked in.
             l.items[450].planeA.pointA.x = inf;
             l.items[260].faceB.xScale = nan;
             l.items[130].shapes[0].points[0].y = -inf;
         }, "sector[130]"},
        {"the last record and the start", [&](areaList_t& l) {
             l.items[499].shapes[0].points[1].x = nan;
             l.start.at.z = inf;
         }, "sector[499]"},
        {"the start", [&](areaList_t& l) { l.start.at.x = nan; }, "the player start"},
    };
    for (const Case& c : cases) {
        std::string where = c.what;
        areaList_t list = clean;
        c.spoil(list);
        quakeMapOptions_t options = writerOptions(false);
        // The start is printed only with this option, and only printed numbers have to be finite.
        options.playable = true;
        captureLog();
        bool handed = false;
        EXPECT_EQ(quakeMapText(list, options, [&](std::string_view) { handed = true; }), quakeMapOutOfRange)
            << where;
        std::string log = takeCapturedLog();
        EXPECT_FALSE(handed) << where;
        EXPECT_TRUE(log.ends_with("writeQuakeMap:: coordinate out of range in " + c.named + "\n"))
            << where << ": " << log;
        // No case touches the two fields compared here, so the spoiled records can be compared as
        // well; a NaN would fail even against itself.
        for (int32_t i = 0; i < 500; ++i) {
            ASSERT_EQ(list.items[i].planeB.pointC.z, scaled.items[i].planeB.pointC.z) << where << ", " << i;
            ASSERT_EQ(list.items[i].shapes[0].points[2].x, scaled.items[i].shapes[0].points[2].x)
                << where << ", " << i;
        }
    }
}

}  // namespace
