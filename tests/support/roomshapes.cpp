/*
 * Generates outlines and whole maps that push size and shape to extremes, reproducibly. The loop
 * functions return bare corner lists near the origin; the map functions place such lists in
 * separate grid cells, add them as sectors and keep the totals of walls and sectors under control.
 */
#include "support/roomshapes.h"

#include <algorithm>
#include <random>

roomLoop_t combLoop(int32_t teeth) {
    // The last tooth has no gap after it: three teeth span 0-10, 20-30 and 40-50, so the width is
    // 50.
    int32_t width = teeth * 20 - 10;
    roomLoop_t loop = {{0, 0}, {width, 0}};
    // The base ran left to right, so the teeth are walked right to left. With two corners per
    // valley the loop has 4 * teeth points, 960 for 240 teeth.
    for (int32_t t = teeth - 1; t >= 0; --t) {
        int32_t right = t * 20 + 10, left = t * 20;
        loop.push_back({right, 40});
        loop.push_back({left, 40});
        if (t > 0) {
            loop.push_back({left, 10});
            loop.push_back({left - 10, 10});
        }
    }
    return loop;
}

roomLoop_t pillarLoop(int32_t x, int32_t y, int32_t size) {
    return {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
}

roomLoop_t tangledLoop(int32_t count, uint32_t seed) {
    // The seed fixes the sequence, but the standard leaves the distribution's mapping open, so
    // another standard library may give other points.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> coordinate(0, 9999);
    roomLoop_t loop;
    for (int32_t i = 0; i < count; ++i) loop.push_back({coordinate(random), coordinate(random)});
    return loop;
}

namespace {

// The loop moved by (dx, dy).
roomLoop_t moved(roomLoop_t loop, int32_t dx, int32_t dy) {
    for (roomPoint_t& point : loop) {
        point.x += dx;
        point.y += dy;
    }
    return loop;
}

// The corner of grid cell `cell`: cells are 16384 units apart, room for the
// 10000-unit tangled loops.
roomPoint_t cellCorner(int32_t cell) { return {(cell % 32) * 16384, (cell / 32) * 16384}; }

}  // namespace

map_t mapAtTheLimits(int sectors, int walls, int sprites) {
    map_t map;
    // Whole division: 8192 / 1024 / 4 = 2. The totals come out exact only if walls is a multiple
    // of 4 * sectors.
    int side = walls / sectors / 4;  // walls per side of a room
    for (int s = 0; s < sectors; ++s) {
        // Rooms are 128 wide on a pitch of 256, so no two touch.
        int32_t x = (s % 64) * 256, y = (s / 64) * 256;
        roomLoop_t loop;
        // Each side stops one step short of its far corner, which the next side adds, so no point
        // repeats.
        for (int i = 0; i < side; ++i) loop.push_back({x + 128 * i / side, y});
        for (int i = 0; i < side; ++i) loop.push_back({x + 128, y + 128 * i / side});
        for (int i = 0; i < side; ++i) loop.push_back({x + 128 - 128 * i / side, y + 128});
        for (int i = 0; i < side; ++i) loop.push_back({x, y + 128 - 128 * i / side});
        addSector(map, {loop}, 0, -4096);
    }
    for (int i = 0; i < sprites; ++i) addSprite(map, 16, 16, 0, 0);
    return map;
}

map_t mapOfWorstShapes() {
    map_t map;
    auto add = [&map](const std::vector<roomLoop_t>& loops) {
        // The sector count before adding is the new sector's index, so each call takes the next
        // free cell.
        roomPoint_t corner = cellCorner(static_cast<int32_t>(map.sectors.size()));
        std::vector<roomLoop_t> placed;
        for (const roomLoop_t& loop : loops) placed.push_back(moved(loop, corner.x, corner.y));
        int sector = addSector(map, placed, 0, -8192, 1, 2, 3);
        setSlopes(map, sector, static_cast<int16_t>(sector * 37 % 2048 - 1024), static_cast<int16_t>(sector * 91 % 512));
    };
    add({tangledLoop(1900, 1)});
    std::vector<roomLoop_t> pillared = {rectangleLoop(0, 0, 10000, 10000)};
    // Pillars of 200 on pitches of 480 and 640 stay apart, and the furthest reach x = 9420 and y =
    // 7980, inside the room.
    for (int32_t p = 0; p < 250; ++p) pillared.push_back(pillarLoop(100 + (p % 20) * 480, 100 + (p / 20) * 640, 200));
    add(pillared);         // 1004 walls
    add({combLoop(240)});  // 960 walls
    add({tangledLoop(1000, 2)});
    // The other 1020 sectors share the remaining walls as small tangled rooms
    // of three to five corners.
    int32_t remaining = classicMapLimits.walls - static_cast<int32_t>(map.walls.size());
    int32_t rooms = classicMapLimits.sectors - static_cast<int32_t>(map.sectors.size());
    for (int32_t r = 0; r < rooms; ++r) {
        int32_t left = rooms - r;
        // The share is recomputed for each room: 3328 walls for 1020 rooms give 752 rooms of
        // three, then 268 of four.
        int32_t walls = std::clamp(remaining / left, 3, 5);
        // The last room takes whatever is left, so that the wall total is met exactly.
        if (r == rooms - 1) walls = remaining;
        add({tangledLoop(walls, static_cast<uint32_t>(100 + r))});
        remaining -= walls;
    }
    joinSectors(map);
    return map;
}
