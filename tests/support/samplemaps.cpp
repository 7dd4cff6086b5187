#include "support/samplemaps.h"

#include "support/artbuilder.h"
#include "support/mapbuilder.h"

namespace {

// Heights in Build units (z grows downward): rooms 64 Quake units high,
// doorways with a lower lintel.
const int32_t roomFloor = 0;
const int32_t roomCeiling = -16384;
const int32_t doorCeiling = -12288;

// Room A: its right wall is split where doorway 1 opens.
roomLoop_t roomA() {
    return {{0, 0}, {2048, 0}, {2048, 896}, {2048, 1152}, {2048, 2048}, {0, 2048}};
}

roomLoop_t doorway(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return rectangleLoop(x1, y1, x2, y2);
}

// Room B, open to doorway 1 on its left and doorway 2 on its right.
roomLoop_t roomB() {
    return {{2304, 0},    {4352, 0},    {4352, 896},  {4352, 1152},
            {4352, 2048}, {2304, 2048}, {2304, 1152}, {2304, 896}};
}

roomLoop_t pillar() { return reversedLoop(rectangleLoop(3072, 768, 3584, 1280)); }

// Room C, L-shaped, open to doorway 2 on its left and doorway 3 below.
roomLoop_t roomC() {
    return {{4608, 0},    {4864, 0},    {5120, 0},    {6656, 0},    {6656, 1024},
            {5632, 1024}, {5632, 2048}, {4608, 2048}, {4608, 1152}, {4608, 896}};
}

// Room D below room C; its floor rises toward doorway 3.
roomLoop_t roomD() {
    return {{4352, -2304}, {5632, -2304}, {5632, -256}, {5120, -256}, {4864, -256}, {4352, -256}};
}

map_t doorwayRooms() {
    map_t map;
    addSector(map, {roomA()}, roomFloor, roomCeiling, 0, 1, 2);
    addSector(map, {doorway(2048, 896, 2304, 1152)}, roomFloor, doorCeiling, 0, 1, 3);
    addSector(map, {roomB()}, roomFloor, roomCeiling, 0, 1, 2);
    joinSectors(map);
    return map;
}

map_t pillarRoom() {
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 2048, 2048), reversedLoop(rectangleLoop(768, 768, 1280, 1280))},
              roomFloor, roomCeiling, 0, 1, 2);
    return map;
}

map_t lShapedRoom() {
    map_t map;
    addSector(map, {{{0, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}, {1024, 2048}, {0, 2048}}},
              roomFloor, roomCeiling, 0, 1, 2);
    return map;
}

map_t slopedRoom() {
    map_t map;
    int s = addSector(map, {rectangleLoop(0, 0, 2048, 1024)}, 4096, -20480, 4, 5, 2);
    setSlopes(map, s, 384, -512);
    return map;
}

// A corner of 70 degrees at (0, 0) and one of 270 degrees at (2048, 1024).
map_t angledCorners() {
    map_t map;
    addSector(map, {{{0, 0}, {2048, 0}, {2048, 1024}, {2748, 1024}, {2748, 1924}, {700, 1924}}},
              roomFloor, roomCeiling, 0, 1, 2);
    return map;
}

// A notch into the room: the 10-unit wall from (400, 64) to (410, 64) lies
// between two corners of 270 degrees.
map_t notchRoom() {
    map_t map;
    addSector(map,
              {{{0, 0}, {400, 0}, {400, 64}, {410, 64}, {410, 0}, {2048, 0}, {2048, 2048}, {0, 2048}}},
              roomFloor, roomCeiling, 0, 1, 2);
    return map;
}

}  // namespace

map_t sampleMap() {
    map_t map;
    addSector(map, {roomA()}, roomFloor, roomCeiling, 0, 1, 2);
    addSector(map, {doorway(2048, 896, 2304, 1152)}, roomFloor, doorCeiling, 3, 3, 3);
    addSector(map, {roomB(), pillar()}, roomFloor, roomCeiling, 4, 1, 2);
    addSector(map, {doorway(4352, 896, 4608, 1152)}, roomFloor, doorCeiling, 3, 3, 3);
    addSector(map, {roomC()}, roomFloor, roomCeiling, 0, 5, 6);
    addSector(map, {doorway(4864, -256, 5120, 0)}, roomFloor, doorCeiling, 3, 3, 3);
    int sloped = addSector(map, {roomD()}, 4096, roomCeiling, 7, 1, 6);
    setSlopes(map, sloped, 0, -512);
    joinSectors(map);
    // The player starts in the middle of room A.
    map.startX = 1024;
    map.startY = 1024;
    map.startZ = roomFloor;
    return map;
}

std::vector<fixtureMap_t> fixtureMaps() {
    return {
        {"doorway rooms", doorwayRooms()},
        {"pillar room", pillarRoom()},
        {"L-shaped room", lShapedRoom()},
        {"sloped floor and ceiling", slopedRoom()},
        {"corners of 70 and 270 degrees", angledCorners()},
        {"short wall between 270-degree corners", notchRoom()},
        {"sample", sampleMap()},
    };
}

std::vector<sampleFile_t> sampleFiles() {
    artFileSpec_t art;
    for (int tile = 0; tile < sampleTileCount; ++tile) {
        int size = tile == 3 ? 32 : 64;  // the doorway tile is smaller
        art.tiles.push_back({static_cast<uint16_t>(size), static_cast<uint16_t>(size), 0,
                             proceduralTile(size, size, tile % 4, 2 + tile)});
    }
    return {
        {"sample.map", buildMapFile(sampleMap(), mapFormat_t::build7)},
        {"TILES000.ART", buildArt(art)},
        {"PALETTE.DAT", buildVgaPalette(toSixBit(rampPaletteColors()))},
    };
}
