#include "geometry/mitre.h"

#include <cmath>

namespace {

// Past this many thicknesses from its corner a mitre is cut square.
const double longestMitre = 4;
const double shortestEdge = 0.0001;

xy_t add(xy_t a, xy_t b) { return {a.x + b.x, a.y + b.y}; }
xy_t sub(xy_t a, xy_t b) { return {a.x - b.x, a.y - b.y}; }
xy_t scale(xy_t a, double s) { return {a.x * s, a.y * s}; }
double dot(xy_t a, xy_t b) { return a.x * b.x + a.y * b.y; }
double cross(xy_t a, xy_t b) { return a.x * b.y - a.y * b.x; }
double length(xy_t a) { return std::sqrt(dot(a, a)); }

// Unit direction from p to q; false when they coincide.
bool direction(xy_t p, xy_t q, xy_t& u) {
    xy_t d = sub(q, p);
    double l = length(d);
    if (!(l > 0)) return false;
    u = scale(d, 1 / l);
    return true;
}

// The side behind a wall running along u: (uy, -ux), away from its sector.
xy_t backNormal(xy_t u) { return {u.y, -u.x}; }

// True when the polygon turns left at every corner and has no tiny edge.
bool convexCounterClockwise(const std::vector<xy_t>& points) {
    size_t n = points.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        xy_t a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
        if (!(length(sub(b, a)) >= shortestEdge)) return false;
        xy_t ab = sub(b, a), bc = sub(c, b);
        if (!(cross(ab, bc) > 1e-9 * length(ab) * length(bc))) return false;
    }
    return true;
}

}  // namespace

mitreCorner_t mitreCorner(xy_t from, xy_t at, xy_t to, double thickness) {
    xy_t u1, u2;
    bool before = direction(from, at, u1);
    bool after = direction(at, to, u2);
    if (!before && !after) u1 = u2 = {1, 0};
    if (!before) u1 = u2;
    if (!after) u2 = u1;
    xy_t n1 = backNormal(u1), n2 = backNormal(u2);
    xy_t sum = add(n1, n2);
    double denominator = 1 + dot(n1, n2);
    mitreCorner_t corner;
    // The mitre point at + T (n1 + n2) / (1 + n1·n2) lies T from both offset
    // lines. Where the sector turns right the point lies inside the solid
    // wedge between the two walls, however far: only the corners the sector
    // turns left around (acute room corners) reach out into the void and are
    // cut square.
    bool solidWedge = cross(u1, u2) < 0;
    if (denominator > 0 && (solidWedge || length(sum) <= longestMitre * denominator)) {
        corner.tip = add(at, scale(sum, thickness / denominator));
        return corner;
    }
    double sumLength = length(sum);
    xy_t bisector = sumLength > 1e-12 ? scale(sum, 1 / sumLength) : u1;
    double reach = longestMitre * thickness;
    corner.cut = true;
    corner.tip = add(at, scale(bisector, reach));
    double s = (reach - thickness * dot(n1, bisector)) / dot(u1, bisector);
    double t = (reach - thickness * dot(n2, bisector)) / dot(u2, bisector);
    corner.first = add(add(at, scale(n1, thickness)), scale(u1, s));
    corner.second = add(add(at, scale(n2, thickness)), scale(u2, t));
    return corner;
}

std::vector<xy_t> mitredBackPoints(xy_t p0, xy_t a, xy_t b, xy_t p3, double thickness) {
    mitreCorner_t start = mitreCorner(p0, a, b, thickness);
    mitreCorner_t end = mitreCorner(a, b, p3, thickness);
    std::vector<xy_t> back;
    if (start.cut) {
        back = {start.tip, start.second};
    } else {
        back = {start.tip};
    }
    if (end.cut) {
        back.push_back(end.first);
        back.push_back(end.tip);
    } else {
        back.push_back(end.tip);
    }
    std::vector<xy_t> shape = back;
    shape.push_back(b);
    shape.push_back(a);
    if (convexCounterClockwise(shape)) return back;
    xy_t u;
    if (!direction(a, b, u)) u = {1, 0};
    return {add(scale(add(a, b), 0.5), scale(backNormal(u), thickness))};
}
