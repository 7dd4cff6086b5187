/*
 * Turns the arguments of the command-line options into values of the one global runSettings, which
 * later stages read. Handlers get their arguments as a vector of texts, normalize or check them,
 * store the result and return a status; one that refuses its argument leaves the settings as they
 * were. A table pairs option names with handlers, and registerOptions passes it to addOption,
 * giving options without a handler the address of runFlags instead. registerOptions has to come
 * before the command line is read, and setDefaultCaulkTexture after it, because the default
 * depends on the Quake 1 flag.
 */
#include "app/settings.h"

#include <cmath>
#include <vector>

#include "app/options.h"
#include "base/text.h"
#include "platform/console.h"
#include "platform/files.h"

runSettings_t runSettings;

// Assigns over the existing object, so the address of runFlags handed out by registerOptions stays
// valid after a reset.
void resetRunSettings() { runSettings = runSettings_t{}; }

namespace {

using arguments_t = std::vector<std::string>;

std::string forwardSlashes(std::string text) {
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// Compares the last four characters only, so `ending` must be four characters long and in lower
// case. A shorter text yields an empty tail and never matches.
bool endsWithLower(const std::string& text, const char* ending) {
    std::string tail = text.size() >= 4 ? lowerAscii(text.substr(text.size() - 4)) : std::string();
    return tail == ending;
}

// "e1l1" becomes "e1l1.map", while "E1L1.MAP" is kept as typed, because the test ignores case.
std::string withMapExtension(const std::string& name) {
    return endsWithLower(name, ".map") ? name : name + ".map";
}

optionStatus_t takeInput(arguments_t& a) {
    runSettings.inputMapName = withMapExtension(a[0]);
    return optionTaken;
}

// A destination that names a folder: one ending in a separator, "." or "..",
// or an existing folder. Its map would become a hidden ".map" file inside.
bool namesFolder(const std::string& name) {
    if (name.empty()) return false;
    // Decided from the text alone, so "new/" counts as a folder even when nothing of that name
    // exists yet.
    if (name.back() == '/' || name.back() == '\\') return true;
    size_t separator = name.find_last_of("/\\");
    std::string last = separator == std::string::npos ? name : name.substr(separator + 1);
    return last == "." || last == ".." || isFolder(name);
}

optionStatus_t takeOutput(arguments_t& a) {
    std::string name = withMapExtension(a[0]);
    // Both spellings are tested: the typed name may be a folder, and so may the name with ".map"
    // added, as when "out" is given and a folder "out.map" exists.
    if (namesFolder(a[0]) || isFolder(name)) {
        consolePrintLine("\"" + a[0] + "\" is a folder");
        return optionInvalid;
    }
    runSettings.outputMapName = name;
    return optionTaken;
}

// A name without one of the three known extensions gets ".grp": "Data\Duke" is stored as
// "data/duke.grp".
optionStatus_t takeGroup(arguments_t& a) {
    std::string name = forwardSlashes(a[0]);
    if (!endsWithLower(name, ".grp") && !endsWithLower(name, ".dat") && !endsWithLower(name, ".rff")) name += ".grp";
    runSettings.groupFileName = lowerAscii(name);
    return optionTaken;
}

// Corners may come in either order. Each is rounded down first, then the pairs are swapped so that
// X1 <= X2 and Y1 <= Y2: x values 10.7 and -0.5 are stored as -1 and 10.
optionStatus_t takeRange(arguments_t& a) {
    runSettings_t& s = runSettings;
    s.rangeX1 = std::floor(readOptionNumber(a[0]));
    s.rangeY1 = std::floor(readOptionNumber(a[1]));
    s.rangeX2 = std::floor(readOptionNumber(a[2]));
    s.rangeY2 = std::floor(readOptionNumber(a[3]));
    if (s.rangeX1 > s.rangeX2) std::swap(s.rangeX1, s.rangeX2);
    if (s.rangeY1 > s.rangeY2) std::swap(s.rangeY1, s.rangeY2);
    // This option has a handler, so its bit is set here and not through the table's flag route.
    s.runFlags |= flagInRange;
    return optionTaken;
}

optionStatus_t takeSkip(arguments_t& a) {
    struct element_t {
        const char* word;
        int32_t flag;
    };
    static const element_t elements[] = {
        {"ceiling", flagSkipCeilings}, {"ceilings", flagSkipCeilings}, {"floor", flagSkipFloors},
        {"floors", flagSkipFloors},    {"wall", flagSkipWalls},        {"walls", flagSkipWalls},
    };
    std::string word = lowerAscii(a[0]);
    for (const element_t& element : elements) {
        if (word == element.word) {
            // The bits add up over repeated uses, so "-SKip floor -SKip wall" leaves 1 | 4 = 5.
            runSettings.runFlags |= element.flag;
            return optionTaken;
        }
    }
    return optionInvalid;
}

optionStatus_t takeWallThickness(arguments_t& a) {
    double width = readOptionNumber(a[0]);
    // Out-of-range widths are clamped, not refused: 10 gives 32 and 5000 gives 1024.
    runSettings.wallThickness = width <= 32 ? 32 : width >= 1024 ? 1024 : width;
    return optionTaken;
}

// Both factors must be positive and finite. The negated comparisons also refuse a NaN, for which
// `xy <= 0` would be false.
optionStatus_t takeScale(arguments_t& a) {
    double xy = readOptionNumber(a[0]);
    double z = readOptionNumber(a[1]);
    // An infinite factor (a number too large to hold) would write no usable map.
    if (!(xy > 0) || !(z > 0) || std::isinf(xy) || std::isinf(z)) return optionInvalid;
    runSettings.mapScale = {xy, z};
    return optionTaken;
}

optionStatus_t takeTexFolder(arguments_t& a) {
    std::string folder = forwardSlashes(a[0]);
    // Removes a single trailing slash, so "Textures\" and "textures" are stored alike.
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    runSettings.texFolder = lowerAscii(folder);
    return optionTaken;
}

optionStatus_t takeTexCaulk(arguments_t& a) {
    runSettings.caulkTexture = lowerAscii(forwardSlashes(a[0]));
    return optionTaken;
}

// The texture-extraction options share one routine; only one of them may be
// given per run.
template <texExtractMode_t mode>
optionStatus_t takeTexExtract(arguments_t& a) {
    // The mode doubles as the "already given" mark across all five extraction options, so it is
    // tested before either palette name is overwritten.
    if (runSettings.texExtractMode != texExtractNone) return optionGivenTwice;
    runSettings.palIn = forwardSlashes(a[0]);
    // The TGA and WAD3 options describe one argument only; palOut then keeps its value.
    if (a.size() > 1) runSettings.palOut = forwardSlashes(a[1]);
    runSettings.texExtractMode = mode;
    return optionTaken;
}

optionStatus_t takeDebug(arguments_t& a) {
    runSettings.debugLevel = roundOptionNumber(readOptionNumber(a[0]));
    return optionTaken;
}

struct optionEntry_t {
    const char* name;
    optionHandler handler;  // none: a flag option on runFlags
    const char* argDescription;
    const char* helpText;
    bool repeatable;
};

// In the rows without a handler, the argument text is the decimal value of the option's bit in
// runFlags, such as "8" for flagQuake1. Keep the two in step when a flag changes.
const optionEntry_t optionTable[] = {
    {"-Input", takeInput, "map", "Source Build Engine map", false},
    {"-Output", takeOutput, "map", "Destination Quake map", false},
    {"-Group", takeGroup, "grp", "Alternative file container", false},
    {"-InRange", takeRange, "x1 y1 x2 y2", "Only convert sectors in that range", false},
    {"-SKip", takeSkip, "element", "Skip element (floor|ceiling|wall)", true},
    {"-WallThickness", takeWallThickness, "width", "Wall thickness, in Build units", false},
    {"-Quake1", nullptr, "8", "Output Quake1-style map", false},
    {"-INTeger", nullptr, "16", "Force integer plane coordinates", false},
    {"-Replace", nullptr, "32", "Always replace existing files", false},
    {"-Scale", takeScale, "x/y z", "Rescale factor", false},
    {"-TexFolder", takeTexFolder, "folder", "Texture folder", false},
    {"-TexCaulk", takeTexCaulk, "file", "Caulk texture", false},
    {"-TexExtractTGA", takeTexExtract<texExtractTga>, "palIn", "Convert textures to TGA", false},
    {"-TexExtractWAD3", takeTexExtract<texExtractWad3>, "palIn", "Convert textures to WAD3", false},
    {"-TexExtractWAL", takeTexExtract<texExtractWal>, "palIn palOut", "Convert textures to WAL", false},
    {"-TexExtractMIP", takeTexExtract<texExtractMip>, "palIn palOut", "Convert textures to MIP", false},
    {"-TexExtractWAD2", takeTexExtract<texExtractWad2>, "palIn palOut", "Convert textures to WAD2", false},
    {"-Playable", nullptr, "128", "Map ready for the Quake compilers", false},
    {"-Debug", takeDebug, "level", "Debug level (0|1|2|3)", false},
};

}  // namespace

void registerOptions() {
    for (const optionEntry_t& entry : optionTable) {
        if (entry.handler)
            addOption(entry.name, entry.handler, entry.argDescription, entry.helpText, entry.repeatable);
        else
            addOption(entry.name, &runSettings.runFlags, entry.argDescription, entry.helpText, entry.repeatable);
    }
}

void setDefaultCaulkTexture() {
    // An empty name stands for "not given", so an empty -TexCaulk argument also ends up with the
    // default.
    if (runSettings.caulkTexture.empty())
        runSettings.caulkTexture = (runSettings.runFlags & flagQuake1) ? "caulk" : "common/caulk";
}
