/*
 * Runs one hostile-input case from start to end through the built program. The case's setup writes
 * its input files into a fresh temporary folder, the program runs there under time and memory
 * limits, and then its status, output and remaining files are checked. The helpers that write
 * files use relative names, so a setup must call them once that folder is current.
 */
#include "app/hostilerun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/platformvalues.h"
#include "support/tempdir.h"

// Must never begin with "// entity 0", the prefix that marks a converted map, or a kept
// destination could pass for a new one.
const std::string precious = "// an earlier conversion the user keeps\r\n";

// Two rooms joined by a doorway: the healthy base the cases damage.
map_t twoRooms() {
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 512, 512)}, 0, -8192, 1, 2, 3);
    addSector(map, {rectangleLoop(512, 0, 1024, 512)}, 0, -8192, 4, 5, 6);
    joinSectors(map);
    addSprite(map, 64, 64, 0, 0, 7);
    return map;
}

void putMap(const map_t& map, mapFormat_t format, const bloodOptions_t& blood) {
    writeBytes("in.map", buildMapFile(map, format, blood));
}

void putTextures(const artFileSpec_t& art, size_t paletteBytes) {
    putMap(twoRooms());
    std::vector<uint8_t> palette = buildActPalette(rampPaletteColors());
    // A smaller size cuts the palette short and a larger one appends zero bytes, so a case can
    // spoil the file by its length alone.
    palette.resize(paletteBytes);
    writeBytes("palette.act", palette);
    writeBytes("TILES000.ART", buildArt(art));
}

artFileSpec_t smallTiles(int count) {
    artFileSpec_t art;
    for (int i = 0; i < count; ++i) art.tiles.push_back({16, 16, 0, proceduralTile(16, 16, i % 4, i)});
    return art;
}

void putSparse(const std::string& name, const std::vector<uint8_t>& head, uintmax_t size) {
    writeBytes(name, head);
    // `size` should be at least the length of `head`; a smaller value would cut the head itself.
    std::filesystem::resize_file(name, size);
}

bool isConverted(const std::string& name) { return readText(name).rfind("// entity 0\r\n", 0) == 0; }

std::vector<std::string> leftTemporaries() {
    std::vector<std::string> found;
    std::error_code ignored;
    for (auto& entry : std::filesystem::recursive_directory_iterator(".", ignored))
        if (entry.path().filename().string().rfind(temporaryPrefix, 0) == 0) found.push_back(entry.path().string());
    return found;
}

void runCase(const hostileCase_t& c, bool playable) {
    SCOPED_TRACE(c.name + (playable ? " -Playable" : ""));
    TempDir dir;
    c.setup();
    // A setup that has already made out.map keeps its own. The text goes in before the snapshot
    // below, so `unchanged` may name out.map too.
    if (c.output == "out.map" && !fileExists("out.map")) writeText("out.map", precious);
    std::map<std::string, std::string> before;
    for (const std::string& file : c.unchanged) before[file] = readText(file);
    std::vector<std::string> arguments = {"-Input", c.source, "-Output", c.output};
    if (!c.input) arguments.push_back("-Replace");
    arguments.insert(arguments.end(), c.extraArguments.begin(), c.extraArguments.end());
    if (playable) arguments.push_back("-Playable");
    runResult_t run = runSectorsmith(arguments, c.input, "", c.limits);
    EXPECT_FALSE(run.timedOut) << "longer than " << c.limits.seconds << " s";
    EXPECT_LE(run.peakMegabytes, c.limits.megabytes);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    // The undefined behaviour sanitizer by default reports a "runtime error" and lets the program
    // go on, so the exit status alone would not reveal it.
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    for (const std::string& message : c.messages) {
        if (playable && message != "Converted in ") continue;
        EXPECT_NE(run.out.find(message), std::string::npos) << message << "\n" << run.out;
    }
    for (const auto& [file, bytes] : before) EXPECT_EQ(readText(file), bytes) << file;
    EXPECT_EQ(leftTemporaries(), std::vector<std::string>{});
    outcome_t outcome = c.outcome;
    // Status 0 expects a converted map, any other status the old bytes. A later step that fails
    // after the map is written needs an explicit `converted`.
    if (outcome == outcome_t::byStatus) outcome = run.status != 0 ? outcome_t::kept : outcome_t::converted;
    if (c.output == "out.map") {
        std::string written = readText(c.output);
        if (outcome == outcome_t::kept)
            EXPECT_EQ(written, precious);
        else
            EXPECT_EQ(written.rfind("// entity 0\r\n", 0), 0u) << written.substr(0, 80);
    }
    // Called while `dir` still exists, so the check can read the files the run left.
    if (c.check) c.check(run);
}
