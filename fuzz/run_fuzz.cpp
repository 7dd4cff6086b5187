// The conversion run as the program makes it, option flags included: the
// sector selection by range, the skips, scales and wall thickness, Quake I,
// integer planes, -Playable, and every texture mode against a generated ART
// set and palette. The first 13 bytes choose the options (see runArguments),
// the rest is the map, framed as framedMap says.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "fuzzsupport.h"
#include "support/artbuilder.h"
#include "support/freshstate.h"

namespace {

constexpr size_t optionBytes = 13;

// TILES000.ART with tiles 0 to 15 of assorted sizes (one without pixels) and
// the palette every texture mode reads, written once into the scratch folder.
void putTextureSet() {
    artFileSpec_t art;
    for (int i = 0; i < 16; ++i) {
        int width = 4 << (i % 4), height = 2 << (i % 5);
        art.tiles.push_back({static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                             proceduralTile(width, height, i % 4, i)});
    }
    art.tiles[7] = {0, 16, 0, {}};
    putFile("TILES000.ART", buildArt(art));
    putFile("palette.act", buildActPalette(rampPaletteColors()));
}

int16_t int16At(const uint8_t* data) { return static_cast<int16_t>(data[0] | data[1] << 8); }

// A scale factor from one byte: eighths from 1/8 to 32, or with the flag
// one of the extremes that must still end cleanly.
std::string factor(uint8_t value, bool extreme) {
    static const char* const extremes[] = {"1e305", "-1e305", "1e-300", "0.000001", "-1", "65536", "1e16", "3"};
    return extreme ? extremes[value % 8] : std::to_string((value + 1) / 8.0);
}

std::vector<std::string> runArguments(const uint8_t* data) {
    std::vector<std::string> words = {"sectorsmith", "-Input", "fuzz.map", "-Output", "out.map", "-Replace",
                                      "-Debug", "-1"};
    uint8_t flags = data[0], more = data[1];
    const char* skips[] = {"floor", "ceiling", "wall"};
    for (int bit = 0; bit < 3; ++bit)
        if (flags & (1 << bit)) words.insert(words.end(), {"-SKip", skips[bit]});
    if (flags & 8) words.push_back("-Quake1");
    if (flags & 16) words.push_back("-INTeger");
    if (flags & 32) {
        words.push_back("-InRange");
        for (int k = 0; k < 4; ++k) words.push_back(std::to_string(int16At(data + 2 + 2 * k) * 4));
    }
    if (flags & 64) words.push_back("-Playable");
    if (flags & 128) words.insert(words.end(), {"-TexFolder", "tex"});
    static const std::vector<std::string> modes[] = {
        {}, {"-TexExtractTGA", "palette.act"}, {"-TexExtractWAL", "palette.act", "palette.act"},
        {"-TexExtractMIP", "palette.act", "palette.act"}, {"-TexExtractWAD2", "palette.act", "palette.act"},
        {"-TexExtractWAD3", "palette.act"}};
    const std::vector<std::string>& mode = modes[(more & 7) % 6];
    words.insert(words.end(), mode.begin(), mode.end());
    if (more & 8) words.insert(words.end(), {"-Scale", factor(data[10], more & 32), factor(data[11], more & 64)});
    if (more & 16) words.insert(words.end(), {"-WallThickness", std::to_string(data[12] - 64)});
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        enterFuzzFolder();
        putTextureSet();
        // The banner and the syntax screen go nowhere: only the run counts.
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDOUT_FILENO);
    }
    if (size <= optionBytes) return 0;
    resetProgramState();
    putFile("fuzz.map", framedMap(data + optionBytes, size - optionBytes));
    runProgram(runArguments(data));
    return 0;
}
