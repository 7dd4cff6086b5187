// Output baseline: the built program is run on the bundled sample and on
// fixtures of our own in every mode, and what it prints, its exit status and
// every file it leaves behind must match tests/app/outputs.baseline byte for
// byte. Refactorings must not change a single byte a user sees; a change that
// alters the output on purpose regenerates the baseline in the same commit:
//
//   SECTORSMITH_UPDATE_BASELINE=1 build/default/sectorsmith_tests --gtest_filter='OutputBaseline.*'
//
// Files are recorded by size and hash; the console text and the log file are
// recorded verbatim, with the run time masked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/containers.h"
#include "support/largemaps.h"
#include "support/mapbuilder.h"
#include "support/platformvalues.h"
#include "support/runner.h"
#include "support/samplemaps.h"
#include "support/tempdir.h"

namespace {

const std::string baselinePath = sourceDir() + "/tests/app/outputs.baseline";

// ---- Inputs -------------------------------------------------------------------

const char* const sampleNames[] = {"sample.map", "TILES000.ART", "PALETTE.DAT"};

// Reads the sample from the source tree on each call, whereas writeBytes and the setups use bare
// file names and so act on the current folder.
std::vector<uint8_t> sampleBytes(const char* name) { return readBytes(sourceDir() + "/samples/" + name); }

void copySample() {
    for (const char* name : sampleNames) writeBytes(name, sampleBytes(name));
}

// The fixtures, halls and trouble maps below rely on the default format; just the "sample as"
// scenarios pass another one.
void putMap(const std::string& name, const map_t& map, mapFormat_t format = mapFormat_t::build7) {
    writeBytes(name, buildMapFile(map, format));
}

const roomLoop_t squareRoom = {{0, 0}, {512, 0}, {512, 512}, {0, 512}};

// Maps whose sectors each hit one of the program's warnings or errors.
map_t corruptLinkMap() {
    map_t map;
    addSector(map, {squareRoom}, 0, -8192, 1, 2, 3);
    addSector(map, {rectangleLoop(1024, 0, 1536, 512)}, 0, -8192, 1, 2, 3);
    // The square room owns walls 0 to 3 and the second sector walls 4 to 7, so wall 2 now points
    // into the second sector. That sector is intact, and the recording therefore also shows what
    // the run does with a sound sector after a damaged one.
    map.walls[2].nextPoint = 6;  // leaves its sector: the loop is closed early
    return map;
}

map_t tooSmallMap() {
    map_t map;
    addSector(map, {squareRoom}, 0, -8192, 1, 2, 3);
    addSector(map, {{{1024, 0}, {1100, 0}, {1200, 0}}}, 0, -8192, 1, 2, 3);  // collinear
    return map;
}

map_t unmergeableLoopMap() {
    map_t map;
    // A loop outside the room with nothing to its right cannot be bridged.
    addSector(map, {squareRoom, {{2000, 10}, {2010, 10}, {2010, 20}}}, 0, -8192, 1, 2, 3);
    addSector(map, {rectangleLoop(0, 1024, 512, 1536)}, 0, -8192, 1, 2, 3);
    return map;
}

map_t reversedOutlineMap() {
    map_t map;
    addSector(map, {squareRoom}, 0, -8192, 1, 2, 3);
    // The corners run down the y axis first, where squareRoom runs along the x axis first, so this
    // outline winds the opposite way round from its neighbour.
    addSector(map, {{{1024, 0}, {1024, 512}, {1536, 512}, {1536, 0}}}, 0, -8192, 1, 2, 3);
    return map;
}

map_t missingNeighbourMap() {
    map_t map;
    addSector(map, {squareRoom}, 0, -8192, 1, 2, 3);
    map.walls[1].nextWall = -3;  // an opening into no wall: wall 0 has no following wall
    return map;
}

map_t wallsOutsideMap() {
    map_t map;
    addSector(map, {squareRoom}, 0, -8192, 1, 2, 3);
    addSector(map, {rectangleLoop(1024, 0, 1536, 512)}, 0, -8192, 1, 2, 3);
    // Both sectors have four walls, eight in the whole map, so a count of nine reaches past the
    // end of the wall list whatever wall the sector starts at.
    map.sectors[1].wallCount = 9;
    return map;
}

// ---- Scenarios ----------------------------------------------------------------

struct scenario_t {
    // Has to be unique and not empty. readBaseline appends blocks with the same name to each
    // other, so two scenarios sharing a name would both be compared with the joined text and
    // neither would match.
    std::string name;
    // Called by record once the temporary folder exists, long after scenarios has returned, so
    // whatever a setup needs must still be alive by then.
    std::function<void()> setup;  // puts the inputs into the current folder
    std::vector<std::string> arguments;
    std::optional<std::string> input;  // standard input; none: /dev/null
};

// Builds the list without running the program or writing a file; record does both later. The order
// counts, because the test compares the sequence of names with that in the stored baseline.
// Adding, renaming or moving a scenario therefore needs a regenerated baseline, even when no
// output has changed.
std::vector<scenario_t> scenarios() {
    std::vector<scenario_t> list;
    auto add = [&](const std::string& name, std::function<void()> setup, std::vector<std::string> arguments,
                   std::optional<std::string> input = std::nullopt) {
        list.push_back({name, std::move(setup), std::move(arguments), std::move(input)});
    };
    // Each pair is the end of a scenario name and the options added to the common arguments. Debug
    // level 2 is not in this list because the texture scenarios below run at it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> modes = {
        {"quake2", {}},
        {"quake1", {"-Quake1"}},
        {"integer", {"-INTeger"}},
        {"quake1 integer", {"-Quake1", "-INTeger"}},
        {"scale", {"-Scale", "2", "0.5"}},
        {"odd scale", {"-Scale", "0.3", "1.7", "-Quake1"}},
        {"skip floors", {"-SKip", "floor"}},
        {"skip ceilings and walls", {"-SKip", "ceilings", "-SKip", "wall"}},
        {"skip everything", {"-SKip", "floors", "-SKip", "ceiling", "-SKip", "walls"}},
        {"in range", {"-InRange", "0", "0", "600", "600"}},
        {"in range empty", {"-InRange", "-9000", "-9000", "-8000", "-8000"}},
        {"wall thickness", {"-WallThickness", "100"}},
        {"texture folder", {"-TexFolder", "Tex\\Sub\\"}},
        {"texture folder quake1", {"-TexFolder", "tex", "-Quake1"}},
        {"caulk", {"-TexCaulk", "My\\Caulk"}},
        {"debug 1", {"-Debug", "1"}},
        {"debug 3", {"-Debug", "3"}},
        {"debug 4", {"-Debug", "4"}},
    };
    for (const auto& [mode, extra] : modes) {
        std::vector<std::string> arguments = {"-Input", "sample", "-Output", "out"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        add("sample " + mode, copySample, arguments);
    }
    const std::vector<std::pair<std::string, std::vector<std::string>>> textureModes = {
        {"tga", {"-TexExtractTGA", "PALETTE.DAT"}},
        {"wal", {"-TexExtractWAL", "PALETTE.DAT", "PALETTE.DAT"}},
        {"mip", {"-TexExtractMIP", "PALETTE.DAT", "PALETTE.DAT"}},
        {"wad2", {"-TexExtractWAD2", "PALETTE.DAT", "PALETTE.DAT"}},
        {"wad3", {"-TexExtractWAD3", "PALETTE.DAT"}},
    };
    for (const auto& [mode, extra] : textureModes) {
        // Three scenarios come from each texture mode: files in the current folder, files under
        // textures/walls, and a -Quake1 run. For "tga" they are "sample textures tga", "sample
        // textures tga in a folder" and "sample textures tga quake1".
        for (bool folder : {false, true}) {
            // The writers log their "Writing ..." lines at level 2, the level asked for here, so
            // the recording covers the names of the texture files as well as their bytes.
            std::vector<std::string> arguments = {"-Input", "sample", "-Output", "out", "-Debug", "2"};
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            if (folder) arguments.insert(arguments.end(), {"-TexFolder", "textures/walls"});
            add("sample textures " + mode + (folder ? " in a folder" : ""), copySample, arguments);
        }
        std::vector<std::string> arguments = {"-Input", "sample", "-Output", "out", "-Quake1"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        add("sample textures " + mode + " quake1", copySample, arguments);
    }
    add("sample textures missing palette", copySample,
        {"-I", "sample", "-O", "out", "-TexExtractTGA", "nothere.pal"});

    // In the container scenarios the three sample files are not on disk by themselves, so map,
    // tiles and palette all have to come out of the container. The options also spell the palette
    // in lower case, while the sample's name for it is PALETTE.DAT.
    auto packedSample = [] {
        std::vector<containerFile_t> files;
        for (const char* name : sampleNames) files.push_back({name, sampleBytes(name)});
        return files;
    };
    add("grp container", [&] { writeBytes("pak.grp", packGrp(packedSample())); },
        {"-Input", "sample", "-Output", "out", "-Group", "PAK", "-TexExtractWAL", "palette.dat", "palette.dat"});
    add("rff3 container", [&] { writeBytes("pak.rff", packRff(packedSample(), 3)); },
        {"-I", "sample", "-O", "out", "-Group", "pak.rff", "-TETGA", "palette.dat", "-Debug", "1"});

    for (const fixtureMap_t& fixture : fixtureMaps()) {
        // The setup lambda captures this map by value, because it runs after the loop and the list
        // of fixtures are gone.
        map_t map = fixture.map;
        for (const char* format : {"-Quake1", "-Replace"})
            add("fixture " + fixture.name + " " + format, [map] { putMap("in.map", map); },
                {"-I", "in", "-O", "out", format, "-Debug", "3"});
    }
    // These are the formats other than putMap's default, build7. The same sample map is written in
    // each, so differences between the three recordings come from the input format alone.
    for (mapFormat_t format : {mapFormat_t::build5, mapFormat_t::blood600, mapFormat_t::blood700}) {
        map_t map = sampleMap();
        add("sample as " + mapFormatName(format), [map, format] { putMap("in.map", map, format); },
            {"-I", "in", "-O", "out"});
    }

    // Halls of many pillars in one sector: hole bridging over long outer
    // loops, in a grid and scattered in shape, size and place.
    for (const auto& [name, map] : std::vector<std::pair<std::string, map_t>>{
             {"pillar grid", pillarHall(300)}, {"scattered pillars", scatteredPillarHall(400, 7)}}) {
        map_t copy = map;
        for (const char* format : {"-Quake1", "-Replace"})
            add("hall " + name + " " + format, [copy] { putMap("in.map", copy); }, {"-I", "in", "-O", "out", format});
    }

    const std::vector<std::pair<std::string, map_t>> troubles = {
        {"corrupt link", corruptLinkMap()},       {"too small", tooSmallMap()},
        {"unmergeable loop", unmergeableLoopMap()}, {"reversed outline", reversedOutlineMap()},
        {"missing neighbour", missingNeighbourMap()}, {"walls outside", wallsOutsideMap()},
    };
    for (const auto& [name, map] : troubles) {
        map_t copy = map;
        // Every damaged map is run twice, once at debug level 1 and once without the option, so
        // the recordings show which messages depend on the level and whether the level affects the
        // files written.
        add("trouble " + name, [copy] { putMap("in.map", copy); }, {"-I", "in", "-O", "out", "-Debug", "1"});
        add("trouble " + name + " quiet", [copy] { putMap("in.map", copy); }, {"-I", "in", "-O", "out"});
    }

    // Both files hold text that no conversion would produce. If the run leaves one alone, record
    // finds the same hash before and after and omits it, so a refused overwrite shows up as
    // out.map missing from the recorded files.
    auto sampleWithOutput = [] {
        copySample();
        writeText("out.map", "old\n");
        writeText("0.tga", "old\n");
    };
    add("existing output answered no", sampleWithOutput, {"-I", "sample", "-O", "out"}, "n");
    add("existing output answered yes", sampleWithOutput, {"-I", "sample", "-O", "out", "-TETGA", "PALETTE.DAT"},
        "y\ny\ny\ny\ny\ny\ny\ny\ny\ny\n");  // one answer per line
    add("existing output answered always", sampleWithOutput,
        {"-I", "sample", "-O", "out", "-TETGA", "PALETTE.DAT"}, "a");
    // Without an input the program gets /dev/null, so the overwrite question meets the end of
    // input at once instead of waiting for an answer.
    add("existing output input ended", sampleWithOutput, {"-I", "sample", "-O", "out"});
    add("existing output replaced", sampleWithOutput, {"-I", "sample", "-O", "out", "-R", "-TETGA", "PALETTE.DAT"});
    // A log that has changed is recorded whole, so the recording shows whether the earlier line is
    // still in it after the run.
    add("existing log", [] {
            copySample();
            writeText("kelTrace.log", "earlier\r\n");
        },
        {"-I", "sample.MAP", "-O", "out", "-Debug", "2"});

    add("no arguments", [] {}, {});
    add("unknown option", [] {}, {"-I", "a", "-Frobnicate"});
    add("missing option argument", [] {}, {"-Scale", "2"});
    add("bad option value", [] {}, {"-SKip", "roof"});
    add("two texture modes", [] {}, {"-TETGA", "p", "-TEWAD2", "p", "q"});
    add("no source", [] {}, {"-O", "out"});
    add("no destination", [] {}, {"-I", "in"});
    add("missing source", [] {}, {"-I", "in", "-O", "out"});
    // The first four bytes are the version, 99 in little-endian order; the three after it are
    // filler.
    add("unsupported version", [] { writeBytes("in.map", {99, 0, 0, 0, 1, 2, 3}); }, {"-I", "in", "-O", "out"});
    add("truncated map", [] {
            std::vector<uint8_t> bytes = buildMapFile(sampleMap(), mapFormat_t::build7);
            bytes.resize(bytes.size() / 2);
            writeBytes("in.map", bytes);
        },
        {"-I", "in", "-O", "out"});
    add("missing group", copySample, {"-I", "sample", "-O", "out", "-G", "none"});
    return list;
}

// ---- Recording ----------------------------------------------------------------

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    // The standard offset basis and prime of 64-bit FNV-1a. Changing either, or multiplying before
    // the exclusive or, would change every hash in the stored baseline. An empty file hashes to
    // the basis itself.
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The run time is the one thing that differs from run to run.
std::string maskElapsed(std::string text) {
    const std::string marker = "Converted in ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        at += marker.size();
        // Stopping at the carriage return or newline keeps the line ending in the recording:
        // "Converted in 0.12 s\r\n" becomes "Converted in <time>\r\n". The next search starts at
        // the inserted text, which does not contain the marker, so the loop ends.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        text.replace(at, end - at, "<time>");
    }
    return text;
}

// A text shown line by line, each line prefixed so that empty lines, carriage
// returns and a missing final newline stay visible.
std::string quoted(const std::string& text) {
    // The prefix also keeps a printed line that begins with "== " from being taken for a scenario
    // heading by readBaseline. Backslashes are doubled so that a printed backslash followed by r
    // differs from a shown carriage return. An empty text gives no lines at all.
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        bool complete = end != std::string::npos;
        std::string line = text.substr(start, complete ? end - start : std::string::npos);
        std::string shown;
        for (char c : line) {
            if (c == '\r')
                shown += "\\r";
            else if (c == '\\')
                shown += "\\\\";
            else
                shown += c;
        }
        out += "  | " + shown + (complete ? "" : "\\(no newline)") + "\n";
        start = complete ? end + 1 : text.size();
    }
    return out;
}

std::string record(const scenario_t& scenario) {
    // Must come before the setup: the setups write bare names and the files are read back below by
    // names relative to this folder, so it has to be the current folder until the function
    // returns.
    TempDir dir;
    scenario.setup();
    // The hash of every file the setup made, by relative name with forward slashes, taken before
    // the program runs. Below it separates untouched inputs from files that the run created or
    // changed.
    std::map<std::string, uint64_t> before;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file())
            before[std::filesystem::relative(entry.path(), dir.path()).generic_string()] =
                fnv1a(readBytes(entry.path().string()));
    runResult_t run = runSectorsmith(scenario.arguments, scenario.input);

    std::ostringstream out;
    out << "== " << scenario.name << "\n";
    out << "arguments:";
    for (const std::string& argument : scenario.arguments) out << " [" << argument << "]";
    out << "\nstatus: " << run.status << (run.timedOut ? " (timed out)" : "") << "\n";
    out << "stdout:\n" << quoted(maskElapsed(run.out));
    if (!run.err.empty()) out << "stderr:\n" << quoted(run.err);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        std::string name = std::filesystem::relative(entry.path(), dir.path()).generic_string();
        names.push_back(entry.is_directory() ? name + "/" : name);
    }
    // Directory iteration has no defined order, so without sorting the same output could give
    // different recordings on different file systems.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.back() == '/') {
            out << "folder " << name << "\n";
            continue;
        }
        std::vector<uint8_t> bytes = readBytes(name);
        uint64_t hash = fnv1a(bytes);
        auto old = before.find(name);
        // Content decides, not the time of writing: an input rewritten with identical bytes is
        // left out too.
        if (old != before.end() && old->second == hash) continue;  // an input, untouched
        // A log is text and is recorded whole, line by line.
        if (name.ends_with(".log")) {
            out << "file " << name << "\n" << quoted(maskElapsed(std::string(bytes.begin(), bytes.end())));
            continue;
        }
        // Sixteen hexadecimal digits and the terminating zero; the zero padding in the format
        // keeps every hash at the same width.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        out << "file " << name << " " << bytes.size() << " " << hex << "\n";
    }
    return out.str();
}

// The baseline holds what the POSIX build prints. Where a text is the
// system's own (the program name, the reasons of failed writes), this
// platform's value takes its place; everything else must match byte for byte.
std::string forThisPlatform(std::string text) {
    const std::pair<std::string, std::string> texts[] = {
        {"Syntax: sectorsmith [", std::string("Syntax: ") + shownProgramName + " ["},
        {": No such file or directory", ": " + missingFolderReason()},
        {": Not a directory", ": " + notAFolderReason()},
        {": Permission denied", ": " + readOnlyReason()},
        {": Is a directory", ": " + folderReason()},
    };
    for (const auto& [posix, here] : texts) {
        if (posix == here) continue;
        // Searching on from behind the replacement keeps the loop finite even when this platform's
        // text contains the POSIX one.
        for (size_t at = text.find(posix); at != std::string::npos; at = text.find(posix, at + here.size()))
            text.replace(at, posix.size(), here);
    }
    return text;
}

// The stored baseline split into its scenarios, by name.
std::map<std::string, std::string> readBaseline(std::vector<std::string>& order) {
    // The map sorts by name, so the sequence of the file is kept apart in `order`. The heading
    // line stays part of its block because record's text starts with it too. Lines before the
    // first heading belong to no scenario and are dropped.
    std::map<std::string, std::string> blocks;
    std::istringstream in(readText(baselinePath));
    std::string name;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("== ")) {
            name = line.substr(3);
            order.push_back(name);
        }
        if (!name.empty()) blocks[name] += forThisPlatform(line + "\n");
    }
    return blocks;
}

// Where a recording departs from the stored one: the first differing line
// with a few lines of context from each.
std::string firstDifference(const std::string& actual, const std::string& expected) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    };
    std::vector<std::string> a = lines(actual), e = lines(expected);
    size_t at = 0;
    while (at < a.size() && at < e.size() && a[at] == e[at]) ++at;
    auto excerpt = [at](const std::vector<std::string>& text) {
        std::string shown;
        for (size_t i = at; i < text.size() && i < at + 4; ++i) shown += text[i] + "\n";
        return shown.empty() ? std::string("(nothing)\n") : shown;
    };
    return (a.empty() ? std::string() : a[0]) + ": differs at line " + std::to_string(at + 1) + "\nnow:\n" +
           excerpt(a) + "baseline:\n" + excerpt(e);
}

// Mismatches and absent blocks are reported without stopping, so one run lists every scenario that
// differs.
TEST(OutputBaseline, EveryModeGivesTheRecordedBytes) {
    std::vector<scenario_t> all = scenarios();
    // A variable that is set but empty does not count. The file is written after all scenarios
    // have been recorded, and the skip leaves the test before any comparison. Recordings are
    // stored as they come, without undoing what forThisPlatform does, so the baseline holds the
    // POSIX texts only when a POSIX build rewrites it.
    if (const char* update = std::getenv("SECTORSMITH_UPDATE_BASELINE"); update && *update) {
        std::string text;
        for (const scenario_t& scenario : all) text += record(scenario);
        writeText(baselinePath, text);
        GTEST_SKIP() << "baseline rewritten: " << baselinePath;
    }
    ASSERT_TRUE(fileExists(baselinePath)) << baselinePath;
    std::vector<std::string> order;
    std::map<std::string, std::string> expected = readBaseline(order);
    std::vector<std::string> names;
    for (const scenario_t& scenario : all) {
        names.push_back(scenario.name);
        auto stored = expected.find(scenario.name);
        if (stored == expected.end()) {
            ADD_FAILURE() << "no baseline for scenario \"" << scenario.name << "\"";
            continue;
        }
        std::string actual = record(scenario);
        if (actual != stored->second) ADD_FAILURE() << firstDifference(actual, stored->second);
    }
    // Catches what the loop cannot: stored blocks whose scenario no longer exists, and a changed
    // order.
    EXPECT_EQ(names, order) << "the baseline's scenarios differ from the test's";
}

}  // namespace
