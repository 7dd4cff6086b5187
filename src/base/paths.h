// Path normalisation, folder creation for the texture folder, and the names
// of the texture package.
#pragma once

#include <string>

// Brings a path into plain form in place: "/" separators, no "." or ".."
// components that can be resolved, spaces around components dropped, a "/"
// at the end. A leading separator is kept, so an absolute path stays absolute.
void normalizePath(std::string& path);

// Creates every missing folder along the path. False, with the system's
// reason, when the whole path is not a folder afterwards.
bool makeFolders(const std::string& path, std::string& reason);

// The package of the Quake I texture modes: the texture folder + ".wad", or
// without one the input map's name with the extension of its last path
// component replaced (maps/e1m1.map gives maps/e1m1.wad; a leading "." of
// that component starts no extension).
std::string texturePackageName(const std::string& texFolder, const std::string& inputMapName);

// `target` as seen from `folder` (both relative to the current folder, or
// absolute), with "/" separators: "e1m1.wad" when it lies in that folder,
// "../maps/e1m1.wad" from a sibling. Absolute when no relative form exists.
std::string relativePath(const std::string& target, const std::string& folder);

// The folder part of a file name: "maps" for maps/e1m1.map, "." for e1m1.map.
std::string folderOf(const std::string& fileName);
