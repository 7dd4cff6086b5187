// The runner of hostile-input cases through the built program: each case
// must end with its expected status and messages, without a sanitizer
// report, and a run that fails must leave an existing destination byte for
// byte as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/artbuilder.h"
#include "support/mapbuilder.h"
#include "support/runner.h"

extern const std::string precious;

// Two rooms joined by a doorway: the healthy base the cases damage.
map_t twoRooms();

void putMap(const map_t& map, mapFormat_t format = mapFormat_t::build7, const bloodOptions_t& blood = {});

// The two rooms as in.map, with palette.act and TILES000.ART beside them.
void putTextures(const artFileSpec_t& art, size_t paletteBytes = 768);

// ART file TILES000.ART with tiles 0 to `count` - 1 of 16 x 16 pixels.
artFileSpec_t smallTiles(int count);

// A file of `size` bytes that takes no room on disk: all zeros after `head`.
void putSparse(const std::string& name, const std::vector<uint8_t>& head, uintmax_t size);

// Whether the file starts as a converted map does.
bool isConverted(const std::string& name);

// What a case expects of the destination map.
enum class outcome_t {
    byStatus,   // a failed run keeps it byte for byte, a sound one converts it
    converted,  // written anew although the run fails (a later step failed)
    kept,       // byte for byte as it was
};

struct hostileCase_t {
    std::string name;
    std::function<void()> setup;  // writes in.map (and any other input) into the current folder
    std::vector<std::string> extraArguments;
    int status;
    std::vector<std::string> messages;
    outcome_t outcome = outcome_t::byStatus;
    std::vector<std::string> unchanged = {};  // more files that must keep their bytes
    std::string output = "out.map";            // the -Output argument, given "precious" unless empty
    std::optional<std::string> input = {};     // stdin; -Replace is passed without it
    std::function<void(const runResult_t&)> check = {};  // what else must hold afterwards
    runLimits_t limits = {30, 768};
    std::string source = "in.map";  // the -Input argument
};

// The names in the current folder (and its subfolders) of temporary files
// that a replaced file leaves behind when it is not cleaned up.
std::vector<std::string> leftTemporaries();

// Runs the case in a fresh folder. `playable`: the run also writes a map
// meant to be compiled, whose own messages differ; only the end of the run
// is looked for then.
void runCase(const hostileCase_t& c, bool playable = false);
