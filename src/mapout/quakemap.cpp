#include "mapout/quakemap.h"

#include <cmath>

#include "base/log.h"
#include "base/numtext.h"
#include "base/paths.h"
#include "mapout/compilable.h"
#include "platform/files.h"

namespace {

// What tells the two output formats apart.
struct mapFormat_t {
    const char* name;
    const char* faceSuffix;  // Quake II: content flags, surface flags, value
    bool wadLine;
};

const mapFormat_t quake1Format = {"Quake I", "", true};
const mapFormat_t quake2Format = {"Quake II", " 0 0 0", false};

const char* const lineEnd = "\r\n";

std::string textureName(int32_t tile, bool caulk) {
    if (caulk) return runSettings.caulkTexture;
    return runSettings.texFolder + std::to_string(tile);
}

std::string capLine(const plane_t& plane, const face_t& face, bool integerPlanes,
                    const mapFormat_t& format) {
    return "( " + formatXYZ(plane.pointA, integerPlanes) + " ) ( " +
           formatXYZ(plane.pointB, integerPlanes) + " ) ( " +
           formatXYZ(plane.pointC, integerPlanes) + " ) " + textureName(face.tile, face.tile < 0) +
           " " + formatReal(face.xOffset) + " " + formatReal(face.yOffset) + " " +
           formatReal(face.rotation) + " " + formatReal(face.xScale) + " " +
           formatReal(face.yScale) + format.faceSuffix + lineEnd;
}

// One vertical side face per edge, in reverse edge order: the plane through
// the edge from b to a, textured by the tile of the edge that leaves b.
std::string sideLines(const shape_t& shape, int32_t n, bool integerPlanes,
                      const mapFormat_t& format) {
    std::string text;
    for (int32_t k = 0; k < n; ++k) {
        const point_t& a = shape.points[n - 1 - k];
        const point_t& b = shape.points[(2 * n - k - 2) % n];
        std::string from = formatXY(a, integerPlanes);
        std::string to = formatXY(b, integerPlanes);
        text += "( " + from + " 1 ) ( " + to + " 1 ) ( " + to + " 0 ) " +
                textureName(b.edgeTile, b.edgeTile == -1) + " 0 0 0 1 1" + format.faceSuffix +
                lineEnd;
    }
    return text;
}

// The faces of a map meant to be compiled: snapped coordinates, exact axial
// faces, and sky on every face of a parallaxed ceiling (Quake II marks them
// with the SURF_SKY surface flag, 4).
struct compilableStyle_t {
    bool integerPlanes = false;
    bool sky = false;
    const mapFormat_t* format = nullptr;

    std::string texture(int32_t tile, bool caulk) const {
        return sky ? runSettings.texFolder + "sky" : textureName(tile, caulk);
    }
    const char* suffix() const { return sky && !format->wadLine ? " 0 4 0" : format->faceSuffix; }
};

std::string compilableCapLine(const plane_t& plane, const face_t& face, const compilableStyle_t& style) {
    return compilableFacePoints(plane.pointA, plane.pointB, plane.pointC, style.integerPlanes) + " " +
           style.texture(face.tile, face.tile < 0) + " " + formatReal(face.xOffset) + " " +
           formatReal(face.yOffset) + " " + formatReal(face.rotation) + " " +
           formatReal(face.xScale) + " " + formatReal(face.yScale) + style.suffix() + lineEnd;
}

std::string compilableSideLines(const shape_t& shape, int32_t n, const compilableStyle_t& style) {
    std::string text;
    for (int32_t k = 0; k < n; ++k) {
        const point_t& a = shape.points[n - 1 - k];
        const point_t& b = shape.points[(2 * n - k - 2) % n];
        text += compilableFacePoints({a.x, a.y, 1}, {b.x, b.y, 1}, {b.x, b.y, 0}, style.integerPlanes) +
                " " + style.texture(b.edgeTile, b.edgeTile == -1) + " 0 0 0 1 1" + style.suffix() +
                lineEnd;
    }
    return text;
}

// The package the wad line names. With a texture folder: the folder + ".wad".
// Without one: the package the WAD modes write beside the input map, whether
// or not this run writes it, seen from the output map's folder, where the map
// compilers look for it.
std::string wadLineName(const std::string& outputName) {
    std::string package = texturePackageName(runSettings.texFolder, runSettings.inputMapName);
    return runSettings.texFolder.empty() ? relativePath(package, folderOf(outputName)) : package;
}

// The whole file as text. Changes texFolder as the header is written.
std::string mapText(const areaList_t& list, bool integerPlanes, const mapFormat_t& format,
                    bool compilable, const vertex_t* start,
                    const std::string& outputName) {
    std::string text = std::string("// entity 0") + lineEnd + "{" + lineEnd +
                       "\"classname\" \"worldspawn\"" + lineEnd;
    if (format.wadLine) {
        text += "\"wad\" \"" + wadLineName(outputName) + "\"" + lineEnd;
        runSettings.texFolder.clear();
    } else {
        runSettings.texFolder += "/";
    }
    int32_t brushNumber = 0;
    for (int32_t i = 0; i < list.count && i < static_cast<int32_t>(list.items.size()); ++i) {
        const area_t& area = list.items[i];
        int32_t shapeCount = std::min<int32_t>(area.shapeCount, area.shapes.size());
        if (shapeCount <= 0) continue;
        compilableStyle_t style{integerPlanes, area.sky, &format};
        std::string caps = compilable ? compilableCapLine(area.planeA, area.faceA, style) +
                                            compilableCapLine(area.planeB, area.faceB, style)
                                      : capLine(area.planeA, area.faceA, integerPlanes, format) +
                                            capLine(area.planeB, area.faceB, integerPlanes, format);
        for (int32_t s = 0; s < shapeCount; ++s) {
            const shape_t& shape = area.shapes[s];
            int32_t n = std::min<int32_t>(shape.count, shape.points.size());
            if (n <= 0) continue;
            text += "// sector[" + std::to_string(area.sector) + "], brush[" +
                    std::to_string(brushNumber) + "]" + lineEnd;
            ++brushNumber;
            text += std::string("{") + lineEnd + caps +
                    (compilable ? compilableSideLines(shape, n, style)
                                : sideLines(shape, n, integerPlanes, format)) +
                    "}" + lineEnd;
        }
    }
    text += std::string("}") + lineEnd;
    if (start) text += startEntityText(*start, list.start.angle, integerPlanes, lineEnd);
    return text;
}

void scaleVertex(vertex_t& v, double fx, double fy, double fz) {
    v.x = v.x * fx;
    v.y = v.y * fy;
    v.z = v.z * fz;
}

void scalePlane(plane_t& plane, double fx, double fy, double fz) {
    scaleVertex(plane.pointA, fx, fy, fz);
    scaleVertex(plane.pointB, fx, fy, fz);
    scaleVertex(plane.pointC, fx, fy, fz);
}

}  // namespace

std::string formatCoord(double value, bool integerPlanes) {
    if (integerPlanes) return formatReal(std::floor(value));
    std::string text = formatReal(value);
    size_t dot = text.find('.');
    if (dot == std::string::npos) return text;
    if (text.find("e-") != std::string::npos) return "0";
    // Cutting decimals off a large value's exponent form would drop its
    // exponent (1.5e+016 is not 1.5e+0): that text stays whole.
    if (text.find("e+") != std::string::npos) return text;
    return text.substr(0, dot + 5);
}

std::string formatXY(const point_t& point, bool integerPlanes) {
    return formatCoord(point.x, integerPlanes) + " " + formatCoord(point.y, integerPlanes);
}

std::string formatXYZ(const vertex_t& vertex, bool integerPlanes) {
    return formatCoord(vertex.x, integerPlanes) + " " + formatCoord(vertex.y, integerPlanes) +
           " " + formatCoord(vertex.z, integerPlanes);
}

void scaleAreas(areaList_t& list, const mapScale_t& scale) {
    if (list.count <= 0) return;
    double fx = scale.xy * 0.0625;
    double fy = scale.xy * -0.0625;
    double fz = scale.z * -0.00390625;
    logMessage(" mapScale: " + formatReal(fx) + ", " + formatReal(fy) + ", " + formatReal(fz), 0);
    for (area_t& area : list.items) {
        scalePlane(area.planeA, fx, fy, fz);
        scalePlane(area.planeB, fx, fy, fz);
        for (shape_t& shape : area.shapes) {
            for (point_t& point : shape.points) {
                point.x = point.x * fx;
                point.y = point.y * fy;
            }
        }
    }
}

int32_t writeQuakeMap(const std::string& name, areaList_t& list, int32_t quake1,
                      int32_t integerPlanes, int32_t playable) {
    logMessage("--- writeQuakeMap ---", 0);
    const mapFormat_t& format = quake1 ? quake1Format : quake2Format;
    logMessage(std::string("mapFormat: ") + format.name, 0);
    scaleAreas(list, runSettings.mapScale);
    if (list.count <= 0) {
        logMessage("writeQuakeMap:: no area to write", 0);
        return quakeMapNoArea;
    }
    // The start stands 24 Quake units above the floor beneath it.
    vertex_t start = list.start.at;
    scaleVertex(start, runSettings.mapScale.xy * 0.0625, runSettings.mapScale.xy * -0.0625,
                runSettings.mapScale.z * -0.00390625);
    start.z += 24;
    bool withStart = playable != 0 && list.start.placed;
    std::string text = mapText(list, integerPlanes != 0, format, playable != 0, withStart ? &start : nullptr,
                               name);
    std::string reason;
    if (!writeFileReplacing(name, text.data(), text.size(), reason)) {
        logMessage("writeQuakeMap:: cannot write " + name + ": " + reason, 0);
        return quakeMapNotWritten;
    }
    return quakeMapWritten;
}
