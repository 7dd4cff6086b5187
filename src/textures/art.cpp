#include "textures/art.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "base/memstream.h"
#include "mapin/resource.h"

namespace {

constexpr uint32_t headerSize = 16;
// Far above any ART file of the games; the tiles decoded from one file are
// bounded by its size, so this bounds the memory of an extraction too.
constexpr uint64_t maxArtFileSize = 64 << 20;


// An unsigned 16-bit value at a 64-bit offset of the image, with zeros for
// the bytes past its end (a value cut in half keeps its low byte). The size
// tables are read in place, so a header that claims billions of tiles costs
// no memory.
uint32_t u16At(const memStream_t& stream, uint64_t offset) {
    uint32_t low = offset < stream.size ? stream.data[offset] : 0;
    uint32_t high = offset + 1 < stream.size ? stream.data[offset + 1] : 0;
    return low | high << 8;
}

// The walk through one file, with the list position that persists across
// files.
struct artScan_t {
    memStream_t& stream;
    const std::string& name;
    const std::vector<int32_t>& wanted;
    size_t& next;  // index of the next wanted number
    std::vector<tile_t>& tiles;
    const color_t& palette;
    std::vector<int32_t>& empty;  // wanted numbers dealt with that have no size
    uint64_t decoded = 0;  // pixel bytes of this file extracted so far
    bool headerRead = false;  // the file is an ART file of version 1 with tiles
};

bool allDealtWith(const artScan_t& scan) { return scan.next >= scan.wanted.size(); }

uint32_t colorOf(const color_t& palette, uint8_t index) {
    return index < palette.colors.size() ? palette.colors[index] : 0;
}

// Column-major indices from `offset` on become row-major colours; bytes past
// the end of the file read as index 0.
tile_t decodeTile(const artScan_t& scan, int32_t number, uint32_t width, uint32_t height, uint64_t offset) {
    tile_t tile;
    tile.width = static_cast<int32_t>(width);
    tile.height = static_cast<int32_t>(height);
    tile.tileNumber = number;
    tile.pixels.resize(static_cast<size_t>(width) * height);
    for (uint32_t x = 0; x < width; ++x)
        for (uint32_t y = 0; y < height; ++y, ++offset) {
            uint8_t index = offset < scan.stream.size ? scan.stream.data[offset] : 0;
            tile.pixels[static_cast<size_t>(y) * width + x] = colorOf(scan.palette, index);
        }
    return tile;
}

// Deals with the wanted tile `number`: extracted when it has a size and its
// pixel block fits in the file. The blocks of a sound file lie within it, and
// one cut short adds at most one file's worth for the tile it ends in; past
// twice the file's size, tiles made of missing bytes are refused like an
// oversized one, so a small hostile file cannot claim gigabytes of pixels.
void takeTile(artScan_t& scan, int32_t number, uint32_t width, uint32_t height, uint64_t offset) {
    uint64_t bytes = static_cast<uint64_t>(width) * height;
    if (bytes > scan.stream.size || scan.decoded + bytes > 2 * static_cast<uint64_t>(scan.stream.size)) {
        logMessage("loadArt:: tile[" + std::to_string(number) + "] is larger than " + scan.name, 0);
    } else if (bytes > 0) {
        scan.tiles.push_back(decodeTile(scan, number, width, height, offset));
        scan.decoded += bytes;
    } else {
        scan.empty.push_back(number);
    }
    ++scan.next;
}

// Tiles whose size entries lie past the end of the file have size 0: a
// wanted one among them is dealt with and dropped, without a scan of each
// number in between.
void dropSizelessTiles(artScan_t& scan, int64_t first, int64_t last) {
    while (!allDealtWith(scan) && scan.wanted[scan.next] >= first && scan.wanted[scan.next] <= last)
        scan.empty.push_back(scan.wanted[scan.next++]);
}

// Scans the tiles of one file. False when the walk must stop.
bool scanArtFile(artScan_t& scan) {
    memStream_t& stream = scan.stream;
    int32_t version = 0, tileCountField = 0, start = 0, end = 0;
    readS32(stream, version);
    if (version != 1) {
        logMessage("loadArt:: " + scan.name + " is not version 1", 0);
        return false;
    }
    readS32(stream, tileCountField);
    readS32(stream, start);
    readS32(stream, end);
    int64_t count = static_cast<int64_t>(end) - start + 1;
    if (count < 1) {
        logMessage("loadArt:: " + scan.name + " is not a valid ART file", 0);
        return false;
    }
    scan.headerRead = true;
    uint64_t widths = headerSize, heights = widths + 2 * count;
    uint64_t pixelOffset = headerSize + 8 * static_cast<uint64_t>(count);
    // Only the tiles whose height entry begins inside the file can have a size.
    int64_t sized = heights >= scan.stream.size ? 0 : std::min<int64_t>(count, (scan.stream.size - heights + 1) / 2);
    for (int64_t i = 0; i < sized; ++i) {
        int32_t number = static_cast<int32_t>(start + i);
        uint32_t width = u16At(scan.stream, widths + 2 * i), height = u16At(scan.stream, heights + 2 * i);
        if (scan.wanted[scan.next] == number) {
            takeTile(scan, number, width, height, pixelOffset);
            if (allDealtWith(scan)) return false;
        }
        pixelOffset += static_cast<uint64_t>(width) * height;
    }
    dropSizelessTiles(scan, start + sized, end);
    return !allDealtWith(scan);
}

// The numbers from index `from` on: the first 16, then "...".
std::string numberList(const std::vector<int32_t>& numbers, size_t from) {
    constexpr size_t shown = 16;
    std::string text;
    for (size_t i = from; i < numbers.size() && i - from < shown; ++i)
        text += (i == from ? "" : ", ") + std::to_string(numbers[i]);
    return numbers.size() - from > shown ? text + ", ..." : text;
}

// What the walk could not deliver, so that a short texture set never goes
// unnoticed: the wanted numbers never reached, with where the walk stopped,
// and those that have no size.
void logShortfall(const std::vector<int32_t>& wanted, size_t next, const std::vector<int32_t>& empty,
                  const std::string& stoppedAt) {
    if (next < wanted.size())
        logMessage("loadArt:: " + std::to_string(wanted.size() - next) + " wanted tile(s) not found: " +
                       numberList(wanted, next) + " (" +
                       stoppedAt + ")",
                   0);
    if (!empty.empty())
        logMessage("loadArt:: " + std::to_string(empty.size()) + " wanted tile(s) are empty: " +
                       numberList(empty, 0),
                   0);
}

}  // namespace

std::string artFileName(int fileNumber) {
    std::string digits = std::to_string(fileNumber);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return "TILES" + digits + ".ART";
}

void clear(tile_t& tile) {
    tile.pixels.clear();
    tile.pixels.shrink_to_fit();
    tile.width = 0;
    tile.height = 0;
    tile.tileNumber = 0;
}

int32_t loadArt(const std::vector<int32_t>& wanted, std::vector<tile_t>& tiles, const color_t& palette,
             const std::string& containerName) {
    size_t next = 0;
    std::vector<int32_t> empty;
    std::string stoppedAt;
    int32_t result = artRead;
    for (int fileNumber = 0; next < wanted.size(); ++fileNumber) {
        std::string name = artFileName(fileNumber);
        logMessage("loadArt:: loading " + name + "...", 2);
        memStream_t stream;
        resourceResult_t found = loadResourceUpTo(stream, name, containerName, maxArtFileSize);
        if (found == resourceTooLarge) {
            logMessage("loadArt:: " + name + " is too large", 0);
            stoppedAt = "stopped at " + name;
            if (fileNumber == 0) result = artUnreadable;
            break;
        }
        if (found != resourceLoaded) {
            if (fileNumber == 0) logMessage("loadArt:: " + name + " no found", 0);
            stoppedAt = "no " + name;
            if (fileNumber == 0) result = artUnreadable;
            break;
        }
        artScan_t scan{stream, name, wanted, next, tiles, palette, empty};
        bool goOn = scanArtFile(scan);
        releaseStream(stream);
        if (!goOn) {
            stoppedAt = "stopped at " + name;
            if (fileNumber == 0 && !scan.headerRead) result = artUnreadable;
            break;
        }
    }
    logShortfall(wanted, next, empty, stoppedAt);
    return result;
}
