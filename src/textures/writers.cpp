#include "textures/writers.h"

#include <string>

#include "base/log.h"
#include "platform/files.h"
#include "textures/mipmap.h"

namespace {

// The two miptex headers differ only in the length of their name field and
// in where the level data starts (the offsets count from the file start); the
// bytes between the four offsets and the level data are zero (WAL: animation
// name, flags, contents, value).
struct mipTexLayout_t {
    size_t nameLength;
    uint32_t headerSize;
};

constexpr mipTexLayout_t walLayout{32, 100};
constexpr mipTexLayout_t mipLayout{16, 40};  // also every WAD lump

constexpr size_t tgaHeaderSize = 18;
constexpr uint32_t wadHeaderSize = 12;

void putU8(std::vector<uint8_t>& out, uint32_t value) { out.push_back(static_cast<uint8_t>(value)); }

void putU16(std::vector<uint8_t>& out, uint32_t value) {
    putU8(out, value);
    putU8(out, value >> 8);
}

void putU32(std::vector<uint8_t>& out, uint32_t value) {
    putU16(out, value);
    putU16(out, value >> 16);
}

void putZeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, 0); }

// A text padded with zero bytes to `length`, or cut to it.
void putName(std::vector<uint8_t>& out, const std::string& name, size_t length) {
    std::string field = name.substr(0, length);
    out.insert(out.end(), field.begin(), field.end());
    putZeros(out, length - field.size());
}

bool endsWithLowerWal(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".wal") == 0;
}

// The progress line every writer starts with.
void announce(const std::string& name) { logMessage("Writing " + name + "...", 2); }

bool reportFailure(const char* writer, const std::string& name, const std::string& reason) {
    logMessage(std::string(writer) + ":: cannot write " + name + ": " + reason, 0);
    return false;
}

// Through the batch when there is one: then only a failure to write the
// temporary file is reported here, and the batch's end reports the rest.
bool writeWhole(const char* writer, const std::string& name, const std::vector<uint8_t>& bytes,
                replaceBatch_t* batch) {
    std::string reason;
    bool written = batch ? queueReplace(*batch, name, bytes.data(), bytes.size(), reason)
                         : writeFileReplacing(name, bytes.data(), bytes.size(), reason);
    return written || reportFailure(writer, name, reason);
}

void putMipTex(std::vector<uint8_t>& out, const mipTexLayout_t& layout, const std::string& name,
               const mipMap_t& mip) {
    size_t start = out.size();
    putName(out, name, layout.nameLength);
    putU32(out, static_cast<uint32_t>(mip.width));
    putU32(out, static_cast<uint32_t>(mip.height));
    for (int32_t offset : mip.mipOffsets) putU32(out, static_cast<uint32_t>(offset) + layout.headerSize);
    putZeros(out, start + layout.headerSize - out.size());
    out.insert(out.end(), mip.data.begin(), mip.data.end());
}

// The palette block of a WAD3 lump: a 16-bit 0, 256 red-green-blue triplets,
// a 16-bit 0.
void putWad3Palette(std::vector<uint8_t>& out, const color_t& palette) {
    putU16(out, 0);
    for (size_t i = 0; i < 256; ++i) {
        uint32_t color = i < palette.colors.size() ? palette.colors[i] : 0;
        putU8(out, color >> 16);
        putU8(out, color >> 8);
        putU8(out, color);
    }
    putU16(out, 0);
}

struct wadEntry_t {
    uint32_t offset;
    uint32_t size;
    std::string name;
};

void putWadDirectory(std::vector<uint8_t>& out, const std::vector<wadEntry_t>& entries, uint8_t type) {
    for (const wadEntry_t& entry : entries) {
        putU32(out, entry.offset);
        putU32(out, entry.size);  // size on disk
        putU32(out, entry.size);  // size unpacked: no compression
        putU8(out, type);
        putU8(out, 0);  // compression
        putU16(out, 0);
        putName(out, entry.name, 16);
    }
}

}  // namespace

const char* const tgaWriterName = "writeTga";
const char* const mipTexWriterName = "writeMipTex";

int32_t finishTextureBatch(replaceBatch_t& batch, const char* writer) {
    std::vector<replaceFailure_t> failures = finishReplaceBatch(batch);
    for (const replaceFailure_t& failure : failures) reportFailure(writer, failure.destination, failure.reason);
    return static_cast<int32_t>(failures.size());
}

bool writeTga(const std::string& name, const tile_t& tile, const replaceGuard_t& mayReplace,
              replaceBatch_t* batch) {
    size_t count = static_cast<size_t>(tile.width) * tile.height;
    if (tile.pixels.empty() || tile.width <= 0 || tile.height <= 0 || tile.pixels.size() < count) return true;
    if (replaceLeave_t leave = mayReplace(name); leave != replaceLeave_t::write) return leave == replaceLeave_t::keep;
    announce(name);
    std::vector<uint8_t> out;
    out.reserve(tgaHeaderSize + 4 * count);
    putU8(out, 0);   // no image ID
    putU8(out, 0);   // no colour map
    putU8(out, 2);   // uncompressed true colour
    putZeros(out, 5);  // colour map first index, length, entry size
    putU16(out, 0);  // x origin
    putU16(out, 0);  // y origin
    putU16(out, static_cast<uint32_t>(tile.width) & 0xFFFF);
    putU16(out, static_cast<uint32_t>(tile.height) & 0xFFFF);
    putU8(out, 32);
    putU8(out, 0);  // bottom-left origin
    // The pixels are written in place, four bytes each, lowest first.
    out.resize(tgaHeaderSize + 4 * count);
    uint8_t* at = out.data() + tgaHeaderSize;
    for (int32_t y = tile.height - 1; y >= 0; --y) {
        const uint32_t* row = tile.pixels.data() + static_cast<size_t>(y) * tile.width;
        for (int32_t x = 0; x < tile.width; ++x, at += 4) {
            uint32_t color = row[x];
            at[0] = static_cast<uint8_t>(color);
            at[1] = static_cast<uint8_t>(color >> 8);
            at[2] = static_cast<uint8_t>(color >> 16);
            at[3] = static_cast<uint8_t>(color >> 24);
        }
    }
    return writeWhole(tgaWriterName, name, out, batch);
}

bool writeMipTex(const std::string& name, tile_t& tile, color_t& palette, const replaceGuard_t& mayReplace,
                 replaceBatch_t* batch) {
    if (replaceLeave_t leave = mayReplace(name); leave != replaceLeave_t::write) return leave == replaceLeave_t::keep;
    mipMap_t mip;
    genMipMap(tile, palette, mip);
    announce(name);
    std::vector<uint8_t> out;
    putMipTex(out, endsWithLowerWal(name) ? walLayout : mipLayout, name, mip);
    clear(mip);
    return writeWhole(mipTexWriterName, name, out, batch);
}

bool writeWad(const std::string& name, std::vector<tile_t>& tiles, color_t& palette, int32_t kind,
              const replaceGuard_t& mayReplace, std::vector<namedTile_t>* named) {
    if (tiles.empty() && (!named || named->empty())) return true;
    if (replaceLeave_t leave = mayReplace(name); leave != replaceLeave_t::write) return leave == replaceLeave_t::keep;
    announce(name);
    bool wad3 = kind == 3;
    replaceFile_t file;
    if (!openReplace(file, name)) return reportFailure("writeWad", name, file.reason);
    std::vector<uint8_t> bytes;
    putName(bytes, wad3 ? "WAD3" : "WAD2", 4);
    putU32(bytes, 0);  // lump count and directory offset, patched at the end
    putU32(bytes, 0);
    writeReplace(file, bytes.data(), bytes.size());
    // One lump at a time: each tile's levels live only while its lump is written.
    std::vector<wadEntry_t> entries;
    uint32_t offset = wadHeaderSize;
    auto putLump = [&](tile_t& tile, const std::string& lumpName) {
        mipMap_t mip;
        genMipMap(tile, palette, mip);
        bytes.clear();
        putMipTex(bytes, mipLayout, lumpName, mip);
        if (wad3) putWad3Palette(bytes, palette);
        clear(mip);
        writeReplace(file, bytes.data(), bytes.size());
        entries.push_back({offset, static_cast<uint32_t>(bytes.size()), lumpName});
        offset += static_cast<uint32_t>(bytes.size());
    };
    for (tile_t& tile : tiles) putLump(tile, std::to_string(tile.tileNumber));
    if (named)
        for (namedTile_t& lump : *named) putLump(lump.tile, lump.name);
    bytes.clear();
    putWadDirectory(bytes, entries, wad3 ? 'C' : 'D');
    writeReplace(file, bytes.data(), bytes.size());
    bytes.clear();
    putU32(bytes, static_cast<uint32_t>(entries.size()));
    putU32(bytes, offset);
    seekReplace(file, 4);
    writeReplace(file, bytes.data(), bytes.size());
    if (!commitReplace(file)) return reportFailure("writeWad", name, file.reason);
    return true;
}
