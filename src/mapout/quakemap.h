// The Quake map writer: the area list scaled to Quake units and printed as
// one world entity of a Quake I or Quake II ".map" file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/numtext.h"
#include "geometry/area.h"

// Factors of the conversion to Quake units (-Scale): x and y, and z.
struct mapScale_t {
    double xy = 1.0;
    double z = 1.0;
};

struct quakeMapOptions_t {
    bool quake1 = false;
    bool integerPlanes = false;
    bool playable = false;
    mapScale_t scale;
    std::string texturePrefix;  // put before every tile number (and "sky")
    std::string caulkTexture;   // the texture of faces without a tile
    std::string wadName;        // Quake I: the package the "wad" key names
};

// Results of writeQuakeMap.
enum quakeMapResult_t : int32_t {
    quakeMapWritten = 0,
    quakeMapNotWritten = 1,  // the file could not be created or written
    quakeMapNoArea = 2,      // the list was empty; no file was made
    quakeMapOutOfRange = 3,  // a coordinate or value is not finite; no file was made
};

// The text of a plane coordinate is formatCoord (base/numtext.h); a point
// or vertex is its coordinates separated by blanks.
std::string formatXY(const point_t& point, bool integerPlanes);
std::string formatXYZ(const vertex_t& vertex, bool integerPlanes);

// Converts every coordinate of the list from Build units to Quake units in
// place: 16 map units and 256 height units per Quake unit, times the factors;
// y and z change sign.
void scaleAreas(areaList_t& list, const mapScale_t& scale);

// Scales the list and writes it to `name` through the replace helper, so an
// existing file stays as it was unless the new one is complete. With
// `playable` the map is written to be compiled: coordinates snapped to
// the grid or rounded, faces near an axis made exactly axial, sky faces on
// parallaxed ceilings and the player start after the world entity. The
// text goes to the temporary file block by block as it is made; once it is
// made, before the file is synced, the list is emptied.
quakeMapResult_t writeQuakeMap(const std::string& name, areaList_t& list, const quakeMapOptions_t& options);

// The text writeQuakeMap writes, made in memory without a file: the list is
// scaled and checked and the messages logged as there, and `piece` gets the
// text in pieces, in file order. Nothing is handed over unless the result
// is quakeMapWritten.
quakeMapResult_t quakeMapText(areaList_t& list, const quakeMapOptions_t& options,
                              const std::function<void(std::string_view)>& piece);
