#include "geometry/clip.h"

#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/threadroom.h"

namespace {

const size_t stepsPerPoint = 4;
const size_t pointsPerRefusal = 4;
const size_t spareRefusals = 16;

void reportFailure(const area_t& area) {
    logError("areaClip:: failed to clip sector[" + std::to_string(area.sector) + "]");
}

// What is known of each shape of an area being clipped.
struct clipTurns_t {
    std::vector<shapeTurns_t> turns;
};

}  // namespace

void areaClip(area_t* area, bool shapesClean) {
    if (!area) return;
    size_t points = 0;
    for (const shape_t& shape : area->shapes) points += size_t(shape.count);
    clipBudget_t budget;
    budget.steps = stepsPerPoint * points;
    budget.refusals = points / pointsPerRefusal + spareRefusals;
    areaClipWithin(area, budget, shapesClean);
}

void areaClipWithin(area_t* area, clipBudget_t budget, bool shapesClean) {
    if (!area || area->shapes.empty()) return;
    shape_t piece;
    // The shapes given are cleaned on their first visit, unless known to be
    // clean; the pieces of splits (the first piece left in place, the
    // appended ones) are clean already.
    size_t given = area->shapes.size();
    bool clean = false;
    // What is known of each shape, in a list that keeps its room from area
    // to area, one list for each thread.
    std::vector<shapeTurns_t>& turns = threadRoom<clipTurns_t>().turns;
    turns.assign(given, shapeTurns_t{});
    shapeTurns_t pieceTurns;
    size_t i = 0;
    while (i < area->shapes.size()) {
        int32_t r = clipPieceWithin(&area->shapes[i], &piece, budget, shapesClean || clean || i >= given, turns[i], pieceTurns);
        if (r == clipConvex) {
            // A split writes its long piece into the room of the outline it
            // cut, so the last piece of a large outline may end in a room
            // many times its size: it keeps only what it uses.
            std::vector<point_t>& points = area->shapes[i].points;
            if (points.capacity() > 2 * points.size() + 16) points.shrink_to_fit();
            turns[i] = shapeTurns_t{};
            ++i;
            clean = false;
            continue;
        }
        if (r == clipFailed) {
            turns.clear();
            reportFailure(*area);
            return;
        }
        area->shapes.push_back(std::move(piece));
        area->shapeCount += 1;
        turns.push_back(std::move(pieceTurns));
        pieceTurns = shapeTurns_t{};
        piece = shape_t{};
        clean = true;
    }
    turns.clear();
}
