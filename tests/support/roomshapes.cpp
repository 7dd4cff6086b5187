#include "support/roomshapes.h"

#include <random>

roomLoop_t combLoop(int32_t teeth) {
    int32_t width = teeth * 20 - 10;
    roomLoop_t loop = {{0, 0}, {width, 0}};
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
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> coordinate(0, 9999);
    roomLoop_t loop;
    for (int32_t i = 0; i < count; ++i) loop.push_back({coordinate(random), coordinate(random)});
    return loop;
}
