#include "support/platformvalues.h"

#include <windows.h>

#include "platform/files.h"

const char* const shownProgramName = "SECTORSMITH.EXE";
const bool openFilesCanBeReplaced = false;
const bool lookupKeepsAskedName = true;
// The system names them itself, after a prefix of the program's.
const char* const temporaryPrefix = "sst";
const char* const openFilesFolder = "";

// A folder is refused as the system refuses writing one; the temporary file
// cannot be made in a folder that is missing or is a file.
std::string readOnlyReason() { return systemReasonText(ERROR_ACCESS_DENIED); }
std::string folderReason() { return systemReasonText(ERROR_ACCESS_DENIED); }
std::string missingFolderReason() { return systemReasonText(ERROR_DIRECTORY); }
std::string notAFolderReason() { return systemReasonText(ERROR_DIRECTORY); }

bool endedBySignal(int status, int) { return status == 3; }
