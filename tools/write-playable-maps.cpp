// Writes the maps that output meant to be compiled is checked on, as Build
// version 7 files, for converting with -Playable and compiling by hand.
// Usage: write-playable-maps <folder>  (also grid32.map and town28.map, the
// largest)
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "support/largemaps.h"
#include "support/mapbuilder.h"
#include "support/playablemaps.h"

namespace {

bool writeMap(const std::string& path, const map_t& map) {
    std::vector<uint8_t> bytes = buildMapFile(map, mapFormat_t::build7);
    std::string reason;
    if (!writeFileReplacing(path, bytes.data(), bytes.size(), reason)) {
        std::fprintf(stderr, "write-playable-maps: cannot write %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    if (!isFolder(folder) && !makeFolder(folder)) return 1;
    int index = 0;
    for (const fixtureMap_t& fixture : playableMaps())
        if (!writeMap(folder + "/play" + std::to_string(index++) + ".map", fixture.map)) return 1;
    for (const fixtureMap_t& fixture : fixtureMaps())
        if (!writeMap(folder + "/fixture" + std::to_string(index++) + ".map", fixture.map)) return 1;
    bool written = writeMap(folder + "/grid32.map", steppedRoomGrid(32));
    // About 7100 walls, near the 8192 a version 7 map may hold.
    written = written && writeMap(folder + "/town28.map", townMap(28, 28));
    return written ? 0 : 1;
}
