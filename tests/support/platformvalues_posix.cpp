/*
 * Supplies the POSIX side of the expectations shared by the tests. The names and flags are
 * constants, while each failure text is looked up from its errno code when called.
 */
#include "support/platformvalues.h"

#include <sys/wait.h>

#include <cerrno>

#include "platform/files.h"

const char* const shownProgramName = "sectorsmith";
const bool openFilesCanBeReplaced = true;
const bool lookupKeepsAskedName = false;
const char* const temporaryPrefix = ".sectorsmith-";
const char* const openFilesFolder = "/proc/self/fd";

std::string readOnlyReason() { return systemReasonText(EACCES); }
std::string folderReason() { return systemReasonText(EISDIR); }
std::string missingFolderReason() { return systemReasonText(ENOENT); }
std::string notAFolderReason() { return systemReasonText(ENOTDIR); }

// WTERMSIG means something only once WIFSIGNALED holds, so the order matters.
bool endedBySignal(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
