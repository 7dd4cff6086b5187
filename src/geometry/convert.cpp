#include "geometry/convert.h"

#include <string>

#include "app/log.h"
#include "app/run.h"
#include "app/settings.h"
#include "geometry/clip.h"
#include "geometry/outline.h"
#include "geometry/walls.h"

namespace {

struct slabPass_t {
    int32_t skipFlag;
    int32_t mode;
    const char* label;
};

const slabPass_t slabPasses[] = {
    {flagSkipFloors, outlineFloor, "Floor"},
    {flagSkipCeilings, outlineCeiling, "Ceiling"},
};

// One record per selection entry, filled for the entries still selected.
void slabPass(const map_t& map, areaList_t& list, const slabPass_t& pass) {
    size_t base = list.items.size();
    list.items.resize(base + selectedSectorCount);
    for (int32_t i = 0; i < selectedSectorCount; ++i) {
        int32_t sector = selectedSectors[i];
        if (sector < 0) continue;
        logMessage(std::string(pass.label) + ", sector[" + std::to_string(sector) + "]", 3);
        area_t& area = list.items[base + i];
        if (Sector2Area(&map, sector, &area, pass.mode) != 0) {
            selectedSectors[i] = -1;
        } else {
            areaClip(&area);
        }
    }
    list.count = static_cast<int32_t>(list.items.size());
}

void wallPass(const map_t& map, areaList_t& list) {
    wallLinks_t links = buildWallLinks(map);
    for (int32_t i = 0; i < selectedSectorCount; ++i) {
        int32_t sector = selectedSectors[i];
        logMessage("Walls, sector[" + std::to_string(sector) + "]", 3);
        area_t area;
        if (Sector2Walls(map, sector, area, links) == 1 && sector >= 0) {
            list.items.push_back(std::move(area));
            list.count = static_cast<int32_t>(list.items.size());
        }
    }
}

}  // namespace

void convertMap(const map_t& map, areaList_t& list) {
    logMessage("--- convertMap ---", 0);
    logMessage("Using " + std::to_string(selectedSectorCount) + "/" + std::to_string(map.numSectors) +
                   " sector(s)",
               0);
    list.items.resize(list.count);
    for (const slabPass_t& pass : slabPasses)
        if (!(runSettings.runFlags & pass.skipFlag)) slabPass(map, list, pass);
    if (!(runSettings.runFlags & flagSkipWalls)) wallPass(map, list);
    logMessage(std::to_string(warningCount) + " warning(s), " + std::to_string(errorCount) +
                   " error(s)",
               0);
    logMessage("", 0);
}
