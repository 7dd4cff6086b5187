/*
 * Writes brush face points and the player start as map text with tidy coordinates. A face that is
 * almost square to an axis is first levelled onto one coordinate, then each number is snapped to
 * the 1/16 grid or to four decimals, and only then printed. With integerPlanes the snapped value
 * is floored to a whole number instead of keeping its fraction.
 */
#include "mapout/compilable.h"

#include <cmath>
#include <cstdio>

#include "base/numtext.h"

namespace {

// 0.0625 is exact in binary and has just four decimals, so a value on the grid prints without
// loss.
const double gridStep = 1.0 / 16;
const double gridTolerance = 1e-6;
const double axialTolerance = 1e-5;
// From here on a double has no four decimals to round to.
const double largestDecimal = 1e15;

double component(const vertex_t& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void setComponent(vertex_t& v, int axis, double value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// Four decimals, trailing zeros and a trailing "." dropped.
std::string fourDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    // Only the fraction is trimmed: 2.5000 becomes 2.5 and 3.0000 becomes 3, while zeros before
    // the point stay.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

}  // namespace

double snapCoord(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= largestDecimal) return value;
    // 1.0625004 lies within the tolerance of 17/16 and becomes 1.0625; 0.3 is too far from 5/16
    // and goes on to the four-decimal rounding.
    double grid = std::nearbyint(value / gridStep) * gridStep;
    if (std::fabs(value - grid) <= gridTolerance) return grid;
    double rounded = std::nearbyint(value * 10000) / 10000;
    // -0.00001 rounds to -0, which prints like the zero of a negated axis.
    return rounded;
}

std::string formatSnappedCoord(double value, bool integerPlanes) {
    // Snapping must come before the floor: 63.9999999 snaps to 64 and stays 64, where a floor
    // alone would give 63.
    double snapped = snapCoord(value);
    if (integerPlanes) return formatReal(std::floor(snapped));
    if (!std::isfinite(snapped) || std::fabs(snapped) >= largestDecimal) return formatReal(snapped);
    return fourDecimals(snapped);
}

std::string compilableFacePoints(vertex_t p1, vertex_t p2, vertex_t p3, bool integerPlanes) {
    vertex_t u{p1.x - p2.x, p1.y - p2.y, p1.z - p2.z};
    vertex_t v{p3.x - p2.x, p3.y - p2.y, p3.z - p2.z};
    vertex_t n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    double size = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Points that coincide or lie on one line have no normal; they are written without levelling.
    if (size > 0) {
        for (int axis = 0; axis < 3; ++axis) {
            bool axial = true;
            for (int other = 0; other < 3; ++other)
                if (other != axis && std::fabs(component(n, other) / size) >= axialTolerance) axial = false;
            if (!axial) continue;
            // The plane moves outward to the outermost point, never into the brush.
            bool outward = component(n, axis) > 0;
            // With heights 64, 64.0002 and 64, all three points take 64.0002 if the normal points
            // up and 64 if it points down.
            double level = component(p1, axis);
            for (const vertex_t* p : {&p2, &p3}) {
                double c = component(*p, axis);
                if (outward ? c > level : c < level) level = c;
            }
            for (vertex_t* p : {&p1, &p2, &p3}) setComponent(*p, axis, level);
            break;
        }
    }
    std::string text;
    for (const vertex_t* p : {&p1, &p2, &p3}) {
        if (!text.empty()) text += " ";
        text += "( " + formatSnappedCoord(p->x, integerPlanes) + " " +
                formatSnappedCoord(p->y, integerPlanes) + " " + formatSnappedCoord(p->z, integerPlanes) +
                " )";
    }
    return text;
}

std::string startEntityText(const vertex_t& origin, int32_t angle, bool integerPlanes,
                            const char* lineEnd) {
    std::string at = formatSnappedCoord(origin.x, integerPlanes) + " " +
                     formatSnappedCoord(origin.y, integerPlanes) + " " +
                     formatSnappedCoord(origin.z, integerPlanes);
    // The leading std::string makes each + join strings, as two char pointers cannot be added.
    return std::string("// entity 1") + lineEnd + "{" + lineEnd +
           "\"classname\" \"info_player_start\"" + lineEnd + "\"origin\" \"" + at + "\"" + lineEnd +
           "\"angle\" \"" + std::to_string(angle) + "\"" + lineEnd + "}" + lineEnd;
}
