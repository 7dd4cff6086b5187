// Path normalisation and folder creation for the texture folder.
#pragma once

#include <string>

// Brings a path into plain form in place: "/" separators, no "." or ".."
// components that can be resolved, spaces around components dropped, a "/"
// at the end. A leading separator is kept, so an absolute path stays absolute.
void normalizePath(std::string& path);

// Creates every missing folder along the path. Failures are ignored: a later
// attempt to create a file there reports them.
void makeFolders(const std::string& path);
