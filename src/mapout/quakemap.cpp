#include "mapout/quakemap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "base/numtext.h"
#include "base/tasks.h"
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

std::string textureName(const quakeMapOptions_t& options, int32_t tile, bool caulk) {
    if (caulk) return options.caulkTexture;
    return options.texturePrefix + std::to_string(tile);
}

// The bytes of one piece of a map file, in a buffer of its own or in room
// lent to the text that made it.
struct mapBytes_t {
    std::unique_ptr<char[]> owned;
    const char* bytes = nullptr;
    size_t size = 0;
};

// Map text, written into room reserved for all of it (left uninitialised:
// every byte handed out is written first), its own or lent to it; it moves
// to a larger buffer of its own only when the room runs out. A line asks
// for room for its longest possible text, writes it with plain copies and
// then commits what it used.
class mapText_t {
public:
    explicit mapText_t(size_t reserve) : owned_(new char[reserve]), buffer_(owned_.get()), capacity_(reserve) {}
    mapText_t(char* room, size_t capacity) : buffer_(room), capacity_(capacity) {}

    char* room(size_t count) {
        if (capacity_ - used_ < count) {
            size_t capacity = std::max(capacity_ * 2, used_ + count);
            std::unique_ptr<char[]> larger(new char[capacity]);
            std::memcpy(larger.get(), buffer_, used_);
            owned_ = std::move(larger);
            buffer_ = owned_.get();
            capacity_ = capacity;
        }
        return buffer_ + used_;
    }
    void commit(const char* end) { used_ = size_t(end - buffer_); }
    void append(std::string_view text) { commit(put(room(text.size()), text)); }
    std::string_view view() const { return std::string_view(buffer_, used_); }
    void clear() { used_ = 0; }
    mapBytes_t take() {
        mapBytes_t text{std::move(owned_), buffer_, used_};
        buffer_ = nullptr;
        capacity_ = used_ = 0;
        return text;
    }

    static char* put(char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }

private:
    std::unique_ptr<char[]> owned_;
    char* buffer_ = nullptr;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

const size_t intTextCapacity = 12;  // "-2147483648"
// Longest texts of one point ("x y") and one vertex ("x y z").
const size_t xyCapacity = 2 * realTextCapacity + 1;
const size_t xyzCapacity = 3 * realTextCapacity + 2;
// The fixed characters of a side line or a cap line, generously.
const size_t lineFrame = 64;

// The texts of numbers written lately, found again by their bits: a map
// repeats its values (the corners of a box share their x and y, most faces
// the same offsets and scales), and copying a text is far cheaper than
// writing it.
class numberTexts_t {
public:
    enum kind_t { coordinates, integerCoordinates, reals };

    explicit numberTexts_t(kind_t kind) : kind_(kind) {
        slot_t zero;
        zero.size = uint8_t(write(zero.text, 0.0) - zero.text);
        slots_.fill(zero);
    }
    // The text of the value at `out`, which has room for realTextCapacity
    // characters, all of which it may write.
    char* put(char* out, double value) {
        uint64_t bits = std::bit_cast<uint64_t>(value);
        slot_t& slot = slots_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - slotBits)];
        if (slot.bits != bits) {
            slot.bits = bits;
            slot.size = uint8_t(write(slot.text, value) - slot.text);
        }
        std::memcpy(out, slot.text, realTextCapacity);
        return out + slot.size;
    }

private:
    static const int slotBits = 8;
    struct slot_t {
        uint64_t bits = 0;  // +0.0
        uint8_t size = 0;
        char text[realTextCapacity];
    };

    char* write(char* out, double value) const {
        if (kind_ == reals) return writeReal(out, value);
        return writeCoord(out, value, kind_ == integerCoordinates);
    }

    kind_t kind_;
    std::array<slot_t, 1 << slotBits> slots_;
};

numberTexts_t::kind_t coordinateKind(bool integerPlanes) {
    return integerPlanes ? numberTexts_t::integerCoordinates : numberTexts_t::coordinates;
}

char* putXY(char* out, double x, double y, numberTexts_t& coords) {
    out = coords.put(out, x);
    *out++ = ' ';
    return coords.put(out, y);
}

char* putXYZ(char* out, const vertex_t& v, numberTexts_t& coords) {
    out = putXY(out, v.x, v.y, coords);
    *out++ = ' ';
    return coords.put(out, v.z);
}

// Short texts are copied as one block of blockCopy characters whatever
// their length: a copy of fixed size is a few moves, where a copy of any
// length is a call. The characters past the text's end are written over by
// what follows; the room of a line holds blockCopy more than its text, and
// every text so copied has that many characters readable from its start.
const size_t blockCopy = 32;

char* putBlock(char* out, std::string_view text) {
    if (text.size() > blockCopy) return mapText_t::put(out, text);
    std::memcpy(out, text.data(), blockCopy);
    return out + text.size();
}

// A text kept with the padding putBlock reads.
struct blockText_t {
    std::string padded;
    size_t size = 0;
    explicit blockText_t(std::string_view text)
        : padded(std::string(text) + std::string(blockCopy, ' ')), size(text.size()) {}
    std::string_view view() const { return std::string_view(padded.data(), size); }
};

// The texts every face line of the map shares: the texture names (the
// caulk texture, or the folder and the tile number) and the line ends, the
// Quake II flags included.
struct faceTexts_t {
    blockText_t folder;
    blockText_t caulk;
    blockText_t sideEnd;  // after a side face's texture name
    blockText_t capEnd;   // after a cap face's last value

    faceTexts_t(const quakeMapOptions_t& options, std::string_view suffix)
        : folder(options.texturePrefix), caulk(options.caulkTexture),
          sideEnd(" 0 0 0 1 1" + std::string(suffix) + "\r\n"), capEnd(std::string(suffix) + "\r\n") {}
    size_t nameCapacity() const { return std::max(folder.size + intTextCapacity, caulk.size); }
    char* putName(char* out, int32_t tile, bool isCaulk) const {
        if (isCaulk) return putBlock(out, caulk.view());
        return writeInt(putBlock(out, folder.view()), tile);
    }
};

// The numbers of a chunk's lines.
struct chunkNumbers_t {
    numberTexts_t coords;
    numberTexts_t reals{numberTexts_t::reals};
    explicit chunkNumbers_t(bool integerPlanes) : coords(coordinateKind(integerPlanes)) {}
};

void appendCapLine(mapText_t& caps, const plane_t& plane, const face_t& face, chunkNumbers_t& numbers,
                   const faceTexts_t& texts) {
    char* p = caps.room(3 * xyzCapacity + texts.nameCapacity() + 5 * realTextCapacity + texts.capEnd.size +
                        lineFrame + blockCopy);
    p = mapText_t::put(p, "( ");
    p = putXYZ(p, plane.pointA, numbers.coords);
    p = mapText_t::put(p, " ) ( ");
    p = putXYZ(p, plane.pointB, numbers.coords);
    p = mapText_t::put(p, " ) ( ");
    p = putXYZ(p, plane.pointC, numbers.coords);
    p = mapText_t::put(p, " ) ");
    p = texts.putName(p, face.tile, face.tile < 0);
    for (double value : {face.xOffset, face.yOffset, face.rotation, face.xScale, face.yScale}) {
        *p++ = ' ';
        p = numbers.reals.put(p, value);
    }
    caps.commit(putBlock(p, texts.capEnd.view()));
}

// The text of every point of a shape, "x y", each written once: every side
// face uses two of them. Each is followed by at least blockCopy readable
// characters.
struct pointTexts_t {
    std::string text;
    std::vector<uint32_t> starts;  // point i is text[starts[i], starts[i + 1])

    void fill(const shape_t& shape, int32_t n, numberTexts_t& coords) {
        // Grown only, so that no shape pays for clearing the room again.
        size_t room = size_t(n) * xyCapacity + blockCopy;
        if (text.size() < room) text.resize(room);
        if (starts.size() < size_t(n) + 1) starts.resize(size_t(n) + 1);
        char* base = text.data();
        char* p = base;
        for (int32_t i = 0; i < n; ++i) {
            starts[i] = uint32_t(p - base);
            p = putXY(p, shape.points[i].x, shape.points[i].y, coords);
        }
        starts[n] = uint32_t(p - base);
    }
    std::string_view at(int32_t i) const {
        return std::string_view(text.data() + starts[i], starts[i + 1] - starts[i]);
    }
};

// One vertical side face per edge, in reverse edge order: the plane through
// the edge from b to a, textured by the tile of the edge that leaves b.
void appendSideLines(mapText_t& out, const shape_t& shape, int32_t n, const pointTexts_t& points,
                     const faceTexts_t& texts) {
    size_t longest = 3 * xyCapacity + texts.nameCapacity() + texts.sideEnd.size + lineFrame + blockCopy;
    for (int32_t a = n - 1; a >= 0; --a) {
        int32_t b = a == 0 ? n - 1 : a - 1;
        std::string_view to = points.at(b);
        char* p = out.room(longest);
        p = mapText_t::put(p, "( ");
        p = putBlock(p, points.at(a));
        p = mapText_t::put(p, " 1 ) ( ");
        p = putBlock(p, to);
        p = mapText_t::put(p, " 1 ) ( ");
        p = putBlock(p, to);
        p = mapText_t::put(p, " 0 ) ");
        int16_t tile = shape.points[b].edgeTile;
        p = texts.putName(p, tile, tile == -1);
        out.commit(putBlock(p, texts.sideEnd.view()));
    }
}

// Room for the text of records [first, end), estimated from their brushes
// and points.
size_t estimatedSize(const areaList_t& list, int32_t first, int32_t end) {
    size_t size = 256;
    for (int32_t i = first; i < end; ++i)
        for (const shape_t& shape : list.items[i].shapes) size += 400 + shape.points.size() * 100;
    return size;
}

// The faces of a map meant to be compiled: snapped coordinates, exact axial
// faces, and sky on every face of a parallaxed ceiling (Quake II marks them
// with the SURF_SKY surface flag, 4).
struct compilableStyle_t {
    bool integerPlanes = false;
    bool sky = false;
    const mapFormat_t* format = nullptr;
    const quakeMapOptions_t* options = nullptr;

    std::string texture(int32_t tile, bool caulk) const {
        return sky ? options->texturePrefix + "sky" : textureName(*options, tile, caulk);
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

// The shapes of a record that make brushes.
int32_t brushShapes(const area_t& area) { return std::min<int32_t>(area.shapeCount, area.shapes.size()); }

int32_t brushCount(const area_t& area) {
    int32_t brushes = 0;
    for (int32_t s = 0; s < brushShapes(area); ++s)
        if (std::min<int32_t>(area.shapes[s].count, area.shapes[s].points.size()) > 0) ++brushes;
    return brushes;
}

// A run of records whose text is made apart from the others' (on several
// threads) and written after the text before it: records [first, end),
// whose first brush has the number firstBrush, with room for its text at
// `offset` of the room of all chunks.
struct textChunk_t {
    int32_t first, end, firstBrush;
    size_t offset, room;
};

// About this many brushes make one chunk: enough text to be worth a task,
// few enough for the threads to share a map's work evenly. The cut depends
// on the list alone, never on the threads.
const int32_t chunkBrushes = 128;

// The chunks' room starts at `offset`.
std::vector<textChunk_t> textChunks(const areaList_t& list, size_t offset) {
    std::vector<textChunk_t> chunks;
    int32_t records = std::min<int32_t>(list.count, list.items.size());
    int32_t brushes = 0;
    textChunk_t chunk{0, 0, 0, offset, 0};
    for (int32_t i = 0; i < records; ++i) {
        brushes += brushCount(list.items[i]);
        if (brushes - chunk.firstBrush < chunkBrushes && i + 1 < records) continue;
        chunk.end = i + 1;
        chunk.room = estimatedSize(list, chunk.first, chunk.end);
        chunks.push_back(chunk);
        chunk = {i + 1, 0, brushes, chunk.offset + chunk.room, 0};
    }
    return chunks;
}

// The two cap lines that every brush of a record shares.
void capLines(mapText_t& caps, const area_t& area, const quakeMapOptions_t& options, const mapFormat_t& format,
              const faceTexts_t& texts, chunkNumbers_t& numbers) {
    caps.clear();
    if (options.playable) {
        compilableStyle_t style{options.integerPlanes, area.sky, &format, &options};
        caps.append(compilableCapLine(area.planeA, area.faceA, style));
        caps.append(compilableCapLine(area.planeB, area.faceB, style));
        return;
    }
    appendCapLine(caps, area.planeA, area.faceA, numbers, texts);
    appendCapLine(caps, area.planeB, area.faceB, numbers, texts);
}

// The brushes of one chunk.
void appendChunk(mapText_t& out, const areaList_t& list, const textChunk_t& chunk, const quakeMapOptions_t& options,
                 const mapFormat_t& format, const faceTexts_t& texts) {
    bool integerPlanes = options.integerPlanes;
    mapText_t caps(1024);
    pointTexts_t points;
    chunkNumbers_t numbers(integerPlanes);
    int32_t brushNumber = chunk.firstBrush;
    for (int32_t i = chunk.first; i < chunk.end; ++i) {
        const area_t& area = list.items[i];
        int32_t shapeCount = brushShapes(area);
        if (shapeCount <= 0) continue;
        capLines(caps, area, options, format, texts, numbers);
        for (int32_t s = 0; s < shapeCount; ++s) {
            const shape_t& shape = area.shapes[s];
            int32_t n = std::min<int32_t>(shape.count, shape.points.size());
            if (n <= 0) continue;
            char* p = out.room(2 * intTextCapacity + caps.view().size() + lineFrame);
            p = mapText_t::put(p, "// sector[");
            p = writeInt(p, area.sector);
            p = mapText_t::put(p, "], brush[");
            p = writeInt(p, brushNumber);
            p = mapText_t::put(p, "]\r\n{\r\n");
            out.commit(mapText_t::put(p, caps.view()));
            ++brushNumber;
            if (options.playable) {
                out.append(compilableSideLines(shape, n, {integerPlanes, area.sky, &format, &options}));
            } else {
                points.fill(shape, n, numbers.coords);
                appendSideLines(out, shape, n, points, texts);
            }
            out.append("}\r\n");
        }
    }
}

// The whole file as text, in pieces to be written one after the other:
// the world entity's opening lines, the brushes chunk by chunk, the end.
// They are made in one room reserved for all of them: one after the other
// by a single thread, or each in its own part by several, moved together
// afterwards, so that the file is written in one block.
struct mapPieces_t {
    std::unique_ptr<char[]> room;
    std::vector<mapBytes_t> pieces;
};

// Room for the opening lines and for the end of the file.
const size_t headRoom = 256;
const size_t tailRoom = 512;

// Moves the pieces together at the start of the room when every one of them
// stayed in its part of it; a piece that outgrew its part keeps the pieces
// apart.
void joinPieces(mapPieces_t& text) {
    size_t size = 0;
    for (const mapBytes_t& piece : text.pieces) {
        if (piece.owned) return;
        size += piece.size;
    }
    // Each piece lies at or after the end of the ones before it.
    char* end = text.room.get();
    for (const mapBytes_t& piece : text.pieces) {
        std::memmove(end, piece.bytes, piece.size);
        end += piece.size;
    }
    text.pieces.resize(1);
    text.pieces.front() = mapBytes_t{nullptr, text.room.get(), size};
}

void appendOpening(mapText_t& out, const quakeMapOptions_t& options, const mapFormat_t& format) {
    out.append("// entity 0\r\n{\r\n\"classname\" \"worldspawn\"\r\n");
    if (format.wadLine) {
        out.append("\"wad\" \"");
        out.append(options.wadName);
        out.append("\"\r\n");
    }
}

void appendEnd(mapText_t& out, const areaList_t& list, const quakeMapOptions_t& options, const vertex_t* start) {
    out.append("}\r\n");
    if (start) out.append(startEntityText(*start, list.start.angle, options.integerPlanes, lineEnd));
}

mapPieces_t mapText(const areaList_t& list, const quakeMapOptions_t& options, const mapFormat_t& format,
                    const vertex_t* start) {
    size_t head = headRoom + options.wadName.size();
    std::vector<textChunk_t> chunks = textChunks(list, head);
    size_t tail = chunks.empty() ? head : chunks.back().offset + chunks.back().room;
    mapPieces_t text;
    text.room.reset(new char[tail + tailRoom]);
    std::vector<mapBytes_t>& pieces = text.pieces;
    faceTexts_t texts(options, format.faceSuffix);
    if (!options.team || options.team->threads() == 1) {
        mapText_t out(text.room.get(), tail + tailRoom);
        appendOpening(out, options, format);
        for (const textChunk_t& chunk : chunks) appendChunk(out, list, chunk, options, format, texts);
        appendEnd(out, list, options, start);
        pieces.push_back(out.take());
        return text;
    }
    pieces.resize(chunks.size() + 2);
    mapText_t opening(text.room.get(), head);
    appendOpening(opening, options, format);
    pieces.front() = opening.take();
    runTasks(options.team, chunks.size(), [&](size_t c) {
        mapText_t out(text.room.get() + chunks[c].offset, chunks[c].room);
        appendChunk(out, list, chunks[c], options, format, texts);
        pieces[c + 1] = out.take();
    });
    mapText_t end(text.room.get() + tail, tailRoom);
    appendEnd(end, list, options, start);
    pieces.back() = end.take();
    joinPieces(text);
    return text;
}

// Writes the pieces one after the other through the replace helper, each
// in one write.
bool writePieces(const std::string& name, const std::vector<mapBytes_t>& pieces, std::string& reason) {
    replaceFile_t out;
    if (!openReplaceWith(out, name, pieces.front().bytes, pieces.front().size, reason)) return false;
    for (size_t i = 1; i < pieces.size(); ++i) writeReplace(out, pieces[i].bytes, pieces[i].size);
    bool ok = commitReplace(out);
    reason = out.reason;
    return ok;
}

bool finite(const vertex_t& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finite(const plane_t& plane) { return finite(plane.pointA) && finite(plane.pointB) && finite(plane.pointC); }

bool finite(const face_t& face) {
    return std::isfinite(face.xOffset) && std::isfinite(face.yOffset) && std::isfinite(face.rotation) &&
           std::isfinite(face.xScale) && std::isfinite(face.yScale);
}

// Whether every number that mapText prints for the record is finite: a
// scale too large for a double turns coordinates into infinities, which no
// map compiler reads.
bool printable(const area_t& area) {
    int32_t shapeCount = std::min<int32_t>(area.shapeCount, area.shapes.size());
    if (shapeCount <= 0) return true;
    if (!finite(area.planeA) || !finite(area.planeB) || !finite(area.faceA) || !finite(area.faceB)) return false;
    for (int32_t s = 0; s < shapeCount; ++s) {
        const shape_t& shape = area.shapes[s];
        int32_t n = std::min<int32_t>(shape.count, shape.points.size());
        for (int32_t k = 0; k < n; ++k)
            if (!std::isfinite(shape.points[k].x) || !std::isfinite(shape.points[k].y)) return false;
    }
    return true;
}

// The first record with a number that cannot be printed; -1 when none.
int32_t firstUnprintable(const areaList_t& list) {
    for (int32_t i = 0; i < list.count && i < static_cast<int32_t>(list.items.size()); ++i)
        if (!printable(list.items[i])) return i;
    return -1;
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

std::string formatXY(const point_t& point, bool integerPlanes) {
    char buffer[xyCapacity];
    numberTexts_t coords(coordinateKind(integerPlanes));
    return std::string(buffer, putXY(buffer, point.x, point.y, coords));
}

std::string formatXYZ(const vertex_t& vertex, bool integerPlanes) {
    char buffer[xyzCapacity];
    numberTexts_t coords(coordinateKind(integerPlanes));
    return std::string(buffer, putXYZ(buffer, vertex, coords));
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

namespace {

// What comes before the text: the list scaled and checked, every number
// finite. `start` gets the player start in Quake units when the map has one
// to write.
quakeMapResult_t prepareMap(areaList_t& list, const quakeMapOptions_t& options, const mapFormat_t& format,
                            std::optional<vertex_t>& start) {
    logMessage("--- writeQuakeMap ---", 0);
    logMessage(std::string("mapFormat: ") + format.name, 0);
    const mapScale_t& scale = options.scale;
    scaleAreas(list, scale);
    if (list.count <= 0) {
        logMessage("writeQuakeMap:: no area to write", 0);
        return quakeMapNoArea;
    }
    int32_t unprintable = firstUnprintable(list);
    if (unprintable >= 0) {
        logMessage("writeQuakeMap:: coordinate out of range in sector[" +
                       std::to_string(list.items[unprintable].sector) + "]",
                   0);
        return quakeMapOutOfRange;
    }
    if (options.playable && list.start.placed) {
        // The start stands 24 Quake units above the floor beneath it.
        vertex_t at = list.start.at;
        scaleVertex(at, scale.xy * 0.0625, scale.xy * -0.0625, scale.z * -0.00390625);
        at.z += 24;
        if (!finite(at)) {
            logMessage("writeQuakeMap:: coordinate out of range in the player start", 0);
            return quakeMapOutOfRange;
        }
        start = at;
    }
    return quakeMapWritten;
}

const mapFormat_t& formatOf(const quakeMapOptions_t& options) {
    return options.quake1 ? quake1Format : quake2Format;
}

}  // namespace

quakeMapResult_t quakeMapText(areaList_t& list, const quakeMapOptions_t& options,
                              const std::function<void(std::string_view)>& piece) {
    const mapFormat_t& format = formatOf(options);
    std::optional<vertex_t> start;
    quakeMapResult_t result = prepareMap(list, options, format, start);
    if (result != quakeMapWritten) return result;
    mapPieces_t text = mapText(list, options, format, start ? &*start : nullptr);
    for (const mapBytes_t& bytes : text.pieces) piece(std::string_view(bytes.bytes, bytes.size));
    return quakeMapWritten;
}

quakeMapResult_t writeQuakeMap(const std::string& name, areaList_t& list, const quakeMapOptions_t& options) {
    const mapFormat_t& format = formatOf(options);
    std::optional<vertex_t> start;
    quakeMapResult_t result = prepareMap(list, options, format, start);
    if (result != quakeMapWritten) return result;
    mapPieces_t text = mapText(list, options, format, start ? &*start : nullptr);
    std::string reason;
    if (!writePieces(name, text.pieces, reason)) {
        logMessage("writeQuakeMap:: cannot write " + name + ": " + reason, 0);
        return quakeMapNotWritten;
    }
    return quakeMapWritten;
}
