// Expectations that differ between the platforms, each written once with
// this platform's value.
#pragma once

#include <string>

// The syntax screen's name of the program run as "/usr/bin/sectorsmith" or
// as the built binary: as typed on POSIX, upper-cased with ".EXE" on Windows.
extern const char* const shownProgramName;

// Whether a lookup that ignores case hands back the name as it was asked for
// (Windows ignores case by itself) rather than the entry's own name (POSIX).
extern const bool lookupKeepsAskedName;

// Whether a file that is open can be replaced by another (POSIX) or not
// (Windows keeps the name of an open file).
extern const bool openFilesCanBeReplaced;

// How the names of the temporary files that stand in for a file being
// replaced begin.
extern const char* const temporaryPrefix;

// The folder listing the test process's open files, one entry each; empty
// where the system keeps no such list.
extern const char* const openFilesFolder;

// The system's reasons, in its own words, for the failures tests provoke:
// replacing a read-only file, replacing a folder, writing into a folder that
// does not exist, and writing into a "folder" that is a file.
std::string readOnlyReason();
std::string folderReason();
std::string missingFolderReason();
std::string notAFolderReason();

// Whether a death test's child ended through `signal`: killed by it on
// POSIX; on Windows the C library's default action exits with status 3.
bool endedBySignal(int status, int signal);
