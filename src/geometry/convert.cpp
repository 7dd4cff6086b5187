#include "geometry/convert.h"

#include <string>

#include "base/log.h"
#include "geometry/clip.h"
#include "geometry/outline.h"
#include "geometry/sectorcut.h"
#include "geometry/start.h"
#include "geometry/walls.h"

namespace {

struct slabPass_t {
    bool convertOptions_t::*skip;
    int32_t mode;
    const char* label;
};

const slabPass_t slabPasses[] = {
    {&convertOptions_t::skipFloors, outlineFloor, "Floor"},
    {&convertOptions_t::skipCeilings, outlineCeiling, "Ceiling"},
};

// One record per selection entry, filled for the entries still selected.
void slabPass(const map_t& map, std::vector<int32_t>& selection, areaList_t& list, const slabPass_t& pass,
              const convertOptions_t& options) {
    size_t base = list.items.size();
    list.items.resize(base + selection.size());
    for (size_t i = 0; i < selection.size(); ++i) {
        int32_t sector = selection[i];
        if (sector < 0) continue;
        if (logShows(3)) logMessage(std::string(pass.label) + ", sector[" + std::to_string(sector) + "]", 3);
        area_t& area = list.items[base + i];
        if (options.playable) {
            int32_t r = Sector2Pieces(map, sector, area, pass.mode, options.shortestEdge);
            if (r == sectorCutDropped) selection[i] = -1;
            if (pass.mode == outlineCeiling) area.sky = map.sectors[sector].ceilingStat & surfaceParallaxed;
        } else if (Sector2Area(&map, sector, &area, pass.mode) != 0) {
            selection[i] = -1;
        } else {
            areaClip(&area);
        }
    }
    list.count = static_cast<int32_t>(list.items.size());
}

void wallPass(const map_t& map, const std::vector<int32_t>& selection, const wallStyle_t& style,
              areaList_t& list) {
    wallLinks_t links = buildWallLinks(map);
    for (int32_t sector : selection) {
        if (logShows(3)) logMessage("Walls, sector[" + std::to_string(sector) + "]", 3);
        area_t area;
        if (Sector2Walls(map, sector, area, links, style) == 1 && sector >= 0) {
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

std::vector<int32_t> convertMap(const map_t& map, std::vector<int32_t> selection, const convertOptions_t& options,
                                areaList_t& list) {
    logMessage("--- convertMap ---", 0);
    logMessage("Using " + std::to_string(selection.size()) + "/" + std::to_string(map.numSectors) + " sector(s)", 0);
    list.items.resize(list.count);
    for (const slabPass_t& pass : slabPasses)
        if (!(options.*pass.skip)) slabPass(map, selection, list, pass, options);
    size_t slabs = list.items.size();
    // Playable maps get true mitres: the compilers need prisms that meet.
    if (!options.skipWalls) wallPass(map, selection, {options.wallThickness, options.playable}, list);
    if (options.playable)
        list.start = placeStart(map, selection, [&](int32_t sector) { return slabPieces(list, slabs, sector); });
    logMessage(std::to_string(warningCount()) + " warning(s), " + std::to_string(errorCount()) +
                   " error(s)",
               0);
    logMessage("", 0);
    return selection;
}
