/*
 * Builds test files in memory as byte vectors, writing multi-byte numbers low byte first through
 * two small helpers. The tile file builder first settles the tile range, then writes header, size
 * tables and pixel blocks in that order, leaving out later parts when the range claims more tiles
 * than are listed. The palette builders share one routine and differ only in the mask they apply.
 * Procedural tiles pick their indices to fit the ramps of sixteen entries that the generated
 * palette is laid out in.
 */
#include "support/artbuilder.h"

#include <algorithm>
#include <cstdint>

namespace {

void putU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

std::vector<uint8_t> buildPalette(const std::vector<rgb_t>& entries, uint8_t mask) {
    // Sized in full from the start, so a short list leaves black entries at the end; entries from
    // the 257th on are ignored.
    std::vector<uint8_t> out(768, 0);
    for (size_t i = 0; i < entries.size() && i < 256; ++i) {
        out[3 * i] = entries[i].red & mask;
        out[3 * i + 1] = entries[i].green & mask;
        out[3 * i + 2] = entries[i].blue & mask;
    }
    return out;
}

}  // namespace

std::vector<uint8_t> buildArt(const artFileSpec_t& spec) {
    // Three tiles from start 10 give end 12; no tiles give end = start - 1 and so a count of 0.
    // The sum is made in 64 bits because start + size could overflow 32 bits.
    int32_t end = spec.end ? *spec.end
                           : static_cast<int32_t>(static_cast<int64_t>(spec.start) +
                                                  static_cast<int64_t>(spec.tiles.size()) - 1);
    // An explicit end below start - 1 makes this negative; it still goes into the count field,
    // while no table entries are written.
    int64_t count = static_cast<int64_t>(end) - spec.start + 1;
    // Size tables are written for the tiles listed, however many the header
    // claims, so a hostile header stays a small file.
    size_t listed = count < 0 ? 0 : std::min<size_t>(static_cast<size_t>(count), spec.tiles.size());
    std::vector<uint8_t> out;
    putU32(out, static_cast<uint32_t>(spec.version));
    putU32(out, static_cast<uint32_t>(spec.tileCountField.value_or(static_cast<int32_t>(count))));
    putU32(out, static_cast<uint32_t>(spec.start));
    putU32(out, static_cast<uint32_t>(end));
    // False only when the range claims more tiles than are listed: 5 claimed and 3 listed leaves
    // three widths and nothing after them. A range shorter than the list counts as complete, and
    // the surplus tiles are dropped.
    bool complete = listed == static_cast<size_t>(std::max<int64_t>(count, 0));
    for (size_t i = 0; i < listed; ++i) putU16(out, spec.tiles[i].width);
    if (complete) {
        for (size_t i = 0; i < listed; ++i) putU16(out, spec.tiles[i].height);
        for (size_t i = 0; i < listed; ++i) putU32(out, spec.tiles[i].animation);
        // Pixel blocks stop at the cut, so a huge claimed tile costs nothing.
        size_t limit = spec.truncateTo.value_or(SIZE_MAX);
        for (size_t i = 0; i < listed && out.size() < limit; ++i) {
            const artTileSpec_t& tile = spec.tiles[i];
            // The loop condition keeps out.size() below limit, so the subtraction cannot wrap. A
            // 64 x 64 tile with 100 bytes given gets those 100 and then 3996 zeros; bytes beyond
            // the tile's area are dropped.
            size_t bytes = std::min(static_cast<size_t>(tile.width) * tile.height, limit - out.size());
            size_t given = std::min(bytes, tile.columns.size());
            out.insert(out.end(), tile.columns.begin(), tile.columns.begin() + static_cast<ptrdiff_t>(given));
            out.insert(out.end(), bytes - given, 0);
        }
    }
    // Needed for cuts that fall inside the header or tables, which are written without regard to
    // the limit. A limit past the end adds no bytes.
    if (spec.truncateTo && *spec.truncateTo < out.size()) out.resize(*spec.truncateTo);
    return out;
}

std::vector<uint8_t> columnMajor(int width, int height, const std::function<uint8_t(int x, int y)>& index) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(width) * height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) out.push_back(index(x, y));
    return out;
}

std::vector<uint8_t> buildActPalette(const std::vector<rgb_t>& entries) { return buildPalette(entries, 0xFF); }

std::vector<uint8_t> buildVgaPalette(const std::vector<rgb_t>& entries) { return buildPalette(entries, 0x3F); }

std::vector<rgb_t> rampPaletteColors() {
    // Hue of each ramp as the share of red, green and blue out of 4.
    static const uint8_t hues[16][3] = {
        {4, 4, 4}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {4, 4, 0}, {0, 4, 4}, {4, 0, 4}, {4, 2, 0},
        {2, 4, 0}, {0, 2, 4}, {4, 0, 2}, {3, 2, 1}, {1, 2, 3}, {2, 3, 1}, {4, 3, 3}, {3, 3, 4},
    };
    std::vector<rgb_t> colors(256);
    for (int ramp = 0; ramp < 16; ++ramp)
        for (int shade = 0; shade < 16; ++shade) {
            // With share 4, shade 0 gives 4 * 1 * 255 / 64 = 15 and shade 15 gives 255, so even
            // the darkest shade is not black where the share is not 0.
            auto level = [&](int share) { return static_cast<uint8_t>(share * (shade + 1) * 255 / 64); };
            colors[ramp * 16 + shade] = {level(hues[ramp][0]), level(hues[ramp][1]), level(hues[ramp][2])};
        }
    // Replaces the brightest shade of the last ramp.
    colors[255] = {255, 0, 255};
    return colors;
}

std::vector<rgb_t> toSixBit(const std::vector<rgb_t>& colors) {
    std::vector<rgb_t> out;
    for (const rgb_t& c : colors)
        out.push_back({static_cast<uint8_t>(c.red / 4), static_cast<uint8_t>(c.green / 4),
                       static_cast<uint8_t>(c.blue / 4)});
    return out;
}

std::vector<uint8_t> proceduralTile(int width, int height, int style, int ramp) {
    auto shadeAt = [style](int x, int y) -> int {
        switch (style & 3) {
            case 0: {  // bricks of 16 x 8 with a dark mortar line, every other row shifted
                int row = y / 8;
                // Odd rows move by half a brick: the upright joint is at x = 15 in row 0 and at x
                // = 7 in row 1, where (7 + 8) % 16 is 15.
                int bx = (x + (row % 2) * 8) % 16;
                if (y % 8 == 7 || bx == 15) return 2;
                return 9 + ((x / 16 + row) % 3);
            }
            case 1:  // 8 x 8 checks
                return ((x / 8 + y / 8) % 2) ? 12 : 5;
            case 2:  // diagonal stripes
                return 3 + ((x + y) / 4) % 10;
            default: {  // rings around the centre
                // Doubled coordinates keep the centre (15.5, 15.5) in integers; it does not move
                // with width or height.
                int dx = 2 * x - 31, dy = 2 * y - 31;
                return 2 + ((dx * dx + dy * dy) / 96) % 12;
            }
        }
    };
    // Only the low four bits of ramp count, so 17 selects ramp 1 and base is at most 240.
    uint8_t base = static_cast<uint8_t>((ramp & 15) * 16);
    return columnMajor(width, height, [&](int x, int y) {
        // Keeping shades within 1..14 leaves out both ends of a ramp, so the highest index is 254
        // and the magenta entry 255 is never used.
        return static_cast<uint8_t>(base + std::clamp(shadeAt(x, y), 1, 14));
    });
}
