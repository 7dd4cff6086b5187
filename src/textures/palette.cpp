#include "textures/palette.h"

#include <algorithm>
#include <array>

#include "base/log.h"
#include "base/memstream.h"
#include "mapin/resource.h"

namespace {

constexpr int32_t tableSize = 65536;
// Only the first 765 bytes are colours; a palette file with shade and
// blending tables is still far below this.
constexpr uint64_t maxPaletteFileSize = 1 << 20;
// Components are quantised by division by 15, so each 5-bit field of a
// table position that a lookup can read is at most 255 / 15 = 17.
constexpr uint32_t quantStep = 15;
constexpr uint32_t levels = 255 / quantStep + 1;

// The level of every component value; 0..255 are at most the top level, so
// no clamping is needed.
constexpr std::array<uint8_t, 256> levelOf = [] {
    std::array<uint8_t, 256> table{};
    for (uint32_t c = 0; c < 256; ++c) table[c] = static_cast<uint8_t>(c / quantStep);
    return table;
}();

uint32_t tablePosition(uint32_t redLevel, uint32_t greenLevel, uint32_t blueLevel) {
    return redLevel * 1024 + greenLevel * 32 + blueLevel;
}

uint32_t component(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// The palette's entries split by component, for searchNearest.
struct paletteComponents_t {
    std::vector<int16_t> red, green, blue;
    std::vector<int32_t> distance;  // to the probe, per entry
};

paletteComponents_t componentsOf(const std::vector<uint32_t>& colors) {
    paletteComponents_t split;
    for (uint32_t color : colors) {
        split.red.push_back(static_cast<int16_t>(component(color, 16)));
        split.green.push_back(static_cast<int16_t>(component(color, 8)));
        split.blue.push_back(static_cast<int16_t>(component(color, 0)));
    }
    split.distance.resize(colors.size());
    return split;
}

// The first palette index with the smallest Euclidean distance to the probe.
// Squared integer distances order the candidates exactly as their square
// roots do, so no root is taken. The distances are all taken first and the
// first smallest found after: two plain passes that the compiler runs over
// many entries at once.
uint8_t searchNearest(paletteComponents_t& palette, int32_t probeRed, int32_t probeGreen, int32_t probeBlue) {
    size_t count = palette.distance.size();
    int32_t* distance = palette.distance.data();
    int32_t best = INT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        // Differences fit in 16 bits, their squares' sum in 32.
        int16_t dr = static_cast<int16_t>(probeRed - palette.red[i]);
        int16_t dg = static_cast<int16_t>(probeGreen - palette.green[i]);
        int16_t db = static_cast<int16_t>(probeBlue - palette.blue[i]);
        distance[i] = int32_t{dr} * dr + int32_t{dg} * dg + int32_t{db} * db;
        best = std::min(best, distance[i]);
    }
    size_t index = 0;
    while (index < count && distance[index] != best) ++index;
    return static_cast<uint8_t>(index < count ? index : 0);
}

// Fills the 18 x 18 x 18 positions that lookups read; the others stay 0 and
// are never read.
void buildLookupTable(color_t& palette) {
    logMessage("Initializing conversion table...", 0);
    palette.lookupTable.assign(tableSize, 0);
    palette.lookupSize = tableSize;
    paletteComponents_t split = componentsOf(palette.colors);
    for (uint32_t r = 0; r < levels; ++r)
        for (uint32_t g = 0; g < levels; ++g)
            for (uint32_t b = 0; b < levels; ++b)
                palette.lookupTable[tablePosition(r, g, b)] =
                    searchNearest(split, static_cast<int32_t>(r * quantStep), static_cast<int32_t>(g * quantStep),
                                  static_cast<int32_t>(b * quantStep));
}

uint32_t opaque(uint32_t red, uint32_t green, uint32_t blue) {
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

}  // namespace

int32_t loadFile(color_t& palette, const std::string& name, const std::string& containerName) {
    clear(palette);
    logMessage("Loading palette: " + name, 0);
    memStream_t stream;
    resourceResult_t found = loadResourceUpTo(stream, name, containerName, maxPaletteFileSize);
    if (found == resourceTooLarge) {
        logMessage("color_t.loadFile:: " + name + " is too large", 0);
        return 1;
    }
    if (found != resourceLoaded) {
        logMessage("color_t.loadFile:: " + name + " no found", 0);
        return 1;
    }
    if (stream.size < 256) {
        logMessage("color_t.loadFile:: " + name + " isn't a .ACT file", 0);
        releaseStream(stream);
        return 1;
    }
    palette.colors.assign(256, 0);
    palette.colorCount = 256;
    uint8_t largest = 0;
    for (int i = 0; i < 255; ++i) {
        uint8_t rgb[3] = {0, 0, 0};  // bytes past the end of a short file read as 0
        for (uint8_t& c : rgb) {
            readU8(stream, c);
            largest = std::max(largest, c);
        }
        palette.colors[i] = opaque(rgb[0], rgb[1], rgb[2]);
    }
    palette.colors[255] = transparentColor;
    if (largest < 64) {
        // Components of 0 to 63 only: a 6-bit VGA palette, scaled to 8 bits.
        logMessage("Converting to ACT...", 0);
        for (int i = 0; i < 255; ++i) {
            uint32_t c = palette.colors[i];
            palette.colors[i] = opaque(component(c, 16) << 2, component(c, 8) << 2, component(c, 0) << 2);
        }
    }
    releaseStream(stream);
    return 0;
}

uint8_t nearestIndex(color_t& palette, uint32_t red, uint32_t green, uint32_t blue) {
    if (palette.colorCount == 0 || palette.colors.empty()) return 0;
    if (palette.lookupSize == 0) buildLookupTable(palette);
    // Arguments are 0..255; larger values are held to the top level so that
    // no position outside the built part is read.
    auto level = [](uint32_t c) { return std::min(c / quantStep, levels - 1); };
    return palette.lookupTable[tablePosition(level(red), level(green), level(blue))];
}

void nearestIndices(color_t& palette, const uint32_t* colors, size_t count, uint8_t* indices) {
    if (palette.colorCount == 0 || palette.colors.empty()) {
        std::fill(indices, indices + count, uint8_t{0});
        return;
    }
    if (palette.lookupSize == 0) buildLookupTable(palette);
    const uint8_t* table = palette.lookupTable.data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = colors[i];
        indices[i] = table[tablePosition(levelOf[component(c, 16)], levelOf[component(c, 8)], levelOf[component(c, 0)])];
    }
}

void clear(color_t& palette) {
    palette.colors.clear();
    palette.colors.shrink_to_fit();
    palette.colorCount = 0;
    palette.lookupTable.clear();
    palette.lookupTable.shrink_to_fit();
    palette.lookupSize = 0;
}
