// The textures a Quake I compiler looks for in a map meant to be compiled
// besides the map's own: the sky and the caulk texture, each one colour.
#pragma once

#include <string>
#include <vector>

#include "textures/writers.h"

// A 256 x 128 sky named "sky" and a 64 x 64 texture named `caulkName`.
std::vector<namedTile_t> compileTextures(const std::string& caulkName);
