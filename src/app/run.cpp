#include "app/run.h"

#include "app/prompts.h"
#include "app/settings.h"
#include "base/log.h"
#include "base/numtext.h"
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

}  // namespace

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
    if (!confirmOverwrite(runSettings.outputMapName, &runSettings.runFlags, flagReplace)) {
        logMessage("Aborted by user", 0);
        return 1;
    }
    double start = clockSeconds();
    map_t map;
    if (loadMap(map, runSettings.inputMapName) != mapLoaded) {
        releaseContainer();
        return 1;
    }
    selectSectors(map);
    areaList_t list;
    convertMap(map, list);
    // Before the writer, which changes texFolder. A texture file that could
    // not be written makes the run fail once everything else is done.
    int32_t textureFailures = runSettings.texExtractMode != 0 ? texExtract(map) : 0;
    int32_t written = writeQuakeMap(runSettings.outputMapName, list, runSettings.runFlags & flagQuake1,
                                    runSettings.runFlags & flagIntegerPlanes,
                                    runSettings.runFlags & flagPlayable);
    double elapsed = clockSeconds() - start;
    logMessage("", 0);
    logMessage("Converted in " + formatElapsed(elapsed), 0);
    clearMap(map);
    clearAreaList(list);
    releaseContainer();
    return written == quakeMapNotWritten || textureFailures != 0 ? 1 : 0;
}
