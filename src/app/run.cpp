#include "app/run.h"

#include <new>

#include "app/prompts.h"
#include "app/settings.h"
#include "base/log.h"
#include "base/numtext.h"
#include "base/paths.h"
#include "base/tasks.h"
#include "geometry/convert.h"
#include "mapin/map.h"
#include "mapin/resource.h"
#include "mapout/quakemap.h"
#include "platform/clock.h"
#include "textures/extract.h"

std::vector<int32_t> selectedSectors;
int32_t selectedSectorCount = 0;

namespace {

// Every sector, or with -InRange those whose bounds overlap the range with a
// non-empty interior: a box that only touches the range is left out.
void selectSectors(const map_t& map) {
    selectedSectors.clear();
    bool inRange = runSettings.runFlags & flagInRange;
    for (int32_t s = 0; s < map.numSectors; ++s) {
        if (inRange) {
            box_t box = sectorBounds(map, s);
            if (!(box.minX < runSettings.rangeX2 && box.maxX > runSettings.rangeX1 &&
                  box.minY < runSettings.rangeY2 && box.maxY > runSettings.rangeY1))
                continue;
        }
        selectedSectors.push_back(s);
    }
    selectedSectorCount = static_cast<int32_t>(selectedSectors.size());
}

struct elapsedUnit_t {
    long long seconds;
    const char* label;
};

const elapsedUnit_t elapsedUnits[] = {{86400, " D "}, {3600, " h "}, {60, " m "}};

// The package the Quake I wad line names. With a texture folder: the folder
// + ".wad". Without one: the package the WAD modes write beside the input
// map, whether or not this run writes it, seen from the output map's folder,
// where the map compilers look for it.
std::string wadLineName(const runSettings_t& settings) {
    std::string package = texturePackageName(settings.texFolder, settings.inputMapName);
    return settings.texFolder.empty() ? relativePath(package, folderOf(settings.outputMapName)) : package;
}

// Runs one stage of the conversion. Memory that cannot be had ends the
// stage and the run with "<stage>:: out of memory" (false), never an abort.
template <typename Stage>
bool withinMemory(const char* stage, Stage&& work) {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        logMessage(std::string(stage) + ":: out of memory", 0);
        return false;
    }
}

// Loading, selection, conversion, extraction and writing; the run's status.
int32_t runStages(map_t& map, areaList_t& list, double start) {
    taskTeam_t team(runSettings.threads, runSettings.helpAfter);
    int32_t loaded = mapNotFound;
    if (!withinMemory("loadMap", [&] { loaded = loadMap(map, runSettings.inputMapName, runSettings.groupFileName); }))
        return 1;
    if (loaded != mapLoaded) return 1;
    if (!withinMemory("convertMap", [&] {
            selectSectors(map);
            convertOptions_t options = convertOptionsOf(runSettings);
            options.team = &team;
            selectedSectors = convertMap(map, selectedSectors, options, list);
        }))
        return 1;
    // A texture file that could not be written makes the run fail once
    // everything else is done.
    int32_t textureFailures = 0;
    if (runSettings.texExtractMode != texExtractNone &&
        !withinMemory("texExtract", [&] { textureFailures = texExtract(map, extractOptionsOf(runSettings)); }))
        return 1;
    quakeMapResult_t written = quakeMapNotWritten;
    if (!withinMemory("writeQuakeMap", [&] {
            written = writeQuakeMap(runSettings.outputMapName, list, quakeMapOptionsOf(runSettings));
        }))
        return 1;
    double elapsed = clockSeconds() - start;
    logMessage("", 0);
    logMessage("Converted in " + formatElapsed(elapsed), 0);
    bool mapFailed = written == quakeMapNotWritten || written == quakeMapOutOfRange;
    return mapFailed || textureFailures != 0 ? 1 : 0;
}

}  // namespace

convertOptions_t convertOptionsOf(const runSettings_t& settings) {
    convertOptions_t options;
    options.skipFloors = settings.runFlags & flagSkipFloors;
    options.skipCeilings = settings.runFlags & flagSkipCeilings;
    options.skipWalls = settings.runFlags & flagSkipWalls;
    options.wallThickness = settings.wallThickness;
    options.playable = settings.runFlags & flagPlayable;
    // 1/16 of a Quake unit is the shortest edge the compilers handle well.
    options.shortestEdge = 1.0 / settings.mapScale.xy;
    return options;
}

quakeMapOptions_t quakeMapOptionsOf(const runSettings_t& settings) {
    quakeMapOptions_t options;
    options.quake1 = settings.runFlags & flagQuake1;
    options.integerPlanes = settings.runFlags & flagIntegerPlanes;
    options.playable = settings.runFlags & flagPlayable;
    options.scale = settings.mapScale;
    // Quake I names textures by their lump in the package; Quake II by their
    // path under the game's texture folder.
    options.texturePrefix = options.quake1 ? std::string() : settings.texFolder + "/";
    options.caulkTexture = settings.caulkTexture;
    if (options.quake1) options.wadName = wadLineName(settings);
    return options;
}

replaceGuard_t replaceGuardOf(runSettings_t& settings) {
    return [&settings](const std::string& name) {
        // An input of the run or a special file is refused, whatever the
        // answer to the question would be.
        if (std::string refusal = destinationRefusal(name); !refusal.empty()) {
            logMessage(refusal, 0);
            return replaceLeave_t::refuse;
        }
        return confirmOverwrite(name, &settings.runFlags, flagReplace) ? replaceLeave_t::write : replaceLeave_t::keep;
    };
}

extractOptions_t extractOptionsOf(runSettings_t& settings) {
    extractOptions_t options;
    options.mode = settings.texExtractMode;
    options.palIn = settings.palIn;
    options.palOut = settings.palOut;
    options.texFolder = settings.texFolder;
    options.inputMapName = settings.inputMapName;
    options.containerName = settings.groupFileName;
    options.mayReplace = replaceGuardOf(settings);
    options.playable = settings.runFlags & flagPlayable;
    options.caulkTexture = settings.caulkTexture;
    return options;
}

std::string formatElapsed(double x) {
    std::string text;
    for (const elapsedUnit_t& unit : elapsedUnits) {
        // Beyond this the whole count of units no longer fits an integer.
        if (!(x >= unit.seconds) || !(x < 1e18)) continue;
        long long n = static_cast<long long>(roundHalfEven(x));
        text += std::to_string(n / unit.seconds) + unit.label;
        x = static_cast<double>(n % unit.seconds);
    }
    // Below 0.0001 the shortest form is an exponent form ("6e-005"), whose cut
    // digits would read as whole seconds: such a time shows as 0.00.
    std::string seconds = x > 0 && x < 0.0001 ? std::string("0.00") : formatReal(x);
    size_t dot = seconds.find('.');
    if (dot != std::string::npos) seconds = seconds.substr(0, dot + 3);
    return text + seconds + " s";
}

int32_t runConversion() {
    // Before anything is read or written: the map must not replace an input
    // or anything that is not a plain file.
    if (std::string refusal = destinationRefusal(runSettings.outputMapName); !refusal.empty()) {
        logMessage(refusal, 0);
        return 1;
    }
    if (!confirmOverwrite(runSettings.outputMapName, &runSettings.runFlags, flagReplace)) {
        logMessage("Aborted by user", 0);
        return 1;
    }
    double start = clockSeconds();
    map_t map;
    areaList_t list;
    int32_t status = runStages(map, list, start);
    clearMap(map);
    clearAreaList(list);
    releaseContainer();
    return status;
}
