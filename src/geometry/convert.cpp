#include "geometry/convert.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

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

// For each sector, the first sector before it (in index order, itself kept)
// whose wall range overlaps its own; -1 when there is none. The sectors of a
// sound map own disjoint ranges, so the kept ones cover each wall at most
// once and no pass can cost more than the wall count allows.
std::vector<int32_t> sharedWallOwners(const map_t& map) {
    size_t count = std::min<size_t>(std::max<int16_t>(map.numSectors, 0), map.sectors.size());
    std::vector<int32_t> owners(count, -1);
    // The kept ranges by first wall. They are disjoint, so the ones a range
    // overlaps are neighbours in this order, found by one search: a sound
    // map costs a logarithm per sector, not a walk over every kept one.
    struct keptRange_t {
        int32_t end, sector;
    };
    std::map<int32_t, keptRange_t> kept;
    for (size_t s = 0; s < count; ++s) {
        const sector_t& sector = map.sectors[s];
        if (sector.wallCount <= 0) continue;
        int32_t first = sector.firstWall, end = first + sector.wallCount;
        auto range = kept.upper_bound(first);
        if (range != kept.begin() && std::prev(range)->second.end > first) --range;
        for (; range != kept.end() && range->first < end; ++range)
            if (owners[s] < 0 || range->second.sector < owners[s]) owners[s] = range->second.sector;
        if (owners[s] < 0) kept[first] = {end, static_cast<int32_t>(s)};
    }
    return owners;
}

// Drops, for every pass, each selected sector whose walls belong to a sector
// before it.
void dropSectorsSharingWalls(const map_t& map, std::vector<int32_t>& selection) {
    std::vector<int32_t> owners = sharedWallOwners(map);
    for (int32_t& sector : selection) {
        if (sector < 0 || static_cast<size_t>(sector) >= owners.size() || owners[sector] < 0) continue;
        logWarning("convertMap:: sector[" + std::to_string(sector) + "] shares walls with sector[" +
                   std::to_string(owners[sector]) + "]");
        sector = -1;
    }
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
    dropSectorsSharingWalls(map, selection);
    for (const slabPass_t& pass : slabPasses)
        if (!(options.*pass.skip)) slabPass(map, selection, list, pass, options);
    size_t slabs = list.items.size();
    // Playable maps get true mitres: the compilers need prisms that meet.
    if (!options.skipWalls) wallPass(map, selection, {options.wallThickness, options.playable, options.playable}, list);
    if (options.playable)
        list.start = placeStart(map, selection, [&](int32_t sector) { return slabPieces(list, slabs, sector); });
    logMessage(std::to_string(warningCount()) + " warning(s), " + std::to_string(errorCount()) +
                   " error(s)",
               0);
    logMessage("", 0);
    return selection;
}
