// The output records of the geometry: sets of brushes that share two cap
// planes and their cap textures, and the list the conversion fills.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/primitives.h"

struct face_t {
    int32_t tile = 0;  // negative = the caulk texture
    double xScale = 0;
    double yScale = 0;
    double rotation = 0;
    double xOffset = 0;
    double yOffset = 0;
};

struct area_t {
    std::vector<shape_t> shapes;
    int32_t sector = 0;
    int32_t shapeCount = 0;
    face_t faceA;
    face_t faceB;
    plane_t planeA;
    plane_t planeB;
    bool sky = false;  // a parallaxed ceiling: every face is sky when compiled
};

// Where the player starts, in Build units: x, y and the floor height there,
// with the facing already in Quake degrees (0 .. 359, counter-clockwise
// from +x as the Quake map sees it).
struct startSpot_t {
    bool placed = false;
    vertex_t at;
    int32_t angle = 0;
};

struct areaList_t {
    std::vector<area_t> items;
    int32_t count = 0;
    startSpot_t start;  // placed only for maps meant to be compiled
};

void clearAreaList(areaList_t& list);
