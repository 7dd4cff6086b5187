/*
 * Reads map text line by line, collects three points per face and judges each brush when its
 * closing brace arrives. A brush is judged geometrically: its faces become half-spaces, and each
 * face is rebuilt by clipping a huge square on its plane with all the other planes. Broken syntax
 * ends the reading with a parse error, whereas an unsound brush is only recorded and reading goes
 * on. A separate check works on wall records instead of text and counts how often corner points
 * occur.
 */
#include "support/brushcheck.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "support/tempdir.h"

namespace {

struct vec_t {
    double x = 0, y = 0, z = 0;
};

vec_t operator-(vec_t a, vec_t b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec_t operator+(vec_t a, vec_t b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec_t operator*(vec_t a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(vec_t a, vec_t b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec_t cross(vec_t a, vec_t b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(vec_t a) { return std::sqrt(dot(a, a)); }

// The half-space normal·x <= offset, normal of unit length.
struct halfSpace_t {
    vec_t normal;
    double offset = 0;
};

using polygon_t = std::vector<vec_t>;

// Far beyond any coordinate of a converted map, in Quake units.
const double reach = 1e6;
// Distance from a plane within which a point counts as lying on it.
const double sideTolerance = 1e-7;
const double minimumArea = 1e-6;
const double minimumVolume = 1e-6;

// The square is centred on the plane's point nearest the origin. Since u x v equals the normal,
// its corners run counterclockwise seen from outside, and the signed volume in brushFault depends
// on that order.
polygon_t planeSquare(const halfSpace_t& plane) {
    vec_t n = plane.normal;
    // Picks an axis well away from the normal, so the cross product is at least 0.6 long and the
    // division below is harmless. v needs no scaling, being the product of two perpendicular unit
    // vectors.
    vec_t helper = std::fabs(n.x) < 0.6 ? vec_t{1, 0, 0} : vec_t{0, 1, 0};
    vec_t u = cross(n, helper);
    u = u * (1 / length(u));
    vec_t v = cross(n, u);
    vec_t centre = n * plane.offset;
    return {centre + u * reach + v * reach, centre - u * reach + v * reach,
            centre - u * reach - v * reach, centre + u * reach - v * reach};
}

// Keeps the part of a convex polygon inside the half-space, in the same corner order. The result
// is empty when no corner is inside or on the plane.
polygon_t clipPolygon(const polygon_t& polygon, const halfSpace_t& plane) {
    polygon_t kept;
    size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        vec_t a = polygon[i], b = polygon[(i + 1) % n];
        double da = dot(plane.normal, a) - plane.offset;
        double db = dot(plane.normal, b) - plane.offset;
        if (da <= sideTolerance) kept.push_back(a);
        // A new corner is made only when the edge's ends lie clearly on opposite sides; an end on
        // the plane was already kept and would otherwise appear twice. Distances -1 and 3 put it
        // at -1 / (-1 - 3) = 0.25 of the way from a to b.
        if ((da < -sideTolerance && db > sideTolerance) || (da > sideTolerance && db < -sideTolerance))
            kept.push_back(a + (b - a) * (da / (da - db)));
    }
    return kept;
}

// The result points along the polygon's normal and its length is the area. Fewer than three
// corners give zero.
vec_t areaVector(const polygon_t& polygon) {
    vec_t sum;
    for (size_t i = 0; i < polygon.size(); ++i)
        sum = sum + cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return sum * 0.5;
}

// Faults only maps meant to be compiled must avoid.
std::string compilableFault(const std::vector<halfSpace_t>& planes) {
    for (size_t i = 0; i < planes.size(); ++i) {
        const vec_t& n = planes[i].normal;
        double parts[] = {n.x, n.y, n.z};
        // A normal is near an axis when its other two components are both below 1e-5, and exactly
        // axial when both are 0. (1, 5e-8, 0) is near but not exact, so it is a fault.
        for (int axis = 0; axis < 3; ++axis) {
            bool nearAxis = true, exact = true;
            for (int other = 0; other < 3; ++other) {
                if (other == axis) continue;
                nearAxis = nearAxis && std::fabs(parts[other]) < 1e-5;
                exact = exact && parts[other] == 0;
            }
            if (nearAxis && !exact) return "face " + std::to_string(i) + " is nearly but not exactly axial";
        }
        for (size_t j = i + 1; j < planes.size(); ++j) {
            // Opposite faces of a thin brush have opposite normals and so do not match here,
            // however close they are.
            vec_t d = planes[i].normal - planes[j].normal;
            if (std::fabs(d.x) < 1e-5 && std::fabs(d.y) < 1e-5 && std::fabs(d.z) < 1e-5 &&
                std::fabs(planes[i].offset - planes[j].offset) < 0.01)
                return "faces " + std::to_string(i) + " and " + std::to_string(j) +
                       " lie on nearly the same plane";
        }
    }
    return {};
}

// Empty when the brush is sound, else the first reason it is not.
std::string brushFault(const std::vector<std::array<vec_t, 3>>& faces, const brushCheckOptions_t& options) {
    if (faces.size() < 4) return "fewer than four faces";
    std::vector<halfSpace_t> planes;
    for (size_t i = 0; i < faces.size(); ++i) {
        const auto& f = faces[i];
        // The points (1 1 32), (1 0 32), (0 0 32) give (0, 1, 0) x (-1, 0, 0) = (0, 0, 1): a top
        // facing up, with offset 32. Listing the points in the other order would turn the
        // half-space round.
        vec_t normal = cross(f[0] - f[1], f[2] - f[1]);
        double size = length(normal);
        // Written as a negation so that a NaN length is refused too.
        if (!(size > 0)) return "face " + std::to_string(i) + " has collinear points";
        normal = normal * (1 / size);
        planes.push_back({normal, dot(normal, f[1])});
    }
    // Duplicates must be caught before clipping: points on a plane survive being clipped by it, so
    // both copies would bound a proper face and its share of the volume would count twice.
    for (size_t i = 0; i < planes.size(); ++i)
        for (size_t j = i + 1; j < planes.size(); ++j)
            if (dot(planes[i].normal, planes[j].normal) > 1 - 1e-12 &&
                std::fabs(planes[i].offset - planes[j].offset) < 1e-6)
                return "faces " + std::to_string(i) + " and " + std::to_string(j) +
                       " lie on the same plane";
    if (options.compilable) {
        std::string fault = compilableFault(planes);
        if (!fault.empty()) return fault;
    }
    double volume = 0;
    for (size_t i = 0; i < planes.size(); ++i) {
        polygon_t face = planeSquare(planes[i]);
        for (size_t j = 0; j < planes.size() && !face.empty(); ++j)
            if (j != i) face = clipPolygon(face, planes[j]);
        double area = length(areaVector(face));
        // Comes before the steps below because clipping may have left no corners, and face[0] is
        // read there.
        if (face.size() < 3 || !(area > minimumArea))
            return "face " + std::to_string(i) + " bounds no face of non-zero area";
        // Corners this far out are left over from the starting square, so no other plane closed
        // the face on that side.
        for (const vec_t& p : face)
            if (std::fabs(p.x) > reach / 2 || std::fabs(p.y) > reach / 2 || std::fabs(p.z) > reach / 2)
                return "not closed: face " + std::to_string(i) + " is unbounded";
        // Adds the signed pyramid from the origin to the face. For a 32 x 2 x 32 box with one
        // corner at the origin, three faces add 2048 / 3 each and the three through the origin add
        // 0, giving 2048.
        volume += dot(face[0], areaVector(face)) / 3;
    }
    if (!(volume > minimumVolume)) return "no positive volume";
    return {};
}

bool parseFace(const std::string& line, std::array<vec_t, 3>& face) {
    auto& f = face;
    // Nine conversions mean all three points were read. The texture fields after them are not
    // examined.
    return std::sscanf(line.c_str(), " ( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )", &f[0].x,
                       &f[0].y, &f[0].z, &f[1].x, &f[1].y, &f[1].z, &f[2].x, &f[2].y,
                       &f[2].z) == 9;
}

}  // namespace

// Depth is 0 outside entities, 1 inside an entity and 2 inside a brush. Inside an entity only
// comments, braces and lines starting with a quote are accepted, so even a blank line there is an
// error.
brushReport_t checkBrushes(const std::string& mapText, const brushCheckOptions_t& options) {
    brushReport_t report;
    std::istringstream in(mapText);
    std::string line, comment;
    int depth = 0;
    std::vector<std::array<vec_t, 3>> faces;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string where = "line " + std::to_string(number) + ": ";
        if (line.rfind("//", 0) == 0) {
            comment = line;
        } else if (line == "{") {
            // The comma operator stores the message and then returns the report, with parsed still
            // false and any faults found so far kept.
            if (++depth > 2) return report.parseError = where + "brace nested too deep", report;
            faces.clear();
        } else if (line == "}") {
            if (depth == 0) return report.parseError = where + "unmatched }", report;
            if (depth == 2) {
                std::string reason = brushFault(faces, options);
                // The count is raised only afterwards, so it serves as the brush's index from 0.
                if (!reason.empty()) report.faults.push_back({report.brushCount, comment, reason});
                ++report.brushCount;
                comment.clear();
            }
            --depth;
        } else if (depth == 2) {
            std::array<vec_t, 3> face;
            if (!parseFace(line, face)) return report.parseError = where + "not a face", report;
            faces.push_back(face);
        } else if (depth != 1 || line.empty() || line[0] != '"') {
            return report.parseError = where + "unexpected text", report;
        }
    }
    // Empty text passes this test and is reported as parsed, with no brushes.
    if (depth != 0) return report.parseError = "unclosed brace", report;
    report.parsed = true;
    return report;
}

brushReport_t checkBrushFile(const std::string& path, const brushCheckOptions_t& options) {
    return checkBrushes(readText(path), options);
}

std::string describeFaults(const brushReport_t& report) {
    std::string text = report.parseError;
    for (const brushFault_t& fault : report.faults)
        text += "brush " + std::to_string(fault.brush) + " (" + fault.comment + "): " + fault.reason + "\n";
    return text;
}

std::string unsharedBackCorners(const std::vector<area_t>& wallRecords) {
    // Keys compare exactly, so corners that differ by a rounding error count as different points.
    std::map<std::pair<double, double>, int> uses;
    std::map<std::pair<double, double>, bool> triangleEnds;  // wall ends of three-point prisms
    for (const area_t& area : wallRecords)
        for (const shape_t& shape : area.shapes) {
            for (const point_t& p : shape.points) ++uses[{p.x, p.y}];
            if (shape.count == 3)
                for (int i : {1, 2}) triangleEnds[{shape.points[i].x, shape.points[i].y}] = true;
        }
    std::string faults;
    for (const area_t& area : wallRecords) {
        for (const shape_t& shape : area.shapes) {
            // With four points the pairs below are corner 0 with wall start 3, and corner 1 with
            // wall end 2; with five they are 0 with 4, and 2 with 3.
            if (shape.count < 4) continue;
            // The first back corner belongs to the wall start (the last
            // point), the last one to the wall end (the point before it).
            const point_t* corners[2][2] = {{&shape.points[0], &shape.points[shape.count - 1]},
                                            {&shape.points[shape.count - 3], &shape.points[shape.count - 2]}};
            for (const auto& [corner, end] : corners) {
                // The corner's own prism accounts for one use, so two means that another point
                // coincides with it.
                if (triangleEnds.count({end->x, end->y}) || uses[{corner->x, corner->y}] >= 2) continue;
                faults += "sector " + std::to_string(area.sector) + ": back corner " + std::to_string(corner->x) +
                          ", " + std::to_string(corner->y) + " is not shared\n";
            }
        }
    }
    return faults;
}
