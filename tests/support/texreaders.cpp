/*
 * Parses whole texture files held in memory and reports bad input through a valid flag. The
 * readers move a cursor through the fields in file order, so the order of the read statements is
 * the layout. MIP and WAL share one routine, and each WAD lump is copied out and parsed as a MIP
 * of its own. A caller must check valid first, because a refused file still returns whatever was
 * read up to then.
 */
#include "support/texreaders.h"

#include <algorithm>

namespace {

// A bounds-checked little-endian cursor over a file image.
struct cursor_t {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool ok = true;

    bool has(size_t count) const { return at + count <= bytes.size(); }
    uint32_t number(int width) {
        // A failed read is sticky: ok is never set back to true, and moving to the end makes later
        // numeric reads fail as well and return 0, so callers can test ok once after a run of
        // reads.
        if (!has(width)) {
            ok = false;
            at = bytes.size();
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        at += width;
        return value;
    }
    uint8_t u8() { return static_cast<uint8_t>(number(1)); }
    uint16_t u16() { return static_cast<uint16_t>(number(2)); }
    uint32_t u32() { return number(4); }
    std::string text(size_t count) {
        if (!has(count)) {
            ok = false;
            at = bytes.size();
            return {};
        }
        std::string out(bytes.begin() + at, bytes.begin() + at + count);
        at += count;
        return out;
    }
};

std::string untilZero(const std::string& field) { return field.substr(0, field.find('\0')); }

void readLevels(const std::vector<uint8_t>& bytes, mipTexture_t& texture) {
    for (int level = 0; level < 4; ++level) {
        size_t count = static_cast<size_t>(texture.width >> level) * (texture.height >> level);
        // Offsets count from the first byte of the vector, which for a WAD lump is the start of
        // the lump, not of the package.
        size_t start = texture.offsets[level];
        if (start + count > bytes.size()) {
            texture.valid = false;
            return;
        }
        texture.levels[level].assign(bytes.begin() + start, bytes.begin() + start + count);
    }
}

mipTexture_t readMipTexture(const std::vector<uint8_t>& bytes, size_t nameLength, bool walTail) {
    mipTexture_t texture;
    cursor_t in{bytes};
    texture.nameField = in.text(nameLength);
    texture.name = untilZero(texture.nameField);
    texture.width = in.u32();
    texture.height = in.u32();
    for (uint32_t& offset : texture.offsets) offset = in.u32();
    // A MIP header ends here after 40 bytes (16 + 4 + 4 + 16). A WAL stands at 56 because of its
    // longer name, and the tail brings it to 100.
    if (walTail) {
        texture.animationField = in.text(32);
        texture.flags = in.u32();
        texture.contents = in.u32();
        texture.value = in.u32();
    }
    texture.valid = in.ok;
    if (texture.valid) readLevels(bytes, texture);
    return texture;
}

}  // namespace

tgaImage_t readTga(const std::vector<uint8_t>& bytes) {
    tgaImage_t image;
    cursor_t in{bytes};
    image.idLength = in.u8();
    image.colorMapType = in.u8();
    image.imageType = in.u8();
    image.colorMapFirst = in.u16();
    image.colorMapLength = in.u16();
    image.colorMapEntrySize = in.u8();
    image.originX = in.u16();
    image.originY = in.u16();
    image.width = in.u16();
    image.height = in.u16();
    image.bitsPerPixel = in.u8();
    image.descriptor = in.u8();
    in.text(image.idLength);
    size_t count = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < count && in.ok; ++i) {
        uint32_t blue = in.u8(), green = in.u8(), red = in.u8(), alpha = in.u8();
        image.filePixels.push_back(alpha << 24 | red << 16 | green << 8 | blue);
    }
    // Nothing may follow the pixels: no footer is written.
    image.valid = in.ok && in.at == bytes.size();
    return image;
}

mipTexture_t readWal(const std::vector<uint8_t>& bytes) { return readMipTexture(bytes, 32, true); }

mipTexture_t readMip(const std::vector<uint8_t>& bytes) { return readMipTexture(bytes, 16, false); }

wadFile_t readWad(const std::vector<uint8_t>& bytes) {
    wadFile_t wad;
    cursor_t in{bytes};
    wad.magic = in.text(4);
    wad.lumpCount = static_cast<int32_t>(in.u32());
    wad.directoryOffset = static_cast<int32_t>(in.u32());
    // Both fields are read unsigned and cast, so values from 0x80000000 up are negative here and
    // are refused before one can serve as a position.
    if (!in.ok || wad.lumpCount < 0 || wad.directoryOffset < 0) return wad;
    in.at = static_cast<size_t>(wad.directoryOffset);
    for (int32_t i = 0; i < wad.lumpCount && in.ok; ++i) {
        wadLump_t lump;
        lump.offset = in.u32();
        lump.diskSize = in.u32();
        lump.size = in.u32();
        lump.type = in.u8();
        lump.compression = in.u8();
        lump.padding = in.u16();
        lump.name = untilZero(in.text(16));
        if (static_cast<size_t>(lump.offset) + lump.diskSize > bytes.size()) return wad;
        lump.bytes.assign(bytes.begin() + lump.offset, bytes.begin() + lump.offset + lump.diskSize);
        lump.texture = readMip(lump.bytes);
        if (wad.magic == "WAD3" && lump.texture.valid) {
            // For a 16 x 16 texture with packed levels the last level starts at 376 and holds 2 x
            // 2 bytes, so the tail starts at 380. The count takes 2 bytes, the palette 768 and the
            // closing value 2, which calls for a lump of exactly 1152 bytes.
            cursor_t tail{lump.bytes, lump.texture.offsets[3] + (lump.texture.width >> 3) * (lump.texture.height >> 3)};
            lump.paletteCount = tail.u16();
            // Both ends are clamped, so a lump cut short gives a short palette here and is refused
            // below.
            lump.palette.assign(lump.bytes.begin() + std::min(tail.at, lump.bytes.size()),
                                lump.bytes.begin() + std::min(tail.at + 768, lump.bytes.size()));
            tail.at += 768;
            lump.paletteEnd = tail.u16();
            if (!tail.ok || tail.at != lump.bytes.size()) return wad;
        }
        wad.lumps.push_back(std::move(lump));
    }
    // The directory must be the last thing in the file: its 32-byte entries have to end exactly
    // where the bytes do.
    wad.valid = in.ok && in.at == bytes.size();
    return wad;
}
