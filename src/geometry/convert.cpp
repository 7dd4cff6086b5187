#include "geometry/convert.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/tasks.h"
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

// The passes in their order: the two slab passes, then the wall pass.
const size_t wallPassIndex = std::size(slabPasses);
const size_t passCount = wallPassIndex + 1;

// What the passes make of one selection entry. The entries are converted
// apart, on several threads; their lines are logged and their wall records
// listed afterwards, pass by pass and entry by entry, as one pass after the
// other over the selection would have.
struct entryWork_t {
    logRecord_t logs[passCount];
    area_t walls;
    bool hasWalls = false;
    size_t failedPass = passCount;  // the pass that threw; passCount for none
};

// What the passes look up in the map, made once before them: the walls
// ending at each wall, for the wall pass, and every sector's extreme
// heights, for the slabs made from one cut.
struct mapLookups_t {
    wallLinks_t links;
    std::vector<extremeHeights_t> extremes;
};

void logPassLabel(const slabPass_t& pass, int32_t sector) {
    if (logShows(3)) logMessage(std::string(pass.label) + ", sector[" + std::to_string(sector) + "]", 3);
}

// The cut of the sector for `mode` into its record.
sectorCutResult_t cutSlab(const map_t& map, int32_t sector, area_t& area, int32_t mode,
                          const convertOptions_t& options) {
    if (options.playable) return Sector2Pieces(map, sector, area, mode, options.shortestEdge);
    if (Sector2Area(&map, sector, &area, mode) != 0) return sectorCutDropped;
    areaClip(&area, true);
    return sectorCutFilled;
}

// A parallaxed ceiling of a playable map is sky.
void markSky(const map_t& map, int32_t sector, area_t& area, int32_t mode, const convertOptions_t& options) {
    if (options.playable && mode == outlineCeiling) area.sky = map.sectors[sector].ceilingStat & surfaceParallaxed;
}

// The floor or the ceiling of one entry's sector into its record; false
// when the sector is dropped.
bool convertSlab(const map_t& map, int32_t sector, area_t& area, const slabPass_t& pass,
                 const convertOptions_t& options) {
    logPassLabel(pass, sector);
    sectorCutResult_t result = cutSlab(map, sector, area, pass.mode, options);
    markSky(map, sector, area, pass.mode, options);
    return result != sectorCutDropped;
}

// True when one cut can serve both slabs of the sector, as the two outlines
// are the same and the cut ends alike for both (slabsCutAlike).
bool slabsShareCut(const map_t& map, int32_t sector, const convertOptions_t& options) {
    return !options.skipFloors && !options.skipCeilings && sector >= 0 &&
           sector < mapSectorCount(map) && sectorWallsInMap(map, sector) && slabsCutAlike(map, sector);
}

// The floor and the ceiling of the sector from one cut: each is what its own
// pass would make of it, and each pass's log gets the lines that its own cut
// would have logged. The floor pass is `pass` while the cut is made.
void convertSlabPair(const map_t& map, std::vector<int32_t>& selection, size_t i, area_t& floor, area_t& ceiling,
                     const mapLookups_t& lookups, const convertOptions_t& options, entryWork_t& work, size_t& pass) {
    int32_t sector = selection[i];
    logRecord_t& floorLog = work.logs[0];
    size_t cutLines;
    sectorCutResult_t result;
    {
        logCapture_t capture(floorLog);
        logPassLabel(slabPasses[0], sector);
        cutLines = floorLog.lines.size();
        result = cutSlab(map, sector, floor, outlineLabels, options);
    }
    if (result == sectorCutDropped) {
        selection[i] = -1;
        return;
    }
    pass = 1;
    {
        logCapture_t capture(work.logs[1]);
        logPassLabel(slabPasses[1], sector);
    }
    work.logs[1].lines.insert(work.logs[1].lines.end(), floorLog.lines.begin() + std::ptrdiff_t(cutLines),
                              floorLog.lines.end());
    if (result == sectorCutFilled) labelledSurfaces(map, sector, floor, ceiling, lookups.extremes);
    markSky(map, sector, ceiling, outlineCeiling, options);
}

// Every pass for selection entry i: the slab records go to their places in
// the list (block b of the slab passes that run starts at slabBase[b]), a
// dropped sector's entry becomes -1, the wall record is kept in `work`.
void convertEntry(const map_t& map, std::vector<int32_t>& selection, size_t i, areaList_t& list,
                  const size_t* slabBase, const mapLookups_t& lookups, const convertOptions_t& options,
                  entryWork_t& work) {
    size_t pass = 0;
    try {
        if (slabsShareCut(map, selection[i], options)) {
            convertSlabPair(map, selection, i, list.items[slabBase[0] + i], list.items[slabBase[1] + i], lookups,
                            options, work, pass);
            pass = wallPassIndex;
        }
        size_t block = 0;
        for (; pass < wallPassIndex; ++pass) {
            if (options.*slabPasses[pass].skip) continue;
            area_t& area = list.items[slabBase[block++] + i];
            if (selection[i] < 0) continue;
            logCapture_t capture(work.logs[pass]);
            if (!convertSlab(map, selection[i], area, slabPasses[pass], options)) selection[i] = -1;
        }
        if (options.skipWalls) return;
        int32_t sector = selection[i];
        logCapture_t capture(work.logs[pass]);
        if (logShows(3)) logMessage("Walls, sector[" + std::to_string(sector) + "]", 3);
        // Playable maps get true mitres: the compilers need prisms that meet.
        wallStyle_t style{options.wallThickness, options.playable, options.playable};
        work.hasWalls = Sector2Walls(map, sector, work.walls, lookups.links, style) == 1 && sector >= 0;
    } catch (...) {
        work.failedPass = pass;
        throw;
    }
}

// The three passes over the selection. Lines are logged and the wall
// records listed in pass order, then selection order; an entry whose pass
// threw ends the passes there, with the lines logged up to it. Gives the
// size of the list with the slab records, before the wall records.
size_t convertPasses(const map_t& map, std::vector<int32_t>& selection, areaList_t& list,
                     const convertOptions_t& options) {
    size_t slabBase[wallPassIndex];
    size_t blocks = 0;
    for (const slabPass_t& pass : slabPasses) {
        if (options.*pass.skip) continue;
        slabBase[blocks] = list.items.size() + blocks * selection.size();
        ++blocks;
    }
    // Room for the slab blocks and a wall record per entry: no record moves.
    size_t wallRecords = options.skipWalls ? 0 : selection.size();
    list.items.reserve(list.items.size() + blocks * selection.size() + wallRecords);
    list.items.resize(list.items.size() + blocks * selection.size());
    list.count = static_cast<int32_t>(list.items.size());
    size_t slabs = list.items.size();
    mapLookups_t lookups;
    if (!options.skipWalls) lookups.links = buildWallLinks(map);
    if (!options.skipFloors && !options.skipCeilings) lookups.extremes = sectorExtremes(map);
    std::vector<entryWork_t> works(selection.size());
    std::exception_ptr failure;
    try {
        runTasks(options.team, selection.size(), [&](size_t i) {
            convertEntry(map, selection, i, list, slabBase, lookups, options, works[i]);
        });
    } catch (...) {
        failure = std::current_exception();
    }
    for (size_t pass = 0; pass < passCount; ++pass) {
        for (entryWork_t& work : works) {
            replayLog(work.logs[pass]);
            if (work.failedPass == pass) std::rethrow_exception(failure);
        }
    }
    if (failure) std::rethrow_exception(failure);
    for (entryWork_t& work : works) {
        if (!work.hasWalls) continue;
        list.items.push_back(std::move(work.walls));
        list.count = static_cast<int32_t>(list.items.size());
    }
    return slabs;
}

// True when the first `count` sectors' wall ranges come one after the other,
// as most maps list them: each starts where the ones before it end or
// beyond, and overlaps none of them.
bool rangesFollowOneAnother(const map_t& map, size_t count) {
    int32_t reached = INT32_MIN;
    for (size_t s = 0; s < count; ++s) {
        const sector_t& sector = map.sectors[s];
        if (sector.wallCount <= 0) continue;
        if (sector.firstWall < reached) return false;
        reached = sector.firstWall + sector.wallCount;
    }
    return true;
}

// For each sector, the first sector before it (in index order, itself kept)
// whose wall range overlaps its own; -1 when there is none. The sectors of a
// sound map own disjoint ranges, so the kept ones cover each wall at most
// once and no pass can cost more than the wall count allows.
std::vector<int32_t> sharedWallOwners(const map_t& map) {
    size_t count = std::min<size_t>(std::max<int16_t>(map.numSectors, 0), map.sectors.size());
    std::vector<int32_t> owners(count, -1);
    if (rangesFollowOneAnother(map, count)) return owners;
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
    size_t slabs = convertPasses(map, selection, list, options);
    if (options.playable)
        list.start = placeStart(map, selection, [&](int32_t sector) { return slabPieces(list, slabs, sector); });
    logMessage(std::to_string(warningCount()) + " warning(s), " + std::to_string(errorCount()) +
                   " error(s)",
               0);
    logMessage("", 0);
    return selection;
}
