#include "support/playablemaps.h"

#include <cmath>

#include "support/mapbuilder.h"

namespace {

const int32_t floorZ = 0;
const int32_t ceilingZ = -16384;

void startIn(map_t& map, int32_t x, int32_t y, int16_t angle = 0) {
    map.startX = x;
    map.startY = y;
    map.startZ = floorZ;
    map.startAngle = angle;
    map.startSector = 0;
}

// A room whose corners lie on a circle at uneven angles, and a second room
// that shares one of its walls, so no wall runs along an axis.
map_t oddAngles() {
    const double degrees[] = {7, 61, 118, 163, 215, 262, 311};
    roomLoop_t room;
    for (double d : degrees)
        room.push_back({int32_t(std::lround(3000 * std::cos(d * 3.141592653589793 / 180))),
                        int32_t(std::lround(3000 * std::sin(d * 3.141592653589793 / 180)))});
    // The neighbour is open to the first room across the wall from room[0] to room[1].
    roomLoop_t neighbour = {room[1], room[0], {room[0].x + 2100, room[0].y + 900}, {room[1].x + 1500, room[1].y + 1700}};
    map_t map;
    addSector(map, {room}, floorZ, ceilingZ, 0, 1, 2);
    addSector(map, {neighbour}, -2048, ceilingZ + 4096, 0, 1, 2);
    joinSectors(map);
    startIn(map, 200, 100, 300);
    return map;
}

map_t stairs() {
    map_t map;
    for (int32_t i = 0; i < 8; ++i)
        addSector(map, {rectangleLoop(i * 512, 0, (i + 1) * 512, 1024)}, floorZ - i * 2048, ceilingZ - 8 * 2048, 0, 1, 2);
    joinSectors(map);
    startIn(map, 256, 512, 0);
    return map;
}

map_t pillars() {
    map_t map;
    addSector(map,
              {rectangleLoop(0, 0, 4096, 4096), reversedLoop(rectangleLoop(512, 512, 768, 768)),
               reversedLoop(rectangleLoop(2048, 512, 2560, 1024)), {{3000, 3000}, {3200, 3300}, {3400, 3000}},
               {{1024, 2048}, {768, 2304}, {1024, 2560}, {1280, 2304}},
               reversedLoop(rectangleLoop(2600, 2000, 2700, 2100))},
              floorZ, ceilingZ, 0, 1, 2);
    startIn(map, 256, 256, 512);
    return map;
}

// A triangle room with a corner of about 12 degrees.
map_t acuteCorner() {
    map_t map;
    addSector(map, {{{0, 0}, {6000, 0}, {0, 1300}}}, floorZ, ceilingZ, 0, 1, 2);
    startIn(map, 600, 300, 1024);
    return map;
}

// Thin solid spikes poking into a room from two of its walls: corners the
// sector turns right around by nearly a full turn.
map_t spikes() {
    map_t map;
    addSector(map, {{{0, 0}, {4096, 0}, {4096, 4096}, {2150, 4096}, {2048, 1500}, {1946, 4096}, {0, 4096},
                     {0, 2300}, {2600, 2048}, {0, 1800}}},
              floorZ, ceilingZ, 0, 1, 2);
    startIn(map, 1024, 512, 256);
    return map;
}

map_t bowTie() {
    map_t map;
    addSector(map, {{{0, 0}, {2048, 2048}, {2048, 0}, {0, 2048}}}, floorZ, ceilingZ, 0, 1, 2);
    startIn(map, 1700, 1024, 1536);
    return map;
}

map_t touchingItself() {
    map_t map;
    addSector(map, {{{0, 0}, {1024, 0}, {1024, 1024}, {2048, 1024}, {2048, 2048}, {1024, 2048}, {1024, 1024}, {0, 1024}}},
              floorZ, ceilingZ, 0, 1, 2);
    startIn(map, 512, 512);
    return map;
}

map_t severalOutlines() {
    map_t map;
    addSector(map, {rectangleLoop(0, 0, 1024, 1024), rectangleLoop(2048, 0, 3072, 512)}, floorZ, ceilingZ, 0, 1, 2);
    startIn(map, 512, 512);
    return map;
}

// A parallaxed ceiling over one room, open to a room with a plain ceiling.
map_t skyRooms() {
    map_t map;
    addSector(map, {{{0, 0}, {2048, 0}, {2048, 512}, {2048, 1536}, {2048, 2048}, {0, 2048}}}, floorZ, ceilingZ - 8192, 0, 1, 2);
    addSector(map, {{{2048, 512}, {3072, 512}, {3072, 1536}, {2048, 1536}}}, floorZ, ceilingZ, 0, 1, 2);
    map.sectors[0].ceilingStat |= 1;
    joinSectors(map);
    startIn(map, 1024, 1024);
    return map;
}

}  // namespace

map_t steppedRoomGrid(int32_t side) {
    map_t map;
    const int32_t size = 512;
    for (int32_t row = 0; row < side; ++row)
        for (int32_t column = 0; column < side; ++column) {
            int32_t step = (row * 7 + column * 3) % 5;
            addSector(map, {rectangleLoop(column * size, row * size, (column + 1) * size, (row + 1) * size)},
                      floorZ - step * 512, ceilingZ - step * 256, 0, 1, 2);
        }
    joinSectors(map);
    startIn(map, size / 2, size / 2);
    return map;
}

std::vector<fixtureMap_t> playableMaps() {
    return {
        {"rooms at odd angles", oddAngles()},
        {"stairs", stairs()},
        {"pillars", pillars()},
        {"acute corner", acuteCorner()},
        {"thin spikes into the room", spikes()},
        {"self-crossing bow tie", bowTie()},
        {"outline touching itself", touchingItself()},
        {"two outlines in one sector", severalOutlines()},
        {"parallaxed sky", skyRooms()},
        {"grid of 8 x 8 rooms", steppedRoomGrid(8)},
    };
}
