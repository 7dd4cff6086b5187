#include "geometry/clip.h"

#include <string>
#include <utility>

#include "app/log.h"
#include "geometry/shapeops.h"

namespace {

const size_t splitsPerPoint = 4;

void reportFailure(const area_t& area) {
    logMessage("areaClip:: failed to clip sector[" + std::to_string(area.sector) + "]", 0);
    ++errorCount;
}

}  // namespace

void areaClip(area_t* area) {
    if (!area) return;
    size_t points = 0;
    for (const shape_t& shape : area->shapes) points += size_t(shape.count);
    areaClipWithin(area, splitsPerPoint * points);
}

void areaClipWithin(area_t* area, size_t maxSplits) {
    if (!area || area->shapes.empty()) return;
    shape_t piece;
    size_t splits = 0;
    size_t i = 0;
    while (i < area->shapes.size()) {
        int32_t r = clipShape(&area->shapes[i], &piece);
        if (r == clipConvex) {
            ++i;
            continue;
        }
        if (r == clipFailed) {
            reportFailure(*area);
            return;
        }
        area->shapes.push_back(std::move(piece));
        area->shapeCount += 1;
        piece = shape_t{};
        // The split piece is kept, as after any failure.
        if (++splits > maxSplits) {
            reportFailure(*area);
            return;
        }
    }
}
