#include "mapout/quakemap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "base/numtext.h"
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

// Map text, written into a room of its own, left uninitialised (every byte
// handed out is written first), that moves to a larger one only when it
// runs out. A line asks for room for its longest possible text, writes it
// with plain copies and then commits what it used.
class mapText_t {
public:
    explicit mapText_t(size_t reserve) : buffer_(new char[reserve]), capacity_(reserve) {}

    char* room(size_t count) {
        if (capacity_ - used_ < count) {
            size_t capacity = std::max(capacity_ * 2, used_ + count);
            std::unique_ptr<char[]> larger(new char[capacity]);
            std::memcpy(larger.get(), buffer_.get(), used_);
            buffer_ = std::move(larger);
            capacity_ = capacity;
        }
        return buffer_.get() + used_;
    }
    void commit(const char* end) { used_ = size_t(end - buffer_.get()); }
    // The end of the room: after room(), text may be written up to here.
    char* limit() const { return buffer_.get() + capacity_; }
    void append(std::string_view text) { commit(put(room(text.size()), text)); }
    std::string_view view() const { return std::string_view(buffer_.get(), used_); }
    void clear() { used_ = 0; }

    static char* put(char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }

private:
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

const size_t intTextCapacity = 12;  // "-2147483648"
// Longest texts of one point ("x y") and one vertex ("x y z").
const size_t xyCapacity = 2 * realTextCapacity + 1;
const size_t xyzCapacity = 3 * realTextCapacity + 2;
// The fixed characters of a side line or a cap line, generously.
const size_t lineFrame = 64;

// The texts of plane coordinates written lately, found again by their
// bits: a map repeats its values (the corners of a box share their x and
// y), and copying a text is far cheaper than writing it.
class numberTexts_t {
public:
    explicit numberTexts_t(bool integerPlanes) : integerPlanes_(integerPlanes) {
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

    char* write(char* out, double value) const { return writeCoord(out, value, integerPlanes_); }

    bool integerPlanes_;
    std::array<slot_t, 1 << slotBits> slots_;
};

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

// The end of a side line from its texture name on (the name, " 0 0 0 1 1",
// the flags and the line end), kept by edge tile: a map uses few tiles,
// and copying a text is far cheaper than writing the number again. A text
// longer than endCopy is written every time.
class sideEnds_t {
public:
    static constexpr size_t endCopy = 48;

    explicit sideEnds_t(const faceTexts_t& texts) : texts_(texts), scratch_(capacity() + blockCopy) {}
    // Room put may use at `out`.
    size_t capacity() const { return std::max(endCopy, texts_.nameCapacity() + texts_.sideEnd.size + blockCopy); }
    char* put(char* out, int16_t tile) {
        slot_t& slot = slots_[uint16_t(tile) % slotCount];
        if (slot.tile != tile) fill(slot, tile);
        if (slot.size > endCopy) return write(out, tile);
        std::memcpy(out, slot.text, endCopy);
        return out + slot.size;
    }

private:
    static constexpr size_t slotCount = 128;
    struct slot_t {
        int32_t tile = INT32_MIN;  // none: edge tiles have 16 bits
        uint32_t size = 0;
        char text[endCopy] = {};
    };

    char* write(char* out, int16_t tile) const {
        return putBlock(texts_.putName(out, tile, tile == -1), texts_.sideEnd.view());
    }
    void fill(slot_t& slot, int16_t tile) {
        slot.tile = tile;
        slot.size = uint32_t(write(scratch_.data(), tile) - scratch_.data());
        if (slot.size <= endCopy) std::memcpy(slot.text, scratch_.data(), slot.size);
    }

    const faceTexts_t& texts_;
    std::vector<char> scratch_;
    std::array<slot_t, slotCount> slots_;
};

// The end of a cap line from its texture name on (the name, the offsets,
// the rotation, the scales, the flags and the line end), kept by face:
// most faces of a map share a few of them.
class capEnds_t {
public:
    explicit capEnds_t(const faceTexts_t& texts)
        : texts_(texts), scratch_(texts.nameCapacity() + 5 * (realTextCapacity + 1) + texts.capEnd.size + blockCopy) {}
    std::string_view get(const face_t& face) {
        // The values by their bits: 0 and -0 have texts of their own.
        key_t key = {uint64_t(uint32_t(face.tile)), std::bit_cast<uint64_t>(face.xOffset),
                     std::bit_cast<uint64_t>(face.yOffset), std::bit_cast<uint64_t>(face.rotation),
                     std::bit_cast<uint64_t>(face.xScale), std::bit_cast<uint64_t>(face.yScale)};
        uint64_t hash = 0;
        for (uint64_t part : key) hash = (hash ^ part) * 0x9E3779B97F4A7C15ULL;
        slot_t& slot = slots_[hash >> (64 - slotBits)];
        if (!slot.used || slot.key != key) {
            slot.used = true;
            slot.key = key;
            slot.text.assign(scratch_.data(), write(scratch_.data(), face));
        }
        return slot.text;
    }

private:
    static constexpr int slotBits = 6;
    using key_t = std::array<uint64_t, 6>;
    struct slot_t {
        bool used = false;
        key_t key{};
        std::string text;
    };

    char* write(char* p, const face_t& face) const {
        p = texts_.putName(p, face.tile, face.tile < 0);
        for (double value : {face.xOffset, face.yOffset, face.rotation, face.xScale, face.yScale}) {
            *p++ = ' ';
            p = writeReal(p, value);
        }
        return putBlock(p, texts_.capEnd.view());
    }

    const faceTexts_t& texts_;
    std::vector<char> scratch_;
    std::array<slot_t, 1 << slotBits> slots_;
};

// What follows each of the nine coordinates of a cap line, padded to
// eight characters so that each is one fixed copy.
struct separator_t {
    char text[8];
    size_t size;
};
const separator_t capSeparators[9] = {
    {" ", 1}, {" ", 1}, {" ) ( ", 5}, {" ", 1}, {" ", 1}, {" ) ( ", 5}, {" ", 1}, {" ", 1}, {" ) ", 3},
};

void appendCapLine(mapText_t& caps, const plane_t& plane, const face_t& face, numberTexts_t& coords,
                   capEnds_t& ends) {
    std::string_view end = ends.get(face);
    char* p = caps.room(2 + 9 * (realTextCapacity + 8) + end.size());
    const double values[9] = {plane.pointA.x, plane.pointA.y, plane.pointA.z, plane.pointB.x, plane.pointB.y,
                              plane.pointB.z, plane.pointC.x, plane.pointC.y, plane.pointC.z};
    p = mapText_t::put(p, "( ");
    for (int k = 0; k < 9; ++k) {
        p = coords.put(p, values[k]);
        std::memcpy(p, capSeparators[k].text, 8);
        p += capSeparators[k].size;
    }
    caps.commit(mapText_t::put(p, end));
}

// The text of every point of a shape, "x y", each written once: every side
// face uses two of them. Point i's text starts at i x stride.
struct pointTexts_t {
    static constexpr size_t stride = xyCapacity;
    std::vector<char> text;
    std::vector<uint8_t> sizes;

    void fill(const shape_t& shape, int32_t n, numberTexts_t& coords) {
        // Grown only, so that no shape pays for clearing the room again.
        if (text.size() < size_t(n) * stride) text.resize(size_t(n) * stride);
        if (sizes.size() < size_t(n)) sizes.resize(size_t(n));
        // Held apart from the vectors, which the compiler would otherwise
        // read again after every character written.
        char* p = text.data();
        uint8_t* size = sizes.data();
        const point_t* points = shape.points.data();
        for (int32_t i = 0; i < n; ++i, p += stride)
            size[i] = uint8_t(putXY(p, points[i].x, points[i].y, coords) - p);
    }
};

// Writes blockCopy characters at `out`, or pointTexts_t::stride for a long
// text: point i of `text`, whose length is sizes[i].
inline char* putPoint(char* out, const char* text, const uint8_t* sizes, int32_t i) {
    const char* from = text + size_t(i) * pointTexts_t::stride;
    std::memcpy(out, from, blockCopy);
    size_t size = sizes[i];
    if (size > blockCopy) std::memcpy(out + blockCopy, from + blockCopy, pointTexts_t::stride - blockCopy);
    return out + size;
}

// One vertical side face per edge, in reverse edge order: the plane through
// the edge from b to a, textured by the tile of the edge that leaves b; then
// the end of the brush.
void appendSideLines(mapText_t& out, const shape_t& shape, int32_t n, const pointTexts_t& points,
                     sideEnds_t& ends) {
    const size_t longest = 3 * pointTexts_t::stride + ends.capacity() + lineFrame;
    const char* text = points.text.data();
    const uint8_t* sizes = points.sizes.data();
    const point_t* shapePoints = shape.points.data();
    char* p = out.room(longest);
    char* limit = out.limit();
    for (int32_t a = n - 1; a >= 0; --a) {
        if (size_t(limit - p) < longest) {
            out.commit(p);
            p = out.room(longest);
            limit = out.limit();
        }
        int32_t b = a == 0 ? n - 1 : a - 1;
        p = mapText_t::put(p, "( ");
        p = putPoint(p, text, sizes, a);
        p = mapText_t::put(p, " 1 ) ( ");
        p = putPoint(p, text, sizes, b);
        p = mapText_t::put(p, " 1 ) ( ");
        p = putPoint(p, text, sizes, b);
        p = mapText_t::put(p, " 0 ) ");
        p = ends.put(p, shapePoints[b].edgeTile);
    }
    out.commit(mapText_t::put(p, "}\r\n"));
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

// The decimal text of the brush number, counted up in place.
class brushCounter_t {
public:
    explicit brushCounter_t(int32_t first) : size_(size_t(writeInt(digits_, first) - digits_)) {}
    // Writes sizeof digits_ characters at `out`.
    char* put(char* out) const {
        std::memcpy(out, digits_, sizeof digits_);
        return out + size_;
    }
    void next() {
        size_t i = size_;
        while (i > 0 && digits_[i - 1] == '9') digits_[--i] = '0';
        if (i > 0) {
            ++digits_[i - 1];
            return;
        }
        std::memmove(digits_ + 1, digits_, size_);
        digits_[0] = '1';
        ++size_;
    }

private:
    char digits_[16] = {};
    size_t size_;
};

// What the lines of the map reuse: the texts of the numbers, tiles and
// faces written lately, and the room of a record's lines and of a shape's
// points.
struct textState_t {
    numberTexts_t coords;
    sideEnds_t sideEnds;
    capEnds_t capEnds;
    // The start of a brush of the record up to its number, then the rest
    // of its first lines: "]", "{" and the two cap lines.
    mapText_t head{blockCopy + intTextCapacity + lineFrame};
    mapText_t caps{1024};
    pointTexts_t points;

    textState_t(const quakeMapOptions_t& options, const faceTexts_t& texts)
        : coords(options.integerPlanes), sideEnds(texts), capEnds(texts) {}
};

// The lines that every brush of a record shares.
void recordLines(textState_t& state, const area_t& area, const quakeMapOptions_t& options,
                 const mapFormat_t& format) {
    state.head.clear();
    char* p = state.head.room(blockCopy + intTextCapacity + lineFrame);
    p = mapText_t::put(p, "// sector[");
    p = writeInt(p, area.sector);
    state.head.commit(mapText_t::put(p, "], brush["));
    mapText_t& caps = state.caps;
    caps.clear();
    caps.append("]\r\n{\r\n");
    if (options.playable) {
        compilableStyle_t style{options.integerPlanes, area.sky, &format, &options};
        caps.append(compilableCapLine(area.planeA, area.faceA, style));
        caps.append(compilableCapLine(area.planeB, area.faceB, style));
        return;
    }
    appendCapLine(caps, area.planeA, area.faceA, state.coords, state.capEnds);
    appendCapLine(caps, area.planeB, area.faceB, state.coords, state.capEnds);
}

// The brushes of one record.
void appendRecord(mapText_t& out, const area_t& area, const quakeMapOptions_t& options, const mapFormat_t& format,
                  textState_t& state, brushCounter_t& brush) {
    int32_t shapeCount = brushShapes(area);
    if (shapeCount <= 0) return;
    recordLines(state, area, options, format);
    std::string_view head = state.head.view(), caps = state.caps.view();
    for (int32_t s = 0; s < shapeCount; ++s) {
        const shape_t& shape = area.shapes[s];
        int32_t n = std::min<int32_t>(shape.count, shape.points.size());
        if (n <= 0) continue;
        char* p = out.room(head.size() + blockCopy + intTextCapacity + caps.size() + lineFrame);
        p = putBlock(p, head);
        p = brush.put(p);
        out.commit(mapText_t::put(p, caps));
        brush.next();
        if (options.playable) {
            out.append(compilableSideLines(shape, n, {options.integerPlanes, area.sky, &format, &options}));
            out.append("}\r\n");
        } else {
            state.points.fill(shape, n, state.coords);
            appendSideLines(out, shape, n, state.points, state.sideEnds);
        }
    }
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

// The text is handed on in blocks of about this many bytes as it is made,
// from one room used again for each: the file's pages are written from
// memory the cache still holds, and the text of a map takes no more memory
// than a block and its longest record.
const size_t textBlock = 256 * 1024;
const size_t blockRoom = textBlock + 64 * 1024;

// The whole file as text, to `block` in file order: the world entity's
// opening lines, the brushes record by record, the end.
void mapText(const areaList_t& list, const quakeMapOptions_t& options, const mapFormat_t& format,
             const vertex_t* start, const std::function<void(std::string_view)>& block) {
    mapText_t out(blockRoom);
    appendOpening(out, options, format);
    faceTexts_t texts(options, format.faceSuffix);
    textState_t state(options, texts);
    brushCounter_t brush(0);
    int32_t records = std::min<int32_t>(list.count, list.items.size());
    for (int32_t i = 0; i < records; ++i) {
        appendRecord(out, list.items[i], options, format, state, brush);
        if (out.view().size() < textBlock) continue;
        block(out.view());
        out.clear();
    }
    appendEnd(out, list, options, start);
    block(out.view());
}

const double largestDouble = std::numeric_limits<double>::max();

bool finite(const vertex_t& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finite(const face_t& face) {
    return std::isfinite(face.xOffset) && std::isfinite(face.yOffset) && std::isfinite(face.rotation) &&
           std::isfinite(face.xScale) && std::isfinite(face.yScale);
}

// The factors from Build units to Quake units: 16 Build units to one
// across, 256 up, with y and z turned round.
struct scaleFactors_t {
    double x, y, z;
};

scaleFactors_t scaleFactors(const mapScale_t& scale) {
    return {scale.xy * 0.0625, scale.xy * -0.0625, scale.z * -0.00390625};
}

void scaleVertex(vertex_t& v, const scaleFactors_t& f) {
    v.x = v.x * f.x;
    v.y = v.y * f.y;
    v.z = v.z * f.z;
}

// Two doubles side by side (the x and y of a point), scaled and checked
// together with the compiler's vector types: one multiplication and one
// comparison for both.
typedef double doublePair_t __attribute__((vector_size(16)));
typedef int64_t maskPair_t __attribute__((vector_size(16)));
static_assert(offsetof(point_t, x) == 0 && offsetof(point_t, y) == sizeof(double));
static_assert(sizeof(plane_t) == 9 * sizeof(double));

// Scales the two doubles at `at`; all bits set in each lane whose result is
// finite (infinities and NaNs compare false).
inline maskPair_t scalePair(char* at, doublePair_t factors) {
    const doublePair_t largest = {largestDouble, largestDouble};
    const maskPair_t magnitudeBits = {INT64_MAX, INT64_MAX};  // all but the sign
    doublePair_t pair;
    std::memcpy(&pair, at, sizeof pair);
    pair *= factors;
    std::memcpy(at, &pair, sizeof pair);
    return (doublePair_t)((maskPair_t)pair & magnitudeBits) <= largest;
}

bool allSet(maskPair_t mask) { return mask[0] && mask[1]; }

// Scales the three vertices of a plane; whether they are finite afterwards.
bool scalePlane(plane_t& plane, const scaleFactors_t& f) {
    // The nine coordinates x y z x y z x y z as four pairs and the last z.
    char* at = reinterpret_cast<char*>(&plane);
    const doublePair_t factors[4] = {{f.x, f.y}, {f.z, f.x}, {f.y, f.z}, {f.x, f.y}};
    maskPair_t finite = {-1, -1};
    for (int k = 0; k < 4; ++k) finite &= scalePair(at + k * sizeof(doublePair_t), factors[k]);
    plane.pointC.z = plane.pointC.z * f.z;
    return allSet(finite) && std::isfinite(plane.pointC.z);
}

// Scales the points of a shape; whether the first n of them, the ones
// mapText prints, are finite afterwards. A scale too large for a double
// turns coordinates into infinities, which no map compiler reads.
bool scalePoints(shape_t& shape, size_t n, const scaleFactors_t& f) {
    char* points = reinterpret_cast<char*>(shape.points.data());
    size_t size = shape.points.size();
    const doublePair_t factors = {f.x, f.y};
    maskPair_t finite = {-1, -1};
    for (size_t k = 0; k < n; ++k) finite &= scalePair(points + k * sizeof(point_t), factors);
    for (size_t k = n; k < size; ++k) scalePair(points + k * sizeof(point_t), factors);
    return allSet(finite);
}

// scaleAreas, in the same pass finding the first record, by list order,
// with a number that mapText prints and that is not finite; -1 when none.
int32_t scaleAndCheck(areaList_t& list, const mapScale_t& scale) {
    if (list.count <= 0) return -1;
    scaleFactors_t f = scaleFactors(scale);
    logMessage(" mapScale: " + formatReal(f.x) + ", " + formatReal(f.y) + ", " + formatReal(f.z), 0);
    int32_t unprintable = -1;
    for (size_t i = 0; i < list.items.size(); ++i) {
        area_t& area = list.items[i];
        // Both planes are scaled, whatever the first gives.
        bool finiteA = scalePlane(area.planeA, f);
        bool finiteB = scalePlane(area.planeB, f);
        bool finitePlanes = finiteA && finiteB;
        // Records past the count and records without brushes print nothing.
        int32_t printed = i < size_t(list.count) ? brushShapes(area) : 0;
        bool finiteArea = printed <= 0 || (finitePlanes && finite(area.faceA) && finite(area.faceB));
        for (int32_t s = 0; s < int32_t(area.shapes.size()); ++s) {
            shape_t& shape = area.shapes[s];
            int32_t n = s < printed ? std::min<int32_t>(shape.count, shape.points.size()) : 0;
            finiteArea &= scalePoints(shape, size_t(std::max(n, 0)), f);
        }
        if (!finiteArea && unprintable < 0) unprintable = int32_t(i);
    }
    return unprintable;
}

}  // namespace

std::string formatXY(const point_t& point, bool integerPlanes) {
    char buffer[xyCapacity];
    numberTexts_t coords(integerPlanes);
    return std::string(buffer, putXY(buffer, point.x, point.y, coords));
}

std::string formatXYZ(const vertex_t& vertex, bool integerPlanes) {
    char buffer[xyzCapacity];
    numberTexts_t coords(integerPlanes);
    return std::string(buffer, putXYZ(buffer, vertex, coords));
}

void scaleAreas(areaList_t& list, const mapScale_t& scale) { scaleAndCheck(list, scale); }

namespace {

// What comes before the text: the list scaled and checked, every number
// finite. `start` gets the player start in Quake units when the map has one
// to write.
quakeMapResult_t prepareMap(areaList_t& list, const quakeMapOptions_t& options, const mapFormat_t& format,
                            std::optional<vertex_t>& start) {
    logMessage("--- writeQuakeMap ---", 0);
    logMessage(std::string("mapFormat: ") + format.name, 0);
    const mapScale_t& scale = options.scale;
    int32_t unprintable = scaleAndCheck(list, scale);
    if (list.count <= 0) {
        logMessage("writeQuakeMap:: no area to write", 0);
        return quakeMapNoArea;
    }
    if (unprintable >= 0) {
        logMessage("writeQuakeMap:: coordinate out of range in sector[" +
                       std::to_string(list.items[unprintable].sector) + "]",
                   0);
        return quakeMapOutOfRange;
    }
    if (options.playable && list.start.placed) {
        // The start stands 24 Quake units above the floor beneath it.
        vertex_t at = list.start.at;
        scaleVertex(at, scaleFactors(scale));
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

// The list prepared; when it is ready to print and `begin` agrees, its
// text to `block`. The result of the preparation.
quakeMapResult_t preparedText(areaList_t& list, const quakeMapOptions_t& options, const std::function<bool()>& begin,
                              const std::function<void(std::string_view)>& block) {
    const mapFormat_t& format = formatOf(options);
    std::optional<vertex_t> start;
    quakeMapResult_t result = prepareMap(list, options, format, start);
    if (result == quakeMapWritten && begin()) mapText(list, options, format, start ? &*start : nullptr, block);
    return result;
}

}  // namespace

quakeMapResult_t quakeMapText(areaList_t& list, const quakeMapOptions_t& options,
                              const std::function<void(std::string_view)>& piece) {
    return preparedText(list, options, [] { return true; }, piece);
}

quakeMapResult_t writeQuakeMap(const std::string& name, areaList_t& list, const quakeMapOptions_t& options) {
    replaceFile_t file;
    // Memory running out in the text gives the file up with its record.
    quakeMapResult_t result =
        preparedText(list, options, [&] { return openReplace(file, name); },
                     [&](std::string_view block) { writeReplace(file, block.data(), block.size()); });
    if (result != quakeMapWritten) return result;
    // Nothing reads the list after its text. Its memory goes back now,
    // while it is still in the cache: after the wait for the disk, every
    // block freed would have to be fetched again.
    clearAreaList(list);
    // A file that could not be opened commits nothing, with the reason.
    if (!commitReplace(file)) {
        logMessage("writeQuakeMap:: cannot write " + name + ": " + file.reason, 0);
        return quakeMapNotWritten;
    }
    return quakeMapWritten;
}
