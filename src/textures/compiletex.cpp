/*
 * Builds single-colour tiles in memory, the sky first and then the caulk, for the caller to write
 * out.
 */
#include "textures/compiletex.h"

namespace {

const uint32_t skyColour = 0xFF5078C8;    // a clear blue
const uint32_t caulkColour = 0xFF808080;  // mid grey

namedTile_t plainTile(const std::string& name, int32_t width, int32_t height, uint32_t colour) {
    namedTile_t lump;
    lump.name = name;
    lump.tile.width = width;
    lump.tile.height = height;
    // One colour per pixel, so the sky holds 256 * 128 = 32768 of them.
    lump.tile.pixels.assign(static_cast<size_t>(width) * height, colour);
    return lump;
}

}  // namespace

std::vector<namedTile_t> compileTextures(const std::string& caulkName) {
    return {plainTile("sky", 256, 128, skyColour), plainTile(caulkName, 64, 64, caulkColour)};
}
