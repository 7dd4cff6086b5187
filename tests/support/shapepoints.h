// Shapes from point lists, and their points as comparable tuples
// (x, y, edge tile) for the floor and ceiling tests.
#pragma once

#include <tuple>
#include <vector>

#include "geometry/primitives.h"

using pointText_t = std::tuple<double, double, int>;

inline shape_t makeShape(const std::vector<point_t>& points) {
    shape_t shape;
    shape.points = points;
    shape.count = int32_t(points.size());
    return shape;
}

inline std::vector<pointText_t> pointsOf(const shape_t& shape) {
    std::vector<pointText_t> out;
    for (const point_t& p : shape.points) out.push_back({p.x, p.y, p.edgeTile});
    return out;
}
