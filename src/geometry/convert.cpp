#include "geometry/convert.h"

#include <string>

#include "app/run.h"
#include "app/settings.h"
#include "base/log.h"
#include "geometry/clip.h"
#include "geometry/outline.h"
#include "geometry/sectorcut.h"
#include "geometry/start.h"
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
void slabPass(const map_t& map, areaList_t& list, const slabPass_t& pass, bool playable) {
    size_t base = list.items.size();
    list.items.resize(base + selectedSectorCount);
    for (int32_t i = 0; i < selectedSectorCount; ++i) {
        int32_t sector = selectedSectors[i];
        if (sector < 0) continue;
        logMessage(std::string(pass.label) + ", sector[" + std::to_string(sector) + "]", 3);
        area_t& area = list.items[base + i];
        if (playable) {
            // 1/16 of a Quake unit is the shortest edge the compilers handle well.
            int32_t r = Sector2Pieces(map, sector, area, pass.mode, 1.0 / runSettings.mapScale.xy);
            if (r == sectorCutDropped) selectedSectors[i] = -1;
            if (pass.mode == outlineCeiling) area.sky = map.sectors[sector].ceilingStat & 1;
        } else if (Sector2Area(&map, sector, &area, pass.mode) != 0) {
            selectedSectors[i] = -1;
        } else {
            areaClip(&area);
        }
    }
    list.count = static_cast<int32_t>(list.items.size());
}

void wallPass(const map_t& map, areaList_t& list, bool trueMitres) {
    wallLinks_t links = buildWallLinks(map);
    for (int32_t i = 0; i < selectedSectorCount; ++i) {
        int32_t sector = selectedSectors[i];
        logMessage("Walls, sector[" + std::to_string(sector) + "]", 3);
        area_t area;
        if (Sector2Walls(map, sector, area, links, trueMitres) == 1 && sector >= 0) {
            list.items.push_back(std::move(area));
            list.count = static_cast<int32_t>(list.items.size());
        }
    }
}

// The convex pieces of the sector's first filled slab record; the slab
// records are the first `slabs` of the list.
std::vector<shape_t> slabPieces(const areaList_t& list, size_t slabs, int32_t sector) {
    for (size_t i = 0; i < slabs && i < list.items.size(); ++i) {
        const area_t& area = list.items[i];
        if (area.sector == sector && area.shapeCount > 0) return area.shapes;
    }
    return {};
}

}  // namespace

void convertMap(const map_t& map, areaList_t& list) {
    logMessage("--- convertMap ---", 0);
    logMessage("Using " + std::to_string(selectedSectorCount) + "/" + std::to_string(map.numSectors) +
                   " sector(s)",
               0);
    list.items.resize(list.count);
    bool playable = runSettings.runFlags & flagPlayable;
    for (const slabPass_t& pass : slabPasses)
        if (!(runSettings.runFlags & pass.skipFlag)) slabPass(map, list, pass, playable);
    size_t slabs = list.items.size();
    if (!(runSettings.runFlags & flagSkipWalls)) wallPass(map, list, playable);
    if (playable)
        list.start = placeStart(map, selectedSectors,
                                [&](int32_t sector) { return slabPieces(list, slabs, sector); });
    logMessage(std::to_string(warningCount()) + " warning(s), " + std::to_string(errorCount()) +
                   " error(s)",
               0);
    logMessage("", 0);
}
