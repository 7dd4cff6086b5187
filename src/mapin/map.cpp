/*
 * Loads a map by name, from disk or a container, and logs the outcome. loadMap fetches the bytes
 * into a stream, readMapFile chooses the Blood or the Build reader by the first four, and the
 * result code picks the log lines. The map is cleared at the start and again after a failure, so
 * no half-read level is left behind.
 */
#include "mapin/map.h"

#include <cstring>

#include "base/log.h"
#include "base/memstream.h"
#include "mapin/bloodmap.h"
#include "mapin/buildmap.h"
#include "mapin/resource.h"

namespace {

// Picks the reader by the first four bytes of the file.
mapResult_t readMapFile(map_t& map, memStream_t& stream, bool& blood) {
    uint8_t head[4] = {0, 0, 0, 0};
    uint32_t got = sizeof head;
    readBlock(stream, head, got);
    // The readers expect the stream at 0 and take the version or signature from it themselves.
    seekTo(stream, 0);
    uint32_t version = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
    // Read as a number the signature is 0x1A4D4C42, far above 9, so it cannot pass for a Build
    // version.
    blood = std::memcmp(head, bloodSignature, 4) == 0;
    if (blood) return readBloodMap(map, stream);
    if (version >= firstBuildMapVersion && version <= lastBuildMapVersion) return readBuildMap(map, stream);
    return mapUnsupported;
}

std::string versionText(const map_t& map, bool blood) {
    if (!blood) return std::to_string(map.mapVersion);
    // The high byte is the major version and the low byte the minor: 0x0603 gives 6.3.
    return std::to_string((map.mapVersion >> 8) & 0xFF) + "." + std::to_string(map.mapVersion & 0xFF) +
           " (Blood)";
}

}  // namespace

mapResult_t loadMap(map_t& map, const std::string& name, const std::string& containerName) {
    clearMap(map);
    logMessage("--- loadMap ---", 0);
    memStream_t stream;
    // Stands when the resource is missing; the other two outcomes replace it below.
    mapResult_t result = mapNotFound;
    bool blood = false;
    resourceResult_t found = loadResourceUpTo(stream, name, containerName, maxMapFileSize);
    if (found == resourceLoaded) result = readMapFile(map, stream, blood);
    if (found == resourceTooLarge) result = mapCorrupted;
    releaseStream(stream);
    if (result != mapLoaded) clearMap(map);
    switch (result) {
    case mapLoaded:
        logMessage("mapVersion: " + versionText(map, blood), 0);
        logMessage("numSectors: " + std::to_string(map.numSectors), 0);
        logMessage("  numWalls: " + std::to_string(map.numWalls), 0);
        logMessage("numSprites: " + std::to_string(map.numSprites), 0);
        break;
    case mapNotFound: logMessage("loadMap:: file no found", 0); break;
    case mapCorrupted: logMessage("loadMap:: file is corrupted", 0); break;
    default: logMessage("loadMap:: unsupported format", 0); break;
    }
    logMessage("", 0);
    return result;
}

void clearMap(map_t& map) { map = map_t{}; }
