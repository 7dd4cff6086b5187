// Small readers of the texture formats the program writes (TGA, WAL, MIP,
// WAD2, WAD3), written from the formats' layouts and independent of the
// program's writers, so tests can parse written files back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct tgaImage_t {
    bool valid = false;
    uint8_t idLength = 0, colorMapType = 0, imageType = 0;
    uint16_t colorMapFirst = 0, colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t originX = 0, originY = 0, width = 0, height = 0;
    uint8_t bitsPerPixel = 0, descriptor = 0;
    std::vector<uint32_t> filePixels;  // 0xAARRGGBB in file order (bottom row first)
    // The pixel at (x, y) with y = 0 the top row, for a bottom-left origin.
    uint32_t at(int x, int y) const { return filePixels[static_cast<size_t>(height - 1 - y) * width + x]; }
};

tgaImage_t readTga(const std::vector<uint8_t>& bytes);

// A miptex as found in a MIP file, a WAL file or a WAD lump.
struct mipTexture_t {
    bool valid = false;
    std::string name;       // up to the first zero byte
    std::string nameField;  // the whole field, zero bytes included
    uint32_t width = 0, height = 0;
    uint32_t offsets[4] = {0, 0, 0, 0};
    // WAL only: animation name, flags, contents and value.
    std::string animationField;
    uint32_t flags = 0, contents = 0, value = 0;
    std::vector<uint8_t> levels[4];  // (width >> L) x (height >> L) bytes each, read at the offsets
};

// WAL: 32-byte name, width, height, four offsets, 32-byte animation name,
// flags, contents, value, then the level data.
mipTexture_t readWal(const std::vector<uint8_t>& bytes);
// MIP (also a WAD lump, from its first byte): 16-byte name, width, height,
// four offsets, then the level data.
mipTexture_t readMip(const std::vector<uint8_t>& bytes);

struct wadLump_t {
    uint32_t offset = 0, diskSize = 0, size = 0;
    uint8_t type = 0, compression = 0;
    uint16_t padding = 0;
    std::string name;
    std::vector<uint8_t> bytes;  // the lump's own bytes
    mipTexture_t texture;
    // WAD3 lumps: the 16-bit values around the palette, and the palette.
    uint16_t paletteCount = 0xFFFF, paletteEnd = 0xFFFF;
    std::vector<uint8_t> palette;  // 768 bytes of red, green, blue
};

struct wadFile_t {
    bool valid = false;
    std::string magic;
    int32_t lumpCount = 0;
    int32_t directoryOffset = 0;
    std::vector<wadLump_t> lumps;
};

wadFile_t readWad(const std::vector<uint8_t>& bytes);
