// Writes the seed corpora of the fuzz targets, one folder per target, from
// the fixture builders: maps of every format, containers, ART files and
// palettes. Usage: make-fuzz-seeds <folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/artbuilder.h"
#include "support/containers.h"
#include "support/largemaps.h"
#include "support/mapbuilder.h"
#include "support/roomshapes.h"

namespace {

namespace fs = std::filesystem;

void writeSeed(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The fuzz input for framing `selector` (see framedMap): the selector byte,
// then the file without the part the framing supplies.
std::vector<uint8_t> framed(uint8_t selector, const std::vector<uint8_t>& file, size_t supplied) {
    size_t skip = std::min(supplied, file.size());
    std::vector<uint8_t> input(1 + file.size() - skip);
    input[0] = selector;
    std::copy(file.begin() + static_cast<long>(skip), file.end(), input.begin() + 1);
    return input;
}

// Two rooms joined by a doorway, one with a pillar and a sloped floor, and a
// sprite: every record kind and every link the readers and geometry meet.
map_t seedMap() {
    map_t map;
    int hall = addSector(map, {rectangleLoop(0, 0, 512, 512), reversedLoop(rectangleLoop(192, 192, 320, 320))},
                         0, -8192, 1, 2, 3);
    addSector(map, {rectangleLoop(512, 128, 896, 384)}, 0, -8192, 4, 5, 6);
    joinSectors(map);
    setSlopes(map, hall, 0, 256);
    map.sectors[0].extra = 1;  // Blood files then carry an extension record
    addSprite(map, 64, 64, 0, 0, 7);
    return map;
}

// The convert target reads a byte of run flags before the framed map.
std::vector<uint8_t> withFlags(uint8_t flags, const std::vector<uint8_t>& input) {
    std::vector<uint8_t> prefixed(input.size() + 1);
    prefixed[0] = flags;
    std::copy(input.begin(), input.end(), prefixed.begin() + 1);
    return prefixed;
}

// The run target reads 13 bytes of options before the framed map: flag
// bytes, a range, two scale bytes and a wall thickness (see run_fuzz.cpp).
std::vector<uint8_t> withOptions(uint8_t flags, uint8_t more, const std::vector<uint8_t>& input) {
    const uint8_t options[13] = {flags, more, 0, 0, 0, 0, 0x00, 0x04, 0x00, 0x04, 7, 7, 96};
    std::vector<uint8_t> prefixed(sizeof options + input.size());
    std::copy(options, options + sizeof options, prefixed.begin());
    std::copy(input.begin(), input.end(), prefixed.begin() + sizeof options);
    return prefixed;
}

void writeMapSeed(const fs::path& root, const std::string& name, const std::vector<uint8_t>& input) {
    writeSeed(root / "loadmap", name, input);
    writeSeed(root / "convert", name, withFlags(0, input));
    writeSeed(root / "convert", name + "-quake1-integer", withFlags(8 | 16, input));
    // Every texture mode once, with ranges, skips, scales and -Playable
    // spread over them.
    const uint8_t runOptions[][2] = {{0, 1}, {8 | 128, 2}, {16 | 32, 3 | 8}, {64 | 8, 4 | 16}, {1 | 4 | 128, 5 | 8 | 32}};
    for (const auto& options : runOptions)
        writeSeed(root / "run", name + "-options-" + std::to_string(options[0]) + "-" + std::to_string(options[1]),
                  withOptions(options[0], options[1], input));
}

// Maps at the count limits, for the targets that convert: every record
// table full (in version 7 and in versions 8 and 9, whose limits are
// larger), the costliest outlines, hundreds of holes in one sector, and a
// town of joined rooms.
void writeLimitSeeds(const fs::path& root) {
    struct limitSeed_t {
        const char* name;
        map_t map;
        mapFormat_t format;
    } seeds[] = {{"limits", mapAtTheLimits(1024, 8192, 4096), mapFormat_t::build7},
                 {"limits-build8", mapAtTheLimits(4096, 16384, 16384), mapFormat_t::build8},
                 {"limits-build9", mapAtTheLimits(4096, 16384, 16384), mapFormat_t::build9},
                 {"worst-shapes", mapOfWorstShapes(), mapFormat_t::build7},
                 {"pillar-hall", pillarHall(1000), mapFormat_t::build7},
                 {"town", townMap(21, 21), mapFormat_t::build7}};
    for (const limitSeed_t& seed : seeds) {
        std::vector<uint8_t> input = framed(0, buildMapFile(seed.map, seed.format), 0);
        writeSeed(root / "loadmap", seed.name, input);
        writeSeed(root / "convert", seed.name, withFlags(0, input));
        writeSeed(root / "run", seed.name, withOptions(0, 0, input));
    }
}

void writeMapSeeds(const fs::path& root) {
    map_t map = seedMap();
    for (mapFormat_t format : allMapFormats) {
        std::vector<uint8_t> file = buildMapFile(map, format, {2, -1, 3});
        std::string name = mapFormatName(format);
        writeMapSeed(root, name + "-raw", framed(0, file, 0));
        if (format == mapFormat_t::build7) writeMapSeed(root, name + "-framed", framed(1, file, 20));
        if (name.rfind("blood", 0) == 0) writeMapSeed(root, name + "-framed", framed(2, file, 4));
    }
}

void writeContainerSeeds(const fs::path& root) {
    std::vector<uint8_t> map = buildMapFile(seedMap(), mapFormat_t::build7);
    std::vector<containerFile_t> files = {{"README.TXT", {'h', 'i'}}, {"E1L1.MAP", map}};
    std::vector<uint8_t> grp = packGrp(files);
    writeSeed(root / "resource", "grp-raw", framed(0, grp, 0));
    writeSeed(root / "resource", "grp", framed(1, grp, 12));
    writeSeed(root / "resource", "dat", framed(2, grp, 12));
    struct rffSeed_t {
        const char* name;
        int major, minor;
        uint8_t selector;  // the target's first byte that supplies this version
    } rffSeeds[] = {{"rff2", 2, 0, 3}, {"rff3", 3, 0, 7}, {"rff3.1", 3, 1, 15}};
    for (const rffSeed_t& seed : rffSeeds) {
        std::vector<uint8_t> rff = packRff(files, seed.major, seed.minor);
        // The target supplies the signature and the version bytes.
        writeSeed(root / "resource", seed.name, framed(seed.selector, rff, 6));
    }
}

void writeTextureSeeds(const fs::path& root) {
    writeSeed(root / "palette", "act", buildActPalette(rampPaletteColors()));
    writeSeed(root / "palette", "vga", buildVgaPalette(toSixBit(rampPaletteColors())));
    writeSeed(root / "palette", "short", std::vector<uint8_t>(256, 63));
    artFileSpec_t art;
    for (int i = 0; i < 9; ++i) {
        int width = 8 << (i % 3), height = 4 << (i % 2);
        art.tiles.push_back({static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                             proceduralTile(width, height, i % 4, i)});
    }
    art.tiles[4] = {0, 32, 0, {}};  // a wanted tile without pixels
    writeSeed(root / "art", "tiles", buildArt(art));
    art.start = 250;
    writeSeed(root / "art", "tiles-250", buildArt(art));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-seeds <folder>\n");
        return 2;
    }
    fs::path root = argv[1];
    writeMapSeeds(root);
    writeLimitSeeds(root);
    writeContainerSeeds(root);
    writeTextureSeeds(root);
    return 0;
}
