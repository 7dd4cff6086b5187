/*
 * Empties an area list by swapping in fresh vectors, since clear() would keep their capacity.
 */
#include "geometry/area.h"

void clearAreaList(areaList_t& list) {
    for (area_t& area : list.items) {
        for (shape_t& shape : area.shapes) clearShape(shape);
        std::vector<shape_t>().swap(area.shapes);
        area.shapeCount = 0;
    }
    std::vector<area_t>().swap(list.items);
    list.count = 0;
}
