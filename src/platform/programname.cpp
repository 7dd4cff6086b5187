/*
 * Reduces argument 0 to its last path component.
 */
#include "platform/programname.h"

#include "base/text.h"

std::string posixProgramName(const std::string& invokedAs) {
    size_t slash = invokedAs.find_last_of('/');
    return slash == std::string::npos ? invokedAs : invokedAs.substr(slash + 1);
}

std::string windowsProgramName(const std::string& invokedAs) {
    std::string name = upperAscii(invokedAs);
    // The length test comes first because size() - 4 would wrap around for shorter names; "tool"
    // becomes "TOOL.EXE", "Tool.exe" just "TOOL.EXE".
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".EXE") != 0) name += ".EXE";
    size_t separator = name.find_last_of("/\\");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}
