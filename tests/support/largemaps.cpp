/*
 * Generates large maps by arithmetic on row, column and index, or from a seeded random generator,
 * so the size is set by the arguments. Rooms are built as point loops, the outer one first and
 * pillars after it, and handed to addSector. Maps of several rooms call joinSectors once, after
 * the last room exists.
 */
#include "support/largemaps.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "support/mapbuilder.h"
#include "support/roomshapes.h"

namespace {

const int32_t roomSize = 512;
const int32_t doorFrom = 192;  // doorway span along a side, from its start
const int32_t doorTo = 320;

// Tells whether a room has a doorway to its right neighbour; the next function does so for the one
// below. Together they give rooms with an even row + column doorways right and up, and the others
// left and down, wherever a neighbour exists.
bool verticalDoor(int32_t row, int32_t column) { return (row + column) % 2 == 0; }
bool horizontalDoor(int32_t row, int32_t column) { return (row + column) % 2 == 1; }

// The room's outer loop in rectangleLoop's order (top, right, bottom, left
// side), with the doorway points inserted where a door leads out.
roomLoop_t townRoom(int32_t row, int32_t column, int32_t rows, int32_t columns) {
    int32_t x1 = column * roomSize, y1 = row * roomSize;
    int32_t x2 = x1 + roomSize, y2 = y1 + roomSize;
    roomLoop_t loop;
    loop.push_back({x1, y1});
    if (row > 0 && horizontalDoor(row - 1, column)) {
        loop.push_back({x1 + doorFrom, y1});
        loop.push_back({x1 + doorTo, y1});
    }
    loop.push_back({x2, y1});
    if (column + 1 < columns && verticalDoor(row, column)) {
        loop.push_back({x2, y1 + doorFrom});
        loop.push_back({x2, y1 + doorTo});
    }
    loop.push_back({x2, y2});
    if (row + 1 < rows && horizontalDoor(row, column)) {
        loop.push_back({x1 + doorTo, y2});
        loop.push_back({x1 + doorFrom, y2});
    }
    loop.push_back({x1, y2});
    // Asks with the neighbour's column, so both rooms agree. Rooms (0, 0) and (0, 1) both get the
    // points (512, 192) and (512, 320), in opposite order because their loops run opposite ways
    // along the shared side.
    if (column > 0 && verticalDoor(row, column - 1)) {
        loop.push_back({x1, y1 + doorTo});
        loop.push_back({x1, y1 + doorFrom});
    }
    return loop;
}

}  // namespace

map_t townMap(int32_t rows, int32_t columns) {
    map_t map;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            int32_t index = row * columns + column;
            std::vector<roomLoop_t> loops = {townRoom(row, column, rows, columns)};
            if (index % 3 == 0) {
                // The offset is at most 192 across and 208 down, and the size at most 96, so the
                // pillar stays inside its room.
                loops.push_back(pillarLoop(column * roomSize + 96 + index % 7 * 16,
                                           row * roomSize + 112, 64 + index % 5 * 8));
            }
            int32_t floorZ = (row * 7 + column * 3) % 5 * 256;
            // Heights grow downwards in Build, so the ceiling is the smaller value, 8192 to 9728
            // above the floor.
            int sector = addSector(map, loops, floorZ, floorZ - 8192 - index % 4 * 512,
                                   int16_t(index % 17), int16_t(index % 13), int16_t(index % 29));
            if (index % 5 == 0) setSlopes(map, sector, int16_t(-64 - index % 9 * 16), int16_t(96 + index % 11 * 8));
        }
    }
    joinSectors(map);
    return map;
}

map_t pillarHall(int32_t pillars) {
    // At least 1 even for no pillars, since the next line divides by it. 100 pillars give 45 per
    // row and 144 / 45 = 3 rows.
    int32_t perRow = std::min<int32_t>(45, std::max<int32_t>(1, pillars));
    int32_t rows = (pillars + perRow - 1) / perRow;
    std::vector<roomLoop_t> loops = {rectangleLoop(0, 0, perRow * 40 + 20, rows * 40 + 20)};
    for (int32_t i = 0; i < pillars; ++i)
        loops.push_back(pillarLoop(20 + i % perRow * 40, 20 + i / perRow * 40, 20));
    map_t map;
    addSector(map, loops, 0, -1024);
    return map;
}

map_t scatteredPillarHall(int32_t pillars, uint32_t seed) {
    std::mt19937 random(seed);
    // A pillar reaches at most 20 + 30 = 50 from its grid point; with points 100 apart, neighbours
    // may touch but not overlap.
    std::uniform_int_distribution<int32_t> jitter(-20, 20), size(8, 30), kind(0, 2);
    int32_t perRow = std::max<int32_t>(1, int32_t(std::sqrt(double(pillars))));
    int32_t rows = (pillars + perRow - 1) / perRow;
    std::vector<roomLoop_t> loops = {rectangleLoop(0, 0, perRow * 100 + 100, rows * 100 + 100)};
    for (int32_t i = 0; i < pillars; ++i) {
        // The draws come in the order x, y, size, kind; changing it changes the map a seed gives.
        int32_t x = 100 + i % perRow * 100 + jitter(random), y = 100 + i / perRow * 100 + jitter(random);
        int32_t s = size(random);
        switch (kind(random)) {
            case 0: loops.push_back(pillarLoop(x - s, y - s, 2 * s)); break;
            // Runs the opposite way round to the outer loop, as does the triangle below.
            case 1: loops.push_back({{x, y - s}, {x - s, y}, {x, y + s}, {x + s, y}}); break;
            default: loops.push_back({{x, y - s}, {x - s, y + s}, {x + s, y + s}}); break;
        }
    }
    map_t map;
    addSector(map, loops, 0, -1024);
    return map;
}

map_t roomGrid(int32_t side) {
    map_t map;
    for (int32_t row = 0; row < side; ++row)
        for (int32_t column = 0; column < side; ++column)
            addSector(map, {rectangleLoop(column * 256, row * 256, column * 256 + 256, row * 256 + 256)},
                      0, -8192, 0, 1, 2);
    joinSectors(map);
    return map;
}
